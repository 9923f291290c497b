#!/usr/bin/env bash
# Installs the Debian packages that darkmaze needs, those missing only.
#   scripts/install-deps.sh play   to build and play the game
#   scripts/install-deps.sh test   to build it and run every test as well
#   scripts/install-deps.sh fuzz   to build the fuzz targets and run valgrind as well
set -euo pipefail

play=(build-essential cmake pkg-config
      libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
      libfontconfig-dev libx11-dev fonts-ipafont-gothic
      libvorbis-dev libogg-dev libpng-dev libjpeg-dev)
test=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-utils imagemagick weston)
fuzz=(clang libclang-rt-14-dev valgrind)

case "${1:-}" in
  play) wanted=("${play[@]}") ;;
  test) wanted=("${play[@]}" "${test[@]}") ;;
  fuzz) wanted=("${play[@]}" "${test[@]}" "${fuzz[@]}") ;;
  *) echo "usage: $0 play|test|fuzz" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

as_root=(env DEBIAN_FRONTEND=noninteractive)
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "$0: these packages are missing and sudo is not there to install them: ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo "${as_root[@]}")
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
