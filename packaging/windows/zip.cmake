# What the Windows zip holds beside the three programs: a README for Windows
# users and the licence, both with Windows line ends. scripts/package installs
# them into one folder and zips it.
set(readme ${CMAKE_CURRENT_BINARY_DIR}/windows/README.txt)
set(licence ${CMAKE_CURRENT_BINARY_DIR}/windows/LICENSE.txt)
configure_file(windows/README.txt.in ${readme} @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${licence} @ONLY NEWLINE_STYLE CRLF)
install(FILES ${readme} ${licence} DESTINATION .)
