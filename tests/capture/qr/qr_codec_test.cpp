// QR encoding and decoding, each checked against an independent peer: our modules are read back by
// zbarimg, and codes drawn by qrencode are read by DecodeQrCode. The peers are command-line tools of
// the native build machine; without them those cases are skipped.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "capture/image/image_codecs.h"
#include "capture/qr/qr_codec.h"

namespace quorv {
namespace {

// The modules, `scale` pixels each, with a quiet zone of four modules, black on white (opaque).
PixelImage Render(const qrcodegen::QrCode& code, int scale) {
    const int size = (code.getSize() + 8) * scale;
    PixelImage image;
    image.width = size;
    image.height = size;
    image.pixels.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0xFFFFFFFFu);
    for (int y = 0; y < code.getSize(); ++y) {
        for (int x = 0; x < code.getSize(); ++x) {
            if (!code.getModule(x, y))
                continue;
            for (int dy = 0; dy < scale; ++dy) {
                std::uint32_t* row = image.pixels.data() + static_cast<std::size_t>((y + 4) * scale + dy) * size;
                for (int dx = 0; dx < scale; ++dx)
                    row[(x + 4) * scale + dx] = 0xFF000000u;
            }
        }
    }
    return image;
}

#ifndef _WIN32
bool HasTool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string RunAndRead(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

class QrPeers : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("quorv_qr_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // What zbarimg reads in our rendering of the text's modules (raw bytes, no trailing newline).
    std::string ReadWithZbar(const std::string& text) {
        const std::vector<std::uint8_t> png = EncodePixelImagePng(Render(EncodeQrModules(text), 4));
        const std::filesystem::path path = Write("ours.png", std::string(png.begin(), png.end()));
        std::string out = RunAndRead("zbarimg --quiet --raw -Sbinary '" + path.string() + "' 2>/dev/null");
        return out;
    }
    // qrencode's image of the input file's bytes, decoded.
    PixelImage Qrencode(const std::string& input, const std::string& options) {
        const std::filesystem::path in = Write("in.bin", input);
        const std::filesystem::path out = folder_ / "qrencode.png";
        std::system(("qrencode " + options + " -s 5 -m 4 -o '" + out.string() + "' < '" + in.string() + "'").c_str());
        std::ifstream file(out, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        return DecodePixelImage(bytes.data(), bytes.size());
    }

    std::filesystem::path folder_;
};

TEST_F(QrPeers, OurModulesAreReadByZbar) {
    if (!HasTool("zbarimg"))
        GTEST_SKIP() << "zbarimg is not installed";
    std::string longest;
    for (int i = 0; longest.size() < kQrTextLimit; ++i)
        longest += static_cast<char>('a' + i % 26);
    const std::string texts[] = {"https://127.0.0.1/q?x=1", "Grüße, 中文字, 한글 ✓", longest, "x"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        std::string read = ReadWithZbar(text);
        if (!read.empty() && read.back() == '\n' && text.back() != '\n')
            read.pop_back();
        EXPECT_EQ(read, text);
    }
}

TEST_F(QrPeers, QrencodeImagesAreDecoded) {
    if (!HasTool("qrencode"))
        GTEST_SKIP() << "qrencode is not installed";
    const std::string text = "Quorv QR 123 äöü";
    const PixelImage plain = Qrencode(text, "-8");
    ASSERT_GT(plain.width, 0);
    EXPECT_EQ(DecodeQrCode(plain), text);

    PixelImage inverted = plain;  // light code on a dark ground: the second pass
    for (std::uint32_t& word : inverted.pixels)
        word ^= 0x00FFFFFFu;
    EXPECT_EQ(DecodeQrCode(inverted), text);

    PixelImage mirrored = plain;  // read after the flip
    for (std::int32_t y = 0; y < plain.height; ++y) {
        for (std::int32_t x = 0; x < plain.width; ++x)
            mirrored.pixels[static_cast<std::size_t>(y) * plain.width + x] = plain.At(plain.width - 1 - x, y);
    }
    EXPECT_EQ(DecodeQrCode(mirrored), text);

    // Kanji mode: qrencode takes Shift-JIS input; the payload comes back as UTF-8.
    const std::string kanjiShiftJis = "\x8a\xbf\x8e\x9a\x82\xa9\x82\xc8";  // 漢字かな
    EXPECT_EQ(DecodeQrCode(Qrencode(kanjiShiftJis, "-k")), "漢字かな");
}
#endif

TEST(QrCodec, OurModulesDecodeWithOurDecoder) {
    for (const std::string& text : {std::string("hello"), std::string("中文 and ASCII"), std::string(300, 'Z')}) {
        const qrcodegen::QrCode code = EncodeQrModules(text);
        EXPECT_EQ(code.getErrorCorrectionLevel(), qrcodegen::QrCode::Ecc::MEDIUM);
        PixelImage image = Render(code, 3);
        EXPECT_EQ(DecodeQrCode(image), text);
        // Faint, premultiplied: the colours are read with straight alpha, black on white again.
        for (std::uint32_t& word : image.pixels)
            word = word == 0xFFFFFFFFu ? 0x10101010u : 0x10000000u;
        EXPECT_EQ(DecodeQrCode(image), text) << "a faint rendering";
    }
}

TEST(QrCodec, LongestTextFitsAndLongerTextIsCutAtACharacter) {
    EXPECT_NO_THROW(EncodeQrModules(std::string(kQrTextLimit, '\xff')));
    std::string text(510, 'a');
    for (int i = 0; i < 30; ++i)
        text += "中";  // three bytes each: byte 512 falls inside one
    ASSERT_EQ(text.size(), 600u);
    const std::string cut = CutQrText(text);
    EXPECT_EQ(cut.size(), 510u);
    EXPECT_EQ(CutQrText(std::string(510, 'a') + "é" + std::string(88, 'b')).size(), 512u);  // ends on a boundary
    EXPECT_EQ(CutQrText(std::string(600, 'c')).size(), 512u);
    EXPECT_EQ(CutQrText("short"), "short");
    EXPECT_EQ(CutQrText(""), "");
}

TEST(QrCodec, InvalidOrEmptyImagesGiveNothing) {
    const PixelImage image = Render(EncodeQrModules("abc"), 3);
    PixelImage narrow = image;
    narrow.width -= 1;  // its words no longer fill its rows
    EXPECT_EQ(DecodeQrCode(narrow), "");
    PixelImage shortPixels = image;
    shortPixels.pixels.resize(shortPixels.pixels.size() - 1);
    EXPECT_EQ(DecodeQrCode(shortPixels), "");
    EXPECT_EQ(DecodeQrCode(PixelImage{}), "");
    PixelImage blank = image;
    std::fill(blank.pixels.begin(), blank.pixels.end(), 0xFFFFFFFFu);
    EXPECT_EQ(DecodeQrCode(blank), "");
}

TEST(QrCodec, ShiftJisConversion) {
    EXPECT_EQ(ShiftJisToUtf8("\x93\xfa\x96\x7b"), "日本");
    EXPECT_EQ(ShiftJisToUtf8("abc"), "abc");
    EXPECT_EQ(ShiftJisToUtf8(""), "");
}

}  // namespace
}  // namespace quorv
