# The notices of the libraries built into or linked by the programs, one file
# each in notices/: its first line says what it is and where it goes, then the
# copyright lines and the licence. They are written once and composed here,
# for debian/copyright (as stand-alone licence paragraphs) and for the zip.
set(NELD_NOTICES_DIR ${CMAKE_CURRENT_LIST_DIR})

# Appends to `out_file` the Debian copyright paragraph of each notice, given as
# NAME=LICENCE (the licence's short name).
function(neld_append_debian_notices out_file)
  foreach(entry IN LISTS ARGN)
    string(REPLACE "=" ";" name_and_licence ${entry})
    list(GET name_and_licence 0 name)
    list(GET name_and_licence 1 licence)
    set(notice ${NELD_NOTICES_DIR}/${name}.txt)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${notice})
    file(STRINGS ${notice} lines ENCODING UTF-8)
    set(paragraph "\nLicense: ${licence}\n")
    foreach(line IN LISTS lines)
      if(line STREQUAL "")
        string(APPEND paragraph " .\n")
      else()
        string(APPEND paragraph " ${line}\n")
      endif()
    endforeach()
    file(APPEND ${out_file} "${paragraph}")
  endforeach()
endfunction()

# Writes `out_file`, a plain text of the notices NAME..., each opened by its
# first line, with Windows line ends.
function(neld_write_windows_notices out_file intro)
  set(text "${intro}\n")
  foreach(name IN LISTS ARGN)
    set(notice ${NELD_NOTICES_DIR}/${name}.txt)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${notice})
    file(READ ${notice} body)
    string(APPEND text "\n\n${body}")
  endforeach()
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${out_file} "${text}")
endfunction()
