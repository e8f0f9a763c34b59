#include "shell/Pictures.h"

namespace rpgui {

QIcon DrawnIcon(const QString& /*name*/) {
    return QIcon();
}

}  // namespace rpgui
