# What the project is called and which release it is: the version comes from
# project() in the top CMakeLists.txt, and everything that shows it (neld
# --version, the package, the man pages, the metainfo) takes it from here.
set(NELD_PACKAGE_NAME neld-updater)
# Names the desktop entry, the metainfo component and the theme icons alike.
set(NELD_APP_ID org.neld_updater.updater)
# The release day, once for the metainfo and the man pages, once as the
# Debian changelog writes it.
set(NELD_RELEASE_DATE 2026-12-22)
set(NELD_RELEASE_DATE_RFC2822 "Tue, 22 Dec 2026 12:00:00 +0000")
set(NELD_MAINTAINER "The NELD_UPDATER developers <neld-updater@users.noreply.invalid>")

set(NELD_VERSION_DIR ${PROJECT_BINARY_DIR}/generated/version)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${NELD_VERSION_DIR}/neld_version.h @ONLY)
add_library(neld_version INTERFACE)
target_include_directories(neld_version INTERFACE ${NELD_VERSION_DIR})
