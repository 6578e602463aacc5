#!/usr/bin/env bash
# Builds the Debian package from this checkout: a Release build in build-package/ for the
# prefix /usr, packed by CPack. Leaves exactly one build-package/morenda_<version>_<arch>.deb,
# which lintian has then found without an error, a warning or a hardening tag.
# Extra arguments go to CMake, e.g. -DMORENDA_SCREENSHOT_URL=https://...
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

# Debian's build flags with all of its hardening (fortify, stack protector, relro, bindnow),
# as a package of the distribution is built. CMake takes no CPPFLAGS: they go with the
# compiler's flags, as Debian's own CMake builds pass them.
export DEB_BUILD_MAINT_OPTIONS=${DEB_BUILD_MAINT_OPTIONS:-hardening=+all}
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cflags="$(dpkg-buildflags --get CFLAGS) $cppflags"
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $cppflags"
ldflags=$(dpkg-buildflags --get LDFLAGS)

cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DMORENDA_TESTS=OFF -DMORENDA_BENCH=OFF -DMORENDA_FUZZ=OFF \
    -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    "$@" >/dev/null
cmake --build build-package --parallel
rm -f build-package/*.deb
cpack --config build-package/CPackConfig.cmake -B build-package >/dev/null
rm -rf build-package/_CPack_Packages
debs=(build-package/*.deb)
if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "package.sh: expected one package in build-package/, found: ${debs[*]}" >&2
    exit 1
fi

# Debian's own check of the package, its notes included for the hardening tags.
findings=$(lintian --display-info --fail-on none "${debs[0]}")
faults=$(grep -E '^[EW]: |hardening-' <<<"$findings" || true)
if [ -n "$faults" ]; then
    echo "package.sh: lintian finds fault with ${debs[0]}:" >&2
    echo "$faults" >&2
    exit 1
fi
echo "${debs[0]}"
