#!/usr/bin/env bash
# Makes the packages to hand to a rig: kelmo-<version>-windows-x86_64.zip and
# kelmo-<version>-windows-i686.zip, each a folder with the windowed kelmo.exe and its
# console companion kelmo.com (MinGW-w64 cross-builds against the static Qt for Windows,
# stripped), kelmo-sim.cmd, the example settings kelmo.ini (Windows-1251, CR LF) and
# README.txt for the rig; and beside each zip the installer of the same files,
# kelmo-<version>-setup-<arch>.exe (scripts/make-windows-installer.sh, with NSIS).
# Nothing else goes in: no vendor library, no test stand-in, no DLL.
# Usage: package-windows.sh [OUTPUT_DIR]   (default: dist/ in the tree)
# Qt for Windows comes from scripts/build-qt-windows.sh, which builds it once per
# architecture (the i686 one only here) and reuses its cache after that. The x86_64 build is
# the tree of scripts/test-windows.sh (build-win64), the i686 one build-win32-window (both
# below KELMO_BUILD_ROOT when set); only the programs are built.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
root=${KELMO_BUILD_ROOT:-$here}
out=$(mkdir -p "${1:-$here/dist}" && cd "${1:-$here/dist}" && pwd)

source "$here/scripts/windows-build-common.sh"
version=$(kelmo_version)
use_ccache "${CCACHE_BASEDIR:-$here}"
set_windows_options
command -v makensis >/dev/null || { echo "package-windows: no makensis (Debian's nsis) for the installers" >&2; exit 1; }

# The DLLs a program may import: Windows' own. The module library is loaded at run time,
# and the MinGW runtime and Qt are linked in. The first line is kelmo's own; the others are
# what static Qt needs, every one in Windows 10 (Qt 6's oldest), the api-ms-win-* names being
# API sets that Windows resolves to its own DLLs since Windows 8.
windows_dlls=(
  kernel32.dll user32.dll advapi32.dll shell32.dll ole32.dll winmm.dll ws2_32.dll msvcrt.dll
  gdi32.dll comdlg32.dll imm32.dll oleaut32.dll uxtheme.dll dwmapi.dll version.dll shlwapi.dll
  shcore.dll netapi32.dll userenv.dll wtsapi32.dll authz.dll winspool.drv
  dwrite.dll d3d9.dll d3d11.dll dxgi.dll
  api-ms-win-core-synch-l1-2-0.dll api-ms-win-core-winrt-l1-1-0.dll api-ms-win-core-winrt-string-l1-1-0.dll
)
check_imports() {  # triple program arch
  local dll imports
  imports=$("$1-objdump" -p "$2" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
  for dll in $imports; do
    if ! printf '%s\n' "${windows_dlls[@]}" | grep -xF "$dll" >/dev/null; then  # reads all: no SIGPIPE under pipefail
      echo "package-windows: $(basename "$2") ($3) imports $dll, which Windows does not have" >&2
      exit 1
    fi
  done
}

# The tree is configured by Qt's qt-cmake.
configure() {  # dir qt-prefix
  local dir=$1 qt=$2
  fresh_unless_toolchain "$dir" "$qt/lib/cmake/Qt6/qt.toolchain.cmake"
  "$qt/bin/qt-cmake" -S "$here" -B "$dir" "${windows_options[@]}" >/dev/null
}

package() {  # arch triple build-dir
  local arch=$1 triple=$2 dir=$3
  echo "=== kelmo $version for Windows $arch ==="
  local qt
  qt=$(qt_for_windows "$arch")
  configure "$dir" "$qt"
  cmake --build "$dir" --target kelmo kelmo_console -j "$(nproc)"

  local name=kelmo-$version-windows-$arch
  local stage
  stage=$(mktemp -d)
  mkdir "$stage/$name"
  local program
  for program in kelmo.exe kelmo.com; do
    check_imports "$triple" "$dir/src/app/$program" "$arch"
    "$triple-strip" -o "$stage/$name/$program" "$dir/src/app/$program"
  done
  stage_package_files "$stage/$name" "$arch"
  rm -f "$out/$name.zip"
  (cd "$stage" && zip -q -X -r "$out/$name.zip" "$name")
  echo "$out/$name.zip:"
  unzip -l "$out/$name.zip"
  bash "$here/scripts/make-windows-installer.sh" "$arch" "$stage/$name" "$out"
  rm -rf "$stage"
}

package x86_64 x86_64-w64-mingw32 "$root/build-win64"
package i686 i686-w64-mingw32 "$root/build-win32-window"
