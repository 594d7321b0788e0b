#pragma once
// Records the tips a feature shows instead of showing them (the feature tests).

#include <string>
#include <vector>

#include "app/runtime/tip_shower.h"

namespace quorv {

class RecordedTips final : public TipShower {
public:
    bool ShowTip(const std::string& text, int, const std::string&) override {
        texts.push_back(text);
        return true;
    }
    std::vector<std::string> texts;
};

}  // namespace quorv
