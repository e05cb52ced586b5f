# Runs one program and checks its exit code and what it printed. With DIR it
# runs in a folder of its own that holds one file of SIZE bytes named FILE
# (which may name folders inside it). With OUTPUT_FILE its stdout goes there.
# The locale is UTF-8, so Wine hands the arguments to the program as the
# UTF-16 a file dialog would give.
#   cmake -DPROGRAM=<exe> -DEMULATOR=<list> -DARGS=<list> -DEXIT=<code> [-DOUTPUT=<regex>] [-DERRORS=<regex>]
#         [-DDIR=<folder> -DFILE=<name> -DSIZE=<bytes>] [-DOUTPUT_FILE=<file>] -P expect_run.cmake
set(where)
set(to OUTPUT_VARIABLE out)
if(DEFINED OUTPUT_FILE)
  set(to OUTPUT_FILE "${OUTPUT_FILE}")
endif()
if(DEFINED DIR)
  file(REMOVE_RECURSE "${DIR}")
  file(MAKE_DIRECTORY "${DIR}")
  string(REPEAT "N" ${SIZE} bytes)
  file(WRITE "${DIR}/${FILE}" "${bytes}")
  set(where WORKING_DIRECTORY "${DIR}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${EMULATOR} ${PROGRAM} ${ARGS}
  ${where}
  RESULT_VARIABLE code
  ${to}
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
