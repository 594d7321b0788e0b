// Native stand-in of the file access of clipboard sharing: lstat identities, reads through a
// descriptor opened with O_NOFOLLOW, and a simple upper-case key.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cwctype>

#include "devices/local_file_access.h"

namespace quorv {

bool IsLinkOrReparsePoint(const std::filesystem::path& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::optional<FileIdentity> RegularFileIdentity(const std::filesystem::path& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

bool ReadListedFileRangeInto(const std::filesystem::path& path, const FileIdentity& identity, std::uint64_t offset,
                             std::uint32_t size, std::vector<std::uint8_t>& bytes, std::size_t at) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool result = false;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)} == identity) {
        bytes.resize(at + size);
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = pread(fd, bytes.data() + at + got, size - got, static_cast<off_t>(offset + got));
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        result = got == size;
    }
    close(fd);
    return result;
}

std::wstring OrdinalCaseKey(std::wstring_view text) {
    std::wstring key(text);
    for (wchar_t& c : key)
        c = static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c)));
    return key;
}

}  // namespace quorv
