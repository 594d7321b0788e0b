// The system engine over the Windows Runtime recognizer (Windows.Media.Ocr): the image goes in as an
// in-memory BMP, is decoded by the runtime's bitmap decoder and recognised with the user's profile
// languages. Where the runtime or the recognizer is missing the activation fails and so does the call.

#include <objbase.h>
#include <windows.h>

#include <chrono>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "base/com_apartment_win.h"
#include "base/com_object_win.h"
#include "base/module_function_win.h"
#include "capture/image/image_codecs.h"
#include "capture/ocr/ocr_bitmap.h"
#include "capture/ocr/ocr_http_transport_win.h"
#include "capture/ocr/ocr_image_plan.h"
#include "capture/ocr/ocr_service.h"
#include "capture/ocr/ocr_text.h"
#include "capture/ocr/ocr_trace.h"
#include "capture/ocr/text_recognition.h"
#include "capture/ocr/winrt_ocr_interfaces_win.h"

namespace quorv {

namespace winrt {

Runtime::Runtime() {
    HMODULE module = base::LoadSystemLibrary(L"combase.dll");
    if (module == nullptr) {
        loadError_ = HRESULT_FROM_WIN32(GetLastError());
        return;
    }
    getActivationFactory_ = base::ModuleFunction<decltype(getActivationFactory_)>(module, "RoGetActivationFactory");
    createString_ = base::ModuleFunction<decltype(createString_)>(module, "WindowsCreateString");
    deleteString_ = base::ModuleFunction<decltype(deleteString_)>(module, "WindowsDeleteString");
    stringBuffer_ = base::ModuleFunction<decltype(stringBuffer_)>(module, "WindowsGetStringRawBuffer");
    if (!getActivationFactory_ || !createString_ || !deleteString_ || !stringBuffer_)
        loadError_ = HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
}

const Runtime& Runtime::Get() {
    static const Runtime runtime;  // the module stays loaded for the process
    return runtime;
}

HRESULT Runtime::GetActivationFactory(const wchar_t* className, const GUID& iid, void** factory) const {
    *factory = nullptr;
    if (FAILED(loadError_))
        return loadError_;
    HString name = nullptr;
    HRESULT result = CreateString(className, static_cast<std::uint32_t>(wcslen(className)), &name);
    if (SUCCEEDED(result)) {
        result = getActivationFactory_(name, iid, factory);
        DeleteString(name);
    }
    return result;
}

HRESULT Runtime::CreateString(const wchar_t* text, std::uint32_t length, HString* string) const {
    *string = nullptr;
    return FAILED(loadError_) ? loadError_ : createString_(text, length, string);
}

void Runtime::DeleteString(HString string) const {
    if (string != nullptr && deleteString_ != nullptr)
        deleteString_(string);
}

const wchar_t* Runtime::StringBuffer(HString string, std::uint32_t* length) const {
    *length = 0;
    if (string == nullptr || stringBuffer_ == nullptr)
        return L"";
    return stringBuffer_(string, length);
}

}  // namespace winrt

namespace {

using namespace winrt;
using Microsoft::WRL::ComPtr;

// A failed HRESULT of a runtime call.
struct RuntimeError {
    HRESULT code;
};

void Check(HRESULT result) {
    if (FAILED(result))
        throw RuntimeError{result};
}

// The interface an object answers for the id (the runtime's interfaces carry no compiler-known id).
template <typename Other, typename Interface>
ComPtr<Other> QueryAs(const ComPtr<Interface>& object, const GUID& iid) {
    ComPtr<Other> other;
    Check(object->QueryInterface(iid, reinterpret_cast<void**>(other.ReleaseAndGetAddressOf())));
    return other;
}

class StringRef {
public:
    explicit StringRef(const std::wstring& text) {
        Check(Runtime::Get().CreateString(text.c_str(), static_cast<std::uint32_t>(text.size()), &string_));
    }
    ~StringRef() { Runtime::Get().DeleteString(string_); }
    StringRef(const StringRef&) = delete;
    StringRef& operator=(const StringRef&) = delete;
    HString Get() const { return string_; }

private:
    HString string_ = nullptr;
};

std::wstring TakeString(HString string) {
    std::uint32_t length = 0;
    const wchar_t* buffer = Runtime::Get().StringBuffer(string, &length);
    std::wstring text(buffer, length);
    Runtime::Get().DeleteString(string);
    return text;
}

template <typename Interface>
ComPtr<Interface> Factory(const wchar_t* className, const GUID& iid) {
    ComPtr<Interface> factory;
    Check(Runtime::Get().GetActivationFactory(className, iid,
                                              reinterpret_cast<void**>(factory.ReleaseAndGetAddressOf())));
    return factory;
}

// Sets an event when the operation completes; the event lives as long as the handler, so a completion
// after the waiter gave up sets nothing that was closed. It answers only IUnknown and IAgileObject: the
// runtime calls it on any thread of the multithreaded apartment without marshalling.
template <typename Result>
class CompletionEvent final : public base::ComObject<IAsyncOperationCompletedHandler<Result>> {
public:
    explicit CompletionEvent(HANDLE event) : event_(event) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr)
            return E_POINTER;
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, kIidAgileObject)) {
            *object = static_cast<IUnknown*>(this);
            this->AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE Invoke(IAsyncOperation<Result>*, AsyncStatus) override {
        SetEvent(event_);
        return S_OK;
    }

private:
    ~CompletionEvent() override { CloseHandle(event_); }
    HANDLE event_;
};

