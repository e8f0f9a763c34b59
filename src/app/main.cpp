#include <QApplication>
#include <QMainWindow>

#include "shell/AppInfo.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(rpgui::ApplicationTitle());
    w.show();
    return app.exec();
}
