; The installer of quest for Windows, made by packaging/windows/package.sh:
;   makensis -DVERSION=1.0 -DSTAGE=<folder of quest.exe> -DOUTFILE=<setup.exe> quest.nsi
; The program goes to Program Files, the Start menu gets "Задание на
; курсовой проект", which starts it in Документы\quest; the samples are
; copied there and never overwritten. The uninstaller leaves that folder,
; and the sheets in it, alone.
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
  File "${STAGE}\README.txt"
  SetOutPath "$INSTDIR\samples"
  File "${STAGE}\massiv1.txt"
  File "${STAGE}\massiv2.txt"
  File "${STAGE}\massiv3.txt"
  File "${STAGE}\gorod.txt"

  ; The working folder: the samples only where the user has none yet, so
  ; that edited reference files and issued sheets stay as they are.
  SetOutPath "$DOCUMENTS\quest"
  SetOverwrite off
  File "${STAGE}\massiv1.txt"
  File "${STAGE}\massiv2.txt"
  File "${STAGE}\massiv3.txt"
  File "${STAGE}\gorod.txt"
  SetOverwrite on

  ; The shortcut starts quest.exe in the working folder, where it finds the
  ; reference files and writes Курсовая.txt.
  SetOutPath "$DOCUMENTS\quest"
  SetShellVarContext all
  CreateShortcut "${SHORTCUT}" "$INSTDIR\quest.exe" "" "$INSTDIR\quest.exe" 0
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
