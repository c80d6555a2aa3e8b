# The Debian packages of each use, sourced by the top-level scripts.
# shellcheck disable=SC2034
build_packages=(cmake make g++ pkg-config zlib1g-dev libpng-dev libxxhash-dev libsdl2-dev console-setup-linux
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev)
test_packages=("${build_packages[@]}" clang-format libgtest-dev libbenchmark-dev xvfb xauth xdotool imagemagick x11-utils ffmpeg
  openbox dpkg-dev desktop-file-utils appstream man-db lintian)
fuzz_packages=("${build_packages[@]}" clang libclang-rt-14-dev)
# The browser build (./web.sh) and its test in a real browser. Some builds of
# node bring npm with them and conflict with Debian's npm: it is asked for
# only when the command is missing.
web_packages=("${build_packages[@]}" emscripten nodejs python3)
# ./web.sh --serve's server compresses with brotli where Debian's python3 has it.
serve_packages=(python3 python3-brotli)
browser_packages=("${web_packages[@]}" "${serve_packages[@]}" chromium)
command -v npm >/dev/null 2>&1 || browser_packages+=(npm)
# The golden runs under emulated x86-64 processors (tests/emulated_golden.sh).
x86_emulation_packages=(qemu-user)
# The 64-bit ARM build (tests/aarch64_build.sh): the cross compiler, the
# emulator that runs its programs, pkg-config's wrapper for the arm64 .pc
# files (pkgconf:arm64) and the arm64 side of every library the build links,
# from multiarch. The emulator runs the programs with the arm64 C library's
# own loader (libc6:arm64), the one those libraries were built with.
aarch64_packages=(g++-aarch64-linux-gnu qemu-user pkgconf:arm64 libc6:arm64)
for package in "${build_packages[@]}"; do
  if [[ "$package" == *-dev ]]; then aarch64_packages+=("$package:arm64"); fi
done
# ./test.sh runs the 64-bit ARM build as one of its steps, on a build machine
# of another processor.
if [ "$(dpkg --print-architecture)" != arm64 ]; then test_packages+=("${aarch64_packages[@]}"); fi
