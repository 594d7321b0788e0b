// layered-present-reference.exe: the yardstick of what presenting a trail costs the window system
// (bench/overlay_load.sh stroke). It shows click-through topmost layered windows and presents the given
// number of frames at the given rate, drawing a wave from the left edge of the area to its right one, a dab
// a frame, into kept bitmaps; each frame hands the window system the damaged rectangle alone
// (UpdateLayeredWindowIndirect with a dirty rectangle), as the gesture overlay presents a frame. Nothing
// else runs: its CPU is the window system's cost of presenting. Afterwards it idles until it is closed
// (WM_CLOSE), so its CPU can be read.
//   layered-present-reference.exe X Y WIDTH HEIGHT FRAMES_PER_SECOND FRAMES [fixed|grow|split|trail]
// fixed (the default): one window of the area's size. grow: one window that starts around the wave's start
// and grows as the wave passes its edges (by a margin, as the trail's window does). split: a small pen
// window moved with the wave's end, presented every frame, over a growing window holding the rest of the
// wave, presented only when the pen window moves on.
// With PART_WIDTH and PART_HEIGHT (fixed mode only), each frame fills a rectangle of that size moving along the
// wave instead of a dab and presents it alone, and WHOLE of the frames, spread evenly, present the whole window
// (as a program's frames that repainted all of it do): the popup's frames as the program logged them.
//   layered-present-reference.exe X Y WIDTH HEIGHT FRAMES_PER_SECOND FRAMES fixed PART_WIDTH PART_HEIGHT WHOLE
// trail: the gesture trail's own drawing and pattern. The bench's stroke (300 points, 1.5 px apart to the
// right along a wave of 80 px) is drawn as the trail draws it: an anti-aliased round-capped line of the
// trail's width with an arrow head at its end and a dot at its start, in the trail's colour. Its points
// arrive spread evenly over the frames; each frame repaints and presents the end of the stroke alone (from
// three points before the first new one, with the pen's reach), and the window grows as the trail's does
// (to the stroke with the pen's reach, and a margin on each side the stroke passed) inside the area, the
// trail window's last place. The stroke starts at START_X, START_Y (screen pixels). The frames are drawn
// before the presenting starts, so the CPU measured is the window system's alone.
//   layered-present-reference.exe X Y WIDTH HEIGHT FRAMES_PER_SECOND FRAMES trail START_X START_Y
// keyecho: the key echo popup's own frames. The bench's typing (200 keys, "abc…" at 20 a second) goes through
// the popup's content and frame pipeline (the program's own drawing, on a clock of its own) in a popup of the
// area's size placed at the area's place on the monitor; each frame that drew something presents its damaged
// part alone. FRAMES of them are presented (from the start again if the typing drew fewer). The frames are drawn
// before the presenting starts, so the CPU measured is the window system's alone.
//   layered-present-reference.exe X Y WIDTH HEIGHT FRAMES_PER_SECOND FRAMES keyecho MONITOR_X MONITOR_Y
//                                 MONITOR_WIDTH MONITOR_HEIGHT
// FRAMES_PER_SECOND may have a fraction (the program's frames over the time they took).
// Logs "[Reference] presenting WxH (MODE)" when it starts (with the parts' size or the key echo frames drawn
// after the mode) and "[Reference] presented N frames" when done.

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "bench/key_echo_typing.h"
#include "lumo/platform/surface.h"
#include "overlays/gesture/trail_window_placement.h"
#include "overlays/keyecho/key_cap_sprites.h"

namespace {

// Handles the messages that came in since the last frame.
void DispatchWaiting() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
}

LRESULT CALLBACK ReferenceWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int Argument(int argc, wchar_t** argv, int index, int fallback) {
    return index < argc ? static_cast<int>(std::wcstol(argv[index], nullptr, 10)) : fallback;
}

double Fraction(int argc, wchar_t** argv, int index, double fallback) {
    return index < argc ? std::wcstod(argv[index], nullptr) : fallback;
}

constexpr int kHalf = 8;     // the dab's half size
constexpr int kReach = 14;   // how far the drawing reaches past the wave (the trail's pen reach)
constexpr int kMargin = 48;  // a growing window's room past the wave after a growth
constexpr int kPenTile = 96; // the pen window's side

