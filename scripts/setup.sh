#!/usr/bin/env bash
# Installs what building, running and testing Morenda needs on Debian 12.
# Safe to run again: it only asks apt for what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake pkg-config ninja-build
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins libgl-dev
    mdbtools
    libcsv-dev libbenchmark-dev nettle-dev
    # Class lists from the school's systems (XLSX, XLS, HTML) and the class as XLSX.
    libzip-dev libfreexl-dev libxml2-dev libxlsxwriter-dev
    clang-14 libclang-rt-14-dev
    qt6-translations-l10n
    fonts-liberation locales xvfb xauth
    # Reading back the text of the reports' PDFs in the tests.
    poppler-utils
    # The accessibility bus a screen reader reads, and a D-Bus session to start it in, for
    # the test that reads the windows as a screen reader does.
    at-spi2-core dbus-daemon
    # What the package depends on at run time, and the checks of the package and its files.
    qt6-wayland desktop-file-utils appstream groff-base
    # lexgrog: whether whatis finds each man page, the Slovak ones too, by its name.
    man-db
    # CPack's Debian packages: it asks file(1) which files are programs; Debian's own checks.
    file lintian
)
# The writer's tests read its files back with an npm package; Debian's node only if none is there.
if ! command -v npm >/dev/null 2>&1; then
    packages+=(nodejs npm)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests run under the Slovak locale as well as under C.
if ! locale -a 2>/dev/null | grep -qi '^sk_SK\.utf-\?8$'; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo sed -i 's/^# *\(sk_SK.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^sk_SK.UTF-8 UTF-8' /etc/locale.gen || echo 'sk_SK.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
fi
