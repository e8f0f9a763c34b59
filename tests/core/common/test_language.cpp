// The interface language: which the locale asks for, the catalogue's English of the core's
// texts with their variable parts, Russian unchanged.
#include <gtest/gtest.h>

#include <string>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/Language.h"

using rp::TLanguage;

namespace {

// Sets the language for one test and puts Russian, the default, back.
struct TLanguageScope {
    explicit TLanguageScope(TLanguage l) { rp::SetInterfaceLanguage(l); }
    ~TLanguageScope() { rp::SetInterfaceLanguage(TLanguage::Russian); }
};

}  // namespace

TEST(Language, TheFirstLocaleVariableSetDecidesAndOnlyEnglishIsEnglish) {
    struct Case {
        const char *all, *messages, *lang;
        TLanguage expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, TLanguage::Russian},
        {nullptr, nullptr, "C", TLanguage::Russian},
        {nullptr, nullptr, "POSIX", TLanguage::Russian},
        {nullptr, nullptr, "C.UTF-8", TLanguage::Russian},
        {nullptr, nullptr, "ru_RU.UTF-8", TLanguage::Russian},
        {nullptr, nullptr, "de_DE.UTF-8", TLanguage::Russian},
        {nullptr, nullptr, "en_US.UTF-8", TLanguage::English},
        {nullptr, nullptr, "en_GB", TLanguage::English},
        {nullptr, nullptr, "en", TLanguage::English},
        {nullptr, nullptr, "eo.UTF-8", TLanguage::Russian},  // Esperanto is not English
        {"C.UTF-8", nullptr, "en_US.UTF-8", TLanguage::Russian},
        {"", "en_US.UTF-8", "ru_RU.UTF-8", TLanguage::English},  // an empty one is not set
        {nullptr, "C", "en_US.UTF-8", TLanguage::Russian},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rp::LanguageOfLocale(c.all, c.messages, c.lang), c.expected)
            << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " "
            << (c.lang ? c.lang : "-");
}

TEST(Language, SettingCodes) {
    EXPECT_EQ(rp::LanguageFromCode("en"), TLanguage::English);
    EXPECT_EQ(rp::LanguageFromCode("ru"), TLanguage::Russian);
    EXPECT_FALSE(rp::LanguageFromCode("EN").has_value());
    EXPECT_FALSE(rp::LanguageFromCode("").has_value());
    EXPECT_STREQ(rp::LanguageCode(TLanguage::English), "en");
}

TEST(Language, PlaceholdersAreFilledInOnePass) {
    EXPECT_EQ(rp::Substitute("%2 из %1", {"a", "b"}), "b из a");
    // A replacement holding a placeholder stays as it is; one beyond the arguments and a
    // percent sign of the text are kept.
    EXPECT_EQ(rp::Substitute("%1 и %2", {"%2", "x"}), "%2 и x");
    EXPECT_EQ(rp::Substitute("%1: 50 %, %3", {"a"}), "a: 50 %, %3");
    EXPECT_EQ(rp::Substitute("%", {}), "%");
}

TEST(Language, RussianIsTheSourceAndEnglishComesFromTheCatalogue) {
    const char* text = "Не удалось открыть файл \"%1\": %2";
    EXPECT_EQ(rp::Tr(text, "a.dat", "нет доступа"),
              "Не удалось открыть файл \"a.dat\": нет доступа");
    TLanguageScope english(TLanguage::English);
    EXPECT_EQ(rp::Tr(text, "a.dat", 7), "Could not open the file \"a.dat\": 7");
    // A text without an entry (from a file, say) stays as it is.
    EXPECT_EQ(rp::Tr("Образец 3"), "Образец 3");
}

TEST(Language, CoreErrorsSpeakTheInterfaceLanguage) {
    const std::string missing = "/nonexistent-folder/profile.dat";
    auto message = [&] {
        try {
            rp::ReadWholeFile(missing, 100);
        } catch (const rp::Error& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(message(), "Не удалось открыть файл \"" + missing + "\": файл не найден");
    TLanguageScope english(TLanguage::English);
    EXPECT_EQ(message(), "Could not open the file \"" + missing + "\": file not found");
}
