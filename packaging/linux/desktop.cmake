# The files a Linux desktop reads: the udev rule, the desktop entry, its
# AppStream metainfo and theme icons, and the sample image the demo and
# `neld --simulate` can be tried with.

# Under the prefix: a package for /usr puts it in /usr/lib/udev/rules.d, where
# udev reads the rules of packages. Its vendor and product come from
# platform/neld_identity.h (cmake/neld_device.cmake).
set(NELD_UDEV_RULE ${PROJECT_BINARY_DIR}/packaging/70-neld-updater.rules)
configure_file(linux/70-neld-updater.rules.in ${NELD_UDEV_RULE} @ONLY)
install(FILES ${NELD_UDEV_RULE} DESTINATION lib/udev/rules.d)

set(desktop_file ${CMAKE_CURRENT_BINARY_DIR}/${NELD_APP_ID}.desktop)
set(metainfo_file ${CMAKE_CURRENT_BINARY_DIR}/${NELD_APP_ID}.metainfo.xml)
configure_file(linux/app.desktop.in ${desktop_file} @ONLY)
configure_file(linux/app.metainfo.xml.in ${metainfo_file} @ONLY)
install(FILES ${desktop_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${metainfo_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

if(NELD_HICOLOR_DIR)
  install(DIRECTORY ${NELD_HICOLOR_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
endif()

if(NELD_SAMPLE_IMAGE)
  install(FILES ${NELD_SAMPLE_IMAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/neld)
endif()
