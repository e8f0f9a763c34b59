/*
 * Flattens a widget tree into "kind: text" lines. UserTexts writes the window's title and hands
 * its child widgets to Visit, which writes the entry for one widget and then recurses into the
 * children, appending to one shared list. The order of the lines therefore follows the tree,
 * parents before children. MenuTexts is separate and reads the actions of the menus it is given.
 */
#include "UserTexts.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

QString Command(const QAction* a) {
    const QString hint = a->statusTip();
    return hint.isEmpty() || hint == a->text() ? a->text()
                                               : a->text() + QStringLiteral(" — ") + hint;
}

void Visit(const QWidget* w, bool visibleOnly, QStringList& out) {
    // isHidden() asks for the widget's own state, not whether it is on screen: the parts of a
    // window not yet shown are still listed, while a page behind the current tab is hidden by its
    // stack and left out with its whole subtree.
    if (visibleOnly && w->isHidden()) return;
    // Check boxes, radio buttons and tool buttons are QAbstractButtons too, so their branches must
    // stand before the general one, or they would be listed as "button: ".
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (!l->text().isEmpty()) out << QStringLiteral("label: ") + l->text();
    } else if (qobject_cast<const QCheckBox*>(w)) {
        out << QStringLiteral("check: ") + static_cast<const QAbstractButton*>(w)->text();
    } else if (qobject_cast<const QRadioButton*>(w)) {
        out << QStringLiteral("radio: ") + static_cast<const QAbstractButton*>(w)->text();
    } else if (auto* tb = qobject_cast<const QToolButton*>(w)) {
        // A tool bar's buttons are listed with the tool bar's commands.
        if (!tb->defaultAction() && !tb->text().isEmpty())
            out << QStringLiteral("button: ") + tb->text();
    } else if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (!b->text().isEmpty()) out << QStringLiteral("button: ") + b->text();
    } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        out << QStringLiteral("group: ") + g->title();
    } else if (auto* t = qobject_cast<const QTabWidget*>(w)) {
        for (int i = 0; i < t->count(); ++i) out << QStringLiteral("tab: ") + t->tabText(i);
    } else if (auto* c = qobject_cast<const QComboBox*>(w)) {
        for (int i = 0; i < c->count(); ++i) out << QStringLiteral("item: ") + c->itemText(i);
    } else if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        // A spin box keeps its text in a child line edit, which the walk reaches as well; without
        // this test the value would appear twice.
        if (!qobject_cast<const QAbstractSpinBox*>(w->parentWidget()) &&
            !qobject_cast<const QComboBox*>(w->parentWidget()))
            out << QStringLiteral("edit: ") + e->text();
    } else if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) {
        out << QStringLiteral("spin: ") + s->text();
    } else if (auto* bar = qobject_cast<const QToolBar*>(w)) {
        for (const QAction* a : bar->actions())
            if (!a->isSeparator() && !a->text().isEmpty() && (!visibleOnly || a->isVisible()))
                out << QStringLiteral("tool: ") + Command(a);
    }
    // The children of these two are inner parts of the control, such as scroll buttons or the edit
    // field, and their texts are already listed.
    if (qobject_cast<const QTabBar*>(w) || qobject_cast<const QComboBox*>(w)) return;
    for (const QObject* child : w->children())
        if (auto* cw = qobject_cast<const QWidget*>(child); cw && !cw->isWindow())
            Visit(cw, visibleOnly, out);
}

}  // namespace

QStringList UserTexts(const QWidget* window, bool visibleOnly) {
    QStringList out;
    if (!window->windowTitle().isEmpty()) out << QStringLiteral("window: ") + window->windowTitle();
    // The window itself does not go through Visit: one that was never shown counts as hidden, and
    // with visibleOnly the list would lose all its controls. Child windows, such as dialogs it
    // owns, are skipped.
    for (const QObject* child : window->children())
        if (auto* cw = qobject_cast<const QWidget*>(child); cw && !cw->isWindow())
            Visit(cw, visibleOnly, out);
    return out;
}

QStringList MenuTexts(const QList<QMenu*>& menus) {
    QStringList out;
    for (const QMenu* m : menus) {
        out << QStringLiteral("menu: ") + m->title();
        // A submenu gives its caption alone; its own commands are listed only if that menu is in
        // `menus` too.
        for (const QAction* a : m->actions())
            if (!a->isSeparator()) out << QStringLiteral("  ") + a->text();
    }
    return out;
}
