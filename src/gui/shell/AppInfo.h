#pragma once
// The application's title.
#include <QString>

namespace rpgui {
// Application title shown in the main window and message boxes.
inline QString ApplicationTitle() {
    return QStringLiteral("Обработка профилей");
}
}  // namespace rpgui
