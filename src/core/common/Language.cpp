/*
 * Holds one process-wide interface language and turns Russian source texts into English through a
 * table built on first use. Tr reads the language, asks EnglishOf for an entry and falls back to
 * the Russian text; the variadic Tr passes that result to Substitute, so arguments go in after
 * translation. The functions that map locales and codes to a language leave the shared value
 * alone: their result takes effect only through SetInterfaceLanguage.
 */
#include "core/common/Language.h"

#include <atomic>
#include <cstdlib>
#include <unordered_map>

namespace rp {

namespace {

// Relaxed loads and stores are enough, since no other data is published through this value.
std::atomic<TLanguage> gLanguage{TLanguage::Russian};

struct TCatalogueEntry {
    std::string_view Russian;
    std::string_view English;
};

// One file of entries per core subsystem and one for rprofile-cli; a text used in several
// places has its entry once.
constexpr TCatalogueEntry kEnglish[] = {
#include "translations/core_en/cli.inc"
#include "translations/core_en/common.inc"
#include "translations/core_en/crystallography.inc"
#include "translations/core_en/dbf.inc"
#include "translations/core_en/digitizing.inc"
#include "translations/core_en/files.inc"
#include "translations/core_en/fitting.inc"
#include "translations/core_en/formats.inc"
#include "translations/core_en/instrument.inc"
#include "translations/core_en/json.inc"
#include "translations/core_en/lsq.inc"
#include "translations/core_en/model.inc"
#include "translations/core_en/peaks.inc"
#include "translations/core_en/preprocessing.inc"
#include "translations/core_en/radial.inc"
#include "translations/core_en/series.inc"
    {"", ""},  // the lists above end with a comma
};

// Built once, on the first call, and constant afterwards, so concurrent lookups need no lock. The
// map holds views of static text and copies no strings.
const std::unordered_map<std::string_view, std::string_view>& EnglishCatalogue() {
    static const auto catalogue = [] {
        std::unordered_map<std::string_view, std::string_view> map;
        map.reserve(std::size(kEnglish));
        // emplace keeps an existing key, so the first of two entries with the same Russian text
        // wins.
        for (const TCatalogueEntry& e : kEnglish)
            if (!e.Russian.empty()) map.emplace(e.Russian, e.English);
        return map;
    }();
    return catalogue;
}

bool IsEnglishLocale(std::string_view locale) {
    // substr clamps on short input, so a text under two characters fails here and locale[2] is
    // read only when it exists. "en_GB.UTF-8" passes, "eng" does not.
    if (locale.substr(0, 2) != "en") return false;
    return locale.size() == 2 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@';
}

}  // namespace

TLanguage InterfaceLanguage() {
    return gLanguage.load(std::memory_order_relaxed);
}

void SetInterfaceLanguage(TLanguage language) {
    gLanguage.store(language, std::memory_order_relaxed);
}

TLanguage LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    // An empty variable counts as unset. The first non-empty one decides alone: LC_ALL=C with
    // LANG=en_US gives Russian.
    for (const char* value : {lcAll, lcMessages, lang})
        if (value && *value)
            return IsEnglishLocale(value) ? TLanguage::English : TLanguage::Russian;
    return TLanguage::Russian;
}

TLanguage LanguageFromEnvironment() {
    return LanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

std::optional<TLanguage> LanguageFromCode(std::string_view code) {
    if (code == "ru") return TLanguage::Russian;
    if (code == "en") return TLanguage::English;
    return std::nullopt;
}

const char* LanguageCode(TLanguage language) {
    return language == TLanguage::English ? "en" : "ru";
}

std::optional<std::string_view> EnglishOf(std::string_view russian) {
    const auto& catalogue = EnglishCatalogue();
    // The match is exact, placeholders included, so a reworded Russian text needs its catalogue
    // key reworded too.
    const auto it = catalogue.find(russian);
    if (it == catalogue.end()) return std::nullopt;
    return it->second;
}

std::string Tr(std::string_view russian) {
    if (InterfaceLanguage() == TLanguage::English)
        if (const auto english = EnglishOf(russian)) return std::string(*english);
    return std::string(russian);
}

std::string Substitute(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            // One digit is read, so "%12" is the first argument followed by "2". With a single
            // argument "a", "%1 %2" becomes "a %2".
            const size_t n = static_cast<size_t>(pattern[i + 1] - '1');
            if (n < args.size()) {
                out += args[n];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace rp
