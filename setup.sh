#!/usr/bin/env bash
# Installs from Debian's packages whatever the command needs and is missing,
# then builds and runs. With every package present no root is needed; else it
# installs them as root or through sudo, or, when it cannot become root,
# prints the apt-get line to run as root and ends 1.
set -euo pipefail
cd "$(dirname "$0")"

usage() {
  cat >&2 <<EOF
usage: $0 demo|test|package
  demo     build the programs, run tov on the sample board and show the bulletin
  test     build and run every test
  package  build the Debian package and check it with lintian
EOF
  exit 64
}

[ $# -eq 1 ] || usage
command=$1
build_tools=(cmake ninja-build g++)
case "$command" in
  demo) packages=("${build_tools[@]}") ;;
  test) packages=("${build_tools[@]}" libgtest-dev libgmock-dev faketime tmux util-linux strace) ;;
  package) packages=("${build_tools[@]}" file dpkg-dev lintian) ;;
  *) usage ;;
esac

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

install_missing() {
  local missing=() package
  for package in "$@"; do
    installed "$package" || missing+=("$package")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  local as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    # sudo may ask for the password; a refusal or no sudo at all leaves it to root.
    if command -v sudo >/dev/null && sudo true; then
      as_root=(sudo)
    else
      echo "$0: missing packages: ${missing[*]}; install them as root with:" >&2
      echo "apt-get update && apt-get install ${missing[*]}" >&2
      exit 1
    fi
  fi
  "${as_root[@]}" apt-get update
  "${as_root[@]}" apt-get install -y "${missing[@]}"
}

run_demo() {
  cmake --workflow --preset demo
  # Global: the trap runs after this function has returned.
  run_dir=$(mktemp -d)
  # The run's directory goes once it has been shown, however the demo ends.
  trap 'rm -rf "$run_dir"' EXIT
  cp build-demo/demo/USERS build-demo/demo/tov.prm "$run_dir"
  (cd "$run_dir" && env -u COMSPEC "$OLDPWD/build-demo/bin/tov")
  echo
  echo "The bulletin BULLET7 (of a run in a scratch directory, removed after):"
  # The bulletin is code page 437 text; a terminal is shown it as UTF-8.
  if [ -t 1 ] && command -v iconv >/dev/null; then
    iconv -f CP437 -t UTF-8 "$run_dir/BULLET7" | tr -d '\r'
  else
    tr -d '\r' <"$run_dir/BULLET7"
  fi
  echo
  echo "The run log tov.log:"
  tr -d '\r' <"$run_dir/tov.log"
}

# Builds the package afresh and checks it with lintian, whose every tag is
# shown (informational ones too): an error or a warning fails the command,
# and so does a hardening tag, though lintian counts those as information.
run_package() {
  rm -f build-package/bbs-utilities_*.deb
  cmake --workflow --preset package
  local package
  package=$(echo build-package/bbs-utilities_*.deb)
  lintian --display-info --fail-on error,warning "$package" | tee build-package/lintian.txt
  if grep -q 'hardening-' build-package/lintian.txt; then
    echo "$0: $package is not built with every hardening flag" >&2
    exit 1
  fi
  echo "$package: no lintian error, warning or hardening tag"
}

install_missing "${packages[@]}"
case "$command" in
  demo) run_demo ;;
  test) cmake --workflow --preset test ;;
  package) run_package ;;
esac
