# Debian packages, sourced by ./run and ./test.
BUILD_PACKAGES=(cmake g++ make pkg-config python3 libsdl2-dev libsdl2-ttf-dev libepoxy-dev
                libgles-dev libtomlplusplus-dev fonts-dejavu-core libenet-dev libhiredis-dev
                libsystemd-dev libstb-dev)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev libbullet-dev libpng-dev xvfb xauth
               clang libclang-rt-14-dev libgl1-mesa-dri redis-server
               dpkg-dev file lintian desktop-file-utils)
# The web build: installed by ./run web and by the web tests (scripts/web-test-build.sh).
WEB_PACKAGES=(emscripten)
# The browser test: Chromium, and node with npm for puppeteer-core (installed by the test into
# the build tree).
WEB_TEST_PACKAGES=(chromium nodejs)
