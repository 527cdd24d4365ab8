#!/usr/bin/env bash
# Installs every Debian package the build, the programs and the tests need.
# Run it once as root (sudo scripts/install-deps.sh); build and test as
# yourself afterwards. Safe to run again: packages already present are left
# alone. With --check it installs nothing and only says what is missing.
# With --as-needed (what the build scripts use): as root it installs what is
# missing; as a user it asks sudo to, and stops when it cannot.
set -euo pipefail
check_only=false
[ "${1:-}" = "--check" ] && check_only=true
if [ "${1:-}" = "--as-needed" ]; then
  if [ "$(id -u)" -eq 0 ]; then
    exec bash "$0"
  fi
  if bash "$0" --check 2>/dev/null; then
    exit 0
  fi
  if command -v sudo >/dev/null; then
    echo "some Debian packages are missing: installing them with sudo" >&2
    exec sudo bash "$0"
  fi
  exec bash "$0" --check
fi

packages=(
  cmake g++ make pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libncurses-dev libpng-dev zlib1g-dev libcairo2-dev
  libfreetype-dev fonts-pc fonts-urw-base35
  xvfb xauth xdotool imagemagick tmux clang clang-format libclang-rt-14-dev poppler-utils
  python3
  phylip r-cran-ape r-cran-phangorn
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if $check_only || [ "$(id -u)" -ne 0 ]; then
    echo "missing packages: ${missing[*]}" >&2
    echo "install them once with: sudo scripts/install-deps.sh" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