// A layered window with a kept 32-bit bitmap, placed in screen pixels.
class LayeredWindow {
public:
    LayeredWindow(HINSTANCE instance, const wchar_t* className, RECT rect) : rect_(rect) {
        window_ = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST | WS_EX_TOOLWINDOW |
                                      WS_EX_NOACTIVATE,
                                  className, L"", WS_POPUP, rect.left, rect.top, Width(), Height(), nullptr, nullptr,
                                  instance, nullptr);
        memory_ = CreateCompatibleDC(nullptr);
        Allocate();
    }
    ~LayeredWindow() {
        Release();
        DeleteDC(memory_);
        if (window_ != nullptr)
            DestroyWindow(window_);
    }
    bool Ok() const { return window_ != nullptr && bits_ != nullptr; }
    const RECT& Rect() const { return rect_; }

    // A filled square of premultiplied opaque purple at a screen point, clipped to the window; the part
    // of the window it changed joins the damage.
    void Dab(int cx, int cy) { Fill({cx - kHalf, cy - kHalf, cx + kHalf, cy + kHalf}, 0xff8b5cf6u); }
    // A screen rectangle filled with a premultiplied colour, clipped to the window; the part of the window it
    // changed joins the damage.
    void Fill(const RECT& screen, std::uint32_t colour) {
        const RECT local{screen.left - rect_.left, screen.top - rect_.top, screen.right - rect_.left,
                         screen.bottom - rect_.top};
        const RECT whole{0, 0, Width(), Height()};
        RECT part{};
        if (!IntersectRect(&part, &local, &whole))
            return;
        for (int y = part.top; y < part.bottom; ++y)
            std::fill_n(bits_ + std::size_t(y) * Width() + part.left, part.right - part.left, colour);
        UnionRect(&damage_, &damage_, &part);
    }
    // Words for a screen rectangle, clipped to the window; the part of the window they cover joins the damage.
    void Paint(const RECT& screen, const std::vector<std::uint32_t>& words) {
        const int width = screen.right - screen.left;
        RECT part{};
        if (!IntersectRect(&part, &screen, &rect_))
            return;
        for (int y = part.top; y < part.bottom; ++y)
            std::copy_n(words.data() + std::size_t(y - screen.top) * width + (part.left - screen.left),
                        part.right - part.left,
                        bits_ + std::size_t(y - rect_.top) * Width() + (part.left - rect_.left));
        OffsetRect(&part, -rect_.left, -rect_.top);
        UnionRect(&damage_, &damage_, &part);
    }
    // The next present hands the window system all of the window.
    void DamageAll() { damage_ = {0, 0, Width(), Height()}; }
    // Moves and resizes the window, keeping the drawing where it was on the screen; all of it is shown
    // at the next present, in the same update as the new bounds (as the trail's presenter does).
    void Place(RECT rect) {
        if (EqualRect(&rect, &rect_))
            return;
        const RECT old = rect_;
        std::uint32_t* oldBits = bits_;
        HBITMAP oldBitmap = bitmap_;
        const int oldWidth = Width();
        bits_ = nullptr;
        bitmap_ = nullptr;
        SelectObject(memory_, previous_);
        rect_ = rect;
        Allocate();
        RECT both{};
        if (bits_ != nullptr && IntersectRect(&both, &old, &rect_)) {
            for (int y = both.top; y < both.bottom; ++y)
                std::copy_n(oldBits + std::size_t(y - old.top) * oldWidth + (both.left - old.left),
                            both.right - both.left, bits_ + std::size_t(y - rect_.top) * Width() + (both.left - rect_.left));
        }
        DeleteObject(oldBitmap);
        resized_ = true;
    }
    // Hands the window system the damage (all of it after a move); false when nothing changed.
    bool Present() {
        if (!resized_ && IsRectEmpty(&damage_))
            return false;
        GdiFlush();
        SIZE size{Width(), Height()};
        POINT source{0, 0};
        POINT place{rect_.left, rect_.top};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        UPDATELAYEREDWINDOWINFO update{};
        update.cbSize = sizeof(update);
        update.psize = &size;
        update.hdcSrc = memory_;
        update.pptSrc = &source;
        update.pblend = &blend;
        const RECT whole{0, 0, Width(), Height()};
        if (resized_) {
            update.pptDst = &place;
            update.dwFlags = ULW_ALPHA;
        } else if (EqualRect(&damage_, &whole)) {
            update.dwFlags = ULW_ALPHA | ULW_EX_NORESIZE;
        } else {
            update.dwFlags = ULW_ALPHA | ULW_EX_NORESIZE;
            update.prcDirty = &damage_;
        }
        const bool ok = UpdateLayeredWindowIndirect(window_, &update) != FALSE;
        resized_ = false;
        damage_ = {};
        return ok;
    }
    void Show() { ShowWindow(window_, SW_SHOWNOACTIVATE); }

