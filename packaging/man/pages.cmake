# The manual pages, configured with the version and compressed as Debian's
# policy asks (gzip -9, no name or time stamp, so the package is reproducible).
find_program(NELD_GZIP gzip REQUIRED)
include(man/exit_status.cmake)

set(man_dir ${CMAKE_CURRENT_BINARY_DIR}/man)
set(compressed_pages)
foreach(page neld NELD_UPDATER)
  configure_file(man/${page}.1.in ${man_dir}/${page}.1 @ONLY)
  add_custom_command(OUTPUT ${man_dir}/${page}.1.gz
    COMMAND ${NELD_GZIP} -9 -n -c ${man_dir}/${page}.1 > ${man_dir}/${page}.1.gz
    DEPENDS ${man_dir}/${page}.1
    COMMENT "Compressing the ${page}(1) manual page")
  list(APPEND compressed_pages ${man_dir}/${page}.1.gz)
endforeach()
add_custom_target(neld_man_pages ALL DEPENDS ${compressed_pages})

# The demo is described on the window's page.
file(CREATE_LINK NELD_UPDATER.1.gz ${man_dir}/neld_updater_demo.1.gz SYMBOLIC)
install(FILES ${man_dir}/neld.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${man_dir}/NELD_UPDATER.1.gz ${man_dir}/neld_updater_demo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
