#!/usr/bin/env bash
# Makes the Windows installer of kelmo for one architecture, kelmo-<version>-setup-<arch>.exe,
# with Debian's NSIS (makensis) from packaging/windows/kelmo.nsi: kelmo.exe and kelmo.com of
# PROGRAM_DIR with what the zip package holds beside them (kelmo-sim.cmd, the example
# kelmo.ini, README.txt), put into Program Files with Start menu shortcuts, an uninstaller
# and the entry in Windows' list of programs. scripts/package-windows.sh makes one beside
# each zip, and the installer's test under Wine makes its own from the tree's programs.
# Usage: make-windows-installer.sh x86_64|i686 PROGRAM_DIR OUT_DIR
# Prints the installer's path on its last line.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 3 ] || { echo "usage: make-windows-installer.sh x86_64|i686 PROGRAM_DIR OUT_DIR" >&2; exit 2; }
arch=$1 programs=$2
case $arch in
  x86_64 | i686) ;;
  *) echo "make-windows-installer: the architecture is x86_64 or i686, not '$arch'" >&2; exit 2 ;;
esac
command -v makensis >/dev/null || { echo "make-windows-installer: no makensis (Debian's nsis)" >&2; exit 1; }
for program in kelmo.exe kelmo.com; do
  [ -f "$programs/$program" ] || { echo "make-windows-installer: no $program in $programs" >&2; exit 1; }
done
out=$(mkdir -p "$3" && cd "$3" && pwd)

source "$here/scripts/windows-build-common.sh"
version=$(kelmo_version)

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$programs/kelmo.exe" "$programs/kelmo.com" "$stage/"
stage_package_files "$stage" "$arch"

installer=$out/kelmo-$version-setup-$arch.exe
# The version resource wants four numbers.
file_version=$version
while [ "$(tr -cd . <<<"$file_version" | wc -c)" -lt 3 ]; do file_version=$file_version.0; done
# The script is UTF-8 (with a byte order mark, for a makensis started without the option).
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DFILE_VERSION="$file_version" -DARCH="$arch" -DSTAGE="$stage" \
  -DICON="$here/src/app/icon/kelmo.ico" -DOUTFILE="$installer" "$here/packaging/windows/kelmo.nsi" >&2
echo "$installer"
