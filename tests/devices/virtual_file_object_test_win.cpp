// The data object, streams and enumerator of a peer's offer, called as a pasting program calls
// them.

#include <windows.h>

#include <ole2.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "devices/virtual_file_object_win.h"

namespace quorv::test {
namespace {

// Reads give the byte offset's low bits; every call is counted.
struct VirtualReads {
    std::atomic<int> calls{0};
    RemoteReader Reader() {
        return [this](std::uint64_t, std::uint64_t offset, std::uint8_t* buffer, std::uint32_t size,
                      std::uint32_t* read) -> ReadResult {
            ++calls;
            for (std::uint32_t i = 0; i < size; ++i)
                buffer[i] = static_cast<std::uint8_t>(offset + i);
            if (read)
                *read = size;
            return kReadOk;
        };
    }
};

FORMATETC Etc(const wchar_t* name, DWORD tymed, LONG lindex = -1) {
    return FORMATETC{static_cast<CLIPFORMAT>(RegisterClipboardFormatW(name)), nullptr, DVASPECT_CONTENT, lindex, tymed};
}

class VirtualFileObject : public ::testing::Test {
protected:
    void SetUp() override { OleInitialize(nullptr); }
    void TearDown() override { OleUninitialize(); }

    IDataObject* Make(std::vector<RemoteFileEntry> files, std::vector<RemoteFormatEntry> formats = {}) {
        return MakeVirtualFileDataObject(std::move(files), reads.Reader(), std::move(formats), reads.Reader(),
                                         [this] { ++released; });
    }
    IStream* Stream(IDataObject* object, LONG index) {
        FORMATETC etc = Etc(L"FileContents", TYMED_ISTREAM, index);
        STGMEDIUM medium{};
        EXPECT_EQ(object->GetData(&etc, &medium), S_OK);
        EXPECT_EQ(medium.tymed, static_cast<DWORD>(TYMED_ISTREAM));
        return medium.pstm;
    }

