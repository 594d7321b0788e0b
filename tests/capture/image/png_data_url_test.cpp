#include "capture/image/png_data_url.h"

#include <gtest/gtest.h>

#include "capture/image/image_codecs.h"

namespace quorv {
namespace {

std::vector<std::uint8_t> SmallPng() {
    const PixelImage image{2, 1, {0xFF1E140Au, 0xFF3C3228u}};
    return Utils::EncodePng(image, NoErrorReports());
}

TEST(PngDataUrl, RoundTrip) {
    const std::vector<std::uint8_t> png = SmallPng();
    ASSERT_FALSE(png.empty());
    const std::string url = MakePngDataUrl(png);
    EXPECT_EQ(kPngDataUrlPrefix.size(), 22u);
    EXPECT_TRUE(url.starts_with("data:image/png;base64,iVBORw0KGgo"));
    EXPECT_EQ(url.find_first_of(" \r\n"), std::string::npos);
    EXPECT_TRUE(IsPngDataUrl(url));
    EXPECT_EQ(ReadPngDataUrl(url), png);
}

TEST(PngDataUrl, RefusesOtherTexts) {
    const std::string payload = MakePngDataUrl(SmallPng()).substr(kPngDataUrlPrefix.size());
    for (const std::string& text :
         {"data:image/PNG;base64," + payload, "Data:image/png;base64," + payload, "data:image/jpeg;base64," + payload,
          "data:image/png;base64" + payload, " data:image/png;base64," + payload, std::string("data:image/png;base64,"),
          std::string("data:image/png;base64,SGVsbG8gd29ybGQ="), std::string()}) {
        EXPECT_FALSE(ReadPngDataUrl(text)) << text.substr(0, 40);
    }
    EXPECT_FALSE(IsPngDataUrl("data:image/PNG;base64," + payload));
}

TEST(PngDataUrl, Signature) {
    const std::vector<std::uint8_t> png = SmallPng();
    EXPECT_TRUE(HasPngSignature(png.data(), png.size()));
    EXPECT_FALSE(HasPngSignature(png.data(), 7));
    EXPECT_FALSE(HasPngSignature(nullptr, 8));
    const std::uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
    EXPECT_FALSE(HasPngSignature(gif, sizeof(gif)));
}

}  // namespace
}  // namespace quorv
