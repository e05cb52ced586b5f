# The README's part for users of the package: its title and first paragraph, and the
# sections on the command line, the production line, the window, the image
# format and real devices, as a file of its own. A section that is not found
# stops the configuration, so a renamed heading is noticed.
set(readme_source ${PROJECT_SOURCE_DIR}/README.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme_source})
set(user_sections
  "The `neld` command line" "Production line" "The window" "The image format (`.neld`)" "Real devices on Linux")
file(READ ${readme_source} readme)
string(FIND "${readme}" "\n\n```" opening_end)
string(SUBSTRING "${readme}" 0 ${opening_end} user_readme)
string(APPEND user_readme "\n\n")
foreach(heading IN LISTS user_sections)
  string(FIND "${readme}" "\n## ${heading}\n" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "README.md has no section \"## ${heading}\" for the package's README")
  endif()
  math(EXPR start "${start} + 1")
  string(SUBSTRING "${readme}" ${start} -1 rest)
  string(FIND "${rest}" "\n## " end)
  if(NOT end EQUAL -1)
    math(EXPR end "${end} + 1")
  endif()
  string(SUBSTRING "${rest}" 0 ${end} section)
  string(APPEND user_readme "${section}")
endforeach()
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/debian/README.md "${user_readme}")
