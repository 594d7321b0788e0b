// The Windows codecs: PNG encoding and decoding through WIC, decoding of any format through GDI+
// (started by the application before any feature runs).

#include <objbase.h>
#include <objidl.h>
#include <ole2.h>
#include <wincodec.h>
#include <windows.h>
#include <wrl/client.h>

#include <gdiplus.h>

#include <string>

#include "app/util/debug_log.h"
#include "base/com_apartment_win.h"
#include "capture/image/encode_input_check.h"
#include "capture/image/image_codecs.h"
#include "capture/image/image_codecs_win.h"

namespace quorv {

using Microsoft::WRL::ComPtr;

namespace {

ComPtr<IWICImagingFactory> CreateFactory(HRESULT& result) {
    ComPtr<IWICImagingFactory> factory;
    result = CoCreateInstance(CLSID_WICImagingFactory2, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory));
    if (FAILED(result)) {
        // Systems without the second factory (and Wine) serve the first one.
        result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory));
    }
    return factory;
}

// The WIC factory; null when the thread cannot use COM or there is no factory.
ComPtr<IWICImagingFactory> UsableFactory(const base::ScopedComApartment& apartment) {
    if (!apartment.Usable())
        return nullptr;
    HRESULT result = S_OK;
    ComPtr<IWICImagingFactory> factory = CreateFactory(result);
    return SUCCEEDED(result) ? factory : nullptr;
}

// The bytes of an HGLOBAL memory stream; empty when they cannot be read.
std::vector<std::uint8_t> StreamBytes(IStream* stream, ErrorReports& reports) {
    HGLOBAL block = nullptr;
    if (!Utils::ReportIfFailed(reports, GetHGlobalFromStream(stream, &block), "png_encode_stream_block"))
        return {};
    if (block == nullptr) {
        Utils::ReportImageError(reports, "png_encode_null_block");
        return {};
    }
    STATSTG stat{};
    // The stream's own size: the block may be larger than what was written.
    const SIZE_T size =
        SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) ? static_cast<SIZE_T>(stat.cbSize.QuadPart) : GlobalSize(block);
    if (size == 0 || size > kMaxCodecBytes || size > GlobalSize(block)) {
        Utils::ReportImageError(reports, "png_encode_block_size");
        return {};
    }
    const void* data = GlobalLock(block);
    if (data == nullptr) {
        Utils::ReportImageError(reports, "png_encode_lock_failed");
        return {};
    }
    std::vector<std::uint8_t> bytes(static_cast<const std::uint8_t*>(data),
                                    static_cast<const std::uint8_t*>(data) + size);
    GlobalUnlock(block);
    return bytes;
}

}  // namespace

