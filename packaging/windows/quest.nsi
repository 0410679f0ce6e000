; The installer of quest for Windows, made by packaging/windows/package.sh:
;   makensis -DVERSION=1.0 -DSTAGE=<folder of quest.exe> -DLAUNCHER=<quest-launcher.exe>
;            -DOUTFILE=<setup.exe> quest.nsi
; The program goes to Program Files, the samples to its samples folder, and
; the Start menu gets "Задание на курсовой проект", which starts
; quest-launcher.exe: that gives whoever starts it, each Windows user of a
; lab computer alike, a Документы\quest of their own, with the samples
; copied in where a file is missing, and runs quest.exe there. The
; uninstaller leaves those folders, and the sheets in them, alone.
; A 64-bit installer, as quest.exe is: Windows without WOW64 runs it, and
; so does Wine without its 32-bit part.
Target amd64-unicode

Name "quest ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\quest"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\quest"
!define SHORTCUT "$SMPROGRAMS\Задание на курсовой проект.lnk"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "quest"
  SetOutPath "$INSTDIR"
  File "${STAGE}\quest.exe"
  File "${STAGE}\quest-cli.exe"
  File "${LAUNCHER}"
  File "${STAGE}\README.txt"
  SetOutPath "$INSTDIR\samples"
  File "${STAGE}\massiv1.txt"
  File "${STAGE}\massiv2.txt"
  File "${STAGE}\massiv3.txt"
  File "${STAGE}\gorod.txt"

  ; The launcher finds its own folder; the shortcut starts it in the same.
  SetOutPath "$INSTDIR"
  SetShellVarContext all
  CreateShortcut "${SHORTCUT}" "$INSTDIR\quest-launcher.exe" "" "$INSTDIR\quest.exe" 0
  SetShellVarContext current

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Задание на курсовой проект (quest)"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quest.exe"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "${SHORTCUT}"
  SetShellVarContext current
  Delete "$INSTDIR\quest.exe"
  Delete "$INSTDIR\quest-cli.exe"
  Delete "$INSTDIR\quest-launcher.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\samples\massiv1.txt"
  Delete "$INSTDIR\samples\massiv2.txt"
  Delete "$INSTDIR\samples\massiv3.txt"
  Delete "$INSTDIR\samples\gorod.txt"
  RMDir "$INSTDIR\samples"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
