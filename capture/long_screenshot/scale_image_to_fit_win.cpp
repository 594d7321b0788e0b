// Preview scaling with GDI+ (started by the application before any feature runs): high-quality
// bicubic interpolation. The source is read as 32-bit RGB, since the fourth byte of a screen capture
// means nothing.

#include <objidl.h>
#include <windows.h>

#include <gdiplus.h>

#include <cstring>

#include "capture/long_screenshot/long_screenshot_worker.h"

namespace quorv {

std::optional<Utils::ImageBuffer> ScaleImageToFit(const Utils::ImageBuffer& image, int maxWidth, int maxHeight) {
    const std::optional<PreviewBox> size = FitImageSize(image.width, image.height, maxWidth, maxHeight);
    if (!size || image.pixels.empty() || static_cast<std::int64_t>(image.stride) < image.width * 4ll ||
        image.pixels.size() < static_cast<std::size_t>(image.height) * static_cast<std::size_t>(image.stride))
        return std::nullopt;
    Gdiplus::Bitmap source(image.width, image.height, image.stride, PixelFormat32bppRGB,
                           const_cast<BYTE*>(image.pixels.data()));
    Gdiplus::Bitmap target(size->width, size->height, PixelFormat32bppARGB);
    if (source.GetLastStatus() != Gdiplus::Ok || target.GetLastStatus() != Gdiplus::Ok)
        return std::nullopt;
    {
        Gdiplus::Graphics graphics(&target);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        Gdiplus::ImageAttributes attributes;
        attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);  // no dark fringe at the edges
        const Gdiplus::Rect destination(0, 0, size->width, size->height);
        if (graphics.DrawImage(&source, destination, 0, 0, image.width, image.height, Gdiplus::UnitPixel,
                               &attributes) != Gdiplus::Ok)
            return std::nullopt;
    }
    Gdiplus::Rect rect(0, 0, size->width, size->height);
    Gdiplus::BitmapData data{};
    if (target.LockBits(&rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok)
        return std::nullopt;
    Utils::ImageBuffer out;
    out.width = size->width;
    out.height = size->height;
    out.stride = out.width * 4;
    if (data.Stride < out.stride) {
        target.UnlockBits(&data);
        return std::nullopt;
    }
    out.pixels.resize(static_cast<std::size_t>(out.stride) * static_cast<std::size_t>(out.height));
    const auto* rows = static_cast<const std::uint8_t*>(data.Scan0);
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * out.stride,
                    rows + static_cast<std::ptrdiff_t>(y) * data.Stride, static_cast<std::size_t>(out.stride));
    target.UnlockBits(&data);
    return out;
}

}  // namespace quorv
