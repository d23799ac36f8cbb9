# GoogleTest for the test programs, and vornel_add_gtest, which makes the
# tests of one program known to ctest.
if(CMAKE_CROSSCOMPILING)
  # Built from source with the cross compiler (Debian package googletest).
  set(VORNEL_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VORNEL_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Its code is not held to this project's warnings.
  set_property(TARGET gtest gtest_main PROPERTY COMPILE_OPTIONS "")
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# Natively each test is a ctest of its own. Cross-built, the program runs
# once, whole, under the emulator (wine): starting wine for every test
# would take minutes.
function(vornel_add_gtest target)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
