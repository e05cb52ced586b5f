# Fails when a Windows program needs a DLL that a clean Windows lacks: the
# MinGW runtimes (they are linked in statically) or HID.DLL (loaded at run
# time, so the program starts on a system without it).
#   cmake -DOBJDUMP=<objdump> -DPROGRAM=<exe> -P check_imports.cmake
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} failed on ${PROGRAM}")
endif()
string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
message("${PROGRAM} imports: ${imports}")
foreach(line IN LISTS imports)
  string(TOLOWER "${line}" dll)
  if(dll MATCHES "hid\\.dll|libstdc|libgcc|libwinpthread|libssp")
    message(FATAL_ERROR "must not import ${line}")
  endif()
endforeach()
