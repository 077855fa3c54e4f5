# Kladdo for Windows: kladdo.exe with the DLLs, plugins and translation it
# needs beside it, so the folder runs wherever it is put; packed as a zip and
# as an installer with a Start-menu entry and an uninstaller.

# Qt's DLLs and the plugins the program loads: the Windows platform, its style.
get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(qt_bin ${qt_core_dll} DIRECTORY)
get_filename_component(qt_prefix ${qt_bin} DIRECTORY)
install(FILES ${qt_bin}/Qt6Core.dll ${qt_bin}/Qt6Gui.dll ${qt_bin}/Qt6Widgets.dll DESTINATION .)
install(FILES ${qt_prefix}/plugins/platforms/qwindows.dll DESTINATION platforms)
install(FILES ${qt_prefix}/plugins/styles/qwindowsvistastyle.dll DESTINATION styles)

# The compiler's runtime.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll libssp-0.dll)
  find_file(KLADDO_DLL_${dll} ${dll} PATHS ${KLADDO_MINGW_DLL_DIRS} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT KLADDO_DLL_${dll})
    message(FATAL_ERROR "${dll} not found in ${KLADDO_MINGW_DLL_DIRS}")
  endif()
  install(FILES ${KLADDO_DLL_${dll}} DESTINATION .)
endforeach()

# Qt's German texts (the file dialogs' buttons); a .qm is the same on every system.
find_file(KLADDO_QTBASE_DE qtbase_de.qm
  PATHS ${qt_prefix}/translations /usr/share/qt6/translations NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
install(FILES ${KLADDO_QTBASE_DE} DESTINATION translations)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME Kladdo)
set(CPACK_PACKAGE_VENDOR "Kladdo-Entwickler")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor für FILE_ID.DIZ-Beschreibungen")
set(CPACK_PACKAGE_FILE_NAME kladdo-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Kladdo)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Kladdo)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/copyright)
set(CPACK_STRIP_FILES ON)
# The zip holds the program folder itself, named as the package.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)

# Start menu: "Kladdo" starts kladdo.exe in the user's own folder, not in the
# program's, where a standard user may not write; the uninstaller is in Apps
# and Features. The shortcut takes NSIS's output folder as its working folder,
# and Windows expands the variable when it starts the program. CPack writes
# these into its own CMake file, which reads each backslash pair as one.
set(CPACK_NSIS_CREATE_ICONS_EXTRA "
  Push $OUTDIR
  StrCpy $OUTDIR '%USERPROFILE%'
  CreateShortCut '$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\Kladdo.lnk' '$INSTDIR\\\\kladdo.exe'
  Pop $OUTDIR")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "
  Delete '$SMPROGRAMS\\\\$MUI_TEMP\\\\Kladdo.lnk'")
# Apps and Features shows the size and the folder; uninstalling takes the
# vendor's key along once nothing else of the vendor's is in it.
set(kladdo_uninstall_key "Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Kladdo")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
  WriteRegStr SHCTX '${kladdo_uninstall_key}' 'InstallLocation' '$INSTDIR'
  !insertmacro GetSizeCall '$INSTDIR' '/S=0K' $0 $1 $2
  IntFmt $0 '0x%08X' $0
  WriteRegDWORD SHCTX '${kladdo_uninstall_key}' 'EstimatedSize' '$0'")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
  DeleteRegKey SHCTX 'Software\\\\Kladdo-Entwickler\\\\Kladdo'
  DeleteRegKey /ifempty SHCTX 'Software\\\\Kladdo-Entwickler'")
# kladdo.exe sits in the folder itself, with its DLLs, not in bin\\.
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_DISPLAY_NAME Kladdo)
set(CPACK_NSIS_PACKAGE_NAME Kladdo)
set(CPACK_NSIS_INSTALLED_ICON_NAME kladdo.exe)
set(CPACK_NSIS_MUI_ICON ${KLADDO_ICON_ICO})
set(CPACK_NSIS_MUI_UNIICON ${KLADDO_ICON_ICO})
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# A 64-bit installer for a 64-bit program: it installs into the 64-bit
# Program Files and registers its uninstaller in the 64-bit registry, and it
# runs wherever kladdo.exe runs.
set(CPACK_NSIS_DEFINES "Target amd64-unicode
!include FileFunc.nsh")
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
include(CPack)
