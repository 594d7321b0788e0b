#pragma once
// Runs a parameterised test once with the system's ICU (skipped where there is none) and once with the
// one-grapheme-per-code-point fallback.

#include <gtest/gtest.h>

#include <string>

#include "lumo/widgets/graphemes.h"

namespace lumo::test {

class GraphemeModes : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (withIcu() && !icuBreakApi().available())
            GTEST_SKIP() << "no ICU on this system";
    }
    bool withIcu() const { return GetParam(); }
    // The rules the code under test is given.
    GraphemeRules rules() const { return withIcu() ? GraphemeRules::System : GraphemeRules::CodePoints; }
};

inline std::string graphemeModeName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Icu" : "Fallback";
}

}  // namespace lumo::test
