#include "gui/shell/Application.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <exception>

#include "core/common/Version.h"
#include "gui/shell/AppInfo.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"
#include "gui/shell/Pictures.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/UDM.h"
#include "gui/shell/uKVFormCommon.h"

namespace rpgui {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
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
    // Buttons and texts of Qt's own dialogs in the user's language, where Qt has them.
    auto* tr = new QTranslator(&app);
    if (tr->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(tr);
    else
        delete tr;
}

TMainForm* StartUp() {
    TDM::Create();
    auto* main = new TMainForm();
    for (const auto& create : ProgramCommands().StartupForms()) RunGuarded(create);
    return main;
}

void ShutDown() {
    delete MainForm();
    TKVFormCommon::DestroyApplicationForms();
    TDM::Destroy();
}

int OpenCommandLineFiles(TMainForm& mainForm, const QStringList& files) {
    int n = 0;
    for (const QString& f : files) {
        if (f.isEmpty()) continue;
        if (mainForm.LoadFile(QFileInfo(f).absoluteFilePath())) ++n;
    }
    return n;
}

}  // namespace rpgui
