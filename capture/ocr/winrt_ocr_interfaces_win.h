#pragma once
// The few Windows Runtime interfaces that the system text recognizer needs, declared from their
// documented layouts (method order is the ABI), and the runtime entry points of combase.dll, which is
// loaded when first needed so that the program starts where it is missing.

#include <unknwn.h>
#include <windows.h>

#include <cstdint>

namespace quorv::winrt {

using HString = struct HStringOpaque*;
using Boolean = unsigned char;

enum class AsyncStatus : int { Started = 0, Completed = 1, Canceled = 2, Error = 3 };

// The base of every runtime interface.
struct IInspectable : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetIids(ULONG* count, IID** iids) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HString* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTrustLevel(int* level) = 0;
};

struct IActivationFactory : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE ActivateInstance(IInspectable** instance) = 0;
};

struct IAsyncInfo : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Id(std::uint32_t* id) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Status(AsyncStatus* status) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* code) = 0;
    virtual HRESULT STDMETHODCALLTYPE Cancel() = 0;
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
};

template <typename Result>
struct IAsyncOperation;

template <typename Result>
struct IAsyncOperationCompletedHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(IAsyncOperation<Result>* operation, AsyncStatus status) = 0;
};

template <typename Result>
struct IAsyncOperation : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE put_Completed(IAsyncOperationCompletedHandler<Result>* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Completed(IAsyncOperationCompletedHandler<Result>** handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetResults(Result* results) = 0;
};

template <typename Item>
struct IVectorView : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE GetAt(std::uint32_t index, Item* item) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Size(std::uint32_t* size) = 0;
    virtual HRESULT STDMETHODCALLTYPE IndexOf(Item item, std::uint32_t* index, Boolean* found) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMany(std::uint32_t start, std::uint32_t capacity, Item* items,
                                              std::uint32_t* count) = 0;
};

// Windows.Storage.Streams
struct IOutputStream : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE WriteAsync(IInspectable* buffer, IInspectable** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE FlushAsync(IInspectable** operation) = 0;
};

struct IRandomAccessStream : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Size(std::uint64_t* size) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Size(std::uint64_t size) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetInputStreamAt(std::uint64_t position, IInspectable** stream) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetOutputStreamAt(std::uint64_t position, IOutputStream** stream) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Position(std::uint64_t* position) = 0;
    virtual HRESULT STDMETHODCALLTYPE Seek(std::uint64_t position) = 0;
    virtual HRESULT STDMETHODCALLTYPE CloneStream(IRandomAccessStream** stream) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CanRead(Boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CanWrite(Boolean* value) = 0;
};

