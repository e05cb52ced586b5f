# What the project is called and which release it is: the version comes from
# project() in the top CMakeLists.txt, and everything that shows it (neld
# --version, the package, the man pages, the metainfo) takes it from here.
set(NELD_PACKAGE_NAME neld-updater)
# Names the desktop entry, the metainfo component and the theme icons alike.
set(NELD_APP_ID org.neld_updater.updater)
# The release day, for the metainfo and the man pages (debian/changelog has
# the packages' own).
set(NELD_RELEASE_DATE 2026-12-22)

set(NELD_VERSION_DIR ${PROJECT_BINARY_DIR}/generated/version)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${NELD_VERSION_DIR}/neld_version.h @ONLY)
add_library(neld_version INTERFACE)
target_include_directories(neld_version INTERFACE ${NELD_VERSION_DIR})
