# Runs neld with --json in a folder of its own that holds a 2-record image,
# and compares what it printed on stdout, byte for byte, with the expected
# document once the values that differ from run to run and from host to host
# (the seconds, the device's path) are masked. The Linux and the Windows
# build are held to the one file, so both print the same bytes.
#   cmake -DPROGRAM=<exe> [-DEMULATOR=<list>] -DDIR=<folder> -DEXPECTED=<file> -DARGS=<list> -P same_bytes.cmake
set(image_size 102)
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
string(REPEAT "N" ${image_size} bytes)
file(WRITE "${DIR}/image.neld" "${bytes}")
execute_process(
  COMMAND ${EMULATOR} ${PROGRAM} ${ARGS}
  WORKING_DIRECTORY "${DIR}"
  RESULT_VARIABLE code
  OUTPUT_FILE "${DIR}/stdout"
  ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "exit ${code}\n${err}")
endif()
# Read as bytes: a carriage return must not slip through a text conversion.
file(READ "${DIR}/stdout" printed)
string(REGEX REPLACE "\"seconds\":[0-9.e+-]+" "\"seconds\":0" printed "${printed}")
string(REGEX REPLACE "\"path\":\"[^\"]*\"" "\"path\":\"\"" printed "${printed}")
file(WRITE "${DIR}/masked" "${printed}")
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${DIR}/masked" "${EXPECTED}" RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "stdout, masked, differs from ${EXPECTED}:\n${printed}")
endif()
