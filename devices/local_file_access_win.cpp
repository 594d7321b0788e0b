// The file access of clipboard sharing on Windows: handles opened on the reparse point itself, so
// a link or junction is seen and refused instead of followed; identities are the volume serial and
// the file index; the case key is the invariant upper case that ordinal comparison uses.

#include <windows.h>

#include "devices/local_file_access.h"

namespace quorv {

namespace {

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

HANDLE OpenWithoutFollowing(const std::filesystem::path& path, DWORD access) {
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

std::optional<FileIdentity> RegularIdentityOf(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    if ((info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0)
        return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace

bool IsLinkOrReparsePoint(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return true;
    std::error_code error;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
}

std::optional<FileIdentity> RegularFileIdentity(const std::filesystem::path& path) {
    FileHandle file(OpenWithoutFollowing(path, FILE_READ_ATTRIBUTES));
    if (!file.valid())
        return std::nullopt;
    return RegularIdentityOf(file.get());
}

bool ReadListedFileRangeInto(const std::filesystem::path& path, const FileIdentity& identity, std::uint64_t offset,
                             std::uint32_t size, std::vector<std::uint8_t>& bytes, std::size_t at) {
    FileHandle file(OpenWithoutFollowing(path, GENERIC_READ));
    if (!file.valid())
        return false;
    const auto found = RegularIdentityOf(file.get());
    if (!found || !(*found == identity))
        return false;
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(file.get(), position, nullptr, FILE_BEGIN))
        return false;
    bytes.resize(at + size);
    std::uint32_t got = 0;
    while (got < size) {
        DWORD n = 0;
        if (!ReadFile(file.get(), bytes.data() + at + got, size - got, &n, nullptr) || n == 0)
            return false;
        got += n;
    }
    return true;
}

std::wstring OrdinalCaseKey(std::wstring_view text) {
    std::wstring key(text);
    if (key.empty())
        return key;
    const int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, key.data(), static_cast<int>(key.size()),
                                     key.data(), static_cast<int>(key.size()), nullptr, nullptr, 0);
    if (length != static_cast<int>(text.size()))
        key.assign(text);
    return key;
}

}  // namespace quorv
