// The COM objects behind a peer's offer on the clipboard: the data object, the stream of one
// remote file and the format enumerator, with the lease that tells the offering device when the
// placed data is no longer needed.

#include "devices/virtual_file_object_win.h"

#include <windows.h>

#include <ole2.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "app/desktop/clipboard_owner_win.h"
#include "app/util/debug_log.h"
#include "base/com_object_win.h"

namespace quorv {

namespace {

// A format's data is filled in pieces of at most this many bytes; a stream copies through a
// buffer of this size.
constexpr std::uint64_t kVirtualFormatPiece = 16 * 1024 * 1024;
constexpr ULONG kStreamCopyBuffer = 65536;
// A stream's read of fewer bytes than this fetches this many (up to the end of the file) and keeps
// what was not asked for: the reader asks for the ranges of one long read several at a time, so a
// copy in small reads streams instead of waiting for a round trip each.
constexpr std::uint32_t kStreamReadAhead = 8 * kMaxReadChunk;
constexpr DWORD kDescriptorFlags = 0x80004044;  // unicode, progress UI, file size, attributes

// Runs the release callback once when the last holder lets go.
class ClipboardLease {
public:
    explicit ClipboardLease(std::function<void()> onRelease) : onRelease_(std::move(onRelease)) {}
    ~ClipboardLease() {
        if (onRelease_) {
            try {
                onRelease_();
            } catch (...) {
            }
        }
    }
    ClipboardLease(const ClipboardLease&) = delete;
    ClipboardLease& operator=(const ClipboardLease&) = delete;

private:
    std::function<void()> onRelease_;
};

FORMATETC MakeFormatEtc(CLIPFORMAT format, DWORD tymed) {
    return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, tymed};
}

class FormatEnumerator final : public base::ComObject<IEnumFORMATETC> {
public:
    FormatEnumerator(std::vector<FORMATETC> items, std::size_t index) : items_(std::move(items)), index_(index) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IEnumFORMATETC) {
            *out = static_cast<IEnumFORMATETC*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC* items, ULONG* fetched) override {
        if (items == nullptr || (count != 1 && fetched == nullptr))
            return E_INVALIDARG;
        ULONG copied = 0;
        while (copied < count && index_ < items_.size())
            items[copied++] = items_[index_++];
        if (fetched)
            *fetched = copied;
        return copied == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        const std::size_t remaining = items_.size() - index_;
        index_ += std::min<std::size_t>(count, remaining);
        return count <= remaining ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        index_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** out) override {
        if (out == nullptr)
            return E_POINTER;
        *out = new (std::nothrow) FormatEnumerator(items_, index_);
        return *out ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::vector<FORMATETC> items_;
    std::size_t index_;
};

class RemoteFileStream final : public base::ComObject<IStream> {
public:
    RemoteFileStream(std::uint64_t index, std::wstring name, std::uint64_t size, bool directory, RemoteReader reader,
                     std::shared_ptr<ClipboardLease> lease, std::uint64_t position)
        : index_(index),
          name_(std::move(name)),
          size_(size),
          directory_(directory),
          reader_(std::move(reader)),
          lease_(std::move(lease)),
          position_(position) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream) {
            *out = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override {
        if (read)
            *read = 0;
        if (buffer == nullptr)
            return STG_E_INVALIDPOINTER;
        if (count == 0)
            return S_OK;
        if (directory_ || position_ >= size_)
            return S_FALSE;
        const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(size_ - position_, count));
        auto* out = static_cast<std::uint8_t*>(buffer);
        std::uint32_t got = CopyAhead(position_, out, n);
        if (got < n) {
            std::uint32_t fetched = 0;
            HRESULT result = E_FAIL;
            try {
                result = Fetch(position_ + got, out + got, n - got, fetched);
            } catch (...) {
                return E_FAIL;
            }
            // A failure counts only when it left this read short: bytes fetched ahead are the next read's.
            if (FAILED(result) && fetched < n - got)
                return result;
            got += fetched;
        }
        position_ += got;
        if (read)
            *read = got;
        return got == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* newPosition) override {
        std::int64_t base = 0;
        if (origin == STREAM_SEEK_SET)
            base = 0;
        else if (origin == STREAM_SEEK_CUR)
            base = static_cast<std::int64_t>(position_);
        else if (origin == STREAM_SEEK_END)
            base = static_cast<std::int64_t>(size_);
        else
            return STG_E_INVALIDFUNCTION;
        const std::int64_t target = base + offset.QuadPart;
        if (target < 0 || static_cast<std::uint64_t>(target) > size_)
            return STG_E_INVALIDFUNCTION;
        position_ = static_cast<std::uint64_t>(target);
        if (newPosition)
            newPosition->QuadPart = position_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override {
        if (read)
            read->QuadPart = 0;
        if (written)
            written->QuadPart = 0;
        if (target == nullptr)
            return STG_E_INVALIDPOINTER;
        std::vector<std::uint8_t> buffer(kStreamCopyBuffer);
        std::uint64_t copied = 0;
        std::uint64_t totalWritten = 0;
        HRESULT result = S_OK;
        while (copied < count.QuadPart) {
            const auto want = static_cast<ULONG>(std::min<std::uint64_t>(count.QuadPart - copied, kStreamCopyBuffer));
            ULONG got = 0;
            result = Read(buffer.data(), want, &got);
            if (FAILED(result))
                return result;
            ULONG put = 0;
            if (got > 0) {
                const HRESULT writeResult = target->Write(buffer.data(), got, &put);
                if (FAILED(writeResult))
                    return writeResult;
                if (put < got)
                    return STG_E_WRITEFAULT;
            }
            copied += got;
            totalWritten += put;
            if (got < want)
                break;
        }
        if (read)
            read->QuadPart = copied;
        if (written)
            written->QuadPart = totalWritten;
        return copied == count.QuadPart ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override {
        if (stat == nullptr)
            return STG_E_INVALIDPOINTER;
        std::memset(stat, 0, sizeof(*stat));
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = size_;
        stat->grfMode = 0;
        if ((flags & STATFLAG_NONAME) == 0) {
            const std::size_t bytes = (name_.size() + 1) * sizeof(wchar_t);
            auto* name = static_cast<wchar_t*>(CoTaskMemAlloc(bytes));
            if (name == nullptr)
                return E_OUTOFMEMORY;
            std::memcpy(name, name_.c_str(), bytes);
            stat->pwcsName = name;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream** out) override {
        if (out == nullptr)
            return E_POINTER;
        *out = new (std::nothrow) RemoteFileStream(index_, name_, size_, directory_, reader_, lease_, position_);
        return *out ? S_OK : E_OUTOFMEMORY;
    }

private:
    // Copies what the bytes fetched ahead hold from `at` on, up to `size` bytes; the count copied.
    std::uint32_t CopyAhead(std::uint64_t at, std::uint8_t* out, std::uint32_t size) const {
        if (at < aheadStart_ || at >= aheadStart_ + aheadLength_)
            return 0;
        const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(aheadStart_ + aheadLength_ - at, size));
        std::memcpy(out, ahead_.data() + (at - aheadStart_), count);
        return count;
    }

    // Reads `size` bytes at `at` into `out` through the reader: a long read directly, a short one
    // by fetching kStreamReadAhead bytes (up to the end) and copying its start. `fetched` gets the
    // bytes now at `out`; the reader's result is returned (STG_E_READFAULT when it claims more
    // bytes than asked for).
    HRESULT Fetch(std::uint64_t at, std::uint8_t* out, std::uint32_t size, std::uint32_t& fetched) {
        fetched = 0;
        if (!reader_)
            return E_FAIL;
        if (size >= kStreamReadAhead) {
            const HRESULT result = reader_(index_, at, out, size, &fetched);
            if (fetched > size) {
                fetched = 0;
                return STG_E_READFAULT;
            }
            return result;
        }
        const auto want = static_cast<std::uint32_t>(std::min<std::uint64_t>(size_ - at, kStreamReadAhead));
        if (ahead_.size() < want)
            ahead_.resize(want);
        aheadLength_ = 0;
        std::uint32_t got = 0;
        const HRESULT result = reader_(index_, at, ahead_.data(), want, &got);
        if (got > want)
            return STG_E_READFAULT;
        aheadStart_ = at;
        aheadLength_ = got;
        fetched = CopyAhead(at, out, size);
        return result;
    }

    std::uint64_t index_;
    std::wstring name_;
    std::uint64_t size_;
    bool directory_;
    RemoteReader reader_;
    std::shared_ptr<ClipboardLease> lease_;
    std::uint64_t position_;
    // Bytes fetched ahead: aheadLength_ bytes of the file from aheadStart_ on.
    std::vector<std::uint8_t> ahead_;
    std::uint64_t aheadStart_ = 0;
    std::uint32_t aheadLength_ = 0;
};

class VirtualFileDataObject final : public base::ComObject<IDataObject> {
public:
    VirtualFileDataObject(std::vector<RemoteFileEntry> files, RemoteReader fileReader,
                          std::vector<RemoteFormatEntry> formats, RemoteReader formatReader,
                          std::shared_ptr<ClipboardLease> lease)
        : files_(std::move(files)),
          fileReader_(std::move(fileReader)),
          formats_(std::move(formats)),
          formatReader_(std::move(formatReader)),
          descriptorFormat_(static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"FileGroupDescriptorW"))),
          contentsFormat_(static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"FileContents"))),
          dropEffectFormat_(static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"Preferred DropEffect"))),
          lease_(std::move(lease)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDataObject) {
            *out = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (format == nullptr || medium == nullptr)
            return E_INVALIDARG;
        std::memset(medium, 0, sizeof(*medium));
        if (format->dwAspect != DVASPECT_CONTENT)
            return DV_E_DVASPECT;
        if (!files_.empty()) {
            if (format->cfFormat == descriptorFormat_ && (format->tymed & TYMED_HGLOBAL) != 0)
                return Descriptor(medium);
            if (format->cfFormat == contentsFormat_ && (format->tymed & TYMED_ISTREAM) != 0 && format->lindex >= 0 &&
                static_cast<std::size_t>(format->lindex) < files_.size()) {
                const RemoteFileEntry& entry = files_[static_cast<std::size_t>(format->lindex)];
                auto* stream =
                    new (std::nothrow) RemoteFileStream(static_cast<std::uint64_t>(format->lindex), entry.path,
                                                        entry.size, entry.directory, fileReader_, lease_, 0);
                if (stream == nullptr)
                    return E_OUTOFMEMORY;
                medium->tymed = TYMED_ISTREAM;
                medium->pstm = stream;
                return S_OK;
            }
            if (format->cfFormat == dropEffectFormat_ && (format->tymed & TYMED_HGLOBAL) != 0) {
                HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DWORD));
                auto* effect = block ? static_cast<DWORD*>(GlobalLock(block)) : nullptr;
                if (effect == nullptr) {
                    if (block)
                        GlobalFree(block);
                    return E_OUTOFMEMORY;
                }
                *effect = DROPEFFECT_COPY;
                GlobalUnlock(block);
                medium->tymed = TYMED_HGLOBAL;
                medium->hGlobal = block;
                return S_OK;
            }
        }
        const auto entry = std::find_if(formats_.begin(), formats_.end(),
                                        [&](const RemoteFormatEntry& f) { return f.format == format->cfFormat; });
        if (entry == formats_.end() || (format->tymed & TYMED_HGLOBAL) == 0 || format->lindex != -1)
            return DV_E_FORMATETC;
        if (entry->size == 0)
            return STG_E_MEDIUMFULL;
        return FormatData(static_cast<std::uint64_t>(entry - formats_.begin()), entry->size, medium);
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        if (format == nullptr || format->dwAspect != DVASPECT_CONTENT)
            return DV_E_FORMATETC;
        if (!files_.empty()) {
            if (format->cfFormat == descriptorFormat_ && (format->tymed & TYMED_HGLOBAL) != 0)
                return S_OK;
            if (format->cfFormat == contentsFormat_ && (format->tymed & TYMED_ISTREAM) != 0 &&
                (format->lindex == -1 ||
                 (format->lindex >= 0 && static_cast<std::size_t>(format->lindex) < files_.size())))
                return S_OK;
            if (format->cfFormat == dropEffectFormat_ && (format->tymed & TYMED_HGLOBAL) != 0)
                return S_OK;
        }
        for (const RemoteFormatEntry& entry : formats_)
            if (entry.format == format->cfFormat && (format->tymed & TYMED_HGLOBAL) != 0 && format->lindex == -1)
                return S_OK;
        return DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out)
            out->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
        if (out == nullptr)
            return E_POINTER;
        *out = nullptr;
        if (direction != DATADIR_GET)
            return E_NOTIMPL;
        std::vector<FORMATETC> items;
        if (!files_.empty()) {
            items.push_back(MakeFormatEtc(descriptorFormat_, TYMED_HGLOBAL));
            items.push_back(MakeFormatEtc(contentsFormat_, TYMED_ISTREAM));
            items.push_back(MakeFormatEtc(dropEffectFormat_, TYMED_HGLOBAL));
        }
        for (const RemoteFormatEntry& entry : formats_)
            items.push_back(MakeFormatEtc(static_cast<CLIPFORMAT>(entry.format), TYMED_HGLOBAL));
        *out = new (std::nothrow) FormatEnumerator(std::move(items), 0);
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    HRESULT Descriptor(STGMEDIUM* medium) const {
        const std::size_t bytes = sizeof(UINT) + sizeof(FILEDESCRIPTORW) * files_.size();
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
        auto* group = block ? static_cast<FILEGROUPDESCRIPTORW*>(GlobalLock(block)) : nullptr;
        if (group == nullptr) {
            if (block)
                GlobalFree(block);
            return E_OUTOFMEMORY;
        }
        group->cItems = static_cast<UINT>(files_.size());
        for (std::size_t i = 0; i < files_.size(); ++i) {
            FILEDESCRIPTORW& d = group->fgd[i];
            d.dwFlags = kDescriptorFlags;
            d.dwFileAttributes = files_[i].directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
            d.nFileSizeHigh = static_cast<DWORD>(files_[i].size >> 32);
            d.nFileSizeLow = static_cast<DWORD>(files_[i].size);
            const std::size_t chars = std::min<std::size_t>(files_[i].path.size(), MAX_PATH - 1);
            std::memcpy(d.cFileName, files_[i].path.data(), chars * sizeof(wchar_t));
        }
        GlobalUnlock(block);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        return S_OK;
    }

    HRESULT FormatData(std::uint64_t index, std::uint64_t size, STGMEDIUM* medium) const {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(size));
        auto* bytes = block ? static_cast<std::uint8_t*>(GlobalLock(block)) : nullptr;
        if (bytes == nullptr) {
            if (block)
                GlobalFree(block);
            return E_OUTOFMEMORY;
        }
        HRESULT result = S_OK;
        try {
            for (std::uint64_t offset = 0; offset < size && SUCCEEDED(result);) {
                const auto piece = static_cast<std::uint32_t>(std::min(size - offset, kVirtualFormatPiece));
                std::uint32_t got = 0;
                if (!formatReader_)
                    throw std::bad_function_call();
                result = formatReader_(index, offset, bytes + offset, piece, &got);
                if (SUCCEEDED(result) && got < piece)
                    result = STG_E_READFAULT;
                offset += got;
            }
        } catch (...) {
            result = E_FAIL;
        }
        GlobalUnlock(block);
        if (FAILED(result)) {
            GlobalFree(block);
            return result;
        }
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        return S_OK;
    }

    std::vector<RemoteFileEntry> files_;
    RemoteReader fileReader_;
    std::vector<RemoteFormatEntry> formats_;
    RemoteReader formatReader_;
    CLIPFORMAT descriptorFormat_;
    CLIPFORMAT contentsFormat_;
    CLIPFORMAT dropEffectFormat_;
    std::shared_ptr<ClipboardLease> lease_;
};

}  // namespace

