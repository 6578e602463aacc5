#!/usr/bin/env bash
# Builds the Debian package from this checkout: a Release build in build-package/ for the
# prefix /usr, packed by CPack. Leaves exactly one build-package/morenda_<version>_<arch>.deb.
# Extra arguments go to CMake, e.g. -DMORENDA_SCREENSHOT_URL=https://...
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DMORENDA_TESTS=OFF "$@" >/dev/null
cmake --build build-package --parallel
rm -f build-package/*.deb
cpack --config build-package/CPackConfig.cmake -B build-package >/dev/null
rm -rf build-package/_CPack_Packages
debs=(build-package/*.deb)
if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "package.sh: expected one package in build-package/, found: ${debs[*]}" >&2
    exit 1
fi
echo "${debs[0]}"
