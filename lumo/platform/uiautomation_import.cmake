# Import library of UIAutomationCore.dll (loaded on first use), made with dlltool from uiautomationcore.def,
# and linked with every user of lumo_platform (with OLE Automation for BSTR, VARIANT and SAFEARRAY).
if(WIN32 AND TARGET lumo_platform)
  quorv_delay_loaded_library(uiautomationcore DEF "${CMAKE_SOURCE_DIR}/lumo/platform/uiautomationcore.def")
  target_link_libraries(lumo_platform INTERFACE delayed::uiautomationcore delayed::oleaut32)
endif()
