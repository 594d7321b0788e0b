#include "settings/pages/device_board.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lumo/core/canvas.h"
#include "lumo/core/event.h"
#include "lumo/platform/fonts.h"
#include "lumo/platform/image.h"
#include "settings/framework/settings_palette.h"

namespace quorv::settings {

namespace {

// The node of the device farthest from this computer sits this fraction of the board away from the centre.
constexpr float kBoardReach = 0.38f;
constexpr float kBoardNodeHeight = 106;
constexpr float kBoardNodeMaxWidth = 174;
constexpr float kBoardGridStep = 24;
// A dropped node shares at least this much of the side it is placed against.
constexpr float kBoardMinOverlap = 12;
constexpr const char* kBoardFont = "Segoe UI";

// The number at key, or fallback when it is missing or not a number.
double BoardNumber(const nlohmann::json& object, const char* key, double fallback) {
    if (!object.is_object())
        return fallback;
    const auto found = object.find(key);
    return found != object.end() && found->is_number() ? found->get<double>() : fallback;
}

bool BoardFlag(const nlohmann::json& object, const char* key, bool fallback) {
    if (!object.is_object())
        return fallback;
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() ? found->get<bool>() : fallback;
}

std::string BoardText(const nlohmann::json& object, const char* key, const std::string& fallback) {
    if (!object.is_object())
        return fallback;
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : fallback;
}

const nlohmann::json& BoardArray(const nlohmann::json& object, const char* key) {
    static const nlohmann::json empty = nlohmann::json::array();
    if (!object.is_object())
        return empty;
    const auto found = object.find(key);
    return found != object.end() && found->is_array() ? *found : empty;
}

// The paired peers of the snapshot, in order.
std::vector<const nlohmann::json*> PairedPeers(const nlohmann::json& snapshot) {
    std::vector<const nlohmann::json*> paired;
    for (const auto& peer : BoardArray(snapshot, "peers"))
        if (BoardFlag(peer, "paired", false))
            paired.push_back(&peer);
    return paired;
}

// The largest absolute "x" and "y" of the layout, each at least 1.
lumo::Point LayoutReach(const nlohmann::json& layout) {
    lumo::Point reach{1, 1};
    for (const auto& entry : layout) {
        reach.x = std::max(reach.x, static_cast<float>(std::fabs(BoardNumber(entry, "x", 0))));
        reach.y = std::max(reach.y, static_cast<float>(std::fabs(BoardNumber(entry, "y", 0))));
    }
    return reach;
}

// The device's displays, or one display of its screen size when it lists none.
nlohmann::json DisplaysOf(const nlohmann::json& device) {
    const nlohmann::json& listed = BoardArray(device, "displays");
    if (!listed.empty())
        return listed;
    return nlohmann::json::array({{{"x", 0},
                                   {"y", 0},
                                   {"width", BoardNumber(device, "screen_width", 1920)},
                                   {"height", BoardNumber(device, "screen_height", 1080)},
                                   {"primary", true}}});
}

lumo::Rect DisplayUnion(const nlohmann::json& displays) {
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    for (const auto& d : displays) {
        const double x = BoardNumber(d, "x", 0), y = BoardNumber(d, "y", 0);
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x + BoardNumber(d, "width", 1920));
        maxY = std::max(maxY, y + BoardNumber(d, "height", 1080));
    }
    const double w = std::max(maxX - minX, 1.0), h = std::max(maxY - minY, 1.0);
    return {static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(minX + w),
            static_cast<float>(minY + h)};
}

bool Overlaps(const lumo::Rect& a, const lumo::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// value limited to low..high, the upper limit tested first (so it wins when the ends cross).
float LimitUpperFirst(float value, float low, float high) {
    if (value > high)
        return high;
    return value < low ? low : value;
}

lumo::Rect CentredRect(float cx, float cy, float w, float h) {
    return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
}

void BoardLabel(lumo::Canvas& canvas, const std::string& text, float x, float y, float size, float maxWidth,
                float maxHeight) {
    lumo::Paint white;
    white.color = {1, 1, 1, 1};
    canvas.drawParagraph(text, x, y, lumo::Font(kBoardFont, size), white, maxWidth, maxHeight, 0, 0, 0, 1.2f);
}

}  // namespace

DeviceBoard::DeviceBoard(std::shared_ptr<Page> pageContext, nlohmann::json first)
    : page(std::move(pageContext)), snapshot(std::move(first)) {
    layout = BoardArray(snapshot, "layout_config");
    const std::string svg = page->state.at("device_wallpaper").get<std::string>();
    defaultWallpaper = lumo::Image::fromData(svg.data(), svg.size());
    const Palette palette = MakePalette(page->dark);
    setHeight(330);
    setCornerRadius(14);
    setBorder(1, page->tintColor);
    setBackgroundColor(palette.border);
    setSemanticsLabel(page->tr("settings.rerevire_dozez.layout_hint"));
    RefreshWallpapers();
}

DeviceBoard::~DeviceBoard() = default;

void DeviceBoard::ApplySnapshot(const nlohmann::json& next) {
    if (!dragId.empty())
        return;
    snapshot = next;
    layout = BoardArray(snapshot, "layout_config");
    RefreshWallpapers();
    markNeedsLayout();
    markNeedsRepaint();
}

std::vector<DeviceNode> DeviceBoard::BuildNodes() const {
    std::vector<const nlohmann::json*> devices{&snapshot};
    for (const nlohmann::json* peer : PairedPeers(snapshot))
        devices.push_back(peer);
    const lumo::Point reach = LayoutReach(layout);
    std::vector<DeviceNode> nodes;
    nodes.reserve(devices.size());
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const nlohmann::json& device = *devices[i];
        DeviceNode node;
        node.isSelf = i == 0;
        float u = 0, v = 0;
        if (node.isSelf) {
            node.name = BoardText(device, "device_name", page->tr("settings.rerevire_dozez.this_device"));
        } else {
            node.deviceId = device.at("device_id").get<std::string>();
            node.name = BoardText(device, "name", node.deviceId);
            u = 0.5f;
            for (const auto& entry : layout) {
                if (BoardText(entry, "device_id", std::string()) == node.deviceId && entry.contains("device_id")) {
                    u = static_cast<float>(BoardNumber(entry, "x", 0));
                    v = static_cast<float>(BoardNumber(entry, "y", 0));
                }
            }
        }
        node.displays = DisplaysOf(device);
        node.bounds = DisplayUnion(node.displays);
        const float aspect = node.bounds.width() / node.bounds.height();
        const float nodeW = std::min(kBoardNodeHeight * aspect, kBoardNodeMaxWidth);
        const float nodeH = nodeW / aspect;
        const float cx = (u * kBoardReach / reach.x + 0.5f) * frame().width;
        const float cy = (v * kBoardReach / reach.y + 0.5f) * frame().height;
        node.rect = CentredRect(cx, cy, nodeW, nodeH);
        node.available = BoardFlag(device, "available", true);
        nodes.push_back(std::move(node));
    }
    return nodes;
}

