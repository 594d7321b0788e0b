#include <mutex>
#include <string>

#include "lumo/widgets/clipboard.h"

namespace lumo {

namespace {

// Stand-in clipboard: one text.
class LocalClipboard : public Clipboard {
public:
    std::string readText() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return text_;
    }
    void writeText(const std::string& text) override {
        std::lock_guard<std::mutex> lock(mutex_);
        text_ = text;
    }

private:
    std::mutex mutex_;
    std::string text_;
};

}  // namespace

std::unique_ptr<Clipboard> makeSystemClipboard() {
    return std::make_unique<LocalClipboard>();
}

}  // namespace lumo
