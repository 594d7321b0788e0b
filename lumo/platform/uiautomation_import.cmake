# Import library of UIAutomationCore.dll, made with dlltool from uiautomationcore.def at build time, and
# linked with every user of lumo_platform (with OLE Automation for BSTR, VARIANT and SAFEARRAY).
if(WIN32 AND TARGET lumo_platform)
  find_program(QUORV_DLLTOOL NAMES x86_64-w64-mingw32-dlltool dlltool REQUIRED)
  set(def "${CMAKE_SOURCE_DIR}/lumo/platform/uiautomationcore.def")
  set(implib "${CMAKE_BINARY_DIR}/generated/libuiautomationcore.a")
  add_custom_command(OUTPUT "${implib}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/generated"
    COMMAND "${QUORV_DLLTOOL}" -d "${def}" -l "${implib}"
    DEPENDS "${def}"
    COMMENT "Making the UIAutomationCore import library" VERBATIM)
  add_custom_target(uiautomationcore_import_library DEPENDS "${implib}")
  add_library(uiautomationcore_import STATIC IMPORTED GLOBAL)
  set_target_properties(uiautomationcore_import PROPERTIES IMPORTED_LOCATION "${implib}")
  add_dependencies(uiautomationcore_import uiautomationcore_import_library)
  add_dependencies(lumo_platform uiautomationcore_import_library)
  target_link_libraries(lumo_platform INTERFACE uiautomationcore_import oleaut32)
endif()
