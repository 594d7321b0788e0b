// The composition presenter's shaders: compiled once per process, whichever threads ask first.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "lumo/platform/composition_backend_win.h"

namespace lumo {
namespace {

TEST(CompositionShaders, AreCompiledOnceAndSharedByEveryThreadThatAsks) {
    std::vector<const BlitShaderCode*> seen(6, nullptr);
    std::vector<std::thread> askers;
    for (std::size_t i = 0; i < seen.size(); ++i)
        askers.emplace_back([&seen, i] { seen[i] = &blitShaderCode(); });
    for (std::thread& asker : askers)
        asker.join();
    for (const BlitShaderCode* code : seen)
        EXPECT_EQ(code, seen.front());
    const BlitShaderCode& code = blitShaderCode();
    EXPECT_EQ(&code, seen.front());
    EXPECT_EQ(blitShaderCompilations(), 1);
    if (!code.ready)
        GTEST_SKIP() << "no shader compiler here";
    // Compiled shader containers start with their magic.
    for (const std::vector<std::uint8_t>* bytes : {&code.vertex, &code.pixel}) {
        ASSERT_GE(bytes->size(), 4u);
        EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 4), "DXBC");
    }
}

}  // namespace
}  // namespace lumo
