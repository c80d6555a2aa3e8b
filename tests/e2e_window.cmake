# The viewer in a real X server (tests/e2e_window.sh). Skipped, not failed,
# where Xvfb, xdotool or ImageMagick are not installed.
if(TARGET kelmorandite)
  add_test(NAME e2e_window COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e_window.sh $<TARGET_FILE:kelmorandite>)
  set_tests_properties(e2e_window PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 LABELS e2e RUN_SERIAL ON)
endif()