namespace Utils {

bool ReportIfFailed(ErrorReports& reports, HRESULT result, std::string_view step) {
    if (SUCCEEDED(result))
        return true;
    const auto code = static_cast<std::uint32_t>(result);
    reports.RecordEvent(std::string(kImageReportCategory), std::string(step), std::to_string(code),
                        DiagnosticFields{{"hresult", static_cast<std::int64_t>(code)}});
    return false;
}

std::vector<std::uint8_t> EncodePng(const PixelImage& image, ErrorReports& reports) {
    const EncodeInputCheck check = CheckEncodeInput(image);
    if (check != EncodeInputCheck::Ok) {
        ReportImageError(reports, EncodeInputCheckName(check));
        return {};
    }
    // Pool threads (the save dialog's producer, the scripts' capture job) have no apartment yet.
    const base::ScopedComApartment apartment(base::ComApartmentKind::MultiThreaded);
    if (!apartment.Usable()) {
        ReportImageError(reports, "png_encode_apartment");
        return {};
    }
    HRESULT result = S_OK;
    ComPtr<IWICImagingFactory> factory = CreateFactory(result);
    if (!ReportIfFailed(reports, result, "png_encode_factory"))
        return {};
    ComPtr<IWICBitmapEncoder> encoder;
    if (!ReportIfFailed(reports, factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder),
                        "png_encode_encoder"))
        return {};
    ComPtr<IStream> stream;
    if (!ReportIfFailed(reports, CreateStreamOnHGlobal(nullptr, TRUE, &stream), "png_encode_stream"))
        return {};
    if (!ReportIfFailed(reports, encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache), "png_encode_initialize"))
        return {};
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    if (!ReportIfFailed(reports, encoder->CreateNewFrame(&frame, &options), "png_encode_frame"))
        return {};
    if (options) {
        // Favour speed: the filter choice of the PNG encoder.
        std::wstring name = L"Filter";
        name += L"Option";
        PROPBAG2 option{};
        option.pstrName = name.data();
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_R4;
        value.fltVal = 0.5f;
        options->Write(1, &option, &value);  // the result is ignored: not every encoder knows it
    }
    if (!ReportIfFailed(reports, frame->Initialize(options.Get()), "png_encode_frame_initialize") ||
        !ReportIfFailed(reports, frame->SetSize(static_cast<UINT>(image.width), static_cast<UINT>(image.height)),
                        "png_encode_size"))
        return {};
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (!ReportIfFailed(reports, frame->SetPixelFormat(&format), "png_encode_format"))
        return {};
    // The words are the encoder's B, G, R bytes as they are when every pixel is opaque (a screen capture);
    // otherwise a copy with straight colours is encoded.
    std::vector<std::uint32_t> straight;
    const std::uint32_t* words = image.pixels.data();
    if (!AllOpaque(words, image.pixels.size())) {
        straight.resize(image.pixels.size());
        WriteStraightWords(words, image.pixels.size(), straight.data());
        words = straight.data();
    }
    ComPtr<IWICBitmap> source;
    const UINT stride = static_cast<UINT>(image.width) * 4;
    const UINT byteCount = static_cast<UINT>(image.pixels.size() * 4);
    if (!ReportIfFailed(reports,
                        factory->CreateBitmapFromMemory(static_cast<UINT>(image.width), static_cast<UINT>(image.height),
                                                        GUID_WICPixelFormat32bppBGR, stride, byteCount,
                                                        reinterpret_cast<BYTE*>(const_cast<std::uint32_t*>(words)),
                                                        &source),
                        "png_encode_source"))
        return {};
    ComPtr<IWICFormatConverter> converter;
    if (!ReportIfFailed(reports, factory->CreateFormatConverter(&converter), "png_encode_converter") ||
        !ReportIfFailed(reports,
                        converter->Initialize(source.Get(), GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone,
                                              nullptr, 0.0, WICBitmapPaletteTypeCustom),
                        "png_encode_convert"))
        return {};
    if (!ReportIfFailed(reports, frame->WriteSource(converter.Get(), nullptr), "png_encode_write") ||
        !ReportIfFailed(reports, frame->Commit(), "png_encode_frame_commit") ||
        !ReportIfFailed(reports, encoder->Commit(), "png_encode_commit"))
        return {};
    return StreamBytes(stream.Get(), reports);
}

std::optional<PixelImage> DecodeImage(const std::vector<std::uint8_t>& bytes, ErrorReports& reports) {
    if (bytes.empty()) {
        ReportImageError(reports, "image_decode_empty");
        Log("[Image] DecodeImage: no bytes");
        return std::nullopt;
    }
    if (bytes.size() > kMaxCodecBytes) {
        ReportImageError(reports, "image_decode_too_large");
        return std::nullopt;
    }
    ComPtr<IStream> stream;
    HRESULT result = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    if (FAILED(result)) {
        LogFormat("[Image] DecodeImage: stream creation failed: 0x{:08X}", static_cast<std::uint32_t>(result));
        return std::nullopt;
    }
    ULONG written = 0;
    result = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    if (FAILED(result)) {
        LogFormat("[Image] DecodeImage: stream write failed: 0x{:08X}", static_cast<std::uint32_t>(result));
        return std::nullopt;
    }
    if (written != bytes.size()) {
        reports.RecordEvent(std::string(kImageReportCategory), "image_decode_short_write",
                            std::to_string(written) + "/" + std::to_string(bytes.size()),
                            DiagnosticFields{{"written", written}, {"bytes", static_cast<std::int64_t>(bytes.size())}});
        return std::nullopt;
    }
    result = stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    if (FAILED(result)) {
        LogFormat("[Image] DecodeImage: stream seek failed: 0x{:08X}", static_cast<std::uint32_t>(result));
        return std::nullopt;
    }
    std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromStream(stream.Get()));
    if (!bitmap) {
        ReportImageError(reports, "image_decode_bitmap_alloc");
        Log("[Image] DecodeImage: no bitmap");
        return std::nullopt;
    }
    const Gdiplus::Status status = bitmap->GetLastStatus();
    if (status != Gdiplus::Ok) {
        reports.RecordEvent(
            std::string(kImageReportCategory), "image_decode_bitmap_status", std::to_string(static_cast<int>(status)),
            DiagnosticFields{{"status", static_cast<int>(status)}, {"bytes", static_cast<std::int64_t>(bytes.size())}});
        LogFormat("[Image] DecodeImage: {} bytes do not decode (status {})", bytes.size(), static_cast<int>(status));
        return std::nullopt;
    }
    const std::uint64_t width = bitmap->GetWidth();
    const std::uint64_t height = bitmap->GetHeight();
    if (width == 0 || height == 0 || width > static_cast<std::uint64_t>(kMaxEncodeWidth) ||
        width * height > kMaxPixelImagePixels) {
        ReportImageError(reports, "image_decode_size");
        return std::nullopt;
    }
    PixelImage image;
    image.width = static_cast<std::int32_t>(width);
    image.height = static_cast<std::int32_t>(height);
    image.pixels.resize(static_cast<std::size_t>(width * height));
    Gdiplus::Rect rect(0, 0, image.width, image.height);
    // Straight B, G, R, A rows written into the words themselves, then multiplied out.
    Gdiplus::BitmapData data{};
    data.Width = static_cast<UINT>(image.width);
    data.Height = static_cast<UINT>(image.height);
    data.Stride = image.width * 4;
    data.PixelFormat = PixelFormat32bppARGB;
    data.Scan0 = image.pixels.data();
    const Gdiplus::Status locked =
        bitmap->LockBits(&rect, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                         PixelFormat32bppARGB, &data);
    if (locked != Gdiplus::Ok) {
        reports.RecordEvent(std::string(kImageReportCategory), "image_decode_lock",
                            std::to_string(static_cast<int>(locked)),
                            DiagnosticFields{{"status", static_cast<int>(locked)},
                                             {"width", image.width},
                                             {"height", image.height},
                                             {"bytes", static_cast<std::int64_t>(bytes.size())}});
        return std::nullopt;
    }
    bitmap->UnlockBits(&data);
    PremultiplyWords(image.pixels.data(), image.pixels.size());
    return image;
}

}  // namespace Utils

