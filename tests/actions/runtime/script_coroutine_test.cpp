// One job's coroutine driven by hand: the count hook may pause the script at any instruction, and
// a request or built-in call the script has converted is still served when the pause falls between
// the conversion and the yield that hands it over.
#include "actions/runtime/script_coroutine.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "lua/lua.h"

namespace quorv {
namespace {

using nlohmann::json;
using Coroutine = LuaRuntime::ScriptCoroutine;
using Status = LuaRuntime::ResumeStatus;

struct DrivenJob {
    Status end = Status::Failed;
    std::string message;
    // The requests' methods and the built-in calls' names, in the order the script made them.
    std::vector<std::string> calls;
    int pauses = 0;
};

// Resumes the job until it ends, answering each request and built-in call with `ok`.
DrivenJob DriveToTheEnd(Coroutine& job) {
    DrivenJob run;
    std::optional<LuaRuntime::Reply> reply;
    for (;;) {
        const Status status = LuaRuntime::ResumeJob(job, std::move(reply));
        reply.reset();
        switch (status) {
            case Status::Yielded:
                ++run.pauses;
                continue;
            case Status::Request:
                run.calls.push_back(job.request.value("method", "<none>"));
                reply = json{{"ok", true}, {"value", "stored"}};
                continue;
            case Status::NativeCall:
                run.calls.push_back(MethodOf(*job.nativeCall));
                job.nativeCall.reset();
                reply = LuaRuntime::NativeReply{true, std::string("eA=="), {}};
                continue;
            case Status::Finished:
            case Status::Failed:
                run.end = status;
                run.message = job.message;
                return run;
        }
    }
}

// With the hook at every instruction, every place between two instructions of the prelude's call
// (after the arguments are converted, before the coroutine yields them) is a pause.
TEST(ScriptCoroutineTest, APauseAnywhereInACallLeavesTheCallWhole) {
    struct Case {
        const char* script;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"assert(quorv.state.get('k') == 'stored')", {"state_get"}},
        {"quorv.state.set('k', {1, 2}) assert(quorv.state.get('k') == 'stored')", {"state_set", "state_get"}},
        {"assert(quorv.text.encode_base64('x') == 'eA==')", {"base64"}},
        {"quorv.state.set('k', quorv.text.encode_base64('x'))", {"base64", "state_set"}},
    };
    for (const Case& c : cases) {
        for (const int period : {1, 2, 3, Coroutine::kHookInstructions}) {
            Coroutine job;
            job.Begin(c.script, ActionContext{});
            ASSERT_NE(job.coroutine, nullptr) << job.message;
            lua_sethook(job.coroutine, &LuaRuntime::BudgetHook, LUA_MASKCOUNT, period);
            const DrivenJob run = DriveToTheEnd(job);
            EXPECT_EQ(run.end, Status::Finished) << c.script << " every " << period << ": " << run.message;
            EXPECT_EQ(run.calls, c.calls) << c.script << " every " << period;
            // The hook did pause the script (at every instruction with a period of one).
            if (period == 1) {
                EXPECT_GT(run.pauses, 10) << c.script;
            }
        }
    }
}

}  // namespace
}  // namespace quorv
