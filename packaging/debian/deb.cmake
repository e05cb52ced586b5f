# The Debian packages, two from one build as Debian splits such tools: `neld`,
# the command line with the udev rule, its manual page, completion, sample
# and documentation, with no Qt; and `neld-updater`, the window, the demo and
# their desktop files, depending on it. Both replace the single neld-updater
# package of 1.02, whose files they share out.
include(notices/notices.cmake)
set(NELD_CLI_PACKAGE neld)
set(NELD_WINDOW_PACKAGE ${NELD_PACKAGE_NAME})
# The Debian revision: 1.02 was one package, 1.02-1 is the first split one.
set(NELD_DEB_REVISION 1)
set(NELD_DEB_VERSION ${PROJECT_VERSION}-${NELD_DEB_REVISION})
set(NELD_DEB_REVISION_DATE_RFC2822 "Thu, 24 Dec 2026 09:00:00 +0000")
set(NELD_SINGLE_PACKAGE_BEFORE "${NELD_PACKAGE_NAME} (<< ${NELD_DEB_VERSION})")

# One Debian changelog for both (one source), the upstream changelog, and the
# README's part for users.
set(debian_dir ${CMAKE_CURRENT_BINARY_DIR}/debian)
configure_file(debian/changelog.in ${debian_dir}/changelog.Debian @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/NEWS ${debian_dir}/changelog COPYONLY)
include(debian/user_readme.cmake)
set(compressed_docs)
foreach(doc changelog.Debian changelog README.md)
  add_custom_command(OUTPUT ${debian_dir}/${doc}.gz
    COMMAND ${NELD_GZIP} -9 -n -c ${debian_dir}/${doc} > ${debian_dir}/${doc}.gz
    DEPENDS ${debian_dir}/${doc}
    COMMENT "Compressing ${doc} for the package")
  list(APPEND compressed_docs ${debian_dir}/${doc}.gz)
endforeach()
add_custom_target(neld_package_docs ALL DEPENDS ${compressed_docs})

# Each package's copyright: ours, and the notices of what its programs hold.
set(cli_copyright ${debian_dir}/${NELD_CLI_PACKAGE}/copyright)
set(window_copyright ${debian_dir}/${NELD_WINDOW_PACKAGE}/copyright)
configure_file(debian/copyright ${cli_copyright} COPYONLY)
configure_file(debian/copyright ${window_copyright} COPYONLY)
neld_append_debian_notices(${cli_copyright} cli11=BSD-3-clause nlohmann-json=Expat cpp-httplib=Expat)
neld_append_debian_notices(${window_copyright} qt6=LGPL-3)

set(cli_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${NELD_CLI_PACKAGE})
set(window_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${NELD_WINDOW_PACKAGE})
install(FILES ${cli_copyright} ${compressed_docs} DESTINATION ${cli_doc_dir} COMPONENT cli)
install(FILES ${window_copyright} ${debian_dir}/changelog.Debian.gz ${debian_dir}/changelog.gz
  DESTINATION ${window_doc_dir} COMPONENT window)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli)
if(NELD_WINDOW)
  list(APPEND CPACK_COMPONENTS_ALL window)
endif()
set(CPACK_PACKAGE_NAME ${NELD_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${NELD_DEB_REVISION})
set(CPACK_PACKAGE_CONTACT ${NELD_MAINTAINER})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/cpack)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE ${NELD_PACKAGE_NAME})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps reads the binaries' libraries and names their packages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME ${NELD_CLI_PACKAGE})
set(CPACK_DEBIAN_CLI_DESCRIPTION "firmware updater for NELD USB devices, command line
neld reads the identifier of a NELD USB device and updates its firmware from
a .neld image file, over HID feature reports, for scripts and production
lines: one device, every device at once, or one plug after another. A
simulated device and a sample image let the whole flow be tried without
hardware. A udev rule lets the user at the local seat, and the members of
the plugdev group, reach NELD devices without root.")
# The beep is played through libpulse-simple, loaded at run time.
set(CPACK_DEBIAN_CLI_PACKAGE_RECOMMENDS libpulse0)
set(CPACK_DEBIAN_CLI_PACKAGE_REPLACES ${NELD_SINGLE_PACKAGE_BEFORE})
set(CPACK_DEBIAN_CLI_PACKAGE_BREAKS ${NELD_SINGLE_PACKAGE_BEFORE})
set(CPACK_DEBIAN_CLI_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/debian/postinst
  ${CMAKE_CURRENT_SOURCE_DIR}/debian/conffiles)

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME ${NELD_WINDOW_PACKAGE})
set(CPACK_DEBIAN_WINDOW_DESCRIPTION "firmware updater for NELD USB devices, window
NELD_UPDATER reads the identifier of a NELD USB device and updates its
firmware from a .neld image file, over HID feature reports, in one small
window with three buttons. The package also holds a demo of the window over
a simulated device, whose title says so, to try the whole flow without
hardware. The command line neld is in the package neld.")
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "${NELD_CLI_PACKAGE} (= ${NELD_DEB_VERSION})")
set(CPACK_DEBIAN_WINDOW_PACKAGE_SECTION electronics)
