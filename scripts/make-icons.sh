#!/usr/bin/env bash
# Makes the program icon's pictures from src/app/icon/kelmo.svg: the PNG sizes of the
# hicolor theme (src/app/icon/hicolor/NxN/apps/kelmo.png, built into the windows and
# installed by the Linux package) and src/app/icon/kelmo.ico (the Windows programs' icon
# resource). Run it after changing the SVG and commit what it wrote.
# Usage: make-icons.sh [BUILD_DIR]   (default: build/ in the tree)
# The SVG is drawn by Qt's SVG module (kelmo_render_icon, built in BUILD_DIR); ImageMagick's
# convert joins the sizes into the .ico.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$here/build}
icon=$here/src/app/icon

[ -f "$dir/CMakeCache.txt" ] || cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --target kelmo_render_icon >/dev/null
render=$dir/src/app/icon/kelmo_render_icon
sizes=$(sed -n 's/^set(KELMO_ICON_SIZES \([0-9 ]*\) CACHE.*/\1/p' "$icon/CMakeLists.txt")
[ -n "$sizes" ] || { echo "make-icons: no KELMO_ICON_SIZES in $icon/CMakeLists.txt" >&2; exit 1; }

ico_parts=()
for size in $sizes; do
  mkdir -p "$icon/hicolor/${size}x$size/apps"
  png=$icon/hicolor/${size}x$size/apps/kelmo.png
  "$render" "$icon/kelmo.svg" "$size" "$png"
  # Windows' own icon sizes: 22 is a Linux panel size only.
  [ "$size" = 22 ] || ico_parts+=("$png")
done
# Written beside and renamed, so a failed run leaves the old icon whole.
convert "${ico_parts[@]}" "ico:$icon/kelmo.ico.new"
mv "$icon/kelmo.ico.new" "$icon/kelmo.ico"
echo "make-icons: $sizes and kelmo.ico written in $icon"