private:
    int Width() const { return rect_.right - rect_.left; }
    int Height() const { return rect_.bottom - rect_.top; }
    void Allocate() {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = Width();
        info.bmiHeader.biHeight = -Height();
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* pixels = nullptr;
        bitmap_ = CreateDIBSection(memory_, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        bits_ = static_cast<std::uint32_t*>(pixels);
        if (bitmap_ != nullptr)
            previous_ = SelectObject(memory_, bitmap_);
        resized_ = true;
    }
    void Release() {
        if (previous_ != nullptr)
            SelectObject(memory_, previous_);
        if (bitmap_ != nullptr)
            DeleteObject(bitmap_);
        bitmap_ = nullptr;
        bits_ = nullptr;
    }

    HWND window_ = nullptr;
    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    std::uint32_t* bits_ = nullptr;
    RECT rect_{};
    RECT damage_{};
    bool resized_ = true;
};

// The growing window's next rectangle for a drawn point: unchanged while the point's reach is on it,
// else each side the reach passed moves out by the margin, inside `area`.
RECT Grow(const RECT& current, int x, int y, const RECT& area) {
    const RECT want{x - kReach, y - kReach, x + kReach, y + kReach};
    if (IsRectEmpty(&current))
        return {std::max(want.left - kMargin, area.left), std::max(want.top - kMargin, area.top),
                std::min(want.right + kMargin, area.right), std::min(want.bottom + kMargin, area.bottom)};
    RECT next = current;
    if (want.left < current.left)
        next.left = std::max(want.left - kMargin, area.left);
    if (want.top < current.top)
        next.top = std::max(want.top - kMargin, area.top);
    if (want.right > current.right)
        next.right = std::min(want.right + kMargin, area.right);
    if (want.bottom > current.bottom)
        next.bottom = std::min(want.bottom + kMargin, area.bottom);
    return next;
}

// The pen window's rectangle centred on a point, inside `area`.
RECT PenTile(int x, int y, const RECT& area) {
    const int left = std::clamp(x - kPenTile / 2, static_cast<int>(area.left), static_cast<int>(area.right) - kPenTile);
    const int top = std::clamp(y - kPenTile / 2, static_cast<int>(area.top), static_cast<int>(area.bottom) - kPenTile);
    return {left, top, left + kPenTile, top + kPenTile};
}

bool Inside(const RECT& outer, int x, int y) {
    return x - kReach >= outer.left && y - kReach >= outer.top && x + kReach <= outer.right && y + kReach <= outer.bottom;
}

// The gesture trail's drawing at its default settings (screen pixels at a scale of one).
constexpr float kTrailWidth = 4.0f;
constexpr float kArrowLength = 10.0f;     // the head's length for that width
constexpr float kStartDotRadius = 5.0f;   // the start dot's for that width
constexpr int kTrailRepaintReach = 14;    // a repainted part's reach past its points
constexpr int kTrailMargin = 48;          // the room the trail window takes past the stroke on a growth
constexpr std::uint32_t kTrailColour = 0x8b5cf6u;
constexpr int kStrokePoints = 300;

struct PointF {
    float x = 0, y = 0;
};

// The bench's stroke from its first point: 300 moves 1.5 px apart to the right along a wave, as xdotool
// sends them (whole pixels, truncated).
std::vector<PointF> StrokePoints(int x0, int y0) {
    std::vector<PointF> points;
    for (int i = 0; i <= kStrokePoints; ++i)
        points.push_back({static_cast<float>(static_cast<int>(x0 + i * 1.5)),
                          static_cast<float>(static_cast<int>(y0 + 80 * std::sin(i / 20.0)))});
    return points;
}

