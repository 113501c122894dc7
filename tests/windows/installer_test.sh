#!/usr/bin/env bash
# The Windows installer under the emulator, made from this tree's kelmo.exe and kelmo.com by
# scripts/make-windows-installer.sh (the script scripts/package-windows.sh makes the
# packages' installers with), in a Wine prefix of this test's own:
#   - /S installs into Program Files: the programs, kelmo-sim.cmd, the example kelmo.ini,
#     README.txt and the uninstaller; the Start menu's kelmo and kelmo (simulated module)
#     start kelmo.exe --user-folder [--simulated]; no desktop icon; the entry in Windows'
#     list of programs;
#   - the installed kelmo.com --user-folder --simulated --headless makes <Documents>\kelmo
#     with the example kelmo.ini and writes its data file there;
#   - /S over it (an update) keeps the user's edited kelmo.ini and data files;
#   - /S uninstalls: the program's folder, its shortcuts and its entry go, the user's folder
#     in Documents stays with everything in it;
#   - /S /DESKTOPICON /D=<another folder> installs there with a desktop icon, and the entry's
#     QuietUninstallString takes all of it away again.
# Usage: installer_test.sh EMULATOR STRIP KELMO_EXE KELMO_COM MAKE_INSTALLER_SCRIPT WORK_DIR
#   STRIP  the toolchain's strip: the programs go in stripped, as in the packages
# Exits with 77 (a skip for CTest) when makensis is not installed. The installer stays in
# WORK_DIR/out.
set -euo pipefail
emulator=$1 strip=$2 kelmo_exe=$3 kelmo_com=$4 make_installer=$5 dir=$6
source_dir=$(cd "$(dirname "$make_installer")/.." && pwd)

command -v makensis >/dev/null || { echo "SKIPPED: no makensis (Debian's nsis) to make the installer with"; exit 77; }
for tool in wineserver winepath strings cmp; do
  command -v "$tool" >/dev/null || { echo "installer test: no $tool"; exit 1; }
done

rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"

fail() { echo "FAILED: $*"; exit 1; }
step() { echo "--- $*"; }

# A prefix and a home folder of the test's own: Wine links the user's Documents to the home
# folder, and kelmo's folder lands there. No menu entries for the Linux desktop, and no
# downloads of Wine's Mono and Gecko.
export WINEPREFIX=$dir/prefix HOME=$dir/home WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY KELMO_MODULE_LIBRARY KELMO_SIM KELMO_SIM_LOCK_DIR KELMO_DEBUG
# Wine takes the display language from the locale: the installer speaks English here, and
# the shortcuts have their English names.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
mkdir -p "$HOME"
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX" "$HOME" "$dir/programs"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

wine() { timeout 120 "$emulator" "$@" </dev/null; }
# The programs of the prefix ended (the uninstaller goes on in a copy of itself in %TEMP%).
settle() { timeout 120 wineserver -w || fail "the prefix's programs did not end"; }
unix_path() { winepath -u "$1" 2>/dev/null | tr -d '\r'; }

step "the installer from $(basename "$kelmo_exe") and $(basename "$kelmo_com")"
mkdir programs
"$strip" -o programs/kelmo.exe "$kelmo_exe"
"$strip" -o programs/kelmo.com "$kelmo_com"
installer=$(bash "$make_installer" x86_64 programs out 2>makensis.log | tail -n1) || fail "no installer: $(cat makensis.log)"
[ -f "$installer" ] || fail "make-windows-installer.sh named no installer: '$installer'"
echo "$(basename "$installer"): $(($(stat -c %s "$installer") / 1024)) KiB"

timeout 300 "$emulator" wineboot --init </dev/null >wineboot.log 2>&1 || fail "wineboot failed: $(cat wineboot.log)"

# --- the checks ------------------------------------------------------------------------------

key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\kelmo'
start_menu=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/kelmo
public_desktop=$WINEPREFIX/drive_c/users/Public/Desktop
installed_files=(kelmo.exe kelmo.com kelmo-sim.cmd kelmo.ini README.txt uninstall.exe)

# The value of the entry in Windows' list of programs; empty when there is none.
entry_value() {  # name
  wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z]* *//p"
}

# A shortcut's strings (its target and arguments are UTF-16 in the file).
lnk_strings() { strings -a -el -n 3 "$1"; strings -a -n 3 "$1"; }

check_shortcut() {  # file windows-folder arguments
  local lnk=$1 folder=$2 arguments=$3 text
  [ -f "$lnk" ] || fail "no shortcut $lnk"
  text=$(lnk_strings "$lnk")
  grep -qxF "$folder\\kelmo.exe" <<<"$text" || fail "$(basename "$lnk") does not start $folder\\kelmo.exe: $text"
  grep -qxF -- "$arguments" <<<"$text" || fail "$(basename "$lnk") does not give '$arguments': $text"
  echo "$(basename "$lnk"): $folder\\kelmo.exe $arguments"
}

