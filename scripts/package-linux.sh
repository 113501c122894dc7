#!/usr/bin/env bash
# Makes the Linux package, kelmo_<version>_<arch>.deb: /usr/bin/kelmo, the desktop entry
# (kelmo --user-folder), the icon in the hicolor theme, the manual page kelmo(1) and the example
# settings script; then checks it: its fields and files, lintian and desktop-file-validate
# where installed, and the packaged kelmo unpacked into a scratch root and run from there.
# Usage: package-linux.sh [OUTPUT_DIR [BUILD_DIR]]
#   OUTPUT_DIR  default: dist/ in the tree
#   BUILD_DIR   a tree whose kelmo is built already (the tests give theirs); by default the
#               tree build-package (below KELMO_BUILD_ROOT when set), configured and built here
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
root=${KELMO_BUILD_ROOT:-$here}
out=$(mkdir -p "${1:-$here/dist}" && cd "${1:-$here/dist}" && pwd)

fail() { echo "package-linux: $*" >&2; exit 1; }

version=$(sed -n 's/^project(kelmo VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"
arch=$(dpkg --print-architecture)

if [ -n "${2:-}" ]; then
  build=$(cd "$2" && pwd)
  [ -x "$build/src/app/kelmo" ] || fail "$build has no built kelmo"
else
  build=$root/build-package
  bash "$here/scripts/build.sh" "$build" -DKELMO_BUILD_TESTS=OFF -DKELMO_BUILD_BENCH=OFF
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/kelmo
# The install rules (packaging/linux) with the package's prefix, whatever the tree's own.
DESTDIR=$stage cmake --install "$build" --prefix /usr --strip >/dev/null
gzip -9n "$stage/usr/share/man/man1/kelmo.1"
mkdir -p "$stage/usr/share/doc/kelmo"
cat >"$stage/usr/share/doc/kelmo/copyright" <<'TEXT'
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: kelmo

Files: *
Copyright: 2026 kelmo's developers
License: kelmo's developers' own terms, as given with its sources
TEXT
printf 'kelmo (%s) unstable; urgency=medium\n\n  * kelmo %s.\n\n -- kelmo developers <kelmo@localhost>  %s\n' \
  "$version" "$version" "$(date -R -d @"${SOURCE_DATE_EPOCH:-$(git -C "$here" log -1 --format=%ct 2>/dev/null || date +%s)}")" |
  gzip -9n >"$stage/usr/share/doc/kelmo/changelog.gz"

# The libraries kelmo links, as Debian's packages of them name their versions; the Qt
# platform plugins, which Qt loads at run time, besides.
mkdir -p "$work/shlibs/debian"
touch "$work/shlibs/debian/control"
depends=$(cd "$work/shlibs" && dpkg-shlibdeps -O -e"$stage/usr/bin/kelmo" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || fail "dpkg-shlibdeps found no libraries of kelmo"
mkdir -p "$stage/DEBIAN"
cat >"$stage/DEBIAN/control" <<TEXT
Package: kelmo
Version: $version
Architecture: $arch
Maintainer: kelmo developers <kelmo@localhost>
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $depends, qt6-qpa-plugins
Section: science
Priority: optional
Homepage: https://localhost/kelmo
Description: test runs on a laboratory rig with an E-154 data-acquisition module
 kelmo streams and filters the module's ADC samples, turns them once per
 period into six quantities shown on live charts and appended to a data
 file, and drives the rig's digital outputs. Settings come from a
 Pascal-syntax settings script edited in the program. kelmo report and
 the review window read data files back. On Linux kelmo runs on its
 built-in simulated module.
TEXT
deb=$out/kelmo_${version}_$arch.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "package-linux: $deb"

# The package as dpkg sees it.
dpkg-deb --info "$deb" >"$work/info"
grep -qx " Package: kelmo" "$work/info" || fail "the package is not named kelmo"
grep -q "^ Depends: .*libqt6widgets6" "$work/info" || fail "the package does not depend on Qt's widgets"
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
for f in /usr/bin/kelmo /usr/share/applications/kelmo.desktop \
  /usr/share/man/man1/kelmo.1.gz /usr/share/kelmo/kelmo.ini /usr/share/doc/kelmo/copyright \
  /usr/share/icons/hicolor/scalable/apps/kelmo.svg /usr/share/icons/hicolor/16x16/apps/kelmo.png \
  /usr/share/icons/hicolor/256x256/apps/kelmo.png; do
  grep -qxF "$f" "$work/contents" || fail "the package lacks $f"
done
# The maintainer's address is a placeholder until the project has a mail domain of its
# own, so lintian's two complaints about it are set aside; every other error fails.
if command -v lintian >/dev/null; then
  lintian --fail-on error --suppress-tags bogus-mail-host,bogus-mail-host-in-debian-changelog "$deb"
else
  echo "package-linux: lintian not installed, not run"
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$stage/usr/share/applications/kelmo.desktop"
else
  echo "package-linux: desktop-file-validate not installed, not run"
fi

# The packaged program, unpacked and run where it lies: its help, its manual page, and a
# short headless run writing its data file in a folder of its own.
unpacked=$work/root
dpkg -x "$deb" "$unpacked"
# Read into files first: under pipefail, a grep -q that stops at its first match would fail
# the pipe whenever the writer is still writing (SIGPIPE).
"$unpacked/usr/bin/kelmo" --help >"$work/help"
grep -q "^Usage: kelmo" "$work/help" || fail "the packaged kelmo --help says no usage"
zcat "$unpacked/usr/share/man/man1/kelmo.1.gz" | sed 's/\\-/-/g' >"$work/manual"
for option in $(grep -o -- '--[a-z][a-z-]*' "$work/help" | sort -u); do
  grep -q -- "$option" "$work/manual" || fail "the manual page does not describe $option"
done
mkdir "$work/rig"
cp "$unpacked/usr/share/kelmo/kelmo.ini" "$work/rig/kelmo.ini"
# A simulated slot of its own: other kelmos (the tests') may hold the user's.
mkdir "$work/slots"
(cd "$work/rig" && env -u KELMO_MODULE_LIBRARY -u KELMO_SIM KELMO_SIM_LOCK_DIR="$work/slots" \
  "$unpacked/usr/bin/kelmo" --headless --duration 2 >"$work/run.log" 2>&1) ||
  fail "the packaged kelmo's headless run failed: $(cat "$work/run.log")"
data=$(LC_ALL=C sed -n "s/^ *FileName := '\(.*\)';.*/\1/p" "$work/rig/kelmo.ini")
[ -s "$work/rig/${data:-test.dat}" ] || fail "the packaged kelmo's headless run wrote no data file"
# What the desktop entry starts, for a user without an XDG documents folder: the folder
# ~/kelmo made with the packaged example, and the run's data file there.
grep -qx "Exec=/usr/bin/kelmo --user-folder" "$unpacked/usr/share/applications/kelmo.desktop" ||
  fail "the desktop entry does not start kelmo --user-folder"
mkdir "$work/home"
(cd "$work" && env -u KELMO_MODULE_LIBRARY -u KELMO_SIM -u XDG_CONFIG_HOME -u XDG_DOCUMENTS_DIR HOME="$work/home" \
  KELMO_SIM_LOCK_DIR="$work/slots" "$unpacked/usr/bin/kelmo" --user-folder --headless --duration 2 >"$work/user.log" 2>&1) ||
  fail "the packaged kelmo --user-folder's headless run failed: $(cat "$work/user.log")"
cmp -s "$work/home/kelmo/kelmo.ini" "$unpacked/usr/share/kelmo/kelmo.ini" ||
  fail "kelmo --user-folder did not make ~/kelmo with the example settings script"
[ -s "$work/home/kelmo/${data:-test.dat}" ] || fail "kelmo --user-folder wrote no data file in ~/kelmo"
echo "package-linux: checked $(basename "$deb"): $(wc -l <"$work/contents") entries, kelmo --help, the manual page, a headless run and one in the user's folder"
