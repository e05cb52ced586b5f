# Runs the Windows programs of a cross build under Wine, in a prefix of their
# own under the build tree, so a test never depends on (or spoils) ~/.wine,
# and each on an X display of its own, so the window programs can be driven.
if(NOT CMAKE_CROSSCOMPILING OR NOT WIN32 OR NOT CMAKE_CROSSCOMPILING_EMULATOR)
  return()
endif()

set(NELD_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 NELD_WINE)
get_filename_component(NELD_WINE_DIR ${NELD_WINE} DIRECTORY)
find_program(NELD_WINEBOOT wineboot HINTS ${NELD_WINE_DIR})
find_program(NELD_WINESERVER wineserver HINTS ${NELD_WINE_DIR})
find_program(NELD_XVFB Xvfb REQUIRED)

set(NELD_WINE_ENV WINEPREFIX=${NELD_WINEPREFIX} WINEDEBUG=-all WINEARCH=win32
    # No Mono or Gecko installer dialogs: the programs need neither.
    WINEDLLOVERRIDES=mscoree,mshtml=)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${NELD_WINE_ENV}
    ${PROJECT_SOURCE_DIR}/cmake/run_under_wine.sh ${NELD_WINE} ${NELD_WINESERVER})

# Every test that runs a program under Wine shares the one prefix, and so
# takes its turn; one that hangs is stopped long before CI's own limit.
function(neld_wine_test name)
  set_tests_properties(${name} PROPERTIES RESOURCE_LOCK neld_wineprefix TIMEOUT 600)
endfunction()

# The prefix is made once, by the build, so no test races to create it on its
# first start. The window font, Tahoma, and Marlett, which draws the caption
# buttons, are fonts Wine ships but does not put in a new prefix; Windows has
# them. The displays have no window manager, so Wine is told not to wait for
# one each time a window is shown or hidden.
set(stamp ${CMAKE_BINARY_DIR}/wineprefix.stamp)
set(wine_fonts /usr/share/wine/fonts)
set(prefix_fonts ${NELD_WINEPREFIX}/drive_c/windows/Fonts)
add_custom_command(
  OUTPUT ${stamp}
  COMMAND ${CMAKE_COMMAND} -E env ${NELD_WINE_ENV} ${NELD_WINEBOOT} -i
  COMMAND ${CMAKE_COMMAND} -E env ${NELD_WINE_ENV} ${NELD_WINE} reg add "HKCU\\Software\\Wine\\X11 Driver"
          /v Managed /t REG_SZ /d N /f
  # The registry is on disk only once the server has gone.
  COMMAND ${CMAKE_COMMAND} -E env ${NELD_WINE_ENV} ${NELD_WINESERVER} -w
  COMMAND ${CMAKE_COMMAND} -E copy ${wine_fonts}/tahoma.ttf ${wine_fonts}/tahomabd.ttf ${wine_fonts}/marlett.ttf
          ${prefix_fonts}
  COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
  COMMENT "Creating the Wine prefix"
  VERBATIM)
add_custom_target(neld_wineprefix ALL DEPENDS ${stamp})
