#include "MainWindowTest.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "gui/shell/Application.h"
#include "gui/shell/Frame.h"

bool StartMainWindow(std::unique_ptr<ScriptedPrompts>& prompts, rpgui::TMainForm*& main, int width,
                     int height) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    prompts = std::make_unique<ScriptedPrompts>();
    main = rpgui::StartUp();
    main->resize(width, height);
    main->show();
    return QTest::qWaitForWindowExposed(main);
}

void CloseChildWindows(rpgui::TMainForm* main) {
    for (QMdiSubWindow* s : main->MdiArea()->subWindowList()) delete s;
    QCoreApplication::processEvents();
}