check_installed() {  # windows-folder
  local folder=$1 unix file size
  unix=$(unix_path "$folder")
  for file in "${installed_files[@]}"; do
    [ -f "$unix/$file" ] || fail "$folder has no $file"
  done
  cmp -s "$unix/kelmo.exe" programs/kelmo.exe || fail "$folder\\kelmo.exe is not the tree's, stripped"
  cmp -s "$unix/kelmo.com" programs/kelmo.com || fail "$folder\\kelmo.com is not the tree's, stripped"
  cmp -s "$unix/kelmo.ini" "$source_dir/docs/kelmo.ini" || fail "$folder\\kelmo.ini is not the example"
  cmp -s "$unix/kelmo-sim.cmd" "$source_dir/docs/windows/kelmo-sim.cmd" || fail "$folder\\kelmo-sim.cmd is not the tree's"
  head -n1 "$unix/README.txt" | grep -q $'^\xEF\xBB\xBFkelmo .* для Windows (x86_64)\r$' ||
    fail "$folder\\README.txt does not begin as the rig's README: $(head -n1 "$unix/README.txt")"
  check_shortcut "$start_menu/kelmo.lnk" "$folder" "--user-folder"
  check_shortcut "$start_menu/kelmo (simulated module).lnk" "$folder" "--user-folder --simulated"

  [ "$(entry_value DisplayName)" = "kelmo $version (x86_64)" ] || fail "DisplayName: '$(entry_value DisplayName)'"
  [ "$(entry_value DisplayVersion)" = "$version" ] || fail "DisplayVersion: '$(entry_value DisplayVersion)'"
  [ "$(entry_value Publisher)" = "kelmo developers" ] || fail "Publisher: '$(entry_value Publisher)'"
  [ "$(entry_value DisplayIcon)" = "$folder\\kelmo.exe,0" ] || fail "DisplayIcon: '$(entry_value DisplayIcon)'"
  [ "$(entry_value InstallLocation)" = "$folder" ] || fail "InstallLocation: '$(entry_value InstallLocation)'"
  [ "$(entry_value UninstallString)" = "\"$folder\\uninstall.exe\"" ] || fail "UninstallString: '$(entry_value UninstallString)'"
  [ "$(entry_value QuietUninstallString)" = "\"$folder\\uninstall.exe\" /S" ] ||
    fail "QuietUninstallString: '$(entry_value QuietUninstallString)'"
  [ "$(entry_value NoModify)" = 0x1 ] && [ "$(entry_value NoRepair)" = 0x1 ] || fail "NoModify, NoRepair not 1"
  # In KiB: the installed files' size, give or take the file system's blocks.
  size=$(($(cat "${installed_files[@]/#/$unix/}" | wc -c) / 1024))
  local estimated=$(($(entry_value EstimatedSize)))
  [ "$estimated" -ge $((size - 8)) ] && [ "$estimated" -le $((size + 64)) ] ||
    fail "EstimatedSize $estimated KiB for $size KiB of files"
  echo "$folder: ${installed_files[*]}; the entry kelmo $version, $estimated KiB"
}

check_uninstalled() {  # windows-folder
  local unix
  unix=$(unix_path "$1")
  [ ! -e "$unix" ] || fail "$1 is still there after the uninstall: $(ls -A "$unix")"
  [ ! -e "$start_menu" ] || fail "the Start menu's kelmo folder is still there"
  [ ! -e "$public_desktop/kelmo.lnk" ] || fail "the desktop icon is still there"
  # reg says so on its standard output too: its exit code tells.
  ! wine reg query "$key" >reg.txt 2>&1 || fail "the entry in the list of programs is still there: $(cat reg.txt)"
  echo "$1, the shortcuts and the entry are gone"
}

# kelmo.com as a user's command prompt runs it: its own folder elsewhere, on the simulated
# module although the module library named in the environment does not exist.
run_installed_kelmo() {  # windows-folder log-name
  local status=0
  (cd "$dir" && export KELMO_MODULE_LIBRARY=no-such-library.dll &&
    wine "$1\\kelmo.com" --user-folder --simulated --headless --duration 3 >"$2.txt" 2>"$2.err") || status=$?
  [ "$status" -eq 0 ] || fail "kelmo.com --user-folder --simulated --headless ended with $status: $(cat "$2.err")"
  grep -q "^ ADC Thread: The program was terminated! :-)" "$2.txt" || fail "no normal end of the run: $(cat "$2.txt")"
  [ ! -e "$dir/test.dat" ] || fail "the run wrote its data file in the folder it was started in"
}

