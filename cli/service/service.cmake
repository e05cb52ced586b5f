# The station's HTTP service, part of neld. On Linux it is served by
# cpp-httplib: Debian builds it as a shared library whose header declares
# what the library defines, so it is linked, not compiled in, and takes the
# library's own flags: its types' layout follows the features it was built
# with. Debian has no such library for the Windows build, which is served by
# the system's own HTTP server (the HTTP Server API) instead.
target_sources(neld_cli PRIVATE service/service_options.cpp
  service/listen_address.cpp service/access_rules.cpp service/api_routes.cpp service/metrics_text.cpp
  service/event_frames.cpp service/token_file.cpp service/status_page.cpp
  service/body_length.cpp service/service_replies.cpp service/event_streams.cpp service/station_service.cpp)
if(WIN32)
  target_sources(neld_cli PRIVATE service/windows/request_queue.cpp service/http_service_windows.cpp)
  target_link_libraries(neld_cli PRIVATE httpapi ws2_32)
  return()
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
find_package(Threads REQUIRED)

target_sources(neld_cli PRIVATE
  service/request_head.cpp service/head_waiter.cpp service/socket_stream.cpp service/http_service.cpp)
target_link_libraries(neld_cli PRIVATE PkgConfig::CPP_HTTPLIB Threads::Threads)
