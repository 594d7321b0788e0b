#pragma once
// A small built-in language list installed in a test's resources in place of the archive entry for
// the lifetime of the object, and helpers for the language tests.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/config/config_manager.h"
#include "app/i18n/language_manager.h"
#include "app/resources/resource_manager.h"

namespace quorv::testing {

inline nlohmann::json SmallTable(const std::string& code, const std::string& name, const std::string& close,
                                 const std::string& excluded) {
    return {{"settings", {{"common", {{"close", close}}}}},
            {"tips", {{"exclude_success", excluded}}},
            {"metadata", {{"key", code}, {"name", name}}}};
}

// Ten tables in the built-in order; the English one alone has the "telemetry" group.
inline nlohmann::json SmallBuiltinList() {
    nlohmann::json list = nlohmann::json::array();
    list.push_back(SmallTable("zh_CN", "简体中文", "关闭", "已排除 {}"));
    list.push_back(SmallTable("en_US", "English", "Close", "Excluded {}"));
    list.back()["telemetry"] = {{"title", "Error reports"}};
    list.push_back(SmallTable("zh_TW", "繁體中文", "關閉", "已排除 {}"));
    list.push_back(SmallTable("es_ES", "Español", "Cerrar", "Excluido {}"));
    list.push_back(SmallTable("pt_BR", "Português (Brasil)", "Fechar", "Excluído {}"));
    list.push_back(SmallTable("fr_FR", "Français", "Fermer", "Exclu {}"));
    list.push_back(SmallTable("de_DE", "Deutsch", "Schließen", "Ausgeschlossen {}"));
    list.push_back(SmallTable("ja_JP", "日本語", "閉じる", "{} を除外しました"));
    list.push_back(SmallTable("ko_KR", "한국어", "닫기", "{} 제외됨"));
    list.push_back(SmallTable("ru_RU", "Русский", "Закрыть", "Исключено: {}"));
    return list;
}

class ScopedBuiltinLanguages {
public:
    ScopedBuiltinLanguages(ResourceManager& resources, const std::string& bytes) : resources_(resources) {
        resources_.SetDynamic(kBuiltinLanguageResource, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    ScopedBuiltinLanguages(ResourceManager& resources, const nlohmann::json& list)
        : ScopedBuiltinLanguages(resources, list.dump(4)) {}
    ~ScopedBuiltinLanguages() { resources_.RemoveDynamic(kBuiltinLanguageResource); }
    ScopedBuiltinLanguages(const ScopedBuiltinLanguages&) = delete;
    ScopedBuiltinLanguages& operator=(const ScopedBuiltinLanguages&) = delete;

private:
    ResourceManager& resources_;
};

// Sets general.language in a test's configuration and removes it afterwards.
class ScopedConfiguredLanguage {
public:
    ScopedConfiguredLanguage(ConfigManager& config, const nlohmann::json& value) : config_(config) {
        config_.Merge({{"general", {{"language", value}}}});
    }
    ~ScopedConfiguredLanguage() { config_.Merge({{"general", {{"language", nullptr}}}}); }
    ScopedConfiguredLanguage(const ScopedConfiguredLanguage&) = delete;
    ScopedConfiguredLanguage& operator=(const ScopedConfiguredLanguage&) = delete;

private:
    ConfigManager& config_;
};

inline std::string ActiveCode(const LanguageManager& languages) {
    return LanguageCodeOf(languages.ActiveTable());
}

}  // namespace quorv::testing
