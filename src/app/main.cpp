// rprofile: the workbench. `rprofile FILE...` opens each file as the Open command does;
// `rprofile --help` and `--version` answer before any window is made.
#include <iostream>

#include "app/CommandLine.h"
#include "app/CommandWiring.h"
#include "core/common/ProcessMemory.h"
#include "gui/shell/Application.h"
#include "gui/shell/Frame.h"

int main(int argc, char** argv) {
    int status = 0;
    if (rpapp::AnswerInformationOptions(argc, argv, std::cout, status)) return status;
    rp::KeepFreedMemory();
    rpgui::TApplication app(argc, argv);
    rpgui::InitApplication(app);
    rpgui::WireProgramCommands();
    rpgui::TMainForm* mainForm = rpgui::StartUp();
    mainForm->showMaximized();
    QStringList files = app.arguments();
    files.removeFirst();
    rpgui::OpenCommandLineFiles(*mainForm, files);
    const int rc = app.exec();
    rpgui::ShutDown();
    return rc;
}