float SegmentDistance(PointF p, PointF a, PointF b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = dx * dx + dy * dy;
    float t = length > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The trail of `points` (at least two) drawn into `rect` (screen pixels): premultiplied words, row-major.
std::vector<std::uint32_t> DrawTrailPart(const std::vector<PointF>& points, const RECT& rect) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    std::vector<std::uint32_t> pixels(std::size_t(width) * height, 0);
    std::vector<PointF> line(points);
    // The head points along the last stretch longer than 15 px (of the last ten), and the line stops
    // short of its tip.
    PointF tip = points.back(), back = tip;
    float distance = 0;
    for (std::size_t walked = 0, i = points.size() - 1; walked < 10 && i > 0; ++walked) {
        back = points[--i];
        distance = std::hypot(tip.x - back.x, tip.y - back.y);
        if (distance > 15.0f)
            break;
    }
    const bool head = distance >= 5.0f;
    PointF corners[3];
    if (head) {
        const float angle = std::atan2(tip.y - back.y, tip.x - back.x), spread = 3.14159265f / 6.0f;
        corners[0] = tip;
        corners[1] = {tip.x - kArrowLength * std::cos(angle - spread), tip.y - kArrowLength * std::sin(angle - spread)};
        corners[2] = {tip.x - kArrowLength * std::cos(angle + spread), tip.y - kArrowLength * std::sin(angle + spread)};
        line.back() = {tip.x - 1.5f * kTrailWidth * std::cos(angle), tip.y - 1.5f * kTrailWidth * std::sin(angle)};
    }
    // Only the stretches that can reach the part.
    std::vector<std::size_t> reaching;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const float reach = kTrailWidth;
        if (std::max(line[i].x, line[i + 1].x) + reach >= rect.left && std::min(line[i].x, line[i + 1].x) - reach <= rect.right &&
            std::max(line[i].y, line[i + 1].y) + reach >= rect.top && std::min(line[i].y, line[i + 1].y) - reach <= rect.bottom)
            reaching.push_back(i);
    }
    const std::uint32_t r = (kTrailColour >> 16) & 0xff, g = (kTrailColour >> 8) & 0xff, b = kTrailColour & 0xff;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const PointF p{rect.left + x + 0.5f, rect.top + y + 0.5f};
            float cover = 0;
            for (std::size_t i : reaching)
                cover = std::max(cover, kTrailWidth / 2 + 0.5f - SegmentDistance(p, line[i], line[i + 1]));
            cover = std::max(cover, kStartDotRadius + 0.5f - std::hypot(p.x - points[0].x, p.y - points[0].y));
            if (head) {
                // Inside the head: the least distance past its three edges (negative inside).
                float outside = -1e9f;
                for (int e = 0; e < 3; ++e) {
                    const PointF a = corners[e], c = corners[(e + 1) % 3], o = corners[(e + 2) % 3];
                    float nx = c.y - a.y, ny = a.x - c.x;
                    const float n = std::hypot(nx, ny);
                    if (n <= 0)
                        continue;
                    nx /= n;
                    ny /= n;
                    if ((o.x - a.x) * nx + (o.y - a.y) * ny > 0) {
                        nx = -nx;
                        ny = -ny;
                    }
                    outside = std::max(outside, (p.x - a.x) * nx + (p.y - a.y) * ny);
                }
                cover = std::max(cover, 0.5f - outside);
            }
            cover = std::clamp(cover, 0.0f, 1.0f);
            if (cover <= 0)
                continue;
            const std::uint32_t a = static_cast<std::uint32_t>(std::lround(cover * 255));
            pixels[std::size_t(y) * width + x] =
                (a << 24) | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
        }
    }
    return pixels;
}

