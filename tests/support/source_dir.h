#pragma once
// The folder of the source tree, for tests that read its files: QUORV_SOURCE_DIR when set, else worked out from
// where this header sits. Under Wine a Unix path is given through the Z: drive. No trailing slash.

#include <cstdlib>
#include <string>

namespace quorv::test_support {

inline std::string SourceDir() {
    std::string dir;
    if (const char* env = std::getenv("QUORV_SOURCE_DIR"); env && *env) {
        dir = env;
    } else {
        dir = __FILE__;
        const auto cut = dir.rfind("tests/support");
        dir = cut == std::string::npos ? std::string(".") : dir.substr(0, cut);
    }
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    if (dir.empty()) {
        dir = ".";
    }
#ifdef _WIN32
    if (dir[0] == '/')
        dir = "Z:" + dir;  // the Unix root as Wine maps it
#endif
    return dir;
}

}  // namespace quorv::test_support
