# The CMake options of the top-level scripts, sourced by them and by the test
# that switches between them (tests/build_scripts.sh).
# shellcheck disable=SC2034
#
# ./run.sh and ./test.sh share build/ and its build type, and each names every
# option that changes what it builds, so that either may come first and
# switching between them rebuilds only what the other changed. The viewer's
# run leaves KEL_WERROR as it finds it: warnings as errors are for CI, and
# changing the flag would recompile everything.
shared_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEL_WINDOW=ON -DKEL_SANITIZE=OFF -DKEL_NATIVE=OFF -DKEL_FUZZ=OFF)
run_options=("${shared_options[@]}" -DKEL_TESTS=OFF -DKEL_BENCH=OFF)
test_options=("${shared_options[@]}" -DKEL_TESTS=ON -DKEL_BENCH=ON -DKEL_WERROR=ON)
# A folder configured without tests must fail the test step, not pass it.
ctest_options=(--output-on-failure --no-tests=error)
