# The test programs; included from CMakeLists.txt when VORNEL_TESTS is on.

# One test program per layer (host where it has tests), linked to that layer (and so to those below),
# the test aids and GoogleTest only: a test that includes a header of a
# higher layer does not compile. A unit test sits beside its code as
# src/<layer>/<name>_test.cpp and so joins its layer's program by itself.
function(vornel_test_program name)
  cmake_parse_arguments(TEST "" "" "SOURCES;USES" ${ARGN})
  add_executable(${name} ${TEST_SOURCES})
  target_link_libraries(${name} PRIVATE ${TEST_USES} vornel_testing GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE VORNEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  vornel_add_gtest(${name})
endfunction()

foreach(layer host dos log bulletin screen app)
  file(GLOB VORNEL_${layer}_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${layer}/*_test.cpp)
endforeach()

# The Windows host's own tests drive it through the publishing written
# above it, in the DOS layer: they go with the DOS layer's tests, on Windows
# only. The host's other tests have a program of their own.
set(VORNEL_windows_host_TESTS ${CMAKE_SOURCE_DIR}/src/host/windows_host_test.cpp)
list(REMOVE_ITEM VORNEL_host_TESTS ${VORNEL_windows_host_TESTS})
if(WIN32)
  list(APPEND VORNEL_dos_TESTS ${VORNEL_windows_host_TESTS})
endif()
if(VORNEL_host_TESTS)
  vornel_test_program(vornel_host_tests USES vornel_host SOURCES ${VORNEL_host_TESTS})
endif()
vornel_test_program(vornel_dos_tests USES vornel_dos SOURCES ${VORNEL_dos_TESTS})
# With the block scan's check against the line reader (fuzz/scan_checks.h).
vornel_test_program(vornel_log_tests USES vornel_log vornel_fuzz_scan_checks
  SOURCES ${VORNEL_log_TESTS})
# With the Renegade fixtures scanned and turned into figures.
vornel_test_program(vornel_bulletin_tests USES vornel_bulletin
  SOURCES ${VORNEL_bulletin_TESTS} tests/renegade_logs_test.cpp)
vornel_test_program(vornel_screen_tests USES vornel_screen SOURCES ${VORNEL_screen_TESTS})
# With whole runs on the fake host, faults injected.
vornel_test_program(vornel_app_tests USES vornel_app
  SOURCES ${VORNEL_app_TESTS} tests/faults_test.cpp tests/history_faults_test.cpp tests/year_faults_test.cpp
  tests/engine_faults_test.cpp
  tests/input_guard_test.cpp)

# The program the end-to-end tests run (and, as a Windows program, run
# under wine): the shipped one's run, steered by test switches in the
# environment that the shipped binary never reads (tests/test_main.cpp).
add_executable(vornel_for_tests tests/test_main.cpp)
target_link_libraries(vornel_for_tests PRIVATE vornel_app)

# The man page renders without a warning (skipped without mandoc or groff).
add_test(NAME man_page_lint COMMAND sh ${CMAKE_SOURCE_DIR}/doc/lint.sh ${CMAKE_SOURCE_DIR}/doc/vornel.1)
set_tests_properties(man_page_lint PROPERTIES SKIP_RETURN_CODE 77)

# The end-to-end tests, a program apart: whole runs of the real binary in a
# scratch directory (VORNEL_BINARY in the environment names another, such
# as vornel.exe under wine, tests/wine/run.sh). POSIX only: they fork,
# signal and drive a pseudo-terminal.
if(NOT WIN32)
  add_executable(vornel_e2e_tests
    tests/e2e_support.cpp tests/full_run_test.cpp tests/run_errors_test.cpp
    tests/long_line_test.cpp tests/platform_test.cpp tests/publishing_test.cpp tests/lock_file_test.cpp tests/fuse_fat_test.cpp
    tests/warnings_test.cpp tests/history_run_test.cpp tests/arguments_test.cpp
    tests/year_run_test.cpp
    tests/console_test.cpp tests/terminal_support.cpp tests/terminal_test.cpp
    tests/history_terminal_test.cpp tests/board_kit_test.cpp tests/png_image.cpp
    tests/screen_render_test.cpp tests/screen_modes_test.cpp)
  # forkpty, for the console tests in a pseudo-terminal.
  # zlib, to read back the pictures ansilove and Chromium draw (PNG).
  find_package(ZLIB REQUIRED)
  target_link_libraries(vornel_e2e_tests PRIVATE vornel_app GTest::gtest GTest::gtest_main util
    ZLIB::ZLIB)
  target_include_directories(vornel_e2e_tests PRIVATE tests)
  target_compile_definitions(vornel_e2e_tests PRIVATE
    VORNEL_BINARY="$<TARGET_FILE:vornel_for_tests>"
    VORNEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_dependencies(vornel_e2e_tests vornel_for_tests)
  vornel_add_gtest(vornel_e2e_tests)

  # The benchmark's awk script reckons as the program does: the figures of
  # every Renegade fixture, with and without the caret filter (skipped
  # without awk).
  add_test(NAME daystats_awk_agrees
    COMMAND sh ${CMAKE_SOURCE_DIR}/bench/check_daystats.sh $<TARGET_FILE:vornel>)
  set_tests_properties(daystats_awk_agrees PROPERTIES SKIP_RETURN_CODE 77)
endif()

# For the end-to-end tests against vornel.exe: a Windows program that
# holds a bulletin open, as a caller's node showing it does.
if(WIN32)
  add_executable(vornel_hold_open tests/wine/hold_open.cpp)
endif()
