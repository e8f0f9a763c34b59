/*
 * Sets up window commands, either as new QActions or by retitling an existing one, and attaches
 * their hints through SetHint.
 */
#include "gui/shell/ActionUtil.h"

#include <QAction>

#include "gui/shell/AppHint.h"

namespace rpgui {

QAction* MakeAction(QObject* owner, const QString& name, const QString& caption,
                    const QString& hint) {
    auto* a = new QAction(caption, owner);
    a->setObjectName(name);
    if (!hint.isEmpty()) SetHint(a, hint);
    return a;
}

QAction* TakeChartAction(QAction* a, const QString& name, const QString& caption,
                         const QString& hint) {
    // The action itself is changed, not a copy, so its new caption appears wherever it is already
    // shown.
    a->setObjectName(name);
    a->setText(caption);
    if (!hint.isEmpty()) SetHint(a, hint);
    return a;
}

}  // namespace rpgui
