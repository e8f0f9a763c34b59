/*
 * Brings the program up before the Qt event loop and takes it down afterwards. InitApplication
 * prepares names, icon and translations; StartUp then builds the data module, the main window and
 * the start-up forms, and ShutDown frees them. Exceptions that leave an event handler end in
 * notify, which hands them to the reporting functions.
 */
#include "gui/shell/Application.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <exception>
#include <stdexcept>

#include "core/common/Version.h"
#include "gui/shell/AppInfo.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"
#include "gui/shell/Language.h"
#include "gui/shell/Pictures.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/UDM.h"
#include "gui/shell/uKVFormCommon.h"

namespace rpgui {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        // Qt does not support exceptions passing through its event loop, so they stop here and the
        // event counts as not handled.
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ReportException(e);
    } catch (...) {
        ReportUnknownException();
    }
    return false;
}

void InitApplication(QApplication& app) {
    app.setApplicationName(QStringLiteral("rprofile"));
    app.setOrganizationName(QStringLiteral("rprofile"));
    app.setApplicationVersion(QStringLiteral(RPROFILE_VERSION_STRING));
    app.setWindowIcon(DrawnIcon(QStringLiteral("Program")));
    InstallQtTranslations(app);
}

bool InstallQtTranslations(QCoreApplication& app) {
    return InstallTranslations(app, ChosenLanguage());
}

TMainForm* StartUp() {
    // The composition root installs the subsystems' commands first (app/CommandWiring.h).
    if (!ProgramCommandsWired())
        throw std::logic_error("StartUp: the program's commands are not wired");
    TDM::Create();
    auto* main = new TMainForm();
    for (const auto& create : ProgramCommands().StartupForms()) RunGuarded(create);
    return main;
}

void ShutDown() {
    // Runs opposite to StartUp: the main window goes first and the data module last.
    delete MainForm();
    TKVFormCommon::DestroyApplicationForms();
    TDM::Destroy();
}

// For "a.da3", "" and a missing "b.da3", the empty name is skipped, the missing one brings a
// warning, and the result is 1 if a.da3 loads.
int OpenCommandLineFiles(TMainForm& mainForm, const QStringList& files) {
    int n = 0;
    for (const QString& f : files) {
        if (f.isEmpty()) continue;
        // exists() follows links and is false for a dangling one; the isSymLink() test lets such a
        // name still reach LoadFile.
        const QFileInfo info(f);
        // A name that is not there is said; a new file is begun with New, not by opening.
        if (!info.exists() && !info.isSymLink()) {
            Prompts().ShowWarning(
                QCoreApplication::translate("Application", "Файл \"%1\" не найден.")
                    .arg(QDir::toNativeSeparators(info.absoluteFilePath())));
            continue;
        }
        if (mainForm.LoadFile(info.absoluteFilePath())) ++n;
    }
    return n;
}

}  // namespace rpgui
