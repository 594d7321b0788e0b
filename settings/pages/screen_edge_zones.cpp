#include "settings/pages/screen_edge_zones.h"

#include <algorithm>

#include "lumo/core/canvas.h"
#include "lumo/core/event.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/widget_of.h"
#include "settings/framework/draft_access.h"
#include "settings/framework/settings_palette.h"

namespace quorv::settings {
namespace {

constexpr float kMonitorHeight = 310.0f;
// The bezel's inset of the drawn screen, the screen's corner radius and the grid pitch.
constexpr float kMonitorBezel = 10.0f;
constexpr float kMonitorScreenRadius = 9.0f;
constexpr float kMonitorGridPitch = 32.0f;

lumo::Color MonitorRgb(int r, int g, int b, float alpha = 1.0f) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, alpha};
}

// The screen rectangle of a picture width x height.
lumo::Rect MonitorScreen(float width, float height) {
    const float sw = std::max(0.0f, std::min(width - 36.0f, (height - 55.0f) * 16.0f / 9.0f));
    const float sh = sw * 9.0f / 16.0f;
    const float ox = (width - sw) / 2.0f;
    return {ox, 12.0f, ox + sw, 12.0f + sh};
}

class EdgeMonitor : public lumo::WidgetOf<EdgeMonitor, lumo::Container> {
public:
    explicit EdgeMonitor(const Page& page) : page(page) {
        setHeight(kMonitorHeight);
        setDebugName("Monitor");
    }
    ~EdgeMonitor() override = default;

    lumo::Rect ZoneRect(std::size_t index) const { return MonitorZoneRect(frame().width, frame().height, index); }

    void onEvent(lumo::Event& e) override {
        if (e.type == lumo::kEventMouseDown) {
            const auto& mouse = static_cast<const lumo::MouseEvent&>(e);
            if (mouse.button == lumo::kButtonPrimary) {
                const lumo::Point p = globalToLocal({mouse.x, mouse.y});
                for (std::size_t i = 0; i < kEdgeZoneNames.size(); ++i) {
                    if (ZoneRect(i).contains(p.x, p.y)) {
                        page.draft->texts[kEdgeZoneKey] = kEdgeZoneNames[i];
                        page.post(NativeCommand{RefreshPages{}});
                        e.handled = true;
                        return;
                    }
                }
            }
        }
        lumo::Container::onEvent(e);
    }

    void onPaint(lumo::Canvas* canvas) override {
        const float w = frame().width;
        const lumo::Rect s = MonitorScreen(w, frame().height);
        const float sw = s.width();
        const lumo::Color accent = MakePalette(page.dark).accent;

        lumo::Shadow shadow;
        shadow.dy = 12;
        shadow.blur = 24;
        shadow.color = {0, 0, 0, page.dark ? 0.30f : 0.22f};
        canvas->drawOuterShadow(s, 14, shadow);

        lumo::Paint stand;
        stand.color = MonitorRgb(32, 32, 39);
        canvas->drawRoundRect({w / 2 - 0.04f * sw, s.bottom - 1, w / 2 + 0.04f * sw, s.bottom + 23}, 4, 4, stand);
        canvas->drawRoundRect({w / 2 - 0.14f * sw, s.bottom + 20, w / 2 + 0.14f * sw, s.bottom + 27}, 4, 4, stand);

        lumo::Paint bezel;
        lumo::LinearGradient gradient;
        gradient.startX = gradient.endX = s.left;
        gradient.startY = s.top;
        gradient.endY = s.bottom;
        gradient.colors = {MonitorRgb(59, 59, 64), MonitorRgb(35, 35, 41)};
        gradient.stops = {0.0f, 1.0f};
        bezel.setLinearGradient(gradient);
        canvas->drawRoundRect(s, 14, 14, bezel);

        const lumo::Rect screen{s.left + kMonitorBezel, s.top + kMonitorBezel, s.right - kMonitorBezel, s.bottom - 12};
        lumo::Paint glass;
        glass.color = MonitorRgb(24, 25, 32);
        canvas->drawRoundRect(screen, kMonitorScreenRadius, kMonitorScreenRadius, glass);

        canvas->save();
        canvas->clipRoundRect(screen, kMonitorScreenRadius, kMonitorScreenRadius);
        lumo::Paint grid;
        grid.style = lumo::Paint::kStroke;
        grid.strokeWidth = 1;
        grid.color = {1, 1, 1, 0.025f};
        for (float x = screen.left + kMonitorGridPitch; x < screen.right; x += kMonitorGridPitch)
            canvas->drawLine(x, screen.top, x, screen.bottom, grid);
        for (float y = screen.top + kMonitorGridPitch; y < screen.bottom; y += kMonitorGridPitch)
            canvas->drawLine(screen.left, y, screen.right, y, grid);
        canvas->restore();

        const auto& selected = page.draft->texts[kEdgeZoneKey];
        for (std::size_t i = 0; i < kEdgeZoneNames.size(); ++i)
            paintMarker(canvas, i, selected == kEdgeZoneNames[i], accent);
    }

