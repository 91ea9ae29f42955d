#!/usr/bin/env bash
# Installs the Debian packages this project needs, only those that are missing.
# Run as root (or through sudo). Without root it prints the command and stops.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git clang-format clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev nlohmann-json3-dev libcurl4-openssl-dev libssl-dev
  libboost-dev libsqlite3-dev libspdlog-dev libfmt-dev libcli11-dev
  libcpp-httplib-dev libstb-dev librsvg2-bin fonts-comfortaa fonts-dejavu-core
  xvfb xauth
  gnuplot-nox
  libarchive-dev libfribidi-dev
  libsystemd-dev
  dbus-daemon
  nodejs
)
# The socket tests' server runs on Node; Debian ships npm as its own package, some Node builds carry it.
command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

cmd="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run as root: $cmd" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