// The trail window for the stroke's points up to `end` (each a 1 x 1 rectangle), placed by the trail's own
// rule from where it is now, inside `area`.
RECT PlaceTrail(const RECT& current, const std::vector<PointF>& points, std::size_t end, const RECT& area) {
    quorv::GestureRectI bounds{int(points[0].x), int(points[0].y), int(points[0].x) + 1, int(points[0].y) + 1};
    for (std::size_t i = 1; i < end; ++i) {
        bounds.left = std::min(bounds.left, int(points[i].x));
        bounds.top = std::min(bounds.top, int(points[i].y));
        bounds.right = std::max(bounds.right, int(points[i].x) + 1);
        bounds.bottom = std::max(bounds.bottom, int(points[i].y) + 1);
    }
    quorv::TrailWindowMetrics metrics;
    metrics.penWidth = kTrailWidth;
    metrics.margin = kTrailMargin;
    const quorv::GestureRectI placed = quorv::PlaceTrailWindow(
        IsRectEmpty(&current) ? quorv::GestureRectI{} : quorv::GestureRectI{current.left, current.top, current.right, current.bottom},
        bounds, metrics, {area.left, area.top, area.right, area.bottom});
    return {placed.left, placed.top, placed.right, placed.bottom};
}

// One frame of the trail: the points it shows and the part it repaints with its words.
struct TrailFrame {
    std::size_t end = 0;
    RECT part{};
    std::vector<std::uint32_t> pixels;
};

// The trail's frames: the stroke's points spread evenly over them, each repainting from three points
// before its first new one.
std::vector<TrailFrame> DrawTrailFrames(const std::vector<PointF>& points, int frames) {
    std::vector<TrailFrame> drawn;
    std::size_t shown = 1;
    for (int frame = 1; frame <= frames; ++frame) {
        TrailFrame next;
        next.end = 1 + static_cast<std::size_t>(std::llround(double(points.size() - 1) * frame / frames));
        if (next.end < 2 || next.end == shown) {
            drawn.push_back(std::move(next));
            continue;
        }
        const std::size_t from = shown > 4 ? shown - 4 : 0;
        RECT part{LONG(points[from].x), LONG(points[from].y), LONG(points[from].x), LONG(points[from].y)};
        for (std::size_t i = from; i < next.end; ++i) {
            part.left = std::min(part.left, LONG(points[i].x));
            part.top = std::min(part.top, LONG(points[i].y));
            part.right = std::max(part.right, LONG(points[i].x));
            part.bottom = std::max(part.bottom, LONG(points[i].y));
        }
        InflateRect(&part, kTrailRepaintReach, kTrailRepaintReach);
        next.part = part;
        next.pixels = DrawTrailPart({points.begin(), points.begin() + std::ptrdiff_t(next.end)}, part);
        shown = next.end;
        drawn.push_back(std::move(next));
    }
    return drawn;
}

// One frame of the key echo popup: the part it repainted (screen pixels) and that part's words.
struct EchoFrame {
    RECT part{};
    std::vector<std::uint32_t> pixels;
};

