#include "app/runtime/lua_runner.h"

#include "app/runtime/seam.h"

namespace quorv {
namespace {

class NotBuiltLuaRunner final : public LuaRunner {
public:
    void Start() override { LogSeamNotInstalled("Lua runner start"); }
    void Stop() override { LogSeamNotInstalled("Lua runner stop"); }
    void RunAction(const std::string&, const ActionTarget&) override { LogSeamNotInstalled("Lua runner action"); }
};

}  // namespace

std::unique_ptr<LuaRunner> MakeStandInLuaRunner(std::string) {
    return std::make_unique<NotBuiltLuaRunner>();
}

}  // namespace quorv