IDataObject* MakeVirtualFileDataObject(std::vector<RemoteFileEntry> files, RemoteReader fileReader,
                                       std::vector<RemoteFormatEntry> formats, RemoteReader formatReader,
                                       std::function<void()> onRelease) {
    if ((!files.empty() && !fileReader) || (!formats.empty() && !formatReader) || (files.empty() && formats.empty()))
        return nullptr;
    try {
        auto lease = std::make_shared<ClipboardLease>(std::move(onRelease));
        return new VirtualFileDataObject(std::move(files), std::move(fileReader), std::move(formats),
                                         std::move(formatReader), std::move(lease));
    } catch (...) {
        return nullptr;
    }
}

bool PlaceVirtualFilesOnClipboard(std::vector<RemoteFileEntry> files, RemoteReader fileReader,
                                  std::vector<RemoteFormatEntry> formats, RemoteReader formatReader,
                                  std::function<void()> onRelease) {
    Microsoft::WRL::ComPtr<IDataObject> object =
        base::AdoptReference(MakeVirtualFileDataObject(std::move(files), std::move(fileReader), std::move(formats),
                                                       std::move(formatReader), std::move(onRelease)));
    if (object == nullptr)
        return false;
    // Another program may hold the clipboard for a moment after every change: tried again for a while.
    HRESULT result = E_FAIL;
    Utils::RetryClipboardStep([&result, &object] {
        result = OleSetClipboard(object.Get());
        return result != CLIPBRD_E_CANT_OPEN;
    });
    if (FAILED(result))
        LogFormat("[Devices] OleSetClipboard failed: 0x{:08x}", static_cast<unsigned long>(result));
    return SUCCEEDED(result);
}

}  // namespace quorv
