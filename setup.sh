#!/usr/bin/env bash
# Installs from Debian's packages whatever the build and tests need and is
# missing, then builds and runs.
#   ./setup.sh demo   build, run tov on the sample board, show the bulletin
#   ./setup.sh test   build and run every test
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ libgtest-dev libgmock-dev faketime tmux util-linux
          clang libclang-rt-14-dev)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
    || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" apt-get install -y "${missing[@]}"
fi

case "${1:-test}" in
  demo) cmake --workflow --preset demo ;;
  test) cmake --workflow --preset test ;;
  *) echo "usage: $0 demo|test" >&2; exit 2 ;;
esac
