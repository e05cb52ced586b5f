# The notices of the libraries the programs hold or link, one file each in
# notices/, in Debian's machine-readable copyright format. A library compiled
# or linked statically into a program has Files paragraphs, each with the full
# text of its licence and a Comment saying what it is and where it goes; a
# library the programs link dynamically has one Comment field, which goes into
# the header paragraph. A new library is a new file here and its name in the
# list of the programs that hold it (debian/deb.cmake, windows/zip.cmake).
set(NELD_NOTICES_DIR ${CMAKE_CURRENT_LIST_DIR})

# Writes OUT, a copyright file: the header paragraph (HEADER, or the first
# paragraph of COPYRIGHT) with the Comments of the linked libraries, the other
# paragraphs of COPYRIGHT, then the Files paragraphs of the libraries held.
# NOTICES names the notice files; CRLF ends every line in CR LF.
function(neld_write_notices)
  cmake_parse_arguments(PARSE_ARGV 0 arg "CRLF" "OUT;HEADER;COPYRIGHT" "NOTICES")
  set(rest "")
  if(arg_COPYRIGHT)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${arg_COPYRIGHT})
    file(READ ${arg_COPYRIGHT} copyright)
    string(FIND "${copyright}" "\n\n" header_end)
    string(SUBSTRING "${copyright}" 0 ${header_end} header)
    math(EXPR rest_start "${header_end} + 2")
    string(SUBSTRING "${copyright}" ${rest_start} -1 rest)
    string(STRIP "${rest}" rest)
  else()
    set(header "${arg_HEADER}")
  endif()

  set(linked "")
  set(held "")
  foreach(name IN LISTS arg_NOTICES)
    set(notice ${NELD_NOTICES_DIR}/${name}.txt)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${notice})
    file(READ ${notice} text)
    string(STRIP "${text}" text)
    if(text MATCHES "^Comment: ")
      # One Comment field in the header: a second one goes on as a new
      # paragraph of the first.
      if(linked STREQUAL "")
        set(linked "\n${text}")
      else()
        string(REGEX REPLACE "^Comment:" "" text "${text}")
        string(APPEND linked "\n .\n${text}")
      endif()
    elseif(text MATCHES "^Files: ")
      string(APPEND held "\n\n${text}")
    else()
      message(FATAL_ERROR "${notice}: a notice starts with \"Files: \" or \"Comment: \"")
    endif()
  endforeach()

  set(out "${header}${linked}")
  if(NOT rest STREQUAL "")
    string(APPEND out "\n\n${rest}")
  endif()
  string(APPEND out "${held}\n")
  if(arg_CRLF)
    string(REPLACE "\n" "\r\n" out "${out}")
  endif()
  # Rewritten only when it changes, so what depends on it is not made again.
  file(WRITE ${arg_OUT}.new "${out}")
  file(COPY_FILE ${arg_OUT}.new ${arg_OUT} ONLY_IF_DIFFERENT)
  file(REMOVE ${arg_OUT}.new)
endfunction()
