// libpng reports errors by longjmp. Every setjmp here sits in a function whose frame, like every
// frame between it and libpng's error call, holds no object with a destructor, and the callbacks
// that libpng calls never let an exception out: nothing is skipped when an error unwinds.

#include "capture/image/libpng_codec.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "capture/image/encode_input_check.h"

namespace quorv::LibPng {
namespace {

// Deflate never expands data more than 1032 times: a header that promises more raw bytes than
// that cannot belong to a complete file, and is refused before anything is allocated.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

[[noreturn]] void OnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// ---- writing ----

struct ByteSink {
    std::vector<std::uint8_t>* bytes;
};

bool Append(ByteSink& sink, const std::uint8_t* data, std::size_t length) noexcept {
    try {
        if (sink.bytes->size() + length > kMaxCodecBytes)
            return false;
        sink.bytes->insert(sink.bytes->end(), data, data + length);
        return true;
    } catch (...) {
        return false;
    }
}

void WriteToSink(png_structp png, png_bytep data, std::size_t length) {
    if (!Append(*static_cast<ByteSink*>(png_get_io_ptr(png)), data, length))
        png_error(png, "write");
}
void FlushSink(png_structp) {}

// Gives the bytes of row y in the layout the writer was set up for.
struct RowSource {
    const std::uint8_t* (*row)(const void* context, std::int32_t y) noexcept;
    const void* context;
};

struct WriteJob {
    std::int32_t width;
    std::int32_t height;
    bool alpha;  // RGBA from B, G, R, A rows; else RGB from B, G, R, (ignored) rows
    RowSource rows;
};

bool WriteRows(png_structp png, png_infop info, ByteSink* sink, const WriteJob* job) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_set_write_fn(png, sink, WriteToSink, FlushSink);
    png_set_IHDR(png, info, static_cast<png_uint_32>(job->width), static_cast<png_uint_32>(job->height), 8,
                 job->alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    if (!job->alpha)
        png_set_filler(png, 0, PNG_FILLER_AFTER);  // strips the fourth byte of each pixel
    for (std::int32_t y = 0; y < job->height; ++y) {
        const std::uint8_t* row = job->rows.row(job->rows.context, y);
        if (row == nullptr)
            png_error(png, "row");
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    return true;
}

std::vector<std::uint8_t> Write(const WriteJob& job) {
    std::vector<std::uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (png == nullptr)
        return bytes;
    png_infop info = png_create_info_struct(png);
    ByteSink sink{&bytes};
    const bool written = info != nullptr && WriteRows(png, info, &sink, &job);
    png_destroy_write_struct(&png, &info);
    if (!written)
        return {};
    return bytes;
}

struct PixelRows {
    const PixelImage* image;
    std::uint32_t* scratch;  // width words
};

// One row of premultiplied words with straight colours, as B, G, R, A bytes: the words themselves
// when the row is opaque.
const std::uint8_t* StraightRow(const void* context, std::int32_t y) noexcept {
    const auto* rows = static_cast<const PixelRows*>(context);
    const std::size_t width = static_cast<std::size_t>(rows->image->width);
    const std::uint32_t* in = rows->image->pixels.data() + static_cast<std::size_t>(y) * width;
    if (AllOpaque(in, width))
        return reinterpret_cast<const std::uint8_t*>(in);
    WriteStraightWords(in, width, rows->scratch);
    return reinterpret_cast<const std::uint8_t*>(rows->scratch);
}

// ---- reading ----

struct ByteSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset;
};

void ReadFromSource(png_structp png, png_bytep out, std::size_t length) {
    auto* source = static_cast<ByteSource*>(png_get_io_ptr(png));
    if (length > source->size - source->offset)
        png_error(png, "truncated");
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

struct Header {
    std::uint32_t width;
    std::uint32_t height;
    std::uint64_t rawBytes;  // filtered rows of the file before decompression, without interlacing
    int passes;
};

// Reads the header and sets libpng up to deliver 8-bit B, G, R, A rows (palette, grey, 16-bit and
// transparency-key images converted; opaque images get alpha 255).
bool ReadHeader(png_structp png, png_infop info, ByteSource* source, Header* header) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, source, ReadFromSource);
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(png, info);
    header->width = png_get_image_width(png, info);
    header->height = png_get_image_height(png, info);
    header->rawBytes = static_cast<std::uint64_t>(header->height) * (png_get_rowbytes(png, info) + 1u);
    const int colorType = png_get_color_type(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // only where no alpha channel results
    png_set_bgr(png);
    header->passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(header->width) * 4)
        png_error(png, "layout");
    return true;
}

bool ReadRows(png_structp png, const Header* header, std::uint8_t* pixels) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    const std::size_t stride = static_cast<std::size_t>(header->width) * 4;
    for (int pass = 0; pass < header->passes; ++pass) {
        for (std::uint32_t y = 0; y < header->height; ++y)
            png_read_row(png, pixels + y * stride, nullptr);
    }
    return true;
}

