# The Windows zip: one folder with the three programs side by side, a README
# for Windows users and the licence, both with Windows line ends.
set(readme ${CMAKE_CURRENT_BINARY_DIR}/windows/README.txt)
set(licence ${CMAKE_CURRENT_BINARY_DIR}/windows/LICENSE.txt)
configure_file(windows/README.txt.in ${readme} @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${licence} @ONLY NEWLINE_STYLE CRLF)
install(FILES ${readme} ${licence} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ${NELD_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${NELD_PACKAGE_NAME}-${PROJECT_VERSION}-win32)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/cpack)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