void DeviceBoard::RefreshWallpapers() {
    std::unordered_map<std::string, WallpaperEntry> fresh;
    auto take = [&](const std::string& id, const nlohmann::json& device) {
        std::string url = BoardText(device, "wallpaper_data_url", std::string());
        const auto old = wallpapers.find(id);
        if (old != wallpapers.end() && old->second.dataUrl == url)
            fresh[id] = old->second;
        else
            fresh[id] = DecodeWallpaper(std::move(url));
    };
    take(std::string(), snapshot);
    for (const nlohmann::json* peer : PairedPeers(snapshot))
        take(peer->at("device_id").get<std::string>(), *peer);
    wallpapers = std::move(fresh);
}

void DeviceBoard::onPaint(lumo::Canvas* canvas) {
    const float w = frame().width;
    const float h = frame().height;
    const Palette palette = MakePalette(page->dark);
    lumo::Paint grid;
    grid.style = lumo::Paint::kStroke;
    grid.color = lumo::withAlpha(page->tintColor, 0.12f);
    for (float x = 0; x < w; x += kBoardGridStep)
        canvas->drawLine(x, 0, x, h, grid);
    for (float y = 0; y < h; y += kBoardGridStep)
        canvas->drawLine(0, y, w, y, grid);

    for (const DeviceNode& node : BuildNodes()) {
        const float scale = node.rect.width() / node.bounds.width();
        const auto entry = wallpapers.find(node.deviceId);
        const std::shared_ptr<lumo::Image>& image =
            entry != wallpapers.end() && entry->second.image ? entry->second.image : defaultWallpaper;
        for (const auto& display : node.displays) {
            const float dl =
                node.rect.left + (static_cast<float>(BoardNumber(display, "x", 0)) - node.bounds.left) * scale;
            const float dt =
                node.rect.top + (static_cast<float>(BoardNumber(display, "y", 0)) - node.bounds.top) * scale;
            const lumo::Rect rect =
                lumo::Rect::fromXYWH(dl, dt, static_cast<float>(BoardNumber(display, "width", 1920)) * scale,
                                     static_cast<float>(BoardNumber(display, "height", 1080)) * scale);
            lumo::Paint frame;
            frame.color =
                node.isSelf && BoardFlag(display, "primary", false) ? palette.accent : lumo::Color::fromRgb(0x24252C);
            canvas->drawRoundRect(rect, 7, 7, frame);
            const float iw = image ? std::trunc(image->width()) : 0;
            const float ih = image ? std::trunc(image->height()) : 0;
            if (!image || image->empty() || iw <= 0 || ih <= 0 || rect.width() <= 6 || rect.height() <= 6)
                continue;
            const lumo::Rect inner{rect.left + 3, rect.top + 3, rect.right - 3, rect.bottom - 3};
            const float s = std::max(inner.width() / iw, inner.height() / ih);
            const float sw = inner.width() / s, sh = inner.height() / s;
            const lumo::Rect source = lumo::Rect::fromXYWH((iw - sw) / 2, (ih - sh) / 2, sw, sh);
            canvas->save();
            canvas->clipRoundRect(inner, 4, 4);
            canvas->drawImageRect(*image, source, inner, nullptr, node.available ? 1.0f : 0.55f);
            lumo::Paint scrim;
            scrim.setLinearGradient(
                {rect.left,
                 rect.top + 0.28f * rect.height(),
                 rect.left,
                 rect.bottom,
                 {lumo::Color::fromRgb(0x121223, 0), {18.0f / 255, 18.0f / 255, 35.0f / 255, 0.78f}},
                 {0, 1},
                 lumo::kTileClamp});
            canvas->drawRect(inner, scrim);
            canvas->restore();
        }
        const float textW = node.rect.width() - 16;
        BoardLabel(*canvas, node.name, node.rect.left + 8, node.rect.bottom - 34, 12, textW, 20);
        const std::string size = std::to_string(static_cast<long long>(node.bounds.width())) + " \xC3\x97 " +
                                 std::to_string(static_cast<long long>(node.bounds.height()));
        BoardLabel(*canvas, size, node.rect.left + 8, node.rect.bottom - 17, 9, textW, 15);
    }
}

