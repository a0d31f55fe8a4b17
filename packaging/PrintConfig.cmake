# cmake -DSERVER=korvex-server -DOUT=FILE -P PrintConfig.cmake: the server's commented config.
execute_process(COMMAND ${SERVER} --print-config OUTPUT_FILE ${OUT}.tmp RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "korvex-server --print-config failed: ${status}")
endif()
file(RENAME ${OUT}.tmp ${OUT})
