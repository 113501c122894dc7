# shellcheck shell=bash
# What the Windows build scripts share (build-qt-windows.sh, package-windows.sh,
# make-windows-installer.sh, test-windows.sh); sourced, after `here` (the top of the tree)
# is set.

# Sets the array `launcher` to CMake's compiler-launcher options when ccache is installed.
# Paths below BASEDIR are hashed relative to it, so that another checkout (or another work
# folder of the Qt build) still hits the cache.
use_ccache() {  # basedir
  launcher=()
  command -v ccache >/dev/null || return 0
  export CCACHE_BASEDIR=$1 CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
}

# The options every Windows tree of kelmo is configured with (after use_ccache): the
# programs with warnings as errors, no Linux tests or benchmarks.
set_windows_options() {
  # shellcheck disable=SC2034  # for the sourcing script
  windows_options=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" -DKELMO_WERROR=ON
                   -DKELMO_BUILD_TESTS=OFF -DKELMO_BUILD_BENCH=OFF)
}

# A tree configured with another toolchain file (another Qt, or none) starts afresh: CMake
# keeps the first toolchain a tree was made with.
fresh_unless_toolchain() {  # dir toolchain-file
  local cached
  cached=$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$1/CMakeCache.txt" 2>/dev/null || true)
  if [ -f "$1/CMakeCache.txt" ] && [ "$(realpath -m "$cached")" != "$(realpath -m "$2")" ]; then
    rm -rf "$1"
  fi
}

# The prefix of the static Qt for Windows of an architecture, built on the first call.
qt_for_windows() {  # x86_64|i686
  # shellcheck disable=SC2154  # here: set by the sourcing script
  bash "$here/scripts/build-qt-windows.sh" "$1" | tail -n1
}

# kelmo's version, from the top CMakeLists.txt.
kelmo_version() {
  local version
  version=$(sed -n 's/^project(kelmo VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
  [ -n "$version" ] || { echo "no version in $here/CMakeLists.txt" >&2; return 1; }
  echo "$version"
}

# Puts beside kelmo.exe and kelmo.com in DIR what a package for a rig holds besides them
# (the zip and the installer hold the same): kelmo-sim.cmd, the example settings kelmo.ini
# and README.txt for the rig.
stage_package_files() {  # dir arch(x86_64|i686)
  local dir=$1 arch=$2 version bits=64
  [ "$arch" = i686 ] && bits=32
  version=$(kelmo_version)
  # The settings example must be what the script window writes: Windows-1251 with CR LF.
  local ini=$here/docs/kelmo.ini
  iconv -f CP1251 -t UTF-8 "$ini" >/dev/null
  if [ "$(grep -c $'\r$' "$ini")" != "$(wc -l <"$ini")" ] || [ -n "$(tail -c1 "$ini" | tr -d '\n')" ]; then
    echo "$ini must end every line with CR LF" >&2
    return 1
  fi
  cp "$here/docs/windows/kelmo-sim.cmd" "$dir/kelmo-sim.cmd"
  cp "$ini" "$dir/kelmo.ini"
  # UTF-8 with a byte order mark: Notepad shows it right on any Windows, whatever the
  # system's code page (Windows-1251 text would show right only where that is Russian).
  {
    printf '\xEF\xBB\xBF'
    sed -e "s/@VERSION@/$version/g" -e "s/@ARCH@/$arch/g" -e "s/@BITS@/$bits/g" -e 's/$/\r/' \
      "$here/docs/windows/README.txt"
  } >"$dir/README.txt"
}