void DeviceBoard::onEvent(lumo::Event& e) {
    const bool mouse =
        e.type == lumo::kEventMouseDown || e.type == lumo::kEventMouseMove || e.type == lumo::kEventMouseUp;
    const lumo::MouseEvent* m = mouse ? static_cast<const lumo::MouseEvent*>(&e) : nullptr;
    if (e.type == lumo::kEventMouseDown && m->button == lumo::kButtonPrimary) {
        const lumo::Point p = globalToLocal({m->x, m->y});
        for (const DeviceNode& node : BuildNodes()) {
            if (node.isSelf || !node.rect.contains(p.x, p.y))
                continue;
            dragId = node.deviceId;
            grabOffset = {p.x - (node.rect.left + node.rect.right) / 2, p.y - (node.rect.top + node.rect.bottom) / 2};
            e.handled = true;
            return;
        }
    }
    if (!dragId.empty() && (e.type == lumo::kEventCancel || e.type == lumo::kEventMouseLeave)) {
        // The release was lost (capture taken away, pointer gone): the drag ends where it stands.
        EndDrag();
    } else if (!dragId.empty() && (e.type == lumo::kEventMouseMove || e.type == lumo::kEventMouseUp)) {
        DragTo(globalToLocal({m->x, m->y}));
        if (e.type == lumo::kEventMouseUp)
            EndDrag();
        e.handled = true;
        return;
    }
    lumo::Container::onEvent(e);
}