// Waits for the operation and takes its result; past the time-out the operation is cancelled and the
// wait fails with ERROR_TIMEOUT, so a stuck recognizer does not hold the pool thread.
template <typename Result>
Result Await(IAsyncOperation<Result>* operation, std::chrono::milliseconds timeout = kOcrPieceTimeout) {
    ComPtr<IAsyncInfo> info;
    Check(operation->QueryInterface(kIidAsyncInfo, reinterpret_cast<void**>(info.ReleaseAndGetAddressOf())));
    AsyncStatus status = AsyncStatus::Started;
    Check(info->get_Status(&status));
    if (status == AsyncStatus::Started) {
        HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (event == nullptr)
            throw RuntimeError{HRESULT_FROM_WIN32(GetLastError())};
        const ComPtr<CompletionEvent<Result>> handler = base::MakeComObject<CompletionEvent<Result>>(event);
        const HRESULT put = operation->put_Completed(handler.Get());
        const DWORD waited = SUCCEEDED(put) ? WaitForSingleObject(event, static_cast<DWORD>(timeout.count())) : 0;
        Check(put);
        if (waited != WAIT_OBJECT_0) {
            info->Cancel();
            throw RuntimeError{HRESULT_FROM_WIN32(ERROR_TIMEOUT)};
        }
        Check(info->get_Status(&status));
    }
    if (status == AsyncStatus::Canceled)
        throw RuntimeError{HRESULT_FROM_WIN32(ERROR_CANCELLED)};
    if (status == AsyncStatus::Error) {
        HRESULT code = E_FAIL;
        info->get_ErrorCode(&code);
        throw RuntimeError{FAILED(code) ? code : E_FAIL};
    }
    Result result{};
    Check(operation->GetResults(&result));
    return result;
}

template <typename Interface>
ComPtr<Interface> AwaitRef(IAsyncOperation<Interface*>* operation) {
    return base::AdoptReference(Await(operation));
}

// The multithreaded apartment of a recognition; a failure to enter it throws (the thread being in the
// other kind too when failOnChangedMode).
void RequireApartment(const base::ScopedComApartment& apartment, bool failOnChangedMode) {
    if (!apartment.Entered() && (failOnChangedMode || apartment.Result() != RPC_E_CHANGED_MODE))
        throw RuntimeError{apartment.Result()};
}

// Runs an engine's body; a runtime error fails with its HRESULT and anything else without a code, so
// nothing escapes to the caller.
template <typename Body>
TextRecognitionResult Guarded(OcrTrace& trace, Body&& body) {
    try {
        return body();
    } catch (const RuntimeError& error) {
        return trace.Fail(static_cast<std::uint32_t>(error.code), kOcrFieldHresult);
    } catch (...) {
        return trace.Fail(0);
    }
}

}  // namespace

