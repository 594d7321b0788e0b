// The native build has no save dialog: every request fails (and says so in the log).

#include "app/util/debug_log.h"
#include "capture/save_dialog/save_dialog.h"

namespace quorv {
namespace {

class NoSavePathAsker : public SavePathAsker {
public:
    SavePathChoice Ask(const std::wstring&, const std::string& category, const std::function<bool()>&) override {
        LogFormat("[SaveDialog] {}: no save dialog in the native build", category);
        return {};
    }
    void CloseOpenDialog() override {}
};

}  // namespace

std::shared_ptr<SavePathAsker> MakeSystemSavePathAsker() {
    return std::make_shared<NoSavePathAsker>();
}

}  // namespace quorv
