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

# The prefix is made by the build, so no test races to create it on its
# first start, and made anew whenever it no longer fits the run (another
# Wine, another user, a link out of it): see make_wineprefix.sh. The check
# costs one `wine --version` a build.
add_custom_target(neld_wineprefix ALL
  COMMAND ${CMAKE_COMMAND} -E env ${NELD_WINE_ENV} ${PROJECT_SOURCE_DIR}/cmake/make_wineprefix.sh
          ${NELD_WINE} ${NELD_WINEBOOT} ${NELD_WINESERVER} /usr/share/wine/fonts tahoma.ttf tahomabd.ttf marlett.ttf
  VERBATIM)