// The counts of recognizer languages, profile languages and supported profile languages; any error is
// recorded as a flag and swallowed.
void RecordOcrLanguages(OcrTrace& trace) {
    try {
        auto engines = Factory<IOcrEngineStatics>(L"Windows.Media.Ocr.OcrEngine", kIidOcrEngineStatics);
        ComPtr<IVectorView<ILanguage*>> available;
        Check(engines->get_AvailableRecognizerLanguages(available.ReleaseAndGetAddressOf()));
        std::uint32_t count = 0;
        Check(available->get_Size(&count));
        trace.fields["available_ocr_languages"] = count;

        auto preferences = Factory<IGlobalizationPreferencesStatics>(
            L"Windows.System.UserProfile.GlobalizationPreferences", kIidGlobalizationPreferencesStatics);
        ComPtr<IVectorView<HString>> tags;
        Check(preferences->get_Languages(tags.ReleaseAndGetAddressOf()));
        std::uint32_t preferred = 0;
        Check(tags->get_Size(&preferred));
        trace.fields["preferred_languages"] = preferred;

        auto languages = Factory<ILanguageFactory>(L"Windows.Globalization.Language", kIidLanguageFactory);
        std::uint64_t supported = 0;
        for (std::uint32_t i = 0; i < preferred; ++i) {
            HString tag = nullptr;
            Check(tags->GetAt(i, &tag));
            const std::wstring text = TakeString(tag);
            const StringRef name(text);
            ComPtr<ILanguage> language;
            Check(languages->CreateLanguage(name.Get(), language.ReleaseAndGetAddressOf()));
            Boolean ok = 0;
            Check(engines->IsLanguageSupported(language.Get(), &ok));
            supported += ok != 0 ? 1 : 0;
        }
        trace.fields["supported_preferred_languages"] = supported;
    } catch (const RuntimeError& error) {
        trace.fields["language_query_failed"] = 1;
        trace.fields["language_query_hresult"] = static_cast<std::uint32_t>(error.code);
    } catch (...) {
        trace.fields["language_query_failed"] = 2;
    }
}

namespace {

// One piece as the recognizer takes it: a BMP in a memory stream, decoded into a software bitmap.
ComPtr<ISoftwareBitmap> DecodeOcrBitmap(const PixelImage& image, OcrTrace& trace) {
    trace.step = "build_bitmap";
    std::vector<std::uint8_t> bmp = BuildOcrBitmap(image);
    if (bmp.empty())
        return {};
    trace.fields["encoded_bytes"] = bmp.size();

    trace.step = "write_stream";
    auto streamFactory =
        Factory<IActivationFactory>(L"Windows.Storage.Streams.InMemoryRandomAccessStream", kIidActivationFactory);
    ComPtr<IInspectable> streamObject;
    Check(streamFactory->ActivateInstance(streamObject.ReleaseAndGetAddressOf()));
    auto stream = QueryAs<IRandomAccessStream>(streamObject, kIidRandomAccessStream);
    auto output = QueryAs<IOutputStream>(streamObject, kIidOutputStream);
    auto writers = Factory<IDataWriterFactory>(L"Windows.Storage.Streams.DataWriter", kIidDataWriterFactory);
    ComPtr<IDataWriter> writer;
    Check(writers->CreateDataWriter(output.Get(), writer.ReleaseAndGetAddressOf()));
    Check(writer->WriteBytes(static_cast<std::uint32_t>(bmp.size()), bmp.data()));
    ComPtr<IAsyncOperation<std::uint32_t>> storing;
    Check(writer->StoreAsync(storing.ReleaseAndGetAddressOf()));
    Await(storing.Get());
    ComPtr<IOutputStream> detached;
    Check(writer->DetachStream(detached.ReleaseAndGetAddressOf()));  // the stream outlives the writer
    Check(stream->Seek(0));

    trace.step = "decode_bitmap";
    auto decoders = Factory<IBitmapDecoderStatics>(L"Windows.Graphics.Imaging.BitmapDecoder", kIidBitmapDecoderStatics);
    ComPtr<IAsyncOperation<IBitmapDecoder*>> decoding;
    Check(decoders->CreateAsync(stream.Get(), decoding.ReleaseAndGetAddressOf()));
    ComPtr<IBitmapDecoder> decoder = AwaitRef(decoding.Get());
    auto frame = QueryAs<IBitmapFrameWithSoftwareBitmap>(decoder, kIidBitmapFrameWithSoftwareBitmap);
    ComPtr<IAsyncOperation<ISoftwareBitmap*>> converting;
    Check(frame->GetSoftwareBitmapAsync(converting.ReleaseAndGetAddressOf()));
    return AwaitRef(converting.Get());
}

std::vector<std::wstring> RecognizeLines(IOcrEngine* engine, ISoftwareBitmap* bitmap, OcrTrace& trace) {
    trace.step = "recognize";
    ComPtr<IAsyncOperation<IOcrResult*>> recognizing;
    Check(engine->RecognizeAsync(bitmap, recognizing.ReleaseAndGetAddressOf()));
    ComPtr<IOcrResult> result = AwaitRef(recognizing.Get());

    trace.step = "read_lines";
    ComPtr<IVectorView<IOcrLine*>> lines;
    Check(result->get_Lines(lines.ReleaseAndGetAddressOf()));
    std::uint32_t count = 0;
    Check(lines->get_Size(&count));
    std::vector<std::wstring> texts;
    texts.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        ComPtr<IOcrLine> line;
        Check(lines->GetAt(i, line.ReleaseAndGetAddressOf()));
        HString text = nullptr;
        Check(line->get_Text(&text));
        texts.push_back(TakeString(text));
    }
    return texts;
}

}  // namespace

