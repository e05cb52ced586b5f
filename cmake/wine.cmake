# Runs the Windows programs of a cross build under Wine, in a prefix of their
# own under the build tree, so a test never depends on (or spoils) ~/.wine.
if(NOT CMAKE_CROSSCOMPILING OR NOT WIN32 OR NOT CMAKE_CROSSCOMPILING_EMULATOR)
  return()
endif()

set(NELD_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 NELD_WINE)
set(NELD_WINE_ENV WINEPREFIX=${NELD_WINEPREFIX} WINEDEBUG=-all WINEARCH=win32
    # No Mono or Gecko installer dialogs: the programs need neither.
    WINEDLLOVERRIDES=mscoree,mshtml=)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${NELD_WINE_ENV} ${NELD_WINE})

# The prefix is made once, by the build, so parallel tests never race to
# create it on their first start.
get_filename_component(NELD_WINE_DIR ${NELD_WINE} DIRECTORY)
find_program(NELD_WINEBOOT wineboot HINTS ${NELD_WINE_DIR})
find_program(NELD_WINESERVER wineserver HINTS ${NELD_WINE_DIR})
set(stamp ${CMAKE_BINARY_DIR}/wineprefix.stamp)
add_custom_command(
  OUTPUT ${stamp}
  COMMAND ${CMAKE_COMMAND} -E env ${NELD_WINE_ENV} ${NELD_WINEBOOT} -i
  # The registry is on disk only once the server has gone.
  COMMAND ${CMAKE_COMMAND} -E env ${NELD_WINE_ENV} ${NELD_WINESERVER} -w
  COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
  COMMENT "Creating the Wine prefix"
  VERBATIM)
add_custom_target(neld_wineprefix ALL DEPENDS ${stamp})