// Owns libpng's read structures.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : source_{data, size, 0} {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
        if (png_ != nullptr)
            info_ = png_create_info_struct(png_);
    }
    ~Reader() { png_destroy_read_struct(&png_, &info_, nullptr); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Reads the header; false for no PNG, more than maxPixels pixels, or a size that the file's
    // length cannot hold.
    bool Start(std::uint64_t maxPixels, std::uint64_t maxWidth) {
        if (info_ == nullptr || source_.data == nullptr || source_.size == 0 || source_.size > kMaxCodecBytes)
            return false;
        if (!ReadHeader(png_, info_, &source_, &header_))
            return false;
        const std::uint64_t pixels = static_cast<std::uint64_t>(header_.width) * header_.height;
        return header_.width > 0 && header_.height > 0 && header_.width <= maxWidth && pixels <= maxPixels &&
               header_.rawBytes / kMaxDeflateRatio <= source_.size;
    }
    std::int32_t Width() const { return static_cast<std::int32_t>(header_.width); }
    std::int32_t Height() const { return static_cast<std::int32_t>(header_.height); }
    // Decodes every row into width * 4 bytes per row.
    bool Read(std::uint8_t* pixels) { return ReadRows(png_, &header_, pixels); }

private:
    ByteSource source_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    Header header_{};
};

// Rows of the image with straight colours: RGB without the fourth byte, or RGBA.
std::vector<std::uint8_t> WriteStraight(const PixelImage& image, bool alpha) {
    std::vector<std::uint32_t> scratch(static_cast<std::size_t>(image.width));
    const PixelRows rows{&image, scratch.data()};
    return Write(WriteJob{image.width, image.height, alpha, RowSource{StraightRow, &rows}});
}

}  // namespace

std::vector<std::uint8_t> EncodeOpaque(const PixelImage& image) {
    if (CheckEncodeInput(image) != EncodeInputCheck::Ok)
        return {};
    return WriteStraight(image, false);
}

std::vector<std::uint8_t> EncodeWithAlpha(const PixelImage& image) {
    if (!image.IsValid() || image.pixels.size() > kMaxPixelImagePixels)
        return {};
    return WriteStraight(image, true);
}

PixelImage DecodePremultiplied(const std::uint8_t* data, std::size_t size, std::uint64_t maxPixels) {
    Reader reader(data, size);
    if (!reader.Start(maxPixels, kMaxEncodeWidth))
        return {};
    PixelImage image;
    image.width = reader.Width();
    image.height = reader.Height();
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    // Words are read as their B, G, R, A bytes.
    if (!reader.Read(reinterpret_cast<std::uint8_t*>(image.pixels.data())))
        return {};
    PremultiplyWords(image.pixels.data(), image.pixels.size());
    return image;
}

}  // namespace quorv::LibPng
