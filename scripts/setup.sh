#!/usr/bin/env bash
# Installs the Debian packages kelmo needs, for what it is asked for:
#   setup.sh run    building and running the program (scripts/run.sh)
#   setup.sh test   all of that, and everything the tests need (scripts/test.sh): the test
#                   frameworks, a sound server, Xvfb, clang's sanitizer runtime, both MinGW-w64
#                   compilers, Wine with its 32-bit part, and Debian's source packages
# Without an argument it sets up for the tests, as it always did. Safe to run again:
# apt-get skips what is already there.
set -euo pipefail

purpose=${1:-test}
case "$purpose" in
  run | test) ;;
  *) echo "usage: setup.sh [run|test] (got \"$purpose\")" >&2; exit 2 ;;
esac

# Building and running: the compilers, Qt with its platform plug-ins, translation tools and
# Russian texts, the chart and editor widgets, the sound libraries.
run_packages=(
  build-essential g++ cmake ninja-build pkg-config ccache
  qt6-base-dev libqt6opengl6-dev qt6-base-dev-tools libgl-dev qt6-qpa-plugins
  libqcustomplot-dev libqcustomplot2.1-qt6 qt6-svg-dev
  libqscintilla2-qt6-dev
  qt6-l10n-tools qt6-translations-l10n  # lrelease; Qt's own dialogs and buttons in Russian
  portaudio19-dev libasound2-plugins libpulse-dev
  fonts-dejavu-core
)
# The tests, the benchmarks and the Windows cross-builds on top.
test_packages=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev stress-ng
  pulseaudio pulseaudio-utils
  xvfb x11-apps imagemagick xdotool openbox
  poppler-utils  # pdftoppm: the tests look at saved PDF pictures by drawing them
  lua5.4
  clang libclang-rt-14-dev
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 wine32:i386
  zip unzip
  nsis  # makensis: the Windows installers, made and installed under Wine by the tests
  lintian desktop-file-utils  # the Linux package's checks
  dpkg-dev  # apt-get source: scripts/build-qt-windows.sh builds Qt for Windows from Debian's sources
)
packages=("${run_packages[@]}")
[ "$purpose" = test ] && packages+=("${test_packages[@]}")

# Source entries beside the system's own binary ones, for apt-get source: made from the
# system's apt sources, so they name whichever mirror this machine already uses.
add_source_entries() {
  local list=/etc/apt/sources.list.d/kelmo-deb-src.sources line
  [ -e "$list" ] && return 1
  grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/ && return 1
  [ "$(id -u)" -eq 0 ] || { echo "setup: no deb-src entries (run as root to add them)" >&2; exit 1; }
  {
    echo "# Added by kelmo's scripts/setup.sh: the source packages of the system's own sources."
    # One-line entries: "deb [options] URI suite components".
    sed -n 's/^[[:space:]]*deb[[:space:]]\+/Types: deb-src\n/p' /etc/apt/sources.list 2>/dev/null |
      awk '/^Types:/ { print; next } { n = split($0, f, " "); o = 1
             if (f[1] ~ /^\[/) { while (o <= n && f[o] !~ /\]$/) o++; o++ }
             printf "URIs: %s\nSuites: %s\nComponents:", f[o], f[o + 1]
             for (i = o + 2; i <= n; i++) printf " %s", f[i]; printf "\n\n" }'
    # deb822 entries: each stanza of type deb again as deb-src.
    for line in /etc/apt/sources.list.d/*.sources; do
      [ -e "$line" ] || continue
      awk 'BEGIN { RS = ""; ORS = "\n\n" }
           /(^|\n)Types:[^\n]*deb([ \n]|$)/ && !/(^|\n)Enabled: *no/ {
             gsub(/(^|\n)#[^\n]*/, ""); sub(/^\n/, "")
             sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$line"
    done
  } >"$list"
  return 0
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: missing packages (run as root to install): ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  if [ "$purpose" = test ]; then
    # 32-bit Wine runs the i686 Windows build; its packages come from the i386 architecture.
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
      dpkg --add-architecture i386
    fi
    add_source_entries || true
  fi
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
elif [ "$purpose" = test ] && add_source_entries; then
  apt-get update -qq
fi
