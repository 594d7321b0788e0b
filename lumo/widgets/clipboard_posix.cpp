#include <mutex>
#include <string>

#include "lumo/widgets/clipboard.h"

namespace lumo {

namespace {

// Stand-in clipboard: one process-wide text.
struct LocalClipboard {
    std::mutex mutex;
    std::string text;
};

LocalClipboard& localClipboard() {
    static LocalClipboard clipboard;
    return clipboard;
}

}  // namespace

std::string readClipboardText() {
    LocalClipboard& c = localClipboard();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.text;
}

void writeClipboardText(const std::string& text) {
    LocalClipboard& c = localClipboard();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.text = text;
}

}  // namespace lumo
