// Build-time tool that draws the program's two icons, run on the build machine (no dependencies).
//
//   tray_icon_painter <running.ico> <paused.ico>
//
// Both are multi-size icons (16 to 64 pixels, 32-bit with alpha): the running icon is a violet rounded
// square with a white ring and tail; the paused icon a slate rounded square with two white bars, which
// stays readable as "paused" at 16 x 16. Shapes are sampled 8 x 8 times per pixel.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Rgba {
    float r, g, b, a;
};

// Coverage of a shape in unit coordinates (0..1 across the icon).
using Shape = std::function<bool(float x, float y)>;

bool InRoundedSquare(float x, float y, float inset, float radius) {
    const float lo = inset, hi = 1.0f - inset;
    if (x < lo || x > hi || y < lo || y > hi)
        return false;
    const float cx = std::clamp(x, lo + radius, hi - radius);
    const float cy = std::clamp(y, lo + radius, hi - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// Distance from a point to the segment a-b.
float SegmentDistance(float x, float y, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    const float px = ax + t * dx - x, py = ay + t * dy - y;
    return std::sqrt(px * px + py * py);
}

struct Layer {
    Shape shape;
    Rgba color;
};

std::vector<std::uint8_t> Paint(int size, const std::vector<Layer>& layers) {
    constexpr int kSamples = 8;
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(size) * size * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, a = 0;  // premultiplied, painted in order
            for (const Layer& layer : layers) {
                int hits = 0;
                for (int sy = 0; sy < kSamples; ++sy) {
                    for (int sx = 0; sx < kSamples; ++sx) {
                        const float x = (px + (sx + 0.5f) / kSamples) / size;
                        const float y = (py + (sy + 0.5f) / kSamples) / size;
                        hits += layer.shape(x, y) ? 1 : 0;
                    }
                }
                const float cover = static_cast<float>(hits) / (kSamples * kSamples) * layer.color.a;
                r = layer.color.r * cover + r * (1 - cover);
                g = layer.color.g * cover + g * (1 - cover);
                b = layer.color.b * cover + b * (1 - cover);
                a = cover + a * (1 - cover);
            }
            // Icons store straight (not premultiplied) colour.
            const std::size_t at = (static_cast<std::size_t>(py) * size + px) * 4;
            const auto channel = [a](float premultiplied) {
                return static_cast<std::uint8_t>(
                    std::lround(a > 0 ? std::clamp(premultiplied / a, 0.0f, 1.0f) * 255 : 0));
            };
            bgra[at] = channel(b);
            bgra[at + 1] = channel(g);
            bgra[at + 2] = channel(r);
            bgra[at + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
        }
    }
    return bgra;
}

Rgba Hex(std::uint32_t rgb) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, 1.0f};
}

std::vector<Layer> RunningIcon(int size) {
    // Thicker strokes at small sizes keep the ring open and visible.
    const float stroke = size <= 20 ? 0.15f : 0.12f;
    const float ringRadius = 0.25f;
    return {
        {[](float x, float y) { return InRoundedSquare(x, y, 0.03f, 0.22f); }, Hex(0x8b5cf6)},
        {[=](float x, float y) {
             const float d = std::sqrt((x - 0.47f) * (x - 0.47f) + (y - 0.47f) * (y - 0.47f));
             return std::fabs(d - ringRadius) <= stroke / 2;
         },
         Hex(0xffffff)},
        {[=](float x, float y) { return SegmentDistance(x, y, 0.60f, 0.60f, 0.78f, 0.78f) <= stroke / 2; },
         Hex(0xffffff)},
    };
}

std::vector<Layer> PausedIcon(int size) {
    // Two bars, each about a fifth of the icon wide, with a clear gap even at 16 pixels.
    const float barWidth = size <= 20 ? 0.1875f : 0.17f;
    const float gap = size <= 20 ? 0.125f : 0.14f;
    const float left = 0.5f - gap / 2 - barWidth;
    const float right = 0.5f + gap / 2;
    const auto bar = [=](float x0) {
        return [=](float x, float y) { return x >= x0 && x <= x0 + barWidth && y >= 0.25f && y <= 0.75f; };
    };
    return {
        {[](float x, float y) { return InRoundedSquare(x, y, 0.03f, 0.22f); }, Hex(0x64748b)},
        {bar(left), Hex(0xffffff)},
        {bar(right), Hex(0xffffff)},
    };
}

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

// One icon image: BITMAPINFOHEADER (double height), bottom-up BGRA rows and the AND mask.
std::vector<std::uint8_t> IconImage(int size, const std::vector<std::uint8_t>& bgra) {
    std::vector<std::uint8_t> out;
    Put32(out, 40);
    Put32(out, size);
    Put32(out, size * 2);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    const std::uint32_t maskStride = ((size + 31) / 32) * 4;
    Put32(out, size * size * 4 + maskStride * size);
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);
    for (int y = size - 1; y >= 0; --y)
        out.insert(out.end(), bgra.begin() + y * size * 4, bgra.begin() + (y + 1) * size * 4);
    for (int y = size - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(maskStride, 0);
        for (int x = 0; x < size; ++x) {
            if (bgra[(static_cast<std::size_t>(y) * size + x) * 4 + 3] == 0)
                row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

bool WriteIcon(const std::string& path, const std::function<std::vector<Layer>(int)>& layers) {
    const int sizes[] = {16, 20, 24, 32, 40, 48, 64};
    std::vector<std::vector<std::uint8_t>> images;
    for (int size : sizes)
        images.push_back(IconImage(size, Paint(size, layers(size))));
    std::vector<std::uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(images.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        out.push_back(static_cast<std::uint8_t>(sizes[i]));
        out.push_back(static_cast<std::uint8_t>(sizes[i]));
        out.push_back(0);
        out.push_back(0);
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, static_cast<std::uint32_t>(images[i].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const auto& image : images)
        out.insert(out.end(), image.begin(), image.end());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tray_icon_painter <running.ico> <paused.ico>\n";
        return 2;
    }
    if (!WriteIcon(argv[1], RunningIcon) || !WriteIcon(argv[2], PausedIcon)) {
        std::cerr << "tray_icon_painter: cannot write the icons\n";
        return 1;
    }
    return 0;
}
