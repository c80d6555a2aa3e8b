# The Debian packages of each use, sourced by the top-level scripts.
# shellcheck disable=SC2034
build_packages=(cmake make g++ pkg-config zlib1g-dev libpng-dev libxxhash-dev libsdl2-dev console-setup-linux
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev)
test_packages=("${build_packages[@]}" clang-format libgtest-dev libbenchmark-dev xvfb xauth xdotool imagemagick x11-utils ffmpeg
  openbox dpkg-dev desktop-file-utils appstream man-db)
fuzz_packages=("${build_packages[@]}" clang libclang-rt-14-dev)
# The browser build (./web.sh) and its test in a real browser. Some builds of
# node bring npm with them and conflict with Debian's npm: it is asked for
# only when the command is missing.
web_packages=("${build_packages[@]}" emscripten nodejs python3)
browser_packages=("${web_packages[@]}" chromium)
command -v npm >/dev/null 2>&1 || browser_packages+=(npm)
# The golden runs under emulated x86-64 processors (tests/emulated_golden.sh).
x86_emulation_packages=(qemu-user)
