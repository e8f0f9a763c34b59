/*
 * Picks the interface language and installs the translators for it. ChosenLanguage takes the value
 * stored in the settings file, or else the environment's; InstallTranslations then sets the core's
 * language and swaps two translators, the program's and Qt's. SaveLanguageSetting only writes the
 * file, so the running windows keep their texts.
 */
#include "gui/shell/Language.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <exception>

#include "core/common/IniFile.h"
#include "gui/shell/RecentFiles.h"

namespace rpgui {

namespace {

const char* const kSection = "Interface";
const char* const kKey = "Language";

std::string LocalName(const QString& name) {
    return QFile::encodeName(name).toStdString();
}

// Replaces the translator held in `slot` by `next` (null: none).
void Replace(QCoreApplication& app, QPointer<QTranslator>& slot, QTranslator* next) {
    // The translators are children of the application, so one may already be gone with it; the
    // QPointer is then null and nothing is deleted twice.
    if (slot) {
        app.removeTranslator(slot);
        delete slot;
    }
    slot = next;
    if (next) app.installTranslator(next);
}

// The result belongs to `app`; null when the file cannot be loaded.
QTranslator* Load(QCoreApplication& app, const QString& file, const QString& folder) {
    auto* tr = new QTranslator(&app);
    if (tr->load(file, folder)) return tr;
    delete tr;
    return nullptr;
}

}  // namespace

QString SettingsFile(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("settings.ini"));
}

std::optional<rp::TLanguage> LanguageSetting() {
    const QString folder = ConfigFolder();
    if (folder.isEmpty()) return std::nullopt;
    try {
        const rp::TIniFile ini(LocalName(SettingsFile(folder)));
        return rp::LanguageFromCode(ini.ReadString(kSection, kKey, std::string()));
    } catch (const std::exception&) {
        return std::nullopt;  // an unreadable settings file: the locale decides
    }
}

bool SaveLanguageSetting(rp::TLanguage language) {
    const QString folder = ConfigFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder)) return false;
    try {
        rp::TIniFile ini(LocalName(SettingsFile(folder)));
        ini.WriteString(kSection, kKey, rp::LanguageCode(language));
        ini.UpdateFile();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

rp::TLanguage ChosenLanguage() {
    if (const auto setting = LanguageSetting()) return *setting;
    return rp::LanguageFromEnvironment();
}

bool InstallTranslations(QCoreApplication& app, rp::TLanguage language) {
    // Static, so that a later call finds and replaces what the earlier one installed.
    static QPointer<QTranslator> program, qt;
    rp::SetInterfaceLanguage(language);
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (language == rp::TLanguage::English) {
        Replace(app, program, Load(app, QStringLiteral("rprofile_en"), QStringLiteral(":/i18n")));
        // Qt's own texts are English; its English file gives only the plural forms.
        Replace(app, qt, Load(app, QStringLiteral("qtbase_en"), qtFolder));
        // Only the program's file counts here: without qtbase_en Qt's texts are still English. For
        // Russian it is the reverse, and Qt's file decides the result.
        return program != nullptr;
    }
    // The program's source texts are Russian; Qt's own come from its Russian translation.
    Replace(app, program, nullptr);
    Replace(app, qt, Load(app, QStringLiteral("qtbase_ru"), qtFolder));
    return qt != nullptr;
}

}  // namespace rpgui
