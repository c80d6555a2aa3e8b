# What single tests need beyond their source: the corpus replay's entry
# functions, the runner tests' binary, the soak's label.

# The corpus replay runs the fuzz targets' own entry functions.
target_sources(fuzz_corpus_test PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/script_reader_entry.cpp
                                        ${PROJECT_SOURCE_DIR}/fuzz/display_entry.cpp
                                        ${PROJECT_SOURCE_DIR}/fuzz/whole_run_entry.cpp
                                        ${PROJECT_SOURCE_DIR}/fuzz/compact_session.cpp)
target_sources(fuzz_compact_session_test PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/compact_session.cpp)

# The runner tests run the real binary.
add_dependencies(replay_runner_errors_test kelmorandite-replay)
add_dependencies(replay_runner_outputs_test kelmorandite-replay)

# The soak is long: labelled soak, so that a build can run it or leave it
# out (ctest -L soak, -LE soak). The labels are set once ctest has read the
# discovered tests.
set(kel_soak_labels ${CMAKE_CURRENT_BINARY_DIR}/soak_labels.cmake)
file(WRITE ${kel_soak_labels}
     "set_tests_properties(\"Soak.AMillionFramesOfVariedInputKeepMemoryFlatAndTheRippleMovingAndEndNormally\"\n"
     "                     PROPERTIES LABELS soak TIMEOUT 1200)\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${kel_soak_labels})
