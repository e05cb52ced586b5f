# GoogleTest for the target being built: the installed package on the build
# machine itself, Debian's sources compiled along when cross-compiling.
if(CMAKE_CROSSCOMPILING)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(NELD_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for the target")
  add_subdirectory(${NELD_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Not our code: our warnings stay on, but never stop its build.
  foreach(lib gtest gtest_main)
    target_compile_options(${lib} PRIVATE -Wno-error)
  endforeach()
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# Registers one test binary. Natively each test is its own ctest entry. Under
# an emulator every start costs, so the binary runs once and leaves its
# results in gtest-results/<binary>.xml, where scripts/test counts them test
# by test. Wine's drive Z: is the Unix root, which gives the Windows program
# an absolute path it understands.
set(NELD_GTEST_RESULTS ${CMAKE_BINARY_DIR}/gtest-results)
function(neld_add_gtest target)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${target} COMMAND ${target} --gtest_output=xml:Z:${NELD_GTEST_RESULTS}/${target}.xml)
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