void DeviceBoard::DragTo(lumo::Point point) {
    const std::vector<DeviceNode> nodes = BuildNodes();
    const auto dragged = std::find_if(nodes.begin(), nodes.end(),
                                      [this](const DeviceNode& n) { return !n.isSelf && n.deviceId == dragId; });
    if (dragged == nodes.end())
        return;
    const float w = frame().width, h = frame().height;
    const float dx = point.x - grabOffset.x, dy = point.y - grabOffset.y;
    const float hw = dragged->rect.width() / 2, hh = dragged->rect.height() / 2;
    bool found = false;
    lumo::Point best;
    float bestDistance = 0;
    for (auto other = nodes.begin(); other != nodes.end(); ++other) {
        if (other == dragged)
            continue;
        const lumo::Rect& s = other->rect;
        const float yc = LimitUpperFirst(dy, s.top - hh + kBoardMinOverlap, s.bottom + hh - kBoardMinOverlap);
        const float xc = LimitUpperFirst(dx, s.left - hw + kBoardMinOverlap, s.right + hw - kBoardMinOverlap);
        const lumo::Point candidates[] = {
            {s.left - hw - 0.5f, yc}, {s.right + hw + 0.5f, yc}, {xc, s.top - hh - 0.5f}, {xc, s.bottom + hh + 0.5f}};
        for (const lumo::Point& c : candidates) {
            if (c.x < 0.12f * w || c.x > 0.88f * w || c.y < 0.12f * h || c.y > 0.88f * h)
                continue;
            const lumo::Rect placed = CentredRect(c.x, c.y, hw * 2, hh * 2);
            bool free = true;
            for (auto n = nodes.begin(); n != nodes.end() && free; ++n)
                free = n == dragged || !Overlaps(placed, n->rect);
            if (!free)
                continue;
            const float distance = (c.x - dx) * (c.x - dx) + (c.y - dy) * (c.y - dy);
            if (!found || distance < bestDistance) {
                found = true;
                best = c;
                bestDistance = distance;
            }
        }
    }
    if (!found)
        return;
    const lumo::Point reach = LayoutReach(layout);
    const double x = (best.x / w - 0.5) * reach.x / kBoardReach;
    const double y = (best.y / h - 0.5) * reach.y / kBoardReach;
    nlohmann::json entry = {{"device_id", dragId}, {"x", x}, {"y", y}};
    auto same = std::find_if(layout.begin(), layout.end(),
                             [this](const nlohmann::json& e) { return BoardText(e, "device_id", {}) == dragId; });
    if (same != layout.end())
        *same = std::move(entry);
    else
        layout.push_back(std::move(entry));
    markNeedsLayout();
    markNeedsRepaint();
}

void DeviceBoard::EndDrag() {
    dragId.clear();
    page->post(NativeCommand{SetDeviceLayout{layout}});
}

}  // namespace quorv::settings
