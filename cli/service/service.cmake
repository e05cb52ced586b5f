# The station's HTTP service, part of neld on Linux. Debian builds cpp-httplib
# as a shared library whose header declares what the library defines, so it
# is linked, not compiled in, and takes the library's own flags: its types'
# layout follows the features it was built with. The Windows build has no
# such library: its station takes the same options and says --listen is not
# available there.
target_sources(neld_cli PRIVATE service/service_options.cpp)
if(WIN32)
  target_sources(neld_cli PRIVATE service/station_service_unavailable.cpp)
  return()
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
find_package(Threads REQUIRED)

target_sources(neld_cli PRIVATE
  service/listen_address.cpp service/access_rules.cpp service/api_routes.cpp service/metrics_text.cpp
  service/event_frames.cpp service/token_file.cpp service/status_page.cpp service/request_head.cpp service/head_waiter.cpp
  service/body_length.cpp service/socket_stream.cpp service/http_service.cpp service/station_service.cpp)
target_link_libraries(neld_cli PRIVATE PkgConfig::CPP_HTTPLIB Threads::Threads)
