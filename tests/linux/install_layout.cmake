# Installs the build into a fresh prefix and checks that the udev rule lands
# where udev reads it, with the access it grants and no world-writable mode.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(rule ${PREFIX}/lib/udev/rules.d/70-neld-updater.rules)
if(NOT EXISTS ${rule})
  message(FATAL_ERROR "no udev rule at ${rule}")
endif()
file(STRINGS ${rule} lines REGEX "^[^#]")
if(NOT lines STREQUAL [[KERNEL=="hidraw*", ATTRS{idVendor}=="0912", ATTRS{idProduct}=="a077", TAG+="uaccess", GROUP="plugdev", MODE="0660"]])
  message(FATAL_ERROR "unexpected rule: ${lines}")
endif()
