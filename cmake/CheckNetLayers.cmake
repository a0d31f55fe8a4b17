# The room service's parts include only what their libraries may use (CMakeLists.txt): a part
# that names another's headers fails the build, with the file and the line.
# cmake -DSRC=<src> -DSTAMP=<file> -P CheckNetLayers.cmake

# A folder of src/net (its files, not its subfolders') and the includes it may not use.
set(rules
  "protocol:net/client/,net/server/,net/redis/,net/host/,net/transport/enet/,enet/,hiredis/,net/transport/browser/"
  "transport:net/client/,net/server/,net/redis/,net/host/,net/transport/enet/,enet/,hiredis/,net/transport/browser/"
  "transport/enet:net/client/,net/server/,net/redis/,net/host/,hiredis/,net/transport/browser/"
  "transport/browser:net/client/,net/server/,net/redis/,net/host/,net/transport/enet/,enet/,hiredis/"
  "client:net/server/,net/redis/,net/host/,net/transport/enet/,net/transport/browser/,enet/,hiredis/"
  "server:net/client/,net/redis/,net/host/,net/transport/enet/,enet/,hiredis/,net/transport/browser/"
  "redis:net/client/,net/host/,net/transport/enet/,enet/,net/transport/browser/"
  "host:net/redis/,net/transport/enet/,enet/,hiredis/,net/transport/browser/")

set(problems "")
foreach(rule ${rules})
  string(FIND "${rule}" ":" colon)
  string(SUBSTRING "${rule}" 0 ${colon} part)
  math(EXPR rest "${colon} + 1")
  string(SUBSTRING "${rule}" ${rest} -1 forbidden)
  string(REPLACE "," ";" forbidden "${forbidden}")
  file(GLOB files ${SRC}/net/${part}/*.h ${SRC}/net/${part}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^#include [<\"]")
    foreach(line ${includes})
      foreach(bad ${forbidden})
        string(REGEX MATCH "^#include [<\"]${bad}" found "${line}")
        if(found)
          file(RELATIVE_PATH rel ${SRC} ${file})
          string(APPEND problems "  ${rel}: ${line} (net/${part} may not include ${bad})\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "The room service's parts include what they may not use:\n${problems}")
endif()
file(WRITE ${STAMP} "checked\n")
