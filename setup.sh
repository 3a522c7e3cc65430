#!/usr/bin/env bash
# Installs from Debian's packages whatever the command needs and is missing,
# then builds and runs.
#   ./setup.sh demo   build the programs, run tov on the sample board, show the bulletin
#   ./setup.sh test   build and run every test
set -euo pipefail
cd "$(dirname "$0")"

command=${1:-test}
case "$command" in
  demo) packages=(cmake ninja-build g++) ;;
  test) packages=(cmake ninja-build g++ libgtest-dev libgmock-dev faketime tmux util-linux strace) ;;
  *) echo "usage: $0 demo|test" >&2; exit 64 ;;
esac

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

run_demo() {
  cmake --workflow --preset demo
  local run_dir
  run_dir=$(mktemp -d)
  cp build-demo/demo/USERS build-demo/demo/tov.prm "$run_dir"
  (cd "$run_dir" && env -u COMSPEC "$OLDPWD/build-demo/bin/tov")
  echo
  echo "The bulletin $run_dir/BULLET7:"
  # The bulletin is code page 437 text; a terminal is shown it as UTF-8.
  if [ -t 1 ] && command -v iconv >/dev/null; then
    iconv -f CP437 -t UTF-8 "$run_dir/BULLET7" | tr -d '\r'
  else
    tr -d '\r' <"$run_dir/BULLET7"
  fi
  echo
  echo "The run log $run_dir/tov.log:"
  tr -d '\r' <"$run_dir/tov.log"
}

case "$command" in
  demo) run_demo ;;
  test) cmake --workflow --preset test ;;
esac
