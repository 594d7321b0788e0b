#pragma once

namespace lumo {

// Red, green, blue and alpha, nominally 0..1; values outside are clamped wherever a colour becomes bytes.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    // 0xRRGGBB with each channel divided by 255; the alpha is truncated to a 1/255 step.
    static Color fromRgb(int rgb, float alpha = 1.0f) {
        return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                static_cast<float>(rgb & 0xFF) / 255.0f,
                static_cast<float>(static_cast<int>(alpha * 255.0f) & 0xFF) / 255.0f};
    }

    friend bool operator==(const Color&, const Color&) = default;
};

// The colour with its alpha replaced.
inline Color withAlpha(Color c, float alpha) {
    c.a = alpha;
    return c;
}

// a + (b - a) * t on each of the four channels.
inline Color lerpColor(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace lumo