    Page page;

private:
    void paintMarker(lumo::Canvas* canvas, std::size_t i, bool selected, lumo::Color accent) const {
        const std::string& name = kEdgeZoneNames[i];
        const bool on = page.ReadSetting<bool>(EdgeZonePointer(name) + "/enabled");
        lumo::Rect r = ZoneRect(i);
        const bool corner = IsCornerZone(name);
        const bool horizontal = name == "top" || name == "bottom";
        if (!corner && horizontal) {
            r.top += 6;
            r.bottom -= 6;
        } else if (!corner) {
            r.left += 6;
            r.right -= 6;
        }
        const float radius = corner ? 9.0f : 3.0f;
        if (selected) {
            lumo::Shadow glow;
            glow.blur = 6;
            glow.color = {accent.r, accent.g, accent.b, 0.5f};
            canvas->drawOuterShadow(r, radius, glow);
        }
        lumo::Paint fill;
        fill.color = selected ? accent : on ? MonitorRgb(196, 181, 253) : MonitorRgb(113, 113, 122);
        canvas->drawRoundRect(r, radius, radius, fill);
        if (corner)
            return;
        lumo::Paint shine;
        shine.style = lumo::Paint::kStroke;
        shine.strokeWidth = 1;
        shine.color = {1, 1, 1, selected ? 0.55f : 0.2f};
        if (horizontal)
            canvas->drawLine(r.left + 2, r.top + 1, r.right - 2, r.top + 1, shine);
        else
            canvas->drawLine(r.left + 1, r.top + 2, r.left + 1, r.bottom - 2, shine);
    }
};

}  // namespace

bool IsCornerZone(const std::string& zone) {
    return zone.find('_') != std::string::npos;
}

std::string EdgeZonePointer(const std::string& zone) {
    return std::string("/screen_edge/") + (IsCornerZone(zone) ? "corners/" : "edges/") + zone;
}

bool IsEdgeZone(const std::string& text) {
    return std::find(kEdgeZoneNames.begin(), kEdgeZoneNames.end(), text) != kEdgeZoneNames.end();
}

lumo::Rect MonitorZoneRect(float width, float height, std::size_t index) {
    const lumo::Rect s = MonitorScreen(width, height);
    switch (index) {
        case 0:
            return {s.left + 38, s.top + 10, s.right - 38, s.top + 28};
        case 1:
            return {s.right - 28, s.top + 38, s.right - 10, s.bottom - 38};
        case 2:
            return {s.left + 38, s.bottom - 28, s.right - 38, s.bottom - 10};
        case 3:
            return {s.left + 10, s.top + 38, s.left + 28, s.bottom - 38};
        case 4:
            return {s.left + 10, s.top + 10, s.left + 28, s.top + 28};
        case 5:
            return {s.right - 28, s.top + 10, s.right - 10, s.top + 28};
        case 6:
            return {s.left + 10, s.bottom - 28, s.left + 28, s.bottom - 10};
        case 7:
            return {s.right - 28, s.bottom - 28, s.right - 10, s.bottom - 10};
        default:
            return {};
    }
}

std::shared_ptr<lumo::Widget> MakeMonitor(const Page& page) {
    return std::make_shared<EdgeMonitor>(page);
}

}  // namespace quorv::settings
