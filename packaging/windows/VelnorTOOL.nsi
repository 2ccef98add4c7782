; The installer of the Windows program: for the current user only, without
; administrator rights. CMake (the windows_installer target) passes
;   VERSION  the program's version (1.0.1.0)
;   STAGE    the folder the zip's files were gathered in (stage.py)
;   ICON     the program's icon file
;   OUTFILE  the installer to write
; The uninstaller removes what this installed and nothing else: the user's
; settings in %APPDATA%\VelnorTOOL and the pictures stay.

; A 64-bit installer for the 64-bit program (Windows on x64 or arm64 runs it).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define PRODUCT "VelnorTOOL"
!define PUBLISHER "VelnorTOOL developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
; The start-at-logon value the program writes for itself.
!define RUN_VALUE "VelnorTool"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; The user's own program folder, which the program recognises as an
; installed copy's home (its settings then go to %APPDATA%\VelnorTOOL).
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "2026 ${PUBLISHER}"

!include "MUI2.nsh"
!include "FileFunc.nsh"
; InstallLicences and RemoveLicences, with the licence files by name.
!include "${STAGE}/licenses.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\VelnorTOOL.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one used where the user's is neither.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

; Asks a copy that is running to end, so that its file can be replaced or
; removed; with none running this does nothing.
!macro QuitRunningCopy
  IfFileExists "$INSTDIR\VelnorTOOL.exe" 0 +2
    ExecWait '"$INSTDIR\VelnorTOOL.exe" --quit'
!macroend

Section "${PRODUCT}"
  !insertmacro QuitRunningCopy
  SetOutPath "$INSTDIR"
  File "${STAGE}/VelnorTOOL.exe"
  File "${STAGE}/README.txt"
  !insertmacro InstallLicences
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\VelnorTOOL.exe" "" \
    "$INSTDIR\VelnorTOOL.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\VelnorTOOL.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  !insertmacro QuitRunningCopy
  ; The start at logon, when it starts this copy; one of a portable copy
  ; elsewhere is that copy's.
  ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_VALUE}"
  StrCmp $0 '"$INSTDIR\VelnorTOOL.exe"' 0 +2
    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  !insertmacro RemoveLicences
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\VelnorTOOL.exe"
  Delete "$INSTDIR\Uninstall.exe"
  ; Only if empty: a file the user put there stays, and so does the folder.
  RMDir "$INSTDIR"
SectionEnd