struct IDataWriter : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_UnstoredBufferLength(std::uint32_t* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_UnicodeEncoding(int* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_UnicodeEncoding(int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ByteOrder(int* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ByteOrder(int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteByte(BYTE value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteBytes(std::uint32_t length, BYTE* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteBuffer(IInspectable* buffer) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteBufferRange(IInspectable* buffer, std::uint32_t start,
                                                       std::uint32_t count) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteBoolean(Boolean value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteGuid(GUID value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteInt16(INT16 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteInt32(INT32 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteInt64(INT64 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteUInt16(UINT16 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteUInt32(UINT32 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteUInt64(UINT64 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteSingle(FLOAT value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteDouble(DOUBLE value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteDateTime(INT64 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteTimeSpan(INT64 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteString(HString value, std::uint32_t* codeUnitCount) = 0;
    virtual HRESULT STDMETHODCALLTYPE MeasureString(HString value, std::uint32_t* codeUnitCount) = 0;
    virtual HRESULT STDMETHODCALLTYPE StoreAsync(IAsyncOperation<std::uint32_t>** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE FlushAsync(IInspectable** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE DetachBuffer(IInspectable** buffer) = 0;
    virtual HRESULT STDMETHODCALLTYPE DetachStream(IOutputStream** stream) = 0;
};

struct IDataWriterFactory : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE CreateDataWriter(IOutputStream* stream, IDataWriter** writer) = 0;
};

// Windows.Graphics.Imaging
struct ISoftwareBitmap : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_BitmapPixelFormat(int* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BitmapAlphaMode(int* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PixelWidth(INT32* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PixelHeight(INT32* value) = 0;
};

struct IBitmapDecoder : IInspectable {};

struct IBitmapDecoderStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_BmpDecoderId(GUID* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_JpegDecoderId(GUID* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PngDecoderId(GUID* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TiffDecoderId(GUID* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_GifDecoderId(GUID* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_JpegXRDecoderId(GUID* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IcoDecoderId(GUID* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDecoderInformationEnumerator(IInspectable** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateAsync(IRandomAccessStream* stream,
                                                  IAsyncOperation<IBitmapDecoder*>** operation) = 0;
};

struct IBitmapFrameWithSoftwareBitmap : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE GetSoftwareBitmapAsync(IAsyncOperation<ISoftwareBitmap*>** operation) = 0;
};

// Windows.Globalization and Windows.System.UserProfile
struct ILanguage : IInspectable {};

struct ILanguageFactory : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE CreateLanguage(HString tag, ILanguage** language) = 0;
};

struct IGlobalizationPreferencesStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Calendars(IVectorView<HString>** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Clocks(IVectorView<HString>** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Currencies(IVectorView<HString>** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Languages(IVectorView<HString>** value) = 0;
};

// Windows.Media.Ocr
struct IOcrLine : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Words(IInspectable** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Text(HString* value) = 0;
};

struct IOcrResult : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Lines(IVectorView<IOcrLine*>** value) = 0;
};

struct IOcrEngine : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE RecognizeAsync(ISoftwareBitmap* bitmap,
                                                     IAsyncOperation<IOcrResult*>** operation) = 0;
};

struct IOcrEngineStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_MaxImageDimension(std::uint32_t* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AvailableRecognizerLanguages(IVectorView<ILanguage*>** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE IsLanguageSupported(ILanguage* language, Boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryCreateFromLanguage(ILanguage* language, IOcrEngine** engine) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryCreateFromUserProfileLanguages(IOcrEngine** engine) = 0;
};

// Interface identifiers.
inline constexpr GUID kIidActivationFactory{
    0x00000035, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr GUID kIidAsyncInfo{0x00000036, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr GUID kIidAgileObject{0x94EA2B94, 0xE9CC, 0x49E0, {0xC0, 0xFF, 0xEE, 0x64, 0xCA, 0x8F, 0x5B, 0x90}};
inline constexpr GUID kIidOutputStream{0x905A0FE6, 0xBC53, 0x11DF, {0x8C, 0x49, 0x00, 0x1E, 0x4F, 0xC6, 0x86, 0xDA}};
inline constexpr GUID kIidRandomAccessStream{
    0x905A0FE1, 0xBC53, 0x11DF, {0x8C, 0x49, 0x00, 0x1E, 0x4F, 0xC6, 0x86, 0xDA}};
inline constexpr GUID kIidDataWriterFactory{
    0x338C67C2, 0x8B84, 0x4C2B, {0x9C, 0x50, 0x7B, 0x87, 0x67, 0x84, 0x7A, 0x1F}};
inline constexpr GUID kIidBitmapDecoderStatics{
    0x438CCB26, 0xBCEF, 0x4E95, {0xBA, 0xD6, 0x23, 0xA8, 0x22, 0xE5, 0x8D, 0x01}};
inline constexpr GUID kIidBitmapFrameWithSoftwareBitmap{
    0xFE287C9A, 0x420C, 0x4963, {0x87, 0xAD, 0x69, 0x14, 0x36, 0xE0, 0x83, 0x83}};
inline constexpr GUID kIidLanguageFactory{0x9B0252AC, 0x0C27, 0x44F8, {0xB7, 0x92, 0x97, 0x93, 0xFB, 0x66, 0xC6, 0x3E}};
inline constexpr GUID kIidGlobalizationPreferencesStatics{
    0x01BF4326, 0xED37, 0x4E96, {0xB0, 0xE9, 0xC1, 0x34, 0x0D, 0x1E, 0xA1, 0x58}};
inline constexpr GUID kIidOcrEngineStatics{
    0x5BFFA85A, 0x3384, 0x3540, {0x99, 0x40, 0x69, 0x91, 0x20, 0xD4, 0x28, 0xA8}};

// The runtime entry points; each call fails with the error of a combase.dll that cannot be loaded.
class Runtime {
public:
    static const Runtime& Get();
    HRESULT GetActivationFactory(const wchar_t* className, const GUID& iid, void** factory) const;
    HRESULT CreateString(const wchar_t* text, std::uint32_t length, HString* string) const;
    void DeleteString(HString string) const;
    const wchar_t* StringBuffer(HString string, std::uint32_t* length) const;

private:
    Runtime();
    HRESULT loadError_ = S_OK;
    HRESULT(WINAPI* getActivationFactory_)(HString, const GUID&, void**) = nullptr;
    HRESULT(WINAPI* createString_)(const wchar_t*, std::uint32_t, HString*) = nullptr;
    HRESULT(WINAPI* deleteString_)(HString) = nullptr;
    const wchar_t*(WINAPI* stringBuffer_)(HString, std::uint32_t*) = nullptr;
};

}  // namespace quorv::winrt
