; Tarnwick's installer for Windows x64, made by cmake/windows/TarnwickWindowsDist.cmake, which
; defines VERSION, OUTFILE, ICON, LICENSE, INSTALL_FILES and REMOVE_FILES (one line for each file
; of the install tree), SIZE_KB and, to sign the installer and the uninstaller, SIGN.
;
; By default for the user alone, without administrator rights: %LOCALAPPDATA%\Programs\Tarnwick,
; the user's Start menu and HKCU. Run elevated (as administrator, or by a deployment tool) it
; installs for all users: Program Files, the common Start menu and HKLM. /CurrentUser and
; /AllUsers choose; /S installs and uninstalls silently; /D=FOLDER, last, chooses the folder.
; An installed copy, of any version, is replaced in its folder: its own uninstaller goes first.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!define PROGID Tarnwick.Request
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarnwick"
; SHChangeNotify's SHCNE_ASSOCCHANGED: Explorer shows the new association at once.
!define NOTIFY_ASSOCIATIONS "shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)"

!define MULTIUSER_EXECUTIONLEVEL Standard
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR Tarnwick
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME InstallLocation
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

Name "Tarnwick ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "Tarnwick ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 ProductName "Tarnwick"
VIAddVersionKey /LANG=1033 ProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 FileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 FileDescription "Tarnwick ${VERSION} setup"
VIAddVersionKey /LANG=1033 CompanyName "Tarnwick"
VIAddVersionKey /LANG=1033 LegalCopyright "Copyright (c) 2026 The Tarnwick developers"

!ifdef SIGN
    !finalize '"${SIGN}" "%1"' = 0
    !uninstfinalize '"${SIGN}" "%1"' = 0
!endif

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE English

; CLAIMANT becomes PROGRAM when that names a program other than Tarnwick.
!macro NOTE_CLAIM PROGRAM CLAIMANT
    ${If} ${PROGRAM} != ""
    ${AndIf} ${PROGRAM} != "${PROGID}"
        StrCpy ${CLAIMANT} ${PROGRAM}
    ${EndIf}
!macroend

Function .onInit
    ; MultiUser sets the folder of the mode it chooses, over the one that /D gave.
    StrCpy $R9 $INSTDIR
    !insertmacro MULTIUSER_INIT
    ; Elevated and not told otherwise: for all users.
    ${GetParameters} $0
    ${StrStr} $1 $0 "/CurrentUser"
    ${If} $MultiUser.Privileges == "Admin"
    ${AndIf} $1 == ""
        Call MultiUser.InstallMode.AllUsers
    ${EndIf}
    ${If} $R9 != ""
        StrCpy $INSTDIR $R9
    ${EndIf}
FunctionEnd

Section
    ; The installed copy's uninstaller, run in its folder, takes it out: a file that this version
    ; no longer has does not stay behind.
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" InstallLocation
    ${If} $0 != ""
    ${AndIf} ${FileExists} "$0\Uninstall.exe"
        DetailPrint "Removing the installed copy in $0"
        ExecWait '"$0\Uninstall.exe" /S /$MultiUser.InstallMode _?=$0' $1
        ${If} $1 != 0
            SetErrorLevel 2
            Abort "The installed copy in $0 could not be removed (uninstaller status $1)."
        ${EndIf}
        StrCpy $INSTDIR $0
    ${EndIf}

    !include "${INSTALL_FILES}"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    SetOutPath "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\Tarnwick.lnk" "$INSTDIR\Tarnwick.exe" "" "$INSTDIR\Tarnwick.exe" 0

    ; Request files: our type, and "Open with" Tarnwick.
    WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "Tarnwick licence request"
    WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\Tarnwick.exe,0"
    WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" \
        '"$INSTDIR\Tarnwick.exe" "%1"'
    WriteRegStr SHCTX "Software\Classes\.sac\OpenWithProgids" "${PROGID}" ""
    ; Other programs write .sac files too (seismic traces, for one): Tarnwick opens them by
    ; default only where no program, for all users or this one, and no choice of the user's
    ; claims .sac yet. Each place is read on its own: Wine's HKCR leaves the user's classes out.
    StrCpy $3 ""
    ReadRegStr $0 HKLM "Software\Classes\.sac" ""
    !insertmacro NOTE_CLAIM $0 $3
    ReadRegStr $0 HKCU "Software\Classes\.sac" ""
    !insertmacro NOTE_CLAIM $0 $3
    ReadRegStr $0 HKCU "Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts\.sac\UserChoice" ProgId
    !insertmacro NOTE_CLAIM $0 $3
    ${If} $3 == ""
        WriteRegStr SHCTX "Software\Classes\.sac" "" "${PROGID}"
    ${Else}
        DetailPrint ".sac stays with $3; Tarnwick is in its Open with list"
    ${EndIf}
    System::Call "${NOTIFY_ASSOCIATIONS}"

    WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayName "Tarnwick"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" Publisher "The Tarnwick developers"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\Tarnwick.exe,0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" UninstallString \
        '"$INSTDIR\Uninstall.exe" /$MultiUser.InstallMode'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" QuietUninstallString \
        '"$INSTDIR\Uninstall.exe" /S /$MultiUser.InstallMode'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" NoModify 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" NoRepair 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" EstimatedSize ${SIZE_KB}
SectionEnd

Function un.onInit
    ; Windows' list of apps starts an uninstaller without elevation: one for all users asks for it,
    ; as Windows' own do, and hands over.
    ${un.GetParameters} $0
    ${UnStrStr} $1 $0 "/AllUsers"
    UserInfo::GetAccountType
    Pop $2
    ${If} $1 != ""
    ${AndIf} $2 != "Admin"
        StrCpy $3 "/AllUsers"
        ${If} ${Silent}
            StrCpy $3 "/S /AllUsers"
        ${EndIf}
        ExecShell "runas" "$INSTDIR\Uninstall.exe" $3
        Quit
    ${EndIf}
    !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section Uninstall
    Delete "$SMPROGRAMS\Tarnwick.lnk"
    ; The files installed, one by one, and their folders once empty: a request the user saved
    ; in the folder stays, and so does the folder.
    !include "${REMOVE_FILES}"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"

    DeleteRegKey SHCTX "Software\Classes\${PROGID}"
    DeleteRegValue SHCTX "Software\Classes\.sac\OpenWithProgids" "${PROGID}"
    ; .sac's default only while it is still ours: another program may have taken it since.
    ReadRegStr $0 SHCTX "Software\Classes\.sac" ""
    ${If} $0 == "${PROGID}"
        DeleteRegValue SHCTX "Software\Classes\.sac" ""
    ${EndIf}
    DeleteRegKey /ifempty SHCTX "Software\Classes\.sac\OpenWithProgids"
    DeleteRegKey /ifempty SHCTX "Software\Classes\.sac"
    System::Call "${NOTIFY_ASSOCIATIONS}"

    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
