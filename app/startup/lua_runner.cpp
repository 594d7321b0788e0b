#include "app/startup/lua_runner.h"

#include "app/startup/seam.h"

namespace quorv {
namespace {

class NotBuiltLuaRunner final : public LuaRunner {
public:
    void Start() override { LogSeamNotBuilt("Lua runner start"); }
    void Stop() override { LogSeamNotBuilt("Lua runner stop"); }
    void RunAction(const std::string&, const std::any&) override { LogSeamNotBuilt("Lua runner action"); }
};

}  // namespace

std::unique_ptr<LuaRunner> MakeNotBuiltLuaRunner(std::string) {
    return std::make_unique<NotBuiltLuaRunner>();
}

}  // namespace quorv
