; The installer of kelmo for Windows, made by scripts/make-windows-installer.sh with
; Debian's makensis, one per architecture:
;   makensis -DVERSION=2.0 -DFILE_VERSION=2.0.0.0 -DARCH=x86_64|i686 -DSTAGE=<folder> -DICON=<kelmo.ico>
;            -DOUTFILE=<kelmo-2.0-setup-x86_64.exe> kelmo.nsi
; STAGE holds what the zip package holds: kelmo.exe, kelmo.com, kelmo-sim.cmd, kelmo.ini
; (the example settings script) and README.txt.
;
; It speaks Russian or English, as the system's display language says, without asking.
; The program goes to Program Files with its uninstaller; the Start menu gets kelmo and
; kelmo on its simulated module, the desktop an icon only when asked for (the components
; page, or /DESKTOPICON on the command line). Both shortcuts start kelmo.exe --user-folder:
; kelmo then works in the folder kelmo of the user's Documents, made with the example
; kelmo.ini at its first start, never in Program Files. Neither an update nor the
; uninstaller touch that folder; the uninstaller removes only the files it installed.
;
; Silent: setup.exe /S [/DESKTOPICON] [/D=C:\folder]   (/D= last, unquoted, as NSIS wants)
;         uninstall.exe /S

!ifndef VERSION | FILE_VERSION | ARCH | STAGE | ICON | OUTFILE
  !error "define VERSION, FILE_VERSION, ARCH, STAGE, ICON and OUTFILE (scripts/make-windows-installer.sh does)"
!endif

!if "${ARCH}" == "x86_64"
  Target amd64-unicode
  !define PROGRAM_FILES "$PROGRAMFILES64"
!else if "${ARCH}" == "i686"
  Target x86-unicode
  !define PROGRAM_FILES "$PROGRAMFILES"
!else
  !error "ARCH is x86_64 or i686, not ${ARCH}"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\kelmo"
!define PUBLISHER "kelmo developers"
; The same folder name in either language: the uninstaller may run in another one.
!define START_MENU_FOLDER "$SMPROGRAMS\kelmo"

Unicode true
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

Name "kelmo ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "${PROGRAM_FILES}\kelmo"
; An update goes where the installed version is.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
; Without it the installer's foot names NSIS in English whatever the language.
BrandingText "kelmo ${VERSION}"

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh
!include x64.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC

!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "$(FinishText)"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first is the one for any other system language.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Russian"

; --- our own texts, in both languages --------------------------------------------------

LangString WelcomeText ${LANG_ENGLISH} "This installs kelmo ${VERSION} (${ARCH}) on this computer: test runs on a rig with an E-154 data-acquisition module, with Start menu shortcuts for kelmo and for kelmo on its simulated module.$\r$\n$\r$\nkelmo keeps its settings (kelmo.ini) and data files in the folder kelmo in each user's Documents, made at kelmo's first start. Installing a new version over this one, and uninstalling, leave that folder as it is.$\r$\n$\r$\n$_CLICK"
LangString WelcomeText ${LANG_RUSSIAN} "Будет установлена программа kelmo ${VERSION} (${ARCH}) для испытаний на стенде с модулем сбора данных E-154, с ярлыками в меню «Пуск» для kelmo и для kelmo на имитаторе модуля.$\r$\n$\r$\nНастройки (kelmo.ini) и файлы данных kelmo хранит в папке kelmo в «Документах» каждого пользователя; папка создаётся при первом запуске kelmo. Установка новой версии поверх этой и удаление программы эту папку не трогают.$\r$\n$\r$\n$_CLICK"

LangString FinishText ${LANG_ENGLISH} "kelmo ${VERSION} is installed. Start it from the Start menu: kelmo works with the module through Lusbapi.dll (put it beside kelmo.exe in $INSTDIR), and kelmo (simulated module) needs neither the module nor the library.$\r$\n$\r$\nREADME.txt in that folder tells more."
LangString FinishText ${LANG_RUSSIAN} "Программа kelmo ${VERSION} установлена. Запускайте её из меню «Пуск»: kelmo работает с модулем через Lusbapi.dll (положите её рядом с kelmo.exe в $INSTDIR), а kelmo (имитатор модуля) не нужны ни модуль, ни библиотека.$\r$\n$\r$\nПодробнее — в README.txt в этой папке."

LangString SectionProgram ${LANG_ENGLISH} "kelmo and its Start menu shortcuts"
LangString SectionProgram ${LANG_RUSSIAN} "kelmo и ярлыки в меню «Пуск»"
LangString SectionProgramHelp ${LANG_ENGLISH} "kelmo.exe, kelmo.com for the command prompt, kelmo-sim.cmd, the example kelmo.ini and README.txt; Start menu shortcuts for kelmo and for kelmo on its simulated module."
LangString SectionProgramHelp ${LANG_RUSSIAN} "kelmo.exe, kelmo.com для командной строки, kelmo-sim.cmd, пример kelmo.ini и README.txt; ярлыки в меню «Пуск» для kelmo и для kelmo на имитаторе модуля."
LangString SectionDesktop ${LANG_ENGLISH} "Desktop icon"
LangString SectionDesktop ${LANG_RUSSIAN} "Значок на рабочем столе"
LangString SectionDesktopHelp ${LANG_ENGLISH} "An icon on the desktop that starts kelmo."
LangString SectionDesktopHelp ${LANG_RUSSIAN} "Значок на рабочем столе для запуска kelmo."

