# The golden runs of tests/golden/cases.txt, one test each, labelled golden:
# every shown picture and the final text screen, with zero tolerance.
set(kel_golden_dir ${CMAKE_CURRENT_SOURCE_DIR}/golden)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${kel_golden_dir}/cases.txt)
file(STRINGS ${kel_golden_dir}/cases.txt kel_golden_lines REGEX "^[a-z0-9]")
foreach(line ${kel_golden_lines})
  string(REGEX MATCH "^[^ \t]+" name "${line}")
  add_test(NAME golden.${name}
           COMMAND bash ${kel_golden_dir}/check_golden.sh $<TARGET_FILE:kelmorandite-replay> ${name}
                   ${CMAKE_BINARY_DIR}/golden)
  set_tests_properties(golden.${name} PROPERTIES LABELS golden)
endforeach()
