# What the Windows zip holds beside the three programs: a README for Windows
# users, the licence and the notices of the libraries built into the
# programs, all with Windows line ends, and the sample image (made by the
# Linux build, given as NELD_ZIP_SAMPLE_IMAGE). scripts/package installs them
# into one folder and zips it.
include(notices/notices.cmake)
set(readme ${CMAKE_CURRENT_BINARY_DIR}/windows/README.txt)
set(licence ${CMAKE_CURRENT_BINARY_DIR}/windows/LICENSE.txt)
set(notices ${CMAKE_CURRENT_BINARY_DIR}/windows/THIRD-PARTY.txt)
# The title is underlined to its length, whatever the version's.
set(NELD_README_TITLE "NELD_UPDATER ${PROJECT_VERSION} for Windows")
string(LENGTH "${NELD_README_TITLE}" title_length)
string(REPEAT "=" ${title_length} NELD_README_UNDERLINE)
configure_file(windows/README.txt.in ${readme} @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${licence} @ONLY NEWLINE_STYLE CRLF)
neld_write_notices(OUT ${notices} CRLF
  HEADER "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: NELD_UPDATER
Comment: The programs of NELD_UPDATER ${PROJECT_VERSION} hold code of these libraries, under
 their own licences. NELD_UPDATER's own licence is in LICENSE.txt."
  NOTICES cli11 nlohmann-json mingw-w64-runtime winpthreads gcc-runtime)
install(FILES ${readme} ${licence} ${notices} DESTINATION .)

set(NELD_ZIP_SAMPLE_IMAGE "" CACHE FILEPATH "the sample image the zip holds (scripts/package gives the Linux build's)")
if(NELD_ZIP_SAMPLE_IMAGE)
  install(FILES ${NELD_ZIP_SAMPLE_IMAGE} DESTINATION .)
endif()
