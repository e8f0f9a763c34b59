#pragma once
// The workbench's interface language: the user's setting (menu "Утилиты", "Язык / Language";
// kept in settings.ini of the configuration folder), else the locale; and the translations of
// that language for the windows, the core's messages and Qt's own dialogs.
//
//     rpgui::InstallTranslations(app, rpgui::ChosenLanguage());   // before any window
//     rpgui::SaveLanguageSetting(rp::TLanguage::English);         // from the next start
#include <QCoreApplication>
#include <QString>
#include <optional>

#include "core/common/Language.h"

namespace rpgui {

// The settings file in `folder`.
QString SettingsFile(const QString& folder);
// The language the setting names; nothing when there is none or it cannot be read.
std::optional<rp::TLanguage> LanguageSetting();
// Writes the setting (other entries of the file kept); false when it cannot be written.
bool SaveLanguageSetting(rp::TLanguage language);
// The language of this run: the setting, else the locale (rp::LanguageFromEnvironment).
rp::TLanguage ChosenLanguage();

// Makes `language` the language of the run: the core's messages (rp::SetInterfaceLanguage),
// the windows' texts (translations/rprofile_en.ts, compiled into the program) and Qt's own
// (Russian: qtbase_ru of Debian's qt6-translations-l10n; English: Qt's source texts). Replaces
// what an earlier call installed. False when a translation it needs is missing (the texts it
// would give stay in Qt's or the program's source language).
bool InstallTranslations(QCoreApplication& app, rp::TLanguage language);

}  // namespace rpgui
