// The built program carries its application manifest as the RT_MANIFEST resource 1: Windows 10/11 context,
// Common Controls 6 (the delay-loaded SetWindowSubclass is exported by name only there), per-monitor-v2 DPI
// awareness, long paths and asInvoker. ctest runs it as quorv_manifest with the program's path in
// QUORV_MANIFEST_PROGRAM; in the plain app_tests run, which has no program to read, it is skipped.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/utf_conversion.h"

namespace {

// The manifest text of the program at `path`, empty when it has none.
std::string ReadManifest(const std::wstring& path) {
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) {
        ADD_FAILURE() << "cannot open the program: " << GetLastError();
        return {};
    }
    std::string text;
    if (HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
        HGLOBAL loaded = LoadResource(module, resource);
        const auto* bytes = loaded != nullptr ? static_cast<const char*>(LockResource(loaded)) : nullptr;
        if (bytes != nullptr)
            text.assign(bytes, SizeofResource(module, resource));
    }
    FreeLibrary(module);
    return text;
}

// A Unix path (the build folder under Wine) as the Windows path of Wine's drive Z:.
std::wstring ProgramPath(const char* variable) {
    std::wstring path = base::Utf8ToWide(variable);
    if (!path.empty() && path.front() == L'/') {
        for (wchar_t& c : path)
            c = c == L'/' ? L'\\' : c;
        path = L"Z:" + path;
    }
    return path;
}

TEST(ProgramManifest, DeclaresWhatTheProgramNeeds) {
    const char* program = std::getenv("QUORV_MANIFEST_PROGRAM");
    if (program == nullptr || *program == '\0')
        GTEST_SKIP() << "QUORV_MANIFEST_PROGRAM is not set (ctest's quorv_manifest sets it)";
    const std::string manifest = ReadManifest(ProgramPath(program));
    ASSERT_FALSE(manifest.empty()) << "no RT_MANIFEST resource 1 in " << program;

    struct Element {
        const char* what;
        const char* text;
    };
    const Element required[] = {
        {"its own identity", "<assemblyIdentity type=\"win32\" name=\"Quorv.Quorv\""},
        {"Windows 10/11 as a supported system", "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"},
        {"Common Controls 6", "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""},
        {"the Common Controls' publisher", "publicKeyToken=\"6595b64144ccf1df\""},
        {"per-monitor-v2 DPI awareness", ">PerMonitorV2, PerMonitor</dpiAwareness>"},
        {"per-monitor DPI awareness on older systems", ">true/pm</dpiAware>"},
        {"long paths", ">true</longPathAware>"},
        {"no elevation of its own", "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"},
    };
    for (const Element& element : required)
        EXPECT_NE(manifest.find(element.text), std::string::npos) << "the manifest lacks " << element.what;
    EXPECT_EQ(manifest.find("requireAdministrator"), std::string::npos)
        << "elevation is the relaunch's, not the manifest's";
}

}  // namespace
