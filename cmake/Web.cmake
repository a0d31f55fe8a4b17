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
  target_link_libraries(korvex_web PUBLIC korvex_core korvex_input korvex_audio korvex_posix)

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
