#pragma once
// Offscreen rendering, pixel access and PNG goldens for the platform tests.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lumo/core/canvas.h"
#include "lumo/platform/surface.h"

#include <gtest/gtest.h>

namespace lumo::test {

// Draws into a fresh offscreen surface (frame at scale 1, cleared to transparent) and returns its snapshot.
SurfaceSnapshot renderOffscreen(int width, int height, const std::function<void(Canvas&)>& paint);

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;  // premultiplied bytes
};
Rgba pixelAt(const SurfaceSnapshot& snapshot, int x, int y);

// Straight-alpha RGBA PNG bytes of a snapshot, and back (re-premultiplied). Empty / false on failure.
std::vector<std::uint8_t> encodePng(const SurfaceSnapshot& snapshot);
bool decodePng(const std::vector<std::uint8_t>& bytes, SurfaceSnapshot& out);

// Premultiplied ARGB words from straight RGBA bytes.
std::uint32_t premultipliedArgb(int r, int g, int b, int a);

// A directory of this test program's own, emptied on first use.
std::string scratchDir();
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool writeFile(const std::string& path, const std::string& text);

// Largest per-channel difference between two snapshots of equal size; -1 when the sizes differ.
int maxChannelDifference(const SurfaceSnapshot& a, const SurfaceSnapshot& b);

// Compares with the committed golden PNG tests/lumo/platform/goldens/<name>.png. With QUORV_UPDATE_GOLDENS=1
// in the environment the golden is (re)written instead. On a mismatch the actual image is saved into the
// scratch directory and the message names it.
::testing::AssertionResult matchesGolden(const SurfaceSnapshot& actual, const std::string& name, int tolerance);

// A paint of one solid colour.
inline Paint solid(float r, float g, float b, float a = 1.0f) {
    Paint p;
    p.color = {r, g, b, a};
    return p;
}

}  // namespace lumo::test