LangString ShortcutSimulated ${LANG_ENGLISH} "kelmo (simulated module)"
LangString ShortcutSimulated ${LANG_RUSSIAN} "kelmo (имитатор модуля)"
LangString ShortcutKelmoHelp ${LANG_ENGLISH} "Test runs on the rig; settings and data in Documents\kelmo"
LangString ShortcutKelmoHelp ${LANG_RUSSIAN} "Испытания на стенде; настройки и данные в «Документы\kelmo»"
LangString ShortcutSimulatedHelp ${LANG_ENGLISH} "kelmo on its simulated module, without the E-154 and Lusbapi.dll"
LangString ShortcutSimulatedHelp ${LANG_RUSSIAN} "kelmo на имитаторе модуля, без E-154 и Lusbapi.dll"

LangString Needs64BitWindows ${LANG_ENGLISH} "This kelmo (x86_64) needs 64-bit Windows. Take the i686 installer for this computer."
LangString Needs64BitWindows ${LANG_RUSSIAN} "Этой версии kelmo (x86_64) нужна 64-разрядная Windows. Для этого компьютера возьмите программу установки i686."

VIProductVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "kelmo"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "kelmo ${VERSION} setup (${ARCH})"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${PUBLISHER}"

; --- installing --------------------------------------------------------------------------

Section "!$(SectionProgram)" SectionProgram
  SectionIn RO
  ; "Start in" of the shortcuts: kelmo --user-folder goes to the user's folder itself.
  SetOutPath "$INSTDIR"
  ; The programs, the example and the rest are the new version's; the user's own files
  ; (Documents\kelmo) are nowhere here.
  File "${STAGE}\kelmo.exe"
  File "${STAGE}\kelmo.com"
  File "${STAGE}\kelmo-sim.cmd"
  File "${STAGE}\kelmo.ini"
  File "${STAGE}\README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "${START_MENU_FOLDER}"
  CreateShortcut "${START_MENU_FOLDER}\kelmo.lnk" "$INSTDIR\kelmo.exe" "--user-folder" \
    "$INSTDIR\kelmo.exe" 0 SW_SHOWNORMAL "" "$(ShortcutKelmoHelp)"
  CreateShortcut "${START_MENU_FOLDER}\$(ShortcutSimulated).lnk" "$INSTDIR\kelmo.exe" "--user-folder --simulated" \
    "$INSTDIR\kelmo.exe" 0 SW_SHOWNORMAL "" "$(ShortcutSimulatedHelp)"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "kelmo ${VERSION} (${ARCH})"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kelmo.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section /o "$(SectionDesktop)" SectionDesktop
  SetOutPath "$INSTDIR"
  CreateShortcut "$DESKTOP\kelmo.lnk" "$INSTDIR\kelmo.exe" "--user-folder" \
    "$INSTDIR\kelmo.exe" 0 SW_SHOWNORMAL "" "$(ShortcutKelmoHelp)"
SectionEnd

; After the sections, whose indexes it uses.
Function .onInit
  !if "${ARCH}" == "x86_64"
    ${IfNot} ${RunningX64}
      MessageBox MB_ICONSTOP|MB_OK "$(Needs64BitWindows)" /SD IDOK
      Abort
    ${EndIf}
    SetRegView 64
  !endif
  ; For every user of the computer: the shortcuts in the common Start menu and desktop.
  SetShellVarContext all
  ; /DESKTOPICON ticks the desktop icon, silent or not.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/DESKTOPICON" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SectionDesktop}
  ${EndIf}
FunctionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionProgram} "$(SectionProgramHelp)"
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionDesktop} "$(SectionDesktopHelp)"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; --- uninstalling ------------------------------------------------------------------------

Function un.onInit
  !if "${ARCH}" == "x86_64"
    SetRegView 64
  !endif
  SetShellVarContext all
FunctionEnd

Section "Uninstall"
  ; Only what the installer put there: a file the user left in the folder keeps it, and
  ; the user's folder in Documents is not the uninstaller's at all.
  Delete "$INSTDIR\kelmo.exe"
  Delete "$INSTDIR\kelmo.com"
  Delete "$INSTDIR\kelmo-sim.cmd"
  Delete "$INSTDIR\kelmo.ini"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  ; The shortcuts' names depend on the language the installer spoke: the folder goes whole.
  RMDir /r "${START_MENU_FOLDER}"
  Delete "$DESKTOP\kelmo.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
