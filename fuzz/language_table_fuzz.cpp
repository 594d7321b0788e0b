// Fuzzes the language tables. The bytes are read as a list or one table and looked up with keys
// taken from the input; when the first byte is odd they also become the data folder's language
// file, which is loaded (kept aside when it cannot be used), completed from the built-in list and
// looked up (a slow path: it writes the file).

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/i18n/language_manager.h"
#include "app/resources/resource_manager.h"
#include "app/util/json_file.h"
#include "fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using fuzz_support::Check;

std::string GermanLocale() {
    return "de-DE";
}

// The program's resources, unpacked once.
const quorv::ResourceManager& Resources() {
    static quorv::ResourceManager resources;
    resources.Load();  // only the first call unpacks
    return resources;
}

const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / ("quorv-language-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::SilenceLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string key(text.substr(0, std::min<std::size_t>(text.find('\n'), 64)));
    if (size > 0 && (data[0] & 1) != 0) {
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(Folder(), ignored))
            fs::remove(entry.path(), ignored);
        {
            std::ofstream out(Folder() / quorv::kLanguageFileName, std::ios::binary | std::ios::trunc);
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
        }
        quorv::LanguageManager languages(Resources());
        languages.SetLocaleReader(&GermanLocale);
        languages.Load(Folder());
        const json list = languages.LanguageList();
        Check(list.is_array() && !list.empty());
        (void)languages.Translate(key, "fallback");
        (void)languages.Translate("settings.common.close", "fallback");
    }

    const json table = quorv::ParseJsonText(text);
    if (!table.is_discarded()) {
        std::string found;
        if (quorv::LookupTranslation(table, key, found))
            Check(table.is_object());
        (void)quorv::LanguageCodeOf(table);
        if (table.is_array())
            (void)quorv::FindLanguageTableIn(table, key);
    }
    (void)quorv::FillTextPlaceholder(key, "value");
    return 0;
}