PixelImage DecodePixelImage(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size == 0 || size > kMaxCodecBytes)
        return {};
    const base::ScopedComApartment apartment(base::ComApartmentKind::MultiThreaded);
    const ComPtr<IWICImagingFactory> factory = UsableFactory(apartment);
    if (!factory)
        return {};
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(factory->CreateStream(&stream)) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size))) ||
        FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnLoad, &decoder)) ||
        FAILED(decoder->GetFrame(0, &frame)) || FAILED(factory->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
        return {};
    UINT width = 0;
    UINT height = 0;
    if (FAILED(frame->GetSize(&width, &height)) || width == 0 || height == 0 || width > 0x7FFFFFFFu ||
        height > 0x7FFFFFFFu || static_cast<std::uint64_t>(width) * height > kMaxPixelImagePixels)
        return {};
    PixelImage image;
    image.width = static_cast<std::int32_t>(width);
    image.height = static_cast<std::int32_t>(height);
    image.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(image.pixels.size() * 4),
                                     reinterpret_cast<BYTE*>(image.pixels.data()))))
        return {};
    return image;
}

std::vector<std::uint8_t> EncodePixelImagePng(const PixelImage& image) {
    if (!image.IsValid() || image.pixels.size() > kMaxPixelImagePixels)
        return {};
    const base::ScopedComApartment apartment(base::ComApartmentKind::MultiThreaded);
    const ComPtr<IWICImagingFactory> factory = UsableFactory(apartment);
    if (!factory)
        return {};
    ComPtr<IStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    const UINT width = static_cast<UINT>(image.width);
    const UINT height = static_cast<UINT>(image.height);
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) ||
        FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) ||
        FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(&frame, &options)) || FAILED(frame->Initialize(options.Get())) ||
        FAILED(frame->SetSize(width, height)) || FAILED(frame->SetPixelFormat(&format)))
        return {};
    ComPtr<IWICBitmap> source;
    const UINT byteCount = static_cast<UINT>((image.pixels.size() * 4) & ~static_cast<std::size_t>(3));
    if (FAILED(factory->CreateBitmapFromMemory(width, height, GUID_WICPixelFormat32bppPBGRA, width * 4, byteCount,
                                               reinterpret_cast<BYTE*>(const_cast<std::uint32_t*>(image.pixels.data())),
                                               &source)) ||
        FAILED(frame->WriteSource(source.Get(), nullptr)) || FAILED(frame->Commit()) || FAILED(encoder->Commit()))
        return {};
    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.QuadPart > kMaxCodecBytes)
        return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stat.cbSize.QuadPart));
    ULONG read = 0;
    if (FAILED(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr)) ||
        FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read)) || read != bytes.size())
        return {};
    return bytes;
}

}  // namespace quorv
