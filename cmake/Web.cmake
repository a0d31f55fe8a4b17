# The browser toolchain (emcmake, Debian's emscripten): the engine, the game and the headless
# driver compile as they are; what the toolchain lacks is bridged in the code itself
# (core/time/Coroutine.h, core/services/FloatText.h). scripts/build-web.sh configures this.

# libc++ of this toolchain has coroutines only in their experimental form.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# The warning options of g++ that clang does not know; the trigger sweep's branch-free tests
# combine booleans with & on purpose.
add_compile_options(-Wno-unknown-warning-option -Wno-bitwise-instead-of-logical)

# toml++ is header-only here: its headers alone, copied out of the host's include directory so
# that no other host header can leak into the build.
find_path(KORVEX_TOMLPP_DIR toml++/toml.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          NO_DEFAULT_PATH REQUIRED)
file(COPY ${KORVEX_TOMLPP_DIR}/toml++ DESTINATION ${CMAKE_BINARY_DIR}/host-headers)
add_library(korvex_tomlpp INTERFACE)
target_include_directories(korvex_tomlpp SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/host-headers)
# stb_truetype likewise, for the text library.
find_path(KORVEX_STB_DIR stb/stb_truetype.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          NO_DEFAULT_PATH REQUIRED)
file(COPY ${KORVEX_STB_DIR}/stb/stb_truetype.h DESTINATION ${CMAKE_BINARY_DIR}/host-headers/stb)
add_library(korvex_stb INTERFACE)
target_include_directories(korvex_stb SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/host-headers)
# The library reports parse errors only by exception.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/posix/ConfigFile.cpp
                            PROPERTIES COMPILE_OPTIONS -fexceptions)

# The programs of the web build, and the browser's backend.
macro(korvex_web_programs)
  # The page's backend (docs/web.md): html5 input, OpenAL sound, the data directory in
  # IndexedDB, the frame loop. A program linking it adds -lopenal -lidbfs.js and
  # --pre-js src/platform/web/WebStorage.js.
  korvex_sources(WEB_SOURCES platform/web)
  add_library(korvex_web STATIC ${WEB_SOURCES})
  target_link_libraries(korvex_web PUBLIC korvex_core korvex_input korvex_audio korvex_posix
                        korvex_headless korvex_ads korvex_gl korvex_text)

  # The room client of the page: the protocol, the browser's WebSocket transport and the
  # client, as CMakeLists.txt has them natively with ENet (no server: a page serves nothing).
  file(GLOB NET_PROTOCOL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/net/protocol/*.cpp
       ${CMAKE_SOURCE_DIR}/src/net/transport/*.cpp)
  add_library(korvex_net_protocol STATIC ${NET_PROTOCOL_SOURCES})
  target_link_libraries(korvex_net_protocol PUBLIC korvex_core)
  korvex_sources(NET_BROWSER_SOURCES net/transport/browser)
  add_library(korvex_net_browser STATIC ${NET_BROWSER_SOURCES})
  target_link_libraries(korvex_net_browser PUBLIC korvex_net_protocol INTERFACE -lwebsocket.js)
  korvex_sources(NET_CLIENT_SOURCES net/client)
  add_library(korvex_net_client STATIC ${NET_CLIENT_SOURCES})
  target_link_libraries(korvex_net_client PUBLIC korvex_net_protocol korvex_net_browser)

  # The page (docs/web.md): the game on the browser's backend, written with its shell into
  # page/ of the build directory, ready to be served as it is.
  set(page_dir ${CMAKE_BINARY_DIR}/page)
  set(page_src ${CMAKE_SOURCE_DIR}/src/platform/web/page)
  set(page_storage ${CMAKE_SOURCE_DIR}/src/platform/web/WebStorage.js)
  file(GLOB WEB_PAGE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/korvex-web/*.cpp)
  add_executable(korvex-page ${WEB_PAGE_SOURCES})
  target_link_libraries(korvex-page PRIVATE ${APP_LIBS} korvex_web korvex_net_client)
  target_compile_definitions(korvex-page PRIVATE KORVEX_HAS_NET=1)
  set_target_properties(korvex-page PROPERTIES OUTPUT_NAME korvex SUFFIX .js
                        RUNTIME_OUTPUT_DIRECTORY ${page_dir})
  # The fonts of the text, the same files the desktop draws with, in the page's data file.
  find_path(KORVEX_FONT_DIR DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu
            NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
  target_link_options(korvex-page PRIVATE -fexceptions -sENVIRONMENT=web
                      -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
                      -sINITIAL_MEMORY=67108864 -sEXPORTED_RUNTIME_METHODS=ccall
                      -lopenal -lidbfs.js --pre-js ${page_storage}
                      "SHELL:--preload-file ${KORVEX_FONT_DIR}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
                      "SHELL:--preload-file ${KORVEX_FONT_DIR}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")
  set_property(TARGET korvex-page APPEND PROPERTY LINK_DEPENDS ${page_storage})
  file(GLOB page_files CONFIGURE_DEPENDS ${page_src}/*)
  add_custom_command(TARGET korvex-page POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E copy ${page_files} ${page_dir}
                     COMMAND ${CMAKE_COMMAND} -DDIR=${page_dir}
                             -P ${CMAKE_SOURCE_DIR}/cmake/WebPageSizes.cmake
                     COMMENT "Writing the page into ${page_dir}")

  # The headless game under node: automation scripts and the demo on the real file system.
  file(GLOB WEB_HEADLESS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/korvex/*.cpp)
  add_executable(korvex-headless ${WEB_HEADLESS_SOURCES})
  target_link_libraries(korvex-headless PRIVATE ${APP_LIBS})
  target_compile_definitions(korvex-headless PRIVATE KORVEX_VERSION="${PROJECT_VERSION}"
                             KORVEX_HEADLESS_ONLY=1)
  # On node's own file system (NODERAWFS), with node's environment; compiled at once, since
  # node's fetch cannot load the wasm file by its path.
  set(node_env ${CMAKE_SOURCE_DIR}/src/app/korvex/NodeEnvironment.js)
  target_link_options(korvex-headless PRIVATE -fexceptions -sENVIRONMENT=node -sNODERAWFS=1
                      -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
                      --pre-js ${node_env})
  set_property(TARGET korvex-headless APPEND PROPERTY LINK_DEPENDS ${node_env})
endmacro()
