; The installer of Talvex for 64-bit or 32-bit Windows, made by tools/package-windows with NSIS:
;   makensis -DVERSION=1.0.0 -DBITS=64 -DSTAGE=folder -DOUTFILE=talvex-1.0.0-win64-setup.exe
;            -DICON=talvex.ico [-DWINDOW] talvex.nsi
; BITS is 64 or 32, the Windows the programs of STAGE are for; STAGE holds what the zip
; holds; ICON is the programs' icon, which the installer and the uninstaller carry;
; WINDOW says that talvex.exe is among them, and gets the Start menu entry. /S installs
; and uninstalls without a question.
Unicode true
!if ${BITS} == 64
  Target amd64-unicode
  !define PROGRAM_FILES "$PROGRAMFILES64"
  !define REGISTRY_VIEW 64
!else
  ; A 32-bit program on 64-bit Windows goes to Program Files (x86), with its registry.
  Target x86-unicode
  !define PROGRAM_FILES "$PROGRAMFILES"
  !define REGISTRY_VIEW 32
!endif
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Talvex"

Name "Talvex ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "${PROGRAM_FILES}\Talvex"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Talvex"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Talvex ${VERSION} setup"
VIAddVersionKey "LegalCopyright" "MIT licence"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles
LicenseData "${STAGE}\LICENSE.txt"

Function .onInit
  SetRegView ${REGISTRY_VIEW}
FunctionEnd

Function un.onInit
  SetRegView ${REGISTRY_VIEW}
FunctionEnd

Section "Talvex"
  ; For every user: the Start menu entry in the common Programs folder.
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${STAGE}\talvex-convert.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
!ifdef WINDOW
  File "${STAGE}\talvex.exe"
  CreateShortcut "$SMPROGRAMS\Talvex.lnk" "$INSTDIR\talvex.exe" "" "$INSTDIR\talvex.exe" 0
!endif
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; What Add or Remove Programs shows and runs.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Talvex ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Talvex developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
!ifdef WINDOW
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\talvex.exe"
!endif
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Talvex.lnk"
  Delete "$INSTDIR\talvex.exe"
  Delete "$INSTDIR\talvex-convert.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  ; Only if empty: files the user put there stay.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
