# The tests of the Windows build, included by CMakeLists.txt: the unit tests,
# the console tests (on a terminal, where wine gives a program a console), and
# what only OrbStats.exe shows end to end (the cases every host shows are
# CMakeLists.txt's, on the wine host). Cross-built, each runs
# through CMAKE_CROSSCOMPILING_EMULATOR (cmake/wine-run.sh), all of them with
# one wine server that the `wine` fixture starts first and stops last.

set(ORB_COMPARE_WITH "" CACHE FILEPATH
    "A POSIX build of OrbStats: the Windows build's display files must equal its")
set(ORB_LOG_GENERATOR "" CACHE FILEPATH
    "bench/make_callers_log built for the build machine, to make a long log for that comparison")

# wine's prefix lives in the build folder, so that the tests leave no folder
# of their own in /tmp; every wine call, the discovery of the tests too, goes
# through this wrapper.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  file(WRITE ${CMAKE_BINARY_DIR}/wine-run/wine-run.sh
       "#!/bin/sh\nWINEPREFIX=\"\${WINEPREFIX:-${CMAKE_BINARY_DIR}/wine-prefix}\" exec sh ${CMAKE_CROSSCOMPILING_EMULATOR} \"$@\"\n")
  file(COPY ${CMAKE_BINARY_DIR}/wine-run/wine-run.sh DESTINATION ${CMAKE_BINARY_DIR}
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                        WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
  set_target_properties(orbstats_tests PROPERTIES CROSSCOMPILING_EMULATOR
                                                  ${CMAKE_CROSSCOMPILING_EMULATOR})
endif()

# A wine process whose server is killed (wineserver -k) ends with exit code
# 0 wherever it stands, so a test passes only when GoogleTest says so.
gtest_discover_tests(orbstats_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                     PROPERTIES FIXTURES_REQUIRED wine
                     PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test\\.|\\[  SKIPPED \\] 1 test"
                     FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]")

# Cell attributes, which no redirected output can show, read back from a console.
add_executable(orbstats_console_tests tests/windows/console_test.cpp)
target_link_libraries(orbstats_console_tests PRIVATE orbstats_app orbstats_host orbstats_test_support
                      GTest::gtest GTest::gtest_main)

# A reader that holds a bulletin open, as a BBS showing it does.
add_executable(orbstats_hold_open tests/windows/hold_open.cpp)
target_link_options(orbstats_hold_open PRIVATE -municode)

if(CMAKE_CROSSCOMPILING_EMULATOR)
  add_test(NAME windows_console
           COMMAND sh ${CMAKE_SOURCE_DIR}/tests/windows/on_a_terminal.sh
                   ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:orbstats_console_tests>)
  add_test(NAME windows_end_to_end
           COMMAND sh ${CMAKE_SOURCE_DIR}/tests/windows/end_to_end.sh
                   ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:OrbStats> ${CMAKE_SOURCE_DIR}
                   $<TARGET_FILE:orbstats_hold_open> "${ORB_COMPARE_WITH}" "${ORB_LOG_GENERATOR}")
  set_tests_properties(windows_console windows_end_to_end PROPERTIES FIXTURES_REQUIRED wine)
  # Both builds given the same keys on a terminal (tmux).
  if(ORB_COMPARE_WITH)
    find_program(ORB_TMUX tmux REQUIRED)
    add_test(NAME windows_both_builds
             COMMAND sh ${CMAKE_SOURCE_DIR}/tests/windows/both_builds.sh
                     ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:OrbStats> "${ORB_COMPARE_WITH}")
    set_tests_properties(windows_both_builds PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300)
  endif()

  add_test(NAME wine_server_start COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --start-server)
  add_test(NAME wine_server_stop COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --stop-server)
  set_tests_properties(wine_server_start PROPERTIES FIXTURES_SETUP wine)
  set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine)
else()
  add_test(NAME windows_console COMMAND orbstats_console_tests)
endif()