// The key echo popup's frames for the bench's typing, in a popup at `popup` on the monitor `monitor`.
std::vector<EchoFrame> DrawKeyEchoFrames(const RECT& popup, const RECT& monitor) {
    quorv::bench::KeyEchoTyping typing;
    typing.width = popup.right - popup.left;
    typing.height = popup.bottom - popup.top;
    typing.frameWidth = static_cast<float>(monitor.right - monitor.left);
    typing.frameHeight = static_cast<float>(monitor.bottom - monitor.top);
    typing.left = static_cast<float>(popup.left - monitor.left);
    typing.top = static_cast<float>(popup.top - monitor.top);
    std::vector<EchoFrame> drawn;
    std::unique_ptr<lumo::Surface> target = lumo::Surface::createOffscreen(typing.width, typing.height);
    if (!target)
        return drawn;
    quorv::bench::TypeThroughKeyEcho(
        typing, *target, std::make_shared<quorv::KeyCapSprites>(), [&](const lumo::FrameOutcome& frame) {
            const lumo::SurfaceSnapshot shot = target->snapshot();
            const RECT whole{0, 0, shot.width, shot.height};
            const RECT damaged{LONG(std::floor(frame.damage.left)), LONG(std::floor(frame.damage.top)),
                               LONG(std::ceil(frame.damage.right)), LONG(std::ceil(frame.damage.bottom))};
            RECT part{};
            if (shot.empty() || !IntersectRect(&part, &damaged, &whole))
                return;
            EchoFrame next;
            const int w = part.right - part.left;
            next.pixels.reserve(std::size_t(w) * std::size_t(part.bottom - part.top));
            for (int y = part.top; y < part.bottom; ++y) {
                const std::uint32_t* row = shot.pixels.data() + std::size_t(y) * std::size_t(shot.width);
                next.pixels.insert(next.pixels.end(), row + part.left, row + part.right);
            }
            OffsetRect(&part, popup.left, popup.top);
            next.part = part;
            drawn.push_back(std::move(next));
        });
    return drawn;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    const int argc = __argc;
    wchar_t** argv = __wargv;
    if (argv == nullptr)
        return 1;
    const int left = Argument(argc, argv, 1, 100);
    const int top = Argument(argc, argv, 2, 100);
    const int width = Argument(argc, argv, 3, 640);
    const int height = Argument(argc, argv, 4, 360);
    const double rate = Fraction(argc, argv, 5, 60);
    const int frames = Argument(argc, argv, 6, 180);
    const std::wstring mode = argc > 7 ? argv[7] : L"fixed";
    const int partWidth = Argument(argc, argv, 8, 0);
    const int partHeight = Argument(argc, argv, 9, 0);
    const int wholeFrames = mode == L"keyecho" ? 0 : Argument(argc, argv, 10, 0);
    const bool parts = partWidth > 0 && partHeight > 0 && mode != L"trail" && mode != L"keyecho";
    // The trail mode's stroke start takes the part size's place on the command line.
    const int strokeX = Argument(argc, argv, 8, left);
    const int strokeY = Argument(argc, argv, 9, top + height / 2);
    if (width <= 2 * kHalf || height <= 4 * kHalf || !(rate > 0) || frames <= 0 ||
        (mode != L"fixed" && mode != L"grow" && mode != L"split" && mode != L"trail" && mode != L"keyecho"))
        return 1;
    if ((parts || wholeFrames > 0) && (mode != L"fixed" || wholeFrames < 0 || wholeFrames > frames))
        return 1;
    if (mode == L"split" && (width < kPenTile || height < kPenTile))
        return 1;

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &ReferenceWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"Quorv_LayeredPresentReference";
    if (RegisterClassExW(&windowClass) == 0)
        return 1;
    const RECT area{left, top, left + width, top + height};
    // The wave's point at a frame (0: its start), in screen pixels.
    auto wave = [&](int frame, int& x, int& y) {
        const double t = static_cast<double>(frame) / frames;
        x = left + kHalf + static_cast<int>(t * (width - 2 * kHalf));
        y = top + height / 2 + static_cast<int>((height / 2 - 2 * kHalf) * std::sin(t * 6.2831853 * 2));
    };
    int x = 0, y = 0;
    wave(0, x, y);
    // The trail mode's stroke and its frames.
    std::vector<PointF> stroke;
    std::vector<TrailFrame> trailFrames;
    if (mode == L"trail") {
        stroke = StrokePoints(strokeX, strokeY);
        trailFrames = DrawTrailFrames(stroke, frames);
    }
    // The key echo mode's frames; the monitor takes the part size's place on the command line.
    std::vector<EchoFrame> echoFrames;
    // What the mode presents, for the presenting line.
    std::wstring details;
    if (parts)
        details = L": parts of " + std::to_wstring(partWidth) + L"x" + std::to_wstring(partHeight) + L", " +
                  std::to_wstring(wholeFrames) + L" whole";
    if (mode == L"keyecho") {
        const int monitorLeft = Argument(argc, argv, 8, 0);
        const int monitorTop = Argument(argc, argv, 9, 0);
        const RECT monitor{monitorLeft, monitorTop, monitorLeft + Argument(argc, argv, 10, width),
                           monitorTop + Argument(argc, argv, 11, height)};
        echoFrames = DrawKeyEchoFrames(area, monitor);
        if (echoFrames.empty())
            return 1;
        long long pixels = 0;
        for (const EchoFrame& frame : echoFrames)
            pixels += (frame.part.right - frame.part.left) * (frame.part.bottom - frame.part.top);
        details = L": " + std::to_wstring(echoFrames.size()) + L" frames drawn, parts of " +
                      std::to_wstring(pixels / static_cast<long long>(echoFrames.size())) + L" pixels on average";
    }
    // The trail's window (the area's, or growing), and the pen's in split mode.
    LayeredWindow trail(instance, windowClass.lpszClassName,
                        mode == L"fixed" || mode == L"keyecho" ? area
                        : mode == L"trail" ? PlaceTrail({}, stroke, 1, area)
                                           : Grow({}, x, y, area));
    LayeredWindow* pen = nullptr;
    if (mode == L"split")
        pen = new LayeredWindow(instance, windowClass.lpszClassName, PenTile(x, y, area));
    if (!trail.Ok() || (pen != nullptr && !pen->Ok()))
        return 1;
    trail.Present();  // the first frame: all of it, transparent
    trail.Show();
    if (pen != nullptr) {
        pen->Present();
        pen->Show();
    }
    OutputDebugStringW((L"[Reference] presenting " + std::to_wstring(width) + L"x" + std::to_wstring(height) + L" (" +
                        mode + details + L")\n")
                           .c_str());

    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, 0x00000002 /* high resolution */, TIMER_ALL_ACCESS);
    if (timer == nullptr)
        timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    // Each frame is due at its own time after the start (a late frame does not put the later ones off).
    const double period = 10000000.0 / rate;  // 100 ns units
    FILETIME started{};
    GetSystemTimePreciseAsFileTime(&started);
    const LONGLONG start = (static_cast<LONGLONG>(started.dwHighDateTime) << 32) | started.dwLowDateTime;
    int presented = 0;
    for (int frame = 1; frame <= frames; ++frame) {
        LARGE_INTEGER due;
        due.QuadPart = start + static_cast<LONGLONG>(period * frame);
        if (timer != nullptr && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE))
            WaitForSingleObject(timer, INFINITE);
        wave(frame, x, y);
        if (mode == L"trail") {
            const TrailFrame& next = trailFrames[std::size_t(frame - 1)];
            if (next.end >= 2) {
                trail.Place(PlaceTrail(trail.Rect(), stroke, next.end, area));
                trail.Paint(next.part, next.pixels);
            }
            if (trail.Present())
                ++presented;
            DispatchWaiting();
            continue;
        }
        if (mode == L"keyecho") {
            const EchoFrame& next = echoFrames[std::size_t(frame - 1) % echoFrames.size()];
            trail.Paint(next.part, next.pixels);
            if (trail.Present())
                ++presented;
            DispatchWaiting();
            continue;
        }
        if (mode != L"fixed")
            trail.Place(Grow(trail.Rect(), x, y, area));
        if (pen != nullptr && !Inside(pen->Rect(), x, y)) {
            // The pen moves on: its trail is handed to the rest's window, which presents it alone.
            pen->Place(PenTile(x, y, area));
            trail.Present();
        }
        bool shown = false;
        if (pen != nullptr) {
            pen->Dab(x, y);
            trail.Dab(x, y);  // kept for the next hand-over, not presented now
            shown = pen->Present();
        } else if (parts) {
            // A part of the program's size along the wave, inside the window, in a colour of its own each
            // frame so that its pixels change; the whole frames spread evenly among the others.
            const int w = std::min(partWidth, width);
            const int h = std::min(partHeight, height);
            const int partLeft = std::clamp(x - w / 2, left, left + width - w);
            const int partTop = std::clamp(y - h / 2, top, top + height - h);
            trail.Fill({partLeft, partTop, partLeft + w, partTop + h}, frame % 2 ? 0xff8b5cf6u : 0xc0402080u);
            if (static_cast<long long>(frame) * wholeFrames / frames != static_cast<long long>(frame - 1) * wholeFrames / frames)
                trail.DamageAll();
            shown = trail.Present();
        } else {
            trail.Dab(x, y);
            shown = trail.Present();
        }
        if (shown)
            ++presented;
        DispatchWaiting();
    }
    OutputDebugStringW((L"[Reference] presented " + std::to_wstring(presented) + L" frames\n").c_str());
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    delete pen;
    if (timer != nullptr)
        CloseHandle(timer);
    return 0;
}
