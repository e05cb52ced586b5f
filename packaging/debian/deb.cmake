# The Debian package: what CPack's DEB generator needs beyond the install
# rules, and the two files Debian's policy asks of every package.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${NELD_PACKAGE_NAME})
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog)
configure_file(debian/changelog.in ${changelog} @ONLY)
add_custom_command(OUTPUT ${changelog}.gz
  COMMAND ${NELD_GZIP} -9 -n -c ${changelog} > ${changelog}.gz
  DEPENDS ${changelog}
  COMMENT "Compressing the package changelog")
add_custom_target(neld_package_changelog ALL DEPENDS ${changelog}.gz)
install(FILES debian/copyright ${changelog}.gz DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${NELD_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${NELD_MAINTAINER})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/cpack)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "firmware updater for NELD USB devices")
set(CPACK_PACKAGE_DESCRIPTION
  "NELD_UPDATER reads the identifier of a NELD USB device and updates its
firmware from a .neld image file, over HID feature reports, in one small
window with three buttons. The package also holds neld, a command-line tool
on the same core for scripts and production lines, and a demo of the window
over a simulated device with a sample image, to try the whole flow without
hardware. A udev rule lets the user at the local seat reach NELD devices
without root.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps reads the binaries' libraries and names their packages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
