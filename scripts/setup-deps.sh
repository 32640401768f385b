#!/bin/sh
# Installs the Debian packages that building and testing Dravik need.
# Does nothing when all of them are present.
set -eu

packages="cmake ninja-build g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
qt6-base-dev libcli11-dev nlohmann-json3-dev clang-format fonts-liberation2 zlib1g-dev"
if [ "${1:-}" = "--extra" ]; then
  shift
  packages="$packages $*"
fi

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
  sudo=""
else
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# shellcheck disable=SC2086
$sudo apt-get install -y -qq --no-install-recommends $missing
