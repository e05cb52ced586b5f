# neld station as a system service: the unit, its settings in
# /etc/default/neld-station (a conffile), and the system user it runs as.
# The package installs them and enables nothing: a station needs its image
# and token in place first.
install(FILES linux/neld-station.service DESTINATION lib/systemd/system)
install(FILES linux/neld-station.sysusers DESTINATION lib/sysusers.d RENAME neld-station.conf)
# /etc/default for a package of /usr; under any other prefix, its own etc.
install(FILES linux/neld-station.default DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/default RENAME neld-station)
