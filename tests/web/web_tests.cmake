# The browser build's own checks, beside its golden runs.

# The runner under node against the native runner, far beyond the golden runs.
add_test(NAME golden.long-run-agrees-with-the-native-runner
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/agrees_with_native.sh ${KEL_HOST_BUILD}/kelmorandite-replay
                 ${kel_golden_replay} ${CMAKE_BINARY_DIR}/agreement)
set_tests_properties(golden.long-run-agrees-with-the-native-runner PROPERTIES LABELS golden)

# The site in headless chromium (label browser).
add_test(NAME browser.page
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_browser_test.sh browser_test.mjs ${CMAKE_BINARY_DIR}/browser-test/npm
                 ${CMAKE_BINARY_DIR}/site ${KEL_HOST_BUILD}/kelmorandite-replay ${PROJECT_SOURCE_DIR}/tests/golden
                 ${CMAKE_BINARY_DIR}/browser-test)
set_tests_properties(browser.page PROPERTIES LABELS browser TIMEOUT 600)
# The page driven by a gamepad alone (a stub of navigator.getGamepads).
add_test(NAME browser.gamepad
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_browser_test.sh gamepad_test.mjs
                 ${CMAKE_BINARY_DIR}/browser-gamepad-test/npm ${CMAKE_BINARY_DIR}/site
                 ${KEL_HOST_BUILD}/kelmorandite-replay ${PROJECT_SOURCE_DIR}/tests/golden
                 ${CMAKE_BINARY_DIR}/browser-gamepad-test)
set_tests_properties(browser.gamepad PROPERTIES LABELS browser TIMEOUT 300)
# The picture's size and sharpness at a table of page sizes and pixel ratios.
add_test(NAME browser.scaling
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_browser_test.sh scaling_test.mjs ${CMAKE_BINARY_DIR}/scaling-test/npm
                 ${CMAKE_BINARY_DIR}/site ${CMAKE_BINARY_DIR}/scaling-test)
set_tests_properties(browser.scaling PROPERTIES LABELS browser TIMEOUT 300)

# The site's server: brotli or gzip as the client takes them, the file's own
# bytes after decoding, gzip alone without the brotli module. Run by Debian's
# python3, the one whose modules the package lists install (python3-brotli).
find_program(KEL_DEBIAN_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT KEL_DEBIAN_PYTHON3)
  set(KEL_DEBIAN_PYTHON3 python3)
endif()
add_test(NAME browser.site-server-compresses-as-the-client-takes
         COMMAND ${KEL_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/serve_site_test.py
                 ${PROJECT_SOURCE_DIR}/tools/serve_site.py)
set_tests_properties(browser.site-server-compresses-as-the-client-takes PROPERTIES LABELS browser)

# The runner under node keeps the native runner's rules for stop signals, for
# closed standard descriptors and for what a killed run leaves: the native
# build's tests of them, run on it.
set(kel_native_outputs_test ${KEL_HOST_BUILD}/tests/replay_runner_outputs_test)
if(EXISTS ${kel_native_outputs_test})
  add_test(NAME golden.node-runner-keeps-the-signal-and-descriptor-rules
           COMMAND ${kel_native_outputs_test} --gtest_filter=EachStopSignal/*:EachStandardDescriptor/*:RunnerKilled.*)
  set_tests_properties(golden.node-runner-keeps-the-signal-and-descriptor-rules
                       PROPERTIES ENVIRONMENT KEL_REPLAY_RUNNER=${kel_golden_replay} LABELS golden)
endif()

# The site on a phone's touch screen, its screenshots beside the browser test's.
add_test(NAME browser.touch
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_browser_test.sh touch_test.mjs ${CMAKE_BINARY_DIR}/touch-test/npm
                 ${CMAKE_BINARY_DIR}/site ${KEL_HOST_BUILD}/kelmorandite-replay ${CMAKE_BINARY_DIR}/touch-test
                 ${CMAKE_BINARY_DIR}/browser-test)
set_tests_properties(browser.touch PROPERTIES LABELS browser TIMEOUT 300)
