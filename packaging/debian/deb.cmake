# What the Debian packages hold beside what the install puts under the
# prefix: each package's copyright, composed from ours (debian/copyright) and
# the notices of the libraries its programs hold or link, and the README's
# part for users. debian/rules builds the packages; it takes these from here.
include(notices/notices.cmake)
include(debian/user_readme.cmake)

set(debian_dir ${CMAKE_CURRENT_BINARY_DIR}/debian)
neld_write_notices(OUT ${debian_dir}/neld/copyright COPYRIGHT ${PROJECT_SOURCE_DIR}/debian/copyright
  NOTICES libcrypto cli11 nlohmann-json cpp-httplib)
neld_write_notices(OUT ${debian_dir}/neld-updater/copyright COPYRIGHT ${PROJECT_SOURCE_DIR}/debian/copyright
  NOTICES qt6)

install(FILES ${debian_dir}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/neld)
