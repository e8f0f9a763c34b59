#include "shell/Application.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <exception>

#include "common/Version.h"
#include "shell/AppInfo.h"
#include "shell/Commands.h"
#include "shell/Frame.h"
#include "shell/Pictures.h"
#include "shell/PromptService.h"
#include "shell/UDM.h"
#include "shell/uKVFormCommon.h"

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
    for (const auto& create : RegisteredStartupForms()) RunGuarded(create);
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
