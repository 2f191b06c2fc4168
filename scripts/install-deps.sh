#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need; does nothing when all are there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools qt6-declarative-private-dev qt6-qpa-plugins
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtqml-workerscript
  qt6-positioning-dev libqt6positioning6-plugins qt6-multimedia-dev
  # The camera preview drawn by Qt's own video item.
  qml6-module-qtmultimedia
  qt6-sensors-dev
  gpsd gpsd-tools gpsd-clients python3-gps
  qtkeychain-qt6-dev
  libsdl2-dev
  # The credential store's real backend and its test: a private session bus with a Secret Service.
  dbus dbus-x11 gnome-keyring libsecret-1-0
  nlohmann-json3-dev libcpp-httplib-dev libsqlite3-dev libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  # The release program is linked by lld, which lays out first what the start touches (src/CMakeLists.txt).
  lld
  libgl1-mesa-dri
  # The app's fonts (src/app/fonts.cpp), a few MB each: Latin, Vietnamese and the currency signs; Arabic
  # with the rial sign; Chinese, Japanese and Korean.
  fonts-dejavu-core fonts-noto-ui-core fonts-wqy-microhei
  xvfb xdotool
  # Shrinks the screenshots of docs/ (scripts/screens.sh) to a palette.
  pngquant
  desktop-file-utils appstream
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  SUDO="sudo"
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
