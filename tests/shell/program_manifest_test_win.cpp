// The built program carries its application manifest as the RT_MANIFEST resource 1: Windows 10/11 context,
// Common Controls 6 (the delay-loaded SetWindowSubclass is exported by name only there), per-monitor-v2 DPI
// awareness, long paths and asInvoker; and its identity as a version resource (what Task Manager, the firewall
// prompt and the notification-area settings show). ctest runs it as quorv_manifest with the program's path in
// QUORV_MANIFEST_PROGRAM; in the plain app_tests run, which has no program to read, it is skipped.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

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

// The string `name` of the version resource's US English, Unicode table; nullopt when it is missing.
std::optional<std::wstring> VersionText(const std::vector<BYTE>& block, const wchar_t* name) {
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || value == nullptr)
        return std::nullopt;
    return std::wstring(static_cast<const wchar_t*>(value), length > 0 ? length - 1 : 0);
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

TEST(ProgramManifest, CarriesItsVersionIdentity) {
    const char* program = std::getenv("QUORV_MANIFEST_PROGRAM");
    if (program == nullptr || *program == '\0')
        GTEST_SKIP() << "QUORV_MANIFEST_PROGRAM is not set (ctest's quorv_manifest sets it)";
    const std::wstring path = ProgramPath(program);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version resource in " << program << " (error " << GetLastError() << ")";
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedLength = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedLength));
    ASSERT_NE(fixed, nullptr);
    const std::wstring version = std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
                                 std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." +
                                 std::to_wstring(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(version, base::Utf8ToWide(QUORV_PROJECT_VERSION)) << "the file version is the project's";
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);

    struct Entry {
        const wchar_t* name;
        std::wstring text;
    };
    const Entry expected[] = {
        {L"CompanyName", L"Quorv"},
        {L"ProductName", L"Quorv"},
        {L"FileDescription", L"Quorv mouse gestures and shortcuts"},
        {L"OriginalFilename", L"quorv.exe"},
        {L"FileVersion", version},
        {L"ProductVersion", version},
    };
    for (const Entry& entry : expected)
        EXPECT_EQ(VersionText(block, entry.name).value_or(L"<missing>"), entry.text) << base::WideToUtf8(entry.name);
}

}  // namespace
