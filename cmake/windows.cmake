# The Windows build: vornel.exe, stripped, and the unit tests as one
# Windows program that ctest runs under the cross-compiling emulator (wine).
# The end-to-end tests are not here: the POSIX test binary runs them
# against vornel.exe (tests/wine/run.sh).
target_link_options(vornel PRIVATE -s)

if(VORNEL_TESTS)
  enable_testing()
  # GoogleTest built from source with the cross compiler (package googletest).
  set(VORNEL_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VORNEL_GTEST_SOURCE} googletest EXCLUDE_FROM_ALL)
  # Its code is not held to this project's warnings.
  set_property(TARGET gtest gtest_main PROPERTY COMPILE_OPTIONS "")

  # Every unit test and the Windows host's own; the whole runs of the binary
  # start it from the POSIX side (tests/wine/run.sh) or drive a POSIX terminal.
  add_executable(vornel_tests ${VORNEL_UNIT_TESTS} src/host/windows_host_test.cpp)
  target_link_libraries(vornel_tests PRIVATE vornel_app vornel_testing vornel_fuzz_checks
    GTest::gtest GTest::gtest_main)
  target_include_directories(vornel_tests PRIVATE tests fuzz)
  target_compile_definitions(vornel_tests PRIVATE VORNEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_test(NAME windows_unit_tests COMMAND vornel_tests --gtest_brief=1)

  # For the end-to-end tests: a program that holds a bulletin open.
  add_executable(vornel_hold_open tests/wine/hold_open.cpp)
endif()
