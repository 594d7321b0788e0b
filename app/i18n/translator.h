#pragma once
// The text lookup a window or a feature needs from the languages: the text of a key in the active
// language, else the given fallback. The languages service implements it; consumers that only show
// texts are handed this, not the service.

#include <string>

namespace quorv {

class Translator {
public:
    virtual std::string Translate(const std::string& key, const std::string& fallback) const = 0;

protected:
    ~Translator() = default;
};

}  // namespace quorv
