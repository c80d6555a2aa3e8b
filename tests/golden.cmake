# The golden runs of tests/golden/cases.txt, one test each, labelled golden:
# every shown picture and the final text screen, with zero tolerance.
set(kel_golden_dir ${CMAKE_CURRENT_SOURCE_DIR}/golden)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${kel_golden_dir}/cases.txt)
file(STRINGS ${kel_golden_dir}/cases.txt kel_golden_lines REGEX "^[a-z0-9]")
set(kel_golden_replay $<TARGET_FILE:kelmorandite-replay>)
if(EMSCRIPTEN)
  # The runner's .js under node, started as one command like the native runner.
  set(kel_golden_replay ${CMAKE_BINARY_DIR}/kelmorandite-replay)
  file(CONFIGURE OUTPUT ${kel_golden_replay} CONTENT
       "#!/bin/sh\nexec node --no-experimental-fetch \"$(dirname \"$0\")/kelmorandite-replay.js\" \"$@\"\n")
  file(CHMOD ${kel_golden_replay} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
       WORLD_READ WORLD_EXECUTE)
endif()
foreach(line ${kel_golden_lines})
  string(REGEX MATCH "^[^ \t]+" name "${line}")
  add_test(NAME golden.${name}
           COMMAND bash ${kel_golden_dir}/check_golden.sh ${kel_golden_replay} ${name}
                   ${CMAKE_BINARY_DIR}/golden)
  set_tests_properties(golden.${name} PROPERTIES LABELS golden)
endforeach()
