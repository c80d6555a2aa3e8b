# The hash's 32-byte half hands the vector registers back with clear upper
# halves. Labelled upper-state: the runner-only builds of ./test.sh check it
# beside their golden runs.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  add_test(NAME upper_vector_state.picture_hash_avx2
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/upper_vector_state.sh
                   "$<FILTER:$<TARGET_OBJECTS:kel_host>,INCLUDE,/picture_hash_avx2\\.cpp\\.o$>")
  set_tests_properties(upper_vector_state.picture_hash_avx2 PROPERTIES LABELS upper-state)
endif()
