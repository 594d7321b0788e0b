#include "overlays/keyecho/key_cap_sprites.h"

#include <algorithm>
#include <cmath>

#include "lumo/platform/tvg_canvas.h"

namespace quorv {
namespace {

// Rasters larger than this many pixels a side are not kept (a cap that wide is drawn directly).
constexpr int kSpriteMaxSide = 4096;
// Pixels of at most this alpha at the raster's edges are left out.
constexpr std::uint32_t kFaintAlpha = 1;

std::uint32_t PackedColor(const lumo::Color& c) {
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// The whole pixel at or left of v and v's place within it in steps (0 ≤ steps < kPhaseSteps).
void SplitPhase(float v, float& whole, int& steps) {
    whole = std::floor(v);
    steps = static_cast<int>(std::lround((v - whole) * KeyCapSprites::kPhaseSteps));
    if (steps >= static_cast<int>(KeyCapSprites::kPhaseSteps)) {
        whole += 1.0f;
        steps = 0;
    }
}

}  // namespace

KeyCapSprites::KeyCapSprites(std::size_t maxBytes) : maxBytes_(maxBytes) {}
KeyCapSprites::~KeyCapSprites() = default;

void KeyCapSprites::Release() {
    std::vector<Sprite>().swap(sprites_);
    scratch_.reset();
    bytes_ = 0;
}

bool KeyCapSprites::Draw(lumo::Canvas& canvas, const KeyEchoStyle& style, const KeyCapFonts& fonts,
                         const std::string& text, const lumo::Rect& rect, float opacity, bool badge) {
    const auto* target = dynamic_cast<lumo::ThorvgCanvas*>(&canvas);
    if (target == nullptr || !target->hasTarget()) {
        return false;
    }
    const lumo::Matrix& m = target->matrix();
    const float scale = m[0];
    if (m[1] != 0.0f || m[4] != 0.0f || m[5] != scale || !(scale > 0.0f) || !std::isfinite(scale) ||
        !std::isfinite(m[12]) || !std::isfinite(m[13]) || !(rect.width() > 0.0f) || !(rect.height() > 0.0f)) {
        return false;
    }
    // Room for the shadow (blur and drop) on every side.
    const float margin = 2.0f * (badge ? 28.0f : 24.0f) + 12.0f;
    float originX = 0.0f, originY = 0.0f;
    // Sizes to a sixty-fourth of a pixel, so rounding noise in the layout makes no new raster.
    auto quantized = [scale](float v) { return std::round(v * scale * 64.0f) / 64.0f; };
    Look look;
    look.text = text;
    look.badge = badge;
    look.width = quantized(rect.width());
    look.height = quantized(rect.height());
    look.scale = scale;
    look.fontSize = fonts.size;
    look.ink = PackedColor(style.fontColor);
    look.fill = PackedColor(style.backgroundColor);
    SplitPhase(scale * (rect.left - margin) + m[12], originX, look.phaseX);
    SplitPhase(scale * (rect.top - margin) + m[13], originY, look.phaseY);
    const Sprite* sprite = Find(look);
    if (sprite == nullptr) {
        sprite = Render(look, style, fonts, margin, look.phaseX / kPhaseSteps, look.phaseY / kPhaseSteps);
        if (sprite == nullptr) {
            return false;
        }
    }
    if (sprite->image == nullptr || !(opacity > 0.0f)) {
        return true;
    }
    // Whole target pixels, so the renderer copies the raster without resampling it. The raster is clipped to its
    // own rectangle: the renderer's direct copy of an unclipped image under a partial frame's clip reads past
    // the image's last row.
    const float x = (originX + static_cast<float>(sprite->left) - m[12]) / scale;
    const float y = (originY + static_cast<float>(sprite->top) - m[13]) / scale;
    const float w = sprite->image->width();
    const float h = sprite->image->height();
    canvas.drawImageRect(*sprite->image, {0.0f, 0.0f, w, h}, {x, y, x + w / scale, y + h / scale}, nullptr,
                         std::min(opacity, 1.0f));
    return true;
}

const KeyCapSprites::Sprite* KeyCapSprites::Find(const Look& look) {
    for (Sprite& sprite : sprites_) {
        if (sprite.look == look) {
            sprite.lastUse = ++clock_;
            return &sprite;
        }
    }
    return nullptr;
}

const KeyCapSprites::Sprite* KeyCapSprites::Render(const Look& look, const KeyEchoStyle& style,
                                                   const KeyCapFonts& fonts, float margin, float phaseX, float phaseY) {
    const float span = 2.0f * margin * look.scale + 2.0f;
    const float fullWidth = std::ceil(look.width + span);
    const float fullHeight = std::ceil(look.height + span);
    if (!(fullWidth <= kSpriteMaxSide) || !(fullHeight <= kSpriteMaxSide)) {
        return nullptr;
    }
    const int w = static_cast<int>(fullWidth);
    const int h = static_cast<int>(fullHeight);
    if (scratch_ == nullptr) {
        scratch_ = lumo::Surface::createOffscreen(w, h);
        if (scratch_ == nullptr) {
            return nullptr;
        }
    } else {
        scratch_->resize(w, h);
    }
    if (!scratch_->beginFrame() || scratch_->canvas() == nullptr) {
        return nullptr;
    }
    lumo::Canvas& canvas = *scratch_->canvas();
    canvas.beginFrame(w, h, 1.0f);
    canvas.clear({0.0f, 0.0f, 0.0f, 0.0f});
    canvas.translate(phaseX, phaseY);
    canvas.scale(look.scale, look.scale);
    const float capWidth = look.width / look.scale;
    const float capHeight = look.height / look.scale;
    DrawKeyCap(canvas, style, fonts, look.text, {margin, margin, margin + capWidth, margin + capHeight}, 1.0f,
               look.badge);
    const bool presented = scratch_->present();
    scratch_->endFrame();
    if (!presented) {
        return nullptr;
    }
    const lumo::SurfaceSnapshot shot = scratch_->snapshot();
    if (shot.width != w || shot.height != h) {
        return nullptr;
    }
    ++rendered_;

    // Only the box of the pixels that show is kept: the shadow's faint outer border (alpha 1 of 255 at most, no
    // more than one colour level on any background) is left out with the clear pixels.
    int left = w, top = h, right = -1, bottom = -1;
    for (int row = 0; row < h; ++row) {
        const std::uint32_t* line = shot.pixels.data() + static_cast<std::size_t>(row) * w;
        for (int col = 0; col < w; ++col) {
            if ((line[col] >> 24) > kFaintAlpha) {
                left = std::min(left, col);
                right = std::max(right, col);
                top = std::min(top, row);
                bottom = row;
            }
        }
    }
    Sprite sprite;
    sprite.look = look;
    sprite.lastUse = ++clock_;
    if (right >= left) {
        const int tw = right - left + 1;
        const int th = bottom - top + 1;
        std::vector<std::uint32_t> kept(static_cast<std::size_t>(tw) * th);
        for (int row = 0; row < th; ++row) {
            const std::uint32_t* from = shot.pixels.data() + static_cast<std::size_t>(top + row) * w + left;
            std::copy(from, from + tw, kept.begin() + static_cast<std::ptrdiff_t>(row) * tw);
        }
        sprite.image = lumo::Image::fromPixels(kept, tw, th);
        if (sprite.image == nullptr || sprite.image->empty()) {
            return nullptr;
        }
        sprite.left = left;
        sprite.top = top;
        sprite.bytes = kept.size() * sizeof(std::uint32_t);
    }
    while (!sprites_.empty() && (sprites_.size() >= kMaxSprites || bytes_ + sprite.bytes > maxBytes_)) {
        const auto oldest = std::min_element(sprites_.begin(), sprites_.end(),
                                             [](const Sprite& a, const Sprite& b) { return a.lastUse < b.lastUse; });
        bytes_ -= oldest->bytes;
        sprites_.erase(oldest);
    }
    bytes_ += sprite.bytes;
    sprites_.push_back(std::move(sprite));
    return &sprites_.back();
}

}  // namespace quorv
