/*
 * Holds one data module behind a single pointer and serves icons from it. DM() goes through
 * Create, so a call after Destroy builds a new module. Image turns an index into a picture name
 * and hands it to Picture.
 */
#include "gui/shell/UDM.h"

#include <QMap>

#include "gui/shell/Pictures.h"

namespace rpgui {

namespace {
TDM*& Instance() {
    static TDM* dm = nullptr;
    return dm;
}
}  // namespace

TDM::TDM() {
    setObjectName(QStringLiteral("DM"));
}

TDM::~TDM() = default;

TDM& TDM::Create() {
    if (!Instance()) {
        // The pointer is set before DataModuleCreate runs, so a DM() call made there finds this
        // object.
        Instance() = new TDM();
        Instance()->DataModuleCreate();
    }
    return *Instance();
}

void TDM::Destroy() {
    delete Instance();
    Instance() = nullptr;
}

bool TDM::Exists() {
    return Instance() != nullptr;
}

void TDM::DataModuleCreate() {}

QIcon TDM::Image(int index) const {
    switch (index) {
        case imgArray:
            return Picture(QStringLiteral("TreeArray"));
        case imgWindow:
            return Picture(QStringLiteral("TreeWindow"));
        case imgActiveWindow:
            return Picture(QStringLiteral("TreeActiveWindow"));
        default:
            return QIcon();
    }
}

QIcon TDM::Picture(const QString& name) const {
    return DrawnIcon(name);
}

TDM& DM() {
    return TDM::Create();
}

}  // namespace rpgui
