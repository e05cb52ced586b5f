# Runs one program in a folder of its own that holds one file, and checks its
# exit code and what it printed. The locale is UTF-8, so Wine hands the
# arguments to the program as the UTF-16 the file dialog would give.
#   cmake -DPROGRAM=<exe> -DEMULATOR=<list> -DDIR=<folder> -DFILE=<name> -DSIZE=<bytes>
#         -DARGS=<list> -DEXIT=<code> [-DOUTPUT=<regex>] [-DERRORS=<regex>] -P expect_file_run.cmake
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
string(REPEAT "N" ${SIZE} bytes)
file(WRITE "${DIR}/${FILE}" "${bytes}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${EMULATOR} ${PROGRAM} ${ARGS}
  WORKING_DIRECTORY "${DIR}"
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
if(DEFINED ERRORS AND NOT err MATCHES "${ERRORS}")
  message(FATAL_ERROR "stderr does not match: ${ERRORS}")
endif()