TextRecognitionResult RecognizeText(const PixelImage& image, ErrorReports& reports) {
    OcrTrace trace(OcrReportsOf(reports));
    if (!trace.Begin(image))
        return trace.Fail(0);
    return Guarded(trace, [&]() -> TextRecognitionResult {
        trace.step = "enter_apartment";
        const base::ScopedComApartment apartment(base::ComApartmentKind::MultiThreaded);
        RequireApartment(apartment, true);

        trace.step = "create_engine";
        auto engines = Factory<IOcrEngineStatics>(L"Windows.Media.Ocr.OcrEngine", kIidOcrEngineStatics);
        ComPtr<IOcrEngine> engine;
        Check(engines->TryCreateFromUserProfileLanguages(engine.ReleaseAndGetAddressOf()));
        if (!engine) {
            if (trace.ReportsEnabled())
                RecordOcrLanguages(trace);
            return trace.Fail(0);
        }
        std::uint32_t maxDimension = 0;
        Check(engines->get_MaxImageDimension(&maxDimension));
        trace.fields["max_image_dimension"] = maxDimension;

        // An image larger than the recognizer takes is scaled down, or read in overlapping pieces.
        trace.step = "plan_pieces";
        const OcrPlan plan = PlanOcrPieces(image.width, image.height, maxDimension);
        if (!plan.ok)
            return trace.Fail(0);
        trace.fields["pieces"] = plan.pieces.size();
        std::vector<std::vector<std::wstring>> pieceLines;
        pieceLines.reserve(plan.pieces.size());
        const bool asItIs = plan.scale == 1.0 && plan.pieces.size() == 1;
        for (const OcrPiece& piece : plan.pieces) {
            ComPtr<ISoftwareBitmap> bitmap = asItIs ? DecodeOcrBitmap(image, trace)
                                                    : DecodeOcrBitmap(OcrPieceImage(image, piece, plan.scale), trace);
            if (!bitmap)
                return trace.Fail(0);
            pieceLines.push_back(RecognizeLines(engine.Get(), bitmap.Get(), trace));
        }
        TextRecognitionResult recognized;
        recognized.text = JoinRecognizedLines(JoinOcrPieceLines(pieceLines));
        recognized.ok = true;
        return recognized;
    });
}

TextRecognitionResult RecognizeTextOnline(const PixelImage& image, const std::string& endpoint,
                                          ErrorReports& reports) {
    OcrTrace trace(OcrReportsOf(reports));
    if (!trace.Begin(image))
        return trace.Fail(0);
    return Guarded(trace, [&]() -> TextRecognitionResult {
        trace.step = "enter_apartment";
        const base::ScopedComApartment apartment(base::ComApartmentKind::MultiThreaded);
        RequireApartment(apartment, false);
        trace.step = "encode_png";
        // The upload is an opaque RGB PNG, as the services expect of a screen capture.
        const std::vector<std::uint8_t> png = Utils::EncodePng(image, reports);
        if (png.empty())
            return trace.Fail(0);
        WinHttpOcrTransport transport;
        return PostOcrImage(png, trace, endpoint, transport);
    });
}

}  // namespace quorv