data_lines() { grep -c $'\r$' "$1" || true; }

version=$(basename "$installer" | sed -n 's/^kelmo-\(.*\)-setup-x86_64\.exe$/\1/p')
[ -n "$version" ] || fail "the installer's name has no version: $(basename "$installer")"

# --- into Program Files, silently ----------------------------------------------------------

step "silent install"
program_folder='C:\Program Files\kelmo'
wine "$installer" /S || fail "the silent install ended with $?"
settle
check_installed "$program_folder"
[ -z "$(find "$WINEPREFIX/drive_c" "$HOME" -name '*.lnk' -path '*esktop*' 2>/dev/null)" ] ||
  fail "a desktop icon without /DESKTOPICON: $(find "$WINEPREFIX/drive_c" "$HOME" -name '*.lnk' -path '*esktop*')"
echo "no desktop icon"

step "the installed kelmo.com --user-folder --simulated --headless --duration 3"
documents_windows=$(wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' /v Personal |
  tr -d '\r' | sed -n 's/^ *Personal *REG_SZ *//p')
[ -n "$documents_windows" ] || fail "Wine names no Documents folder"
user=$(unix_path "$documents_windows\\kelmo")
[ ! -e "$user" ] || fail "$documents_windows\\kelmo exists before kelmo's first start"
run_installed_kelmo "$program_folder" first
cmp -s "$user/kelmo.ini" "$(unix_path "$program_folder")/kelmo.ini" ||
  fail "$documents_windows\\kelmo has no copy of the example kelmo.ini: $(ls -A "$user" 2>&1)"
[ "$(data_lines "$user/test.dat")" -ge 3 ] || fail "the data file has $(data_lines "$user/test.dat") lines"
echo "$documents_windows\\kelmo: kelmo.ini (the example), test.dat with $(data_lines "$user/test.dat") lines"

step "an update over it keeps the user's files"
# The operator's own settings (a comment before the example's text) and data.
{ printf '{ the settings of rig 1 }\r\n'; cat "$user/kelmo.ini"; } >edited.ini
cp edited.ini "$user/kelmo.ini"
printf 'the operator\x27s notes\r\n' >"$user/notes.dat"
cp "$user/test.dat" data-before.dat
wine "$installer" /S || fail "the install over the old one ended with $?"
settle
check_installed "$program_folder"
cmp -s "$user/kelmo.ini" edited.ini || fail "the update changed the user's kelmo.ini"
cmp -s "$user/test.dat" data-before.dat || fail "the update changed the user's data file"
[ -f "$user/notes.dat" ] || fail "the update removed the user's notes.dat"
run_installed_kelmo "$program_folder" second
cmp -s "$user/kelmo.ini" edited.ini || fail "kelmo changed the user's kelmo.ini"
[ "$(data_lines "$user/test.dat")" -gt "$(data_lines data-before.dat)" ] || fail "the second run added no lines"
echo "kelmo.ini, test.dat and notes.dat kept; the second run ran on the user's settings: test.dat has $(data_lines "$user/test.dat") lines"

step "silent uninstall"
wine "$(unix_path "$program_folder")/uninstall.exe" /S || fail "the silent uninstall ended with $?"
settle
check_uninstalled "$program_folder"
cmp -s "$user/kelmo.ini" edited.ini && [ -s "$user/test.dat" ] && [ -f "$user/notes.dat" ] ||
  fail "the uninstall touched the user's folder: $(ls -A "$user" 2>&1)"
echo "$documents_windows\\kelmo stays: $(ls "$user" | tr '\n' ' ')"

# --- into a folder of the user's choice, with a desktop icon --------------------------------

step "silent install with /DESKTOPICON /D="
other_folder='C:\Rig programs\kelmo 2'
# As typed at a command prompt: /D= takes the rest of the command line, unquoted. Wine
# would quote one argument with spaces, so the words go one by one and it joins them.
read -ra folder_words <<<"/D=$other_folder"
wine "$installer" /S /DESKTOPICON "${folder_words[@]}" || fail "the install into $other_folder ended with $?"
settle
check_installed "$other_folder"
[ ! -e "$(unix_path "$program_folder")" ] || fail "/D= installed into Program Files all the same"
check_shortcut "$public_desktop/kelmo.lnk" "$other_folder" "--user-folder"

step "the entry's QuietUninstallString"
quiet=$(entry_value QuietUninstallString)
uninstaller=$(sed -n 's/^"\(.*\)" \/S$/\1/p' <<<"$quiet")
wine "$uninstaller" /S || fail "$quiet ended with $?"
settle
check_uninstalled "$other_folder"
[ -f "$user/notes.dat" ] || fail "the second uninstall touched the user's folder"
echo "the installer passed"
