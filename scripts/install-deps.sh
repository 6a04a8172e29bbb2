#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need. Safe to run again.
set -euo pipefail

packages=(
  # toolchain
  cmake g++ ninja-build ccache pkg-config git
  # Qt 6 and its QML modules
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtqml-workerscript
  qml6-module-qtquick-dialogs
  # the QML linter reads the types of the built-in modules
  qml6-module-qtqml qml6-module-qtqml-models
  # the translations: lupdate and lrelease, and CMake's qt_add_translations
  qt6-l10n-tools qt6-tools-dev
  qt6-qpa-plugins libgl-dev libqt6svg6
  # the local database (Qt SQL's SQLite driver)
  libqt6sql6-sqlite
  # libraries
  qcoro-qt6-dev qtkeychain-qt6-dev nlohmann-json3-dev libcpp-httplib-dev libssl-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # crash records: the crashing thread's stack, named through libbacktrace
  libboost-stacktrace1.74-dev
  # test and demo certificates for the HTTPS update host; curl beside the download bench
  openssl curl
  # the fuzz harnesses (scripts/fuzz.sh)
  clang-14 libfuzzer-14-dev
  # the Debian package: dpkg-shlibdeps works out its library dependencies; the package tests read
  # its AppStream metadata and desktop entry
  dpkg-dev appstream desktop-file-utils
  # a real keyring for the encrypted store, a display for the program
  dbus dbus-x11 gnome-keyring libsecret-1-0 xvfb xauth
  # Chinese text
  fonts-noto-cjk
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
