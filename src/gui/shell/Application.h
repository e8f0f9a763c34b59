#pragma once
// Start and stop of the program.
//
//     rpgui::TApplication app(argc, argv);   // reports exceptions of event handlers
//     rpgui::WireProgramCommands();           // the subsystems' commands (app/CommandWiring.h)
//     rpgui::TMainForm* main = rpgui::StartUp();   // DM, MainForm, FSelectData, FDemoOpti39
//     main->showMaximized();
//     ... app.exec() ...
//     rpgui::ShutDown();
#include <QApplication>
#include <QStringList>

namespace rpgui {

class TMainForm;

// The application object: an exception that escapes an event handler is shown in the
// standard error box and the program goes on.
class TApplication : public QApplication {
    Q_OBJECT
  public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Application settings made before the forms are created (title, names, the texts of the
// interface language).
void InitApplication(QApplication& app);
// Installs the translations of the run's language (gui/shell/Language.h: the setting, else
// the locale): the windows' and Qt's own texts (qtbase_ru under Russian, from Debian's
// qt6-translations-l10n); false when one is not installed (Qt's English texts stay).
bool InstallQtTranslations(QCoreApplication& app);
// Creates, in this order, the data module, the main window and the registered start-up
// forms (the array-selection dialog, the minimiser demonstration). Returns the main window.
// The program's commands must be installed first (SetProgramCommands); without them it
// raises std::logic_error.
TMainForm* StartUp();
// Frees what StartUp created (the main window, the forms owned by the application, the
// data module).
void ShutDown();

// Opens each file of the command line as Open does (relative names against the current
// folder); a name that does not exist is said in a message and opens nothing. Returns the
// number of windows opened.
int OpenCommandLineFiles(TMainForm& mainForm, const QStringList& files);

}  // namespace rpgui