    VirtualReads reads;
    std::atomic<int> released{0};
};

TEST_F(VirtualFileObject, TheDescriptorListsEveryEntryAndCutsLongNames) {
    const std::wstring longName(300, L'n');
    IDataObject* object =
        Make({{L"photos", 0, true}, {L"photos\\y.jpg", (5ull << 32) + 7, false}, {longName, 1, false}});
    ASSERT_NE(object, nullptr);
    FORMATETC etc = Etc(L"FileGroupDescriptorW", TYMED_HGLOBAL);
    STGMEDIUM medium{};
    ASSERT_EQ(object->GetData(&etc, &medium), S_OK);
    EXPECT_EQ(GlobalSize(medium.hGlobal), 4u + 592u * 3);
    auto* group = static_cast<FILEGROUPDESCRIPTORW*>(GlobalLock(medium.hGlobal));
    EXPECT_EQ(group->cItems, 3u);
    EXPECT_EQ(group->fgd[0].dwFlags, 0x80004044u);
    EXPECT_EQ(group->fgd[0].dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(group->fgd[1].dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(group->fgd[1].nFileSizeHigh, 5u);
    EXPECT_EQ(group->fgd[1].nFileSizeLow, 7u);
    EXPECT_EQ(std::wstring(group->fgd[1].cFileName), L"photos\\y.jpg");
    EXPECT_EQ(std::wstring(group->fgd[2].cFileName), std::wstring(259, L'n'));
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);

    // The stream keeps the whole name.
    IStream* stream = Stream(object, 2);
    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(std::wstring(stat.pwcsName), longName);
    CoTaskMemFree(stat.pwcsName);
    stream->Release();
    // A folder's stream reads nothing.
    IStream* folder = Stream(object, 0);
    char byte = 0;
    ULONG read = 9;
    EXPECT_EQ(folder->Read(&byte, 1, &read), S_FALSE);
    EXPECT_EQ(read, 0u);
    folder->Release();
    object->Release();
    EXPECT_EQ(released.load(), 1);
}

TEST_F(VirtualFileObject, StreamsReadShortAtTheEndAndRefuseSeeksOutside) {
    IDataObject* object = Make({{L"ten.bin", 10, false}});
    IStream* stream = Stream(object, 0);
    std::uint8_t buffer[4096] = {};
    ULONG read = 0;
    EXPECT_EQ(stream->Read(buffer, sizeof(buffer), &read), S_FALSE);
    EXPECT_EQ(read, 10u);
    EXPECT_EQ(buffer[9], 9);
    EXPECT_EQ(stream->Read(buffer, sizeof(buffer), &read), S_FALSE);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(stream->Read(nullptr, 1, &read), STG_E_INVALIDPOINTER);

    LARGE_INTEGER to{};
    ULARGE_INTEGER now{};
    to.QuadPart = 10;
    EXPECT_EQ(stream->Seek(to, STREAM_SEEK_SET, &now), S_OK);
    EXPECT_EQ(now.QuadPart, 10u);
    to.QuadPart = 11;
    EXPECT_EQ(stream->Seek(to, STREAM_SEEK_SET, &now), STG_E_INVALIDFUNCTION);
    to.QuadPart = -1;
    EXPECT_EQ(stream->Seek(to, STREAM_SEEK_SET, nullptr), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->Seek(to, STREAM_SEEK_END, &now), S_OK);
    EXPECT_EQ(now.QuadPart, 9u);
    EXPECT_EQ(stream->Seek(to, 7, &now), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->Write(buffer, 1, nullptr), STG_E_ACCESSDENIED);

    // CopyTo into a memory stream copies what is left.
    IStream* target = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &target), S_OK);
    to.QuadPart = 0;
    stream->Seek(to, STREAM_SEEK_SET, nullptr);
    ULARGE_INTEGER want{}, copied{}, written{};
    want.QuadPart = 100;
    EXPECT_EQ(stream->CopyTo(target, want, &copied, &written), S_FALSE);
    EXPECT_EQ(copied.QuadPart, 10u);
    EXPECT_EQ(written.QuadPart, 10u);
    target->Release();
    stream->Release();
    object->Release();
}

TEST_F(VirtualFileObject, FormatsAndContentsAreGivenOnlyForWhatWasAsked) {
    IDataObject* object = Make({{L"a.txt", 3, false}}, {{13, 6}});
    FORMATETC contentsAny = Etc(L"FileContents", TYMED_ISTREAM, -1);
    STGMEDIUM medium{};
    EXPECT_EQ(object->QueryGetData(&contentsAny), S_OK);
    EXPECT_EQ(object->GetData(&contentsAny, &medium), DV_E_FORMATETC);
    FORMATETC contentsPastEnd = Etc(L"FileContents", TYMED_ISTREAM, 1);
    EXPECT_EQ(object->GetData(&contentsPastEnd, &medium), DV_E_FORMATETC);
    FORMATETC textAsStream{13, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
    EXPECT_EQ(object->GetData(&textAsStream, &medium), DV_E_FORMATETC);
    FORMATETC text{13, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    ASSERT_EQ(object->GetData(&text, &medium), S_OK);
    EXPECT_EQ(GlobalSize(medium.hGlobal), 6u);
    ReleaseStgMedium(&medium);
    FORMATETC icon{13, nullptr, DVASPECT_ICON, -1, TYMED_HGLOBAL};
    EXPECT_EQ(object->GetData(&icon, &medium), DV_E_DVASPECT);
    FORMATETC effect = Etc(L"Preferred DropEffect", TYMED_HGLOBAL);
    ASSERT_EQ(object->GetData(&effect, &medium), S_OK);
    EXPECT_EQ(*static_cast<DWORD*>(GlobalLock(medium.hGlobal)), static_cast<DWORD>(DROPEFFECT_COPY));
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);

    // The enumerator: the three file formats, then the listed ones.
    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(object->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    EXPECT_EQ(object->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);
    formats = nullptr;
    ASSERT_EQ(object->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    FORMATETC items[8] = {};
    ULONG fetched = 0;
    EXPECT_EQ(formats->Next(8, items, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 4u);
    EXPECT_EQ(items[0].cfFormat, Etc(L"FileGroupDescriptorW", 0).cfFormat);
    EXPECT_EQ(items[1].tymed, static_cast<DWORD>(TYMED_ISTREAM));
    EXPECT_EQ(items[3].cfFormat, 13);
    EXPECT_EQ(formats->Next(2, items, nullptr), E_INVALIDARG);
    EXPECT_EQ(formats->Reset(), S_OK);
    EXPECT_EQ(formats->Skip(5), S_FALSE);
    formats->Release();
    object->Release();

    // Formats only: no file formats at all.
    IDataObject* plain = Make({}, {{13, 6}});
    FORMATETC descriptor = Etc(L"FileGroupDescriptorW", TYMED_HGLOBAL);
    EXPECT_EQ(plain->QueryGetData(&descriptor), DV_E_FORMATETC);
    EXPECT_EQ(plain->GetData(&descriptor, &medium), DV_E_FORMATETC);
    plain->Release();
    // Nothing to promise, or promises without a reader: no object.
    EXPECT_EQ(Make({}, {}), nullptr);
    EXPECT_EQ(MakeVirtualFileDataObject({{L"a", 1, false}}, nullptr, {}, nullptr, nullptr), nullptr);
}

TEST_F(VirtualFileObject, TheReleaseRunsOnceAfterTheLastClone) {
    IDataObject* object = Make({{L"a.bin", 100, false}});
    IStream* stream = Stream(object, 0);
    IStream* clone = nullptr;
    ASSERT_EQ(stream->Clone(&clone), S_OK);
    object->Release();
    stream->Release();
    EXPECT_EQ(released.load(), 0);
    std::uint8_t buffer[10] = {};
    ULONG read = 0;
    EXPECT_EQ(clone->Read(buffer, 10, &read), S_OK);
    clone->Release();
    EXPECT_EQ(released.load(), 1);
}

TEST_F(VirtualFileObject, TheClipboardsObjectIsReleasedWhenTheClipboardMovesOn) {
    ASSERT_TRUE(PlaceVirtualFilesOnClipboard({{L"a.bin", 100, false}}, reads.Reader(), {}, reads.Reader(),
                                             [this] { ++released; }));
    EXPECT_EQ(released.load(), 0) << "the clipboard holds the offer";
    ASSERT_EQ(OleSetClipboard(nullptr), S_OK);
    EXPECT_EQ(released.load(), 1) << "the clipboard's reference was the last one";
}

TEST_F(VirtualFileObject, AFailedReadSurfacesItsResult) {
    IDataObject* object = MakeVirtualFileDataObject(
        {{L"a.bin", 100, false}},
        [](std::uint64_t, std::uint64_t, std::uint8_t*, std::uint32_t, std::uint32_t* read) {
            if (read)
                *read = 0;
            return kReadTimedOut;
        },
        {{8, 40}},
        [](std::uint64_t, std::uint64_t, std::uint8_t*, std::uint32_t size, std::uint32_t* read) {
            *read = size / 2;
            return kReadShort;
        },
        nullptr);
    IStream* stream = Stream(object, 0);
    std::uint8_t buffer[10] = {};
    ULONG read = 5;
    EXPECT_EQ(stream->Read(buffer, 10, &read), static_cast<HRESULT>(kReadTimedOut));
    EXPECT_EQ(read, 0u);
    stream->Release();
    FORMATETC dib{8, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    EXPECT_EQ(object->GetData(&dib, &medium), STG_E_READFAULT);
    EXPECT_EQ(medium.hGlobal, nullptr);
    object->Release();
}

// A copy in small reads (as CopyTo and the shell make them) asks the reader for long ranges, which
// it fetches several requests at a time; a read as long as that range goes to the reader as it is.
TEST_F(VirtualFileObject, SmallReadsAreServedFromBytesFetchedAhead) {
    constexpr std::uint64_t kSize = 4000000;
    constexpr std::uint32_t kAhead = 8 * kMaxReadChunk;
    IDataObject* object = Make({{L"big.bin", kSize, false}});
    IStream* stream = Stream(object, 0);
    std::vector<std::uint8_t> buffer(kAhead);
    std::uint64_t position = 0;
    bool intact = true;
    ULONG read = 0;
    while (stream->Read(buffer.data(), 65536, &read) == S_OK) {
        for (ULONG i = 0; i < read; ++i)
            intact = intact && buffer[i] == static_cast<std::uint8_t>(position + i);
        position += read;
    }
    position += read;
    EXPECT_TRUE(intact);
    EXPECT_EQ(position, kSize);
    EXPECT_EQ(reads.calls.load(), 3) << "4,000,000 bytes in ranges of " << kAhead;

    LARGE_INTEGER to{};
    stream->Seek(to, STREAM_SEEK_SET, nullptr);
    reads.calls = 0;
    EXPECT_EQ(stream->Read(buffer.data(), kAhead, &read), S_OK);
    EXPECT_EQ(read, kAhead);
    EXPECT_EQ(buffer[kAhead - 1], static_cast<std::uint8_t>(kAhead - 1));
    EXPECT_EQ(reads.calls.load(), 1);
    stream->Release();
    object->Release();
}

// A reader that fails part of the way through a range fetched ahead: the reads it covered succeed,
// and the read it leaves short gets its failure with nothing read and the position kept.
TEST_F(VirtualFileObject, AFailureAheadSurfacesAtTheReadItLeavesShort) {
    constexpr std::uint32_t kGood = 300000;
    IDataObject* object = MakeVirtualFileDataObject(
        {{L"a.bin", 1000000, false}},
        [](std::uint64_t, std::uint64_t offset, std::uint8_t* buffer, std::uint32_t size, std::uint32_t* read) {
            const std::uint32_t good = offset >= kGood ? 0 : std::min<std::uint32_t>(size, kGood - offset);
            std::memset(buffer, 7, good);
            *read = good;
            return good == size ? kReadOk : kReadFault;
        },
        {}, nullptr, nullptr);
    IStream* stream = Stream(object, 0);
    std::vector<std::uint8_t> buffer(65536);
    ULONG read = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(stream->Read(buffer.data(), 65536, &read), S_OK) << i;
        EXPECT_EQ(read, 65536u);
    }
    read = 5;
    EXPECT_EQ(stream->Read(buffer.data(), 65536, &read), static_cast<HRESULT>(kReadFault));
    EXPECT_EQ(read, 0u);
    ULARGE_INTEGER now{};
    LARGE_INTEGER none{};
    EXPECT_EQ(stream->Seek(none, STREAM_SEEK_CUR, &now), S_OK);
    EXPECT_EQ(now.QuadPart, 4u * 65536);
    stream->Release();
    object->Release();
}

}  // namespace
}  // namespace quorv::test
