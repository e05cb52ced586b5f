# Runs one program and checks its exit code and what it printed.
#   cmake -DPROGRAM=<exe> -DEMULATOR=<list> -DARGS=<list> -DEXIT=<code>
#         [-DOUTPUT=<regex>] -P expect_run.cmake
execute_process(
  COMMAND ${EMULATOR} ${PROGRAM} ${ARGS}
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
message("exit ${code}\nstdout:\n${out}\nstderr:\n${err}")
if(NOT code STREQUAL EXIT)
  message(FATAL_ERROR "expected exit code ${EXIT}, got ${code}")
endif()
if(DEFINED OUTPUT AND NOT out MATCHES "${OUTPUT}")
  message(FATAL_ERROR "stdout does not match: ${OUTPUT}")
endif()
