#pragma once
// The application's title.
#include <QCoreApplication>
#include <QString>

namespace rpgui {
// Application title shown in the main window and message boxes.
inline QString ApplicationTitle() {
    return QCoreApplication::translate("AppInfo", "Обработка профилей");
}
}  // namespace rpgui
