#include "app/runtime/lua_runner.h"

#include "app/runtime/stand_in_services.h"

namespace quorv {
namespace {

class NotBuiltLuaRunner final : public LuaRunner {
public:
    void Start() override { LogNotInstalled("Lua runner start"); }
    void Stop() override { LogNotInstalled("Lua runner stop"); }
    void RunAction(const std::string&, const ActionTarget&) override { LogNotInstalled("Lua runner action"); }
};

}  // namespace

std::unique_ptr<LuaRunner> MakeStandInLuaRunner(std::string) {
    return std::make_unique<NotBuiltLuaRunner>();
}

}  // namespace quorv
