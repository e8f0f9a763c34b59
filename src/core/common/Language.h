#pragma once
// The interface language and the catalogue of the core's messages. Texts are written in
// Russian, the source text and the default; the catalogue (translations/core_en/*.inc) gives
// each its English, looked up by the Russian text itself, so the windows and rprofile-cli show
// the core's messages in the same language.
//
//     rp::SetInterfaceLanguage(rp::LanguageFromEnvironment());   // once, at the start
//     throw rp::Error(rp::Tr("Файл таблицы %1 не найден", Quoted(name)));
//     std::string caption = rp::Tr(entry.Caption);   // a Russian text kept in a table
//
// The variable parts of a text are %1 … %9, replaced in one pass (a replacement that holds
// "%2" stays as it is). A text without an entry, and every text under Russian, is returned
// unchanged.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace rp {

enum class TLanguage { Russian, English };

// The language of the process's texts (Russian until set). The programs set it once before
// any work starts.
TLanguage InterfaceLanguage();
void SetInterfaceLanguage(TLanguage language);

// The language a POSIX locale asks for: the first set of LC_ALL, LC_MESSAGES and LANG
// decides; English for "en" and "en_*", Russian for everything else (C, POSIX, C.UTF-8,
// ru_RU.UTF-8, unset, other languages).
TLanguage LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);
// The same for this process's environment.
TLanguage LanguageFromEnvironment();

// "ru" and "en" (a setting's value); nothing for any other text.
std::optional<TLanguage> LanguageFromCode(std::string_view code);
const char* LanguageCode(TLanguage language);

// The English of a Russian text in the catalogue, nothing when it has none.
std::optional<std::string_view> EnglishOf(std::string_view russian);

// `russian` in the interface language.
std::string Tr(std::string_view russian);

// `pattern` with %1 … %9 replaced by `args` (a number beyond the arguments stays as written).
std::string Substitute(std::string_view pattern, const std::vector<std::string>& args);

namespace detail {
inline std::string TextOf(std::string_view s) {
    return std::string(s);
}
inline std::string TextOf(const std::string& s) {
    return s;
}
inline std::string TextOf(const char* s) {
    return s ? std::string(s) : std::string();
}
inline std::string TextOf(char c) {
    return std::string(1, c);
}
// Integers only: a real number is formatted by the caller (core/common/Format.h), with the
// decimals and separator it needs.
template <class T>
inline constexpr bool kIsCount =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>;
template <class T, std::enable_if_t<kIsCount<T>, int> = 0>
std::string TextOf(T n) {
    return std::to_string(n);
}
}  // namespace detail

// `russian` in the interface language with its %1 … %9 filled: Tr("Нет записи %1", n).
template <class... Args>
std::string Tr(std::string_view russian, const Args&... args) {
    return Substitute(Tr(russian), {detail::TextOf(args)...});
}

}  // namespace rp
