#include "gui/shell/ShellCommands.h"

#include <QCoreApplication>
#include <QDir>

#include "gui/shell/Commands.h"
#include "gui/shell/Language.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/RecentFiles.h"
#include "gui/shell/UDM_Export.h"
#include "gui/shell/USelectData.h"
#include "gui/shell/uKVFormCommon.h"

namespace rpgui {

namespace {

// Keeps the interface language for the next start (the windows are made in the language of the
// run).
void ChooseLanguage(rp::TLanguage language) {
    const bool changes = language != rp::InterfaceLanguage();
    if (!SaveLanguageSetting(language)) {
        Prompts().ShowError(
            QCoreApplication::translate("Language", "Не удалось записать настройку в \"%1\".")
                .arg(QDir::toNativeSeparators(SettingsFile(ConfigFolder()))));
        return;
    }
    if (changes)
        Prompts().ShowInformation(QStringLiteral(  // untranslated: read in either language
            "Язык интерфейса сменится при следующем запуске программы.\n"
            "The interface language changes at the next start of the program."));
}

}  // namespace

void RegisterShellCommands(TCommandRegistry& r) {
    r.Command("ALanguageRussian", [](TMainForm&) { ChooseLanguage(rp::TLanguage::Russian); });
    r.Command("ALanguageEnglish", [](TMainForm&) { ChooseLanguage(rp::TLanguage::English); });
    r.Command("AWord", [](TMainForm& m) { ExportCommand(m, true); });
    r.Command("AExcel", [](TMainForm& m) { ExportCommand(m, false); });
    // Created hidden after the main window, and installed as the selection behind AskArray.
    r.StartupForm(StartSelectData, [] {
        EnsureCommonForm(FSelectData);
        SetArraySelector(&SelectArray);
    });
}

}  // namespace rpgui
