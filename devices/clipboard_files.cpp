// The file list of a local offer: dropped files and folders expanded into entries with relative
// paths and sizes. Only metadata is read; links are neither listed nor entered.

#include <limits>
#include <set>

#include "app/util/text_conversion.h"
#include "devices/clipboard_offer.h"

namespace quorv {

namespace {

namespace fs = std::filesystem;

// At most this many bytes of relative paths in one list (keeps the offer inside one frame).
constexpr std::size_t kMaxListPathBytes = 786432;

class FileListBuilder {
public:
    bool Add(const fs::path& absolute, const fs::path& relative, bool directory, bool topLevel) {
        if (entries_.size() >= kMaxOfferFiles)
            return false;
        LocalFileEntry entry;
        if (!directory) {
            std::error_code error;
            const auto identity = RegularFileIdentity(absolute);
            const std::uint64_t size = fs::file_size(absolute, error);
            if (error || !identity || size > std::numeric_limits<std::uint64_t>::max() - totalSize_)
                return false;
            totalSize_ += size;
            entry.size = size;
            entry.identity = *identity;
        }
        std::wstring wide = relative.wstring();
        for (wchar_t& c : wide)
            if (c == L'\\')
                c = L'/';
        entry.relativePath = WideToUtf8(wide);
        if (entry.relativePath.size() > kMaxListPathBytes - pathBytes_)
            return false;
        pathBytes_ += entry.relativePath.size();
        entry.absolutePath = absolute;
        entry.directory = directory;
        entry.topLevel = topLevel;
        entries_.push_back(std::move(entry));
        return true;
    }
    std::vector<LocalFileEntry> Take() { return std::move(entries_); }

private:
    std::vector<LocalFileEntry> entries_;
    std::uint64_t totalSize_ = 0;
    std::size_t pathBytes_ = 0;
};

// stem + " (n)" + extension for n = 2, 3, ... until the name is free.
fs::path UniqueTopLevelName(const fs::path& name, std::set<fs::path>& used) {
    fs::path candidate = name;
    for (unsigned n = 2; used.count(candidate) != 0; ++n) {
        candidate = name.stem();
        candidate += " (" + std::to_string(n) + ")";
        candidate += name.extension();
    }
    used.insert(candidate);
    return candidate;
}

// Walks a dropped folder; false when an entry does not fit the list.
bool WalkDroppedFolder(const fs::path& folder, const fs::path& topName, FileListBuilder& list) {
    std::error_code error;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::none, error);
    if (error)
        return true;
    for (const fs::recursive_directory_iterator end; walk != end; walk.increment(error)) {
        if (error)
            return true;
        const fs::directory_entry& entry = *walk;
        std::error_code statusError;
        const fs::file_status status = fs::symlink_status(entry.path(), statusError);
        if (statusError)
            continue;
        if (fs::is_symlink(status) || IsLinkOrReparsePoint(entry.path())) {
            walk.disable_recursion_pending();
            continue;
        }
        const bool directory = fs::is_directory(status);
        if (!directory && !fs::is_regular_file(status))
            continue;
        std::error_code relativeError;
        const fs::path inside = fs::relative(entry.path(), folder, relativeError);
        if (relativeError || inside.empty())
            return false;
        if (!list.Add(entry.path(), topName / inside, directory, false))
            return false;
    }
    return true;
}

}  // namespace

std::vector<LocalFileEntry> CollectLocalFiles(const std::vector<fs::path>& dropped) {
    FileListBuilder list;
    std::set<fs::path> used;
    for (const fs::path& path : dropped) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(path, error);
        if (error || fs::is_symlink(status) || IsLinkOrReparsePoint(path))
            continue;
        const bool directory = fs::is_directory(status);
        if (!directory && !fs::is_regular_file(status))
            continue;
        const fs::path name = path.has_filename() ? path.filename() : path.parent_path().filename();
        if (name.empty())
            continue;
        const fs::path topName = UniqueTopLevelName(name, used);
        if (!list.Add(path, topName, directory, true))
            return {};
        if (directory && !WalkDroppedFolder(path, topName, list))
            return {};
    }
    return list.Take();
}

}  // namespace quorv
