/*
 * Runs the program's main window: a multi-document frame whose commands, menus and tool bar are
 * built from constant tables, and whose documents live in child windows. A triggered action goes
 * by name to Execute, which runs the handler held in FCommands and then refreshes the enabled
 * states through UpdateActions. LoadFile chooses a factory for a file, AddChild wraps the form in
 * a sub-window, and SyncActiveChild keeps FCurrent, the merged menus and the activation notices in
 * step with the MDI area. Hints arrive through an application-wide event filter and end in the
 * last status panel. Commands must be built before the menus and tool bar, which look their
 * actions up.
 */
#include "gui/shell/Frame.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <algorithm>

#include "core/formats/ProfileFormats.h"
#include "gui/shell/About.h"
#include "gui/shell/AppHint.h"
#include "gui/shell/AppInfo.h"
#include "gui/shell/Child.h"
#include "gui/shell/CommandTable.h"
#include "gui/shell/HelpWindow.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/QtText.h"
#include "gui/shell/RecentFiles.h"
#include "gui/shell/UDM.h"
#include "gui/shell/WindowPlacement.h"

namespace rpgui {

namespace {
TMainForm* gMainForm = nullptr;

// Marked for translation here but stored untranslated; AskArray passes it through tr() when it is
// shown, so it follows the language in force at that moment.
const char* const kNoWindow = QT_TRANSLATE_NOOP("rpgui::TMainForm", "Нет  окна  с  данными !!!");

// A caption or hint of the command table in the interface language.
QString CommandText(const char* text) {
    // Reads the first character, so text must not be null; an empty caption or hint stays empty
    // without a lookup.
    return *text ? QCoreApplication::translate("Commands", text) : QString();
}

}  // namespace

TMainForm* MainForm() {
    // Null before the first main window is constructed and again after that one is destroyed, so
    // callers have to allow for null.
    return gMainForm;
}

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    // The first instance takes the global pointer; a later one leaves it alone, and the destructor
    // clears it only if it is its own.
    if (!gMainForm) gMainForm = this;
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(ApplicationTitle());
    setWindowIcon(DM().Picture(QStringLiteral("Program")));
    resize(1200, 800);

    // Created before the commands because SetCommandHandler and UpdateActions ask ChildForms,
    // which reads FMdi.
    FMdi = new QMdiArea(this);
    FMdi->setObjectName(QStringLiteral("MdiArea"));
    FMdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FMdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FMdi->setBackground(QColor(0x80, 0x80, 0x80));
    setCentralWidget(FMdi);
    connect(FMdi, &QMdiArea::subWindowActivated, this, [this] { SyncActiveChild(); });

    setAcceptDrops(true);
    // The order matters: menus and tool bar find their actions through Action(), which needs
    // FCommands filled, and ApplyRegistrations comes last so that a registered handler replaces
    // the one from the table.
    BuildCommands();
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    ApplyRegistrations();

    InstallHintSink([this](const QString& h) { ShowHint(h); });
    // Installed on the application, so eventFilter sees the events of every widget in the GUI
    // thread, dialogs included, and not just those of this window.
    qApp->installEventFilter(this);
    UpdateActions();
}

TMainForm::~TMainForm() {
    // The filter and the sink both lead back to this object, so they are detached before anything
    // is torn down; deleting the children below would otherwise send their events through a
    // half-dismantled window.
    qApp->removeEventFilter(this);
    InstallHintSink({});
    // Children go first, while the main window is still whole.
    for (QMdiSubWindow* s : FMdi->subWindowList()) delete s;
    // FHelp clears itself when the help window is destroyed elsewhere, so this deletes a window
    // that still exists or does nothing.
    if (FHelp) delete FHelp;
    if (gMainForm == this) gMainForm = nullptr;
}

// ---- commands ----------------------------------------------------------------------------

void TMainForm::BuildCommands() {
    // Turns each table row into a QAction plus a Command entry. The row's name is the key
    // everywhere: object name, icon, FCommands and FOrder, so it must be unique.
    for (const TCommandDef& d : CommandTable()) {
        auto* a = new QAction(CommandText(d.caption), this);
        const QString name = ToQString(d.name);
        a->setObjectName(name);
        SetHint(a, CommandText(d.hint));
        if (*d.shortcut) a->setShortcut(QKeySequence(ToQString(d.shortcut)));
        a->setIcon(DM().Picture(name));
        a->setIconVisibleInMenu(true);
        // The desktop's keys for closing a document window.
        if (name == QLatin1String("ActionClose"))
            a->setShortcuts(
                {QKeySequence(Qt::CTRL | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_W)});
        a->setProperty("helpContext", d.helpContext);
        Command c;
        c.action = a;
        c.category = ToQString(d.category);
        if (d.handler) {
            // The member pointer is copied into a local so that the lambda holds its own copy and
            // no reference to the loop variable. The form is passed in at call time.
            auto h = d.handler;
            c.handler = [h](TMainForm& m) { (m.*h)(); };
        }
        if (d.update) {
            auto u = d.update;
            c.enabled = [u](TMainForm& m) { return (m.*u)(); };
        }
        FCommands.insert(name, c);
        FOrder << name;
        // Connects by name and not by handler, so a handler installed later with SetCommandHandler
        // takes effect without reconnecting the action.
        connect(a, &QAction::triggered, this, [this, name] { Execute(name); });
    }

    // The standard window commands.
    auto win = [this](const char* name, const std::function<void()>& f) {
        // The name must be in the command table already: operator[] would otherwise add an entry
        // that has no action, and UpdateActions uses the action of each entry.
        FCommands[ToQString(name)].handler = [f](TMainForm&) { f(); };
    };
    win("ActionClose", [this] {
        if (QMdiSubWindow* s = SubWindowOf(ActiveChild())) s->close();
    });
    win("ActionArrange", [this] { ArrangeIcons(); });
    win("ActionCascade", [this] { Cascade(); });
    win("ActionTileHorizontal", [this] {
        // Windows one above the other, each the full width.
        const QList<TKVFormCommon*> forms = ChildForms();
        QList<QMdiSubWindow*> subs;
        for (TKVFormCommon* f : forms)
            if (QMdiSubWindow* s = SubWindowOf(f); s && !s->isMinimized()) subs << s;
        // Minimised windows were left out above, so with nothing but icons the list is empty;
        // leaving here also avoids dividing by zero below.
        if (subs.isEmpty()) return;
        const QRect r = FMdi->viewport()->rect();
        // Integer division: an area 800 high with 3 windows gives 266 each, at 0, 266 and 532, and
        // leaves 2 pixels at the bottom. The floor of 1 keeps the height positive when there are
        // more windows than pixels.
        const int h = std::max(1, r.height() / int(subs.size()));
        for (int i = 0; i < subs.size(); ++i) {
            // A maximised window has to go back to its normal state first, or the geometry set
            // next would not tile it.
            subs[i]->showNormal();
            subs[i]->setGeometry(0, i * h, r.width(), h);
        }
    });
    win("ActionTileVertical", [this] {
        // Windows side by side, each the full height.
        const QList<TKVFormCommon*> forms = ChildForms();
        QList<QMdiSubWindow*> subs;
        for (TKVFormCommon* f : forms)
            if (QMdiSubWindow* s = SubWindowOf(f); s && !s->isMinimized()) subs << s;
        if (subs.isEmpty()) return;
        const QRect r = FMdi->viewport()->rect();
        // Same arithmetic as the horizontal tiling, across: 1000 wide with 4 windows gives 250
        // each, at 0, 250, 500 and 750.
        const int w = std::max(1, r.width() / int(subs.size()));
        for (int i = 0; i < subs.size(); ++i) {
            subs[i]->showNormal();
            subs[i]->setGeometry(i * w, 0, w, r.height());
        }
    });
    win("ActionMinimizeAll", [this] {
        for (TKVFormCommon* f : ChildForms())
            if (QMdiSubWindow* s = SubWindowOf(f)) s->showMinimized();
    });
}

QAction* TMainForm::Action(const QString& name) const {
    // An unknown name yields null here, and an empty string in ActionCategory, so callers that
    // build from other tables must use names that exist in the command table.
    auto it = FCommands.find(name);
    return it == FCommands.end() ? nullptr : it->action;
}

QStringList TMainForm::ActionNames() const {
    return FOrder;
}

QString TMainForm::ActionCategory(const QString& name) const {
    auto it = FCommands.find(name);
    return it == FCommands.end() ? QString() : it->category;
}

// Replaces what a command does at run time. An unknown name is logged and ignored, so one bad
// registration does not stop the others.
void TMainForm::SetCommandHandler(const QString& name, CommandHandler handler,
                                  CommandEnabled enabled) {
    auto it = FCommands.find(name);
    if (it == FCommands.end()) {
        qWarning("TMainForm: no command named %s", qPrintable(name));
        return;
    }
    it->handler = std::move(handler);
    // An empty predicate keeps the one already in place, so a caller can change the handler alone;
    // it cannot remove a predicate this way.
    if (enabled) it->enabled = std::move(enabled);
    UpdateActions();
}

bool TMainForm::HasHandler(const QString& name) const {
    auto it = FCommands.find(name);
    return it != FCommands.end() && bool(it->handler);
}

// The single path by which commands run. It quietly does nothing for an unknown name, a command
// with no handler or a disabled action, so a direct call obeys the same limits as a click.
void TMainForm::Execute(const QString& name) {
    ClearHint();  // the hint of the control that ran the command is read
    auto it = FCommands.find(name);
    if (it == FCommands.end() || !it->handler || !it->action->isEnabled()) return;
    CommandHandler h = it->handler;  // a handler may replace itself
    RunGuarded([&] { h(*this); });
    // Runs whether or not the handler succeeded, since even a failed command may have changed
    // which windows or states exist.
    UpdateActions();
}

void TMainForm::ApplyRegistrations() {
    for (const RegisteredCommand& r : ProgramCommands().Commands())
        SetCommandHandler(r.action, r.handler, r.enabled);
    // Keys are stored as registered, without the upper-casing that SetDocumentFactory does, so
    // they must already have the form LoadFile looks up: a dot and capitals, such as ".TXT".
    for (const auto& [ext, factory] : ProgramCommands().Documents()) FDocuments[ext] = factory;
}

void TMainForm::SetDocumentFactory(const QString& upperExtension, DocumentFactory factory) {
    FDocuments[upperExtension.toUpper()] = std::move(factory);
}

// Recomputes the enabled state of every command. One in the "Window" category needs an open child
// as well as its own predicate; one with neither condition stays enabled even when it has no
// handler, and Execute then ignores it.
void TMainForm::UpdateActions() {
    const bool haveChild = !ChildForms().isEmpty();
    for (auto it = FCommands.begin(); it != FCommands.end(); ++it) {
        bool on = true;
        if (it->category == QLatin1String("Window")) on = haveChild;
        if (it->enabled) on = on && it->enabled(*this);
        it->action->setEnabled(on);
    }
}

// ---- menus, tool bar, status bar -----------------------------------------------------------

void TMainForm::BuildMenus() {
    // Items of each menu path: submenus and commands, ordered by position.
    struct Item {
        int pos;
        bool sep;
        QAction* action;
    };
    // Both maps are keyed by menu path. A path without a slash is a main menu; "File/Export" is a
    // submenu that becomes an item of "File".
    QMap<QString, QMenu*> menus;
    QMap<QString, QList<Item>> items;
    for (const TMenuDef& m : MenuTable()) {
        const QString path = ToQString(m.path);
        auto* menu = new QMenu(CommandText(m.caption), this);
        menu->setObjectName(QStringLiteral("Menu_") + path);
        menu->setToolTipsVisible(false);
        menu->menuAction()->setProperty("helpContext", m.helpContext);
        menus.insert(path, menu);
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        if (slash < 0) {
            // Main menus get group 1, the number MergeMenus compares with the group of a child's
            // menu.
            FMainMenus.append({menu, 1});
        } else {
            // The part before the last slash names the parent, which must have its own row in the
            // menu table, because the filling loop below uses the parent menu without checking
            // that it was found.
            items[path.left(slash)].append({m.pos, m.sepBefore, menu->menuAction()});
        }
    }
    for (const TCommandDef& d : CommandTable()) {
        if (!*d.menu) continue;
        QAction* a = Action(ToQString(d.name));
        if (d.menuCaption) {
            // The menu item shows its own caption and runs the command.
            auto* proxy = new QAction(CommandText(d.menuCaption), this);
            proxy->setObjectName(ToQString(d.name) + QStringLiteral("_Menu"));
            proxy->setStatusTip(a->statusTip());
            proxy->setIcon(a->icon());
            connect(proxy, &QAction::triggered, a, &QAction::trigger);
            connect(a, &QAction::changed, proxy, [a, proxy] { proxy->setEnabled(a->isEnabled()); });
            a = proxy;
        }
        items[ToQString(d.menu)].append({d.menuPos, d.menuSepBefore, a});
    }
    for (auto it = items.begin(); it != items.end(); ++it) {
        QList<Item>& list = it.value();
        // Stable, so items with equal positions keep the order they were added in: submenus first,
        // then commands in table order.
        std::stable_sort(list.begin(), list.end(),
                         [](const Item& a, const Item& b) { return a.pos < b.pos; });
        QMenu* menu = menus.value(it.key());
        for (const Item& i : list) {
            // No separator is put at the top of a menu, even if the first item asks for one.
            if (i.sep && !menu->isEmpty()) menu->addSeparator();
            menu->addAction(i.action);
        }
    }
    std::stable_sort(FMainMenus.begin(), FMainMenus.end(),
                     [&](const MainMenu& a, const MainMenu& b) {
                         auto pos = [&](QMenu* m) {
                             for (const TMenuDef& d : MenuTable())
                                 if (menus.value(ToQString(d.path)) == m) return d.pos;
                             return 0;
                         };
                         return pos(a.menu) < pos(b.menu);
                     });
    for (const MainMenu& m : FMainMenus) menuBar()->addMenu(m.menu);

    // "Последние файлы" after the document commands of "&Файл".
    if (QMenu* file = menus.value(QStringLiteral("File"))) {
        FRecentMenu = new QMenu(tr("Последние файлы"), this);
        FRecentMenu->setObjectName(QStringLiteral("Menu_Recent"));
        QAction* before = nullptr;
        if (QMenu* exp = menus.value(QStringLiteral("File/Export"))) before = exp->menuAction();
        const QList<QAction*> items = file->actions();
        // With the items "…, separator, Export" the insertion point moves to that separator, and
        // the result is "…, separator, recent files, separator, Export". Without an export menu
        // the point is null and both go to the end.
        const qsizetype at = before ? items.indexOf(before) : -1;
        // Before the separator that opens the export group.
        if (at > 0 && items[at - 1]->isSeparator()) before = items[at - 1];
        file->insertSeparator(before);
        file->insertMenu(before, FRecentMenu);
        FillRecentMenu();
    }

    // "&Окна" lists the child windows below its commands.
    FWindowMenu = menus.value(QStringLiteral("Windows"));
    // Taken once the menu holds all its fixed commands: FillWindowMenu treats whatever is missing
    // from this list as a window entry and removes it.
    FWindowMenuStatic = FWindowMenu->actions();
    connect(FWindowMenu, &QMenu::aboutToShow, this, [this] { FillWindowMenu(); });
}

void TMainForm::FillWindowMenu() {
    // Rebuilt each time the menu is about to open, so titles and the check mark are current. The
    // separator added below is not in the static list either, so it goes too and does not pile up.
    for (QAction* a : FWindowMenu->actions())
        if (!FWindowMenuStatic.contains(a)) {
            FWindowMenu->removeAction(a);
            a->deleteLater();
        }
    const QList<TKVFormCommon*> forms = ChildForms();
    if (forms.isEmpty()) return;
    FWindowMenu->addSeparator();
    TKVFormCommon* active = ActiveChild();
    int n = 0;
    for (TKVFormCommon* f : forms) {
        ++n;
        QString text = f->windowTitle();
        // A single ampersand in a title would be read as a mnemonic and vanish; doubled, it is
        // shown as itself.
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The first nine entries get their digit as a mnemonic, "&1" to "&9"; from the tenth on,
        // the number is plain, since "&10" would claim the key 1 again.
        auto* a = FWindowMenu->addAction(n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(text)
                                                : QStringLiteral("%1 %2").arg(n).arg(text));
        a->setCheckable(true);
        a->setChecked(f == active);
        // The window may be closed before its entry is triggered; the guarded pointer is then null
        // and the click does nothing.
        QPointer<TKVFormCommon> p(f);
        connect(a, &QAction::triggered, this, [this, p] {
            if (p) ActivateChild(p);
        });
    }
}

void TMainForm::FillRecentMenu() {
    if (!FRecentMenu) return;
    // The entries go later: this may run from the triggered signal of one of them.
    for (QAction* a : FRecentMenu->actions()) {
        FRecentMenu->removeAction(a);
        a->deleteLater();
    }
    const QStringList files = RecentFiles().Files();
    int n = 0;
    for (const QString& f : files) {
        ++n;
        QString text = QDir::toNativeSeparators(f);
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* a = FRecentMenu->addAction(n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(text)
                                                   : QStringLiteral("%1 %2").arg(n).arg(text));
        // The stored path is the original one; the entry's text has native separators and doubled
        // ampersands and could not be used to open the file.
        a->setData(f);
        connect(a, &QAction::triggered, this, [this, f] { OpenRecent(f); });
    }
    if (!files.isEmpty()) {
        FRecentMenu->addSeparator();
        QAction* clear = FRecentMenu->addAction(tr("Очистить список"));
        clear->setObjectName(QStringLiteral("ClearRecent"));
        connect(clear, &QAction::triggered, this, [this] {
            RecentFiles().Clear();
            FillRecentMenu();
        });
    }
    FRecentMenu->setEnabled(!files.isEmpty());
}

void TMainForm::OpenRecent(const QString& fileName) {
    // A missing file is dropped from the list here and never reaches LoadFile, which would open an
    // empty-handed window for it.
    if (!QFileInfo(fileName).isFile()) {
        Prompts().ShowWarning(tr("Файл \"%1\" не найден; он убран из списка.")
                                  .arg(QDir::toNativeSeparators(fileName)));
        RecentFiles().Remove(fileName);
        FillRecentMenu();
        return;
    }
    LoadFile(fileName);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* e) {
    // One existing local file is enough to accept the drag; dropEvent then picks out the usable
    // files, so folders and web links dragged along are left behind.
    for (const QUrl& u : e->mimeData()->urls())
        if (u.isLocalFile() && QFileInfo(u.toLocalFile()).isFile()) {
            e->acceptProposedAction();
            return;
        }
    e->ignore();
}

void TMainForm::dropEvent(QDropEvent* e) {
    QStringList files;
    for (const QUrl& u : e->mimeData()->urls())
        if (u.isLocalFile() && QFileInfo(u.toLocalFile()).isFile())
            files << QFileInfo(u.toLocalFile()).absoluteFilePath();
    if (files.isEmpty()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    // Opened after the drop has ended, so that a message of a file does not hold the drag.
    QTimer::singleShot(0, this, [this, files] {
        for (const QString& f : files) LoadFile(f);
    });
}

void TMainForm::BuildToolBar() {
    FToolBar = addToolBar(QStringLiteral("ToolBar1"));
    FToolBar->setObjectName(QStringLiteral("ToolBar1"));
    FToolBar->setMovable(false);
    FToolBar->setIconSize(QSize(24, 24));
    FToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    std::vector<const TCommandDef*> tools;
    // Commands with a tool position of 0 or less stay off the tool bar. The rest are sorted by
    // position, and ties keep table order.
    for (const TCommandDef& d : CommandTable())
        if (d.toolPos > 0) tools.push_back(&d);
    std::stable_sort(tools.begin(), tools.end(), [](const TCommandDef* a, const TCommandDef* b) {
        return a->toolPos < b->toolPos;
    });
    for (const TCommandDef* d : tools) {
        if (d->toolSepBefore) FToolBar->addSeparator();
        FToolBar->addAction(Action(ToQString(d->name)));
    }
}

void TMainForm::BuildStatusBar() {
    QStatusBar* sb = statusBar();
    sb->setObjectName(QStringLiteral("StatusBar1"));
    sb->setSizeGripEnabled(true);
    const int widths[4] = {80, 200, 100, 50};
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(sb);
        l->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(widths[i]);
        // The first three panels have a fixed width; the last takes 50 as its minimum and
        // stretches over the remaining space, which is why ShowHint writes to it.
        if (i < 3) l->setFixedWidth(widths[i]);
        sb->addWidget(l, i == 3 ? 1 : 0);
        FPanels << l;
    }
}

QString TMainForm::StatusPanelText(int index) const {
    return index >= 0 && index < FPanels.size() ? FPanels[index]->text() : QString();
}

void TMainForm::ShowHint(const QString& longHint) {
    // Called by the hint sink. When the hint was not published by TakeHint, the link to the
    // previous source is cut, so that the destruction of that widget does not wipe a hint it did
    // not give.
    if (!FTakingHint) {
        // Published by no widget of ours: nothing to follow.
        QObject::disconnect(FHintSourceGone);
        FHintSource = nullptr;
    }
    if (FPanels.size() > 3) FPanels[3]->setText(longHint);
}

// Publishes a hint and remembers the widget it came from. An empty tip clears both, which is how
// ClearHint works.
void TMainForm::TakeHint(QWidget* source, const QString& tip) {
    QObject::disconnect(FHintSourceGone);
    FHintSource = tip.isEmpty() ? nullptr : source;
    // A widget that is destroyed while its hint is showing takes the hint with it; without this
    // the text would stay after the control is gone.
    if (FHintSource)
        FHintSourceGone = connect(source, &QObject::destroyed, this, [this] { ClearHint(); });
    // Raised just around the publishing call, so that a ShowHint running inside it keeps the
    // source recorded above.
    FTakingHint = true;
    SetApplicationHint(tip);
    FTakingHint = false;
}

void TMainForm::ClearHint() {
    TakeHint(nullptr, QString());
}

// Status tips are kept from QMainWindow, whose own handling shows them as a temporary status bar
// message that covers the panels.
bool TMainForm::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        TakeHint(nullptr, static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

// Returning true ends the event here. Status tips are consumed so that they do not travel on to
// the parents and publish a second time; F1 is consumed once a help page has been requested.
bool TMainForm::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
        case QEvent::StatusTip:
            // The status tip of any control of the program is the application hint.
            if (watched->isWidgetType()) {
                const QString tip = static_cast<QStatusTipEvent*>(e)->tip();
                // A button's hint stands only while the pointer is on it: when a modal dialog
                // closes, Qt enters again the button the pointer left to open it.
                if (auto* b = qobject_cast<QAbstractButton*>(watched);
                    b && !tip.isEmpty() && !b->rect().contains(b->mapFromGlobal(QCursor::pos())))
                    return true;
                TakeHint(static_cast<QWidget*>(watched), tip);
                return true;
            }
            break;
        case QEvent::KeyPress:
            // F1 in an open menu: the help page of the item under the cursor, else of the
            // menu (the digitizing and utility menus and ADiv have pages of their own).
            if (auto* menu = qobject_cast<QMenu*>(watched);
                menu && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
                // Zero means no context. The search goes from the active item to the submenu it
                // opens, then to the menu itself, and ends at context 1.
                int context = 0;
                if (QAction* a = menu->activeAction()) {
                    context = a->property("helpContext").toInt();
                    if (!context && a->menu())
                        context = a->menu()->menuAction()->property("helpContext").toInt();
                }
                if (!context) context = menu->menuAction()->property("helpContext").toInt();
                // An open popup holds the keyboard and mouse, so visible menus are hidden before
                // the help window appears.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* open = qobject_cast<QMenu*>(w); open && open->isVisible())
                        open->hide();
                ShowHelp(context ? context : 1);
                return true;
            }
            // F1 anywhere else: the page of the window with the focus (the key reaches the
            // filter even when the window manager never made the window active). A modal
            // dialog would block the help window, so F1 waits until it is closed.
            if (auto* w = qobject_cast<QWidget*>(watched);
                w && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1 &&
                !QApplication::activeModalWidget() && w->window() != FHelp) {
                ShowHelpPage(HelpPageOf(w));
                return true;
            }
            break;
        // The filter sees the event before the window has handled it, so the sync is queued to run
        // from the event loop, when the new state is in place.
        case QEvent::Hide:
        case QEvent::Show:
        case QEvent::Close:
            // A child window shown, hidden or closed: the active child may have changed.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(watched); sub && sub->mdiArea() == FMdi)
                QTimer::singleShot(0, this, [this] { SyncActiveChild(); });
            // A window that hides or closes takes its hints and read-outs along.
            if (auto* w = qobject_cast<QWidget*>(watched);
                w && FHintSource && e->type() != QEvent::Show &&
                (w->isWindow() || qobject_cast<QMdiSubWindow*>(w)) &&
                (w == FHintSource || w->isAncestorOf(FHintSource)))
                ClearHint();
            break;
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, e);
}

// ---- child windows -----------------------------------------------------------------------

QMdiSubWindow* TMainForm::AddChild(TKVFormCommon* form) {
    // Puts the form in a sub-window that frees itself on close; the sub-window owns the form from
    // here on, so callers should hold a guarded pointer if they keep it.
    if (!form) return nullptr;
    QMdiSubWindow* sub = FMdi->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // Ctrl+F4 and Ctrl+W belong to the main window's Close command (the frame's own menu
    // would make the keys ambiguous and so dead).
    if (QMenu* system = sub->systemMenu())
        for (QAction* a : system->actions())
            if (a->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W)) ||
                a->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_F4)))
                a->setShortcuts({});
    if (form->windowIcon().isNull()) sub->setWindowIcon(DM().Picture(QStringLiteral("TreeWindow")));
    // Inside the visible area, at a readable size, one cascade step after the last window.
    const QRect area = FMdi->viewport()->rect();
    // The area can be tiny before the main window is laid out, so below this size the window gets
    // its size hint, at least 520 by 360: a hint of 300 by 400 gives 520 by 400. Otherwise the
    // number of windows already open sets the cascade step; the new one is still hidden and is not
    // counted.
    if (area.width() > 100 && area.height() > 100)
        sub->setGeometry(NewChildGeometry(area, WantedSize(*form), int(ChildForms().size())));
    else
        sub->resize(form->sizeHint().expandedTo(QSize(520, 360)));
    connect(form, &TKVFormCommon::StateChanged, this, [this] { UpdateActions(); });
    // The signal comes from inside the sub-window's destruction, so the sync waits for the event
    // loop and does not examine a window that is half gone.
    connect(sub, &QObject::destroyed, this,
            [this] { QTimer::singleShot(0, this, [this] { SyncActiveChild(); }); });
    sub->show();
    FMdi->setActiveSubWindow(sub);
    // Called directly, so the child's menus are merged and it has been told of its activation
    // before AddChild returns.
    SyncActiveChild();
    return sub;
}

QSize TMainForm::WantedSize(const TKVFormCommon& form) {
    // The size a window asked for in its constructor, or what its layout needs if more.
    return form.sizeHint().expandedTo(form.size());
}

QList<TKVFormCommon*> TMainForm::ChildForms() const {
    QList<TKVFormCommon*> out;
    // Creation order gives the window list, the tiling and the cascade a fixed sequence that does
    // not change with activation. Minimised windows are included.
    for (QMdiSubWindow* s : FMdi->subWindowList(QMdiArea::CreationOrder)) {
        if (s->isHidden()) continue;  // closed, waiting to be freed
        if (auto* f = qobject_cast<TKVFormCommon*>(s->widget())) out << f;
    }
    return out;
}

QString TMainForm::UniqueTitle(const QString& title, const TKVFormCommon* self) const {
    QStringList taken;
    for (const TKVFormCommon* f : ChildForms())
        if (f != self) taken << f->windowTitle();
    QString out = title;
    // If "Curve" and "Curve (2)" are both taken, n reaches 3 and the result is "Curve (3)". The
    // form's own title is left out above, so a window may keep the name it has.
    for (int n = 2; taken.contains(out); ++n) out = QStringLiteral("%1 (%2)").arg(title).arg(n);
    return out;
}

QMdiSubWindow* TMainForm::SubWindowOf(const TKVFormCommon* form) const {
    if (!form) return nullptr;
    for (QMdiSubWindow* s : FMdi->subWindowList())
        if (s->widget() == form) return s;
    return nullptr;
}

TKVFormCommon* TMainForm::ActiveChild() const {
    // The current sub-window, unlike the active one, is still reported while another application
    // has the focus, so commands keep their target.
    QMdiSubWindow* s = FMdi->currentSubWindow();
    if (!s || s->isHidden()) return nullptr;
    return qobject_cast<TKVFormCommon*>(s->widget());
}

void TMainForm::ActivateChild(TKVFormCommon* form) {
    if (QMdiSubWindow* s = SubWindowOf(form)) {
        if (s->isMinimized()) s->showNormal();
        FMdi->setActiveSubWindow(s);
    }
    SyncActiveChild();
}

// Brings FCurrent into line with the MDI area. It may be called at any time and repeatedly: the
// notices and the menu merge happen only when the child has really changed, while the commands are
// refreshed on each call.
void TMainForm::SyncActiveChild() {
    TKVFormCommon* now = ActiveChild();
    if (!now) {
        // A closed window may still be the current one for a moment: take the next.
        const QList<TKVFormCommon*> forms = ChildForms();
        // FClosing holds this back while the program is closing, so windows about to be closed are
        // not activated one after another.
        if (!forms.isEmpty() && !FClosing) {
            if (FCurrent && forms.contains(FCurrent.data()))
                now = FCurrent;
            else if (QMdiSubWindow* s = SubWindowOf(forms.last())) {
                FMdi->setActiveSubWindow(s);
                now = forms.last();
            }
        }
    }
    if (now != FCurrent) {
        // The old child is told first, then FCurrent and the menu bar change, and the new child is
        // told last, when the frame already shows its menus.
        if (FCurrent) FCurrent->NotifyDeactivated();
        FCurrent = now;
        MergeMenus(now);
        if (now) now->NotifyActivated();
    }
    UpdateActions();
}

void TMainForm::MergeMenus(TKVFormCommon* child) {
    // Takes the previous child's menus off the bar without deleting them; entries whose menu died
    // with its window are null and skipped.
    for (const QPointer<QAction>& a : FMerged)
        if (a) menuBar()->removeAction(a);
    FMerged.clear();
    // All main menus come back first, so a menu hidden for the previous child does not stay hidden
    // for the next one.
    for (const MainMenu& m : FMainMenus) m.menu->menuAction()->setVisible(true);
    if (!child) return;
    QList<TMergeMenu> menus = child->MergeMenus();
    std::stable_sort(menus.begin(), menus.end(),
                     [](const TMergeMenu& a, const TMergeMenu& b) { return a.group < b.group; });
    for (const TMergeMenu& cm : menus) {
        // The main menus are in group 1: a child menu of group 0 goes before the first of them,
        // one of group 1 hides them and stands in their place, and one of group 2 finds no later
        // menu, so the null position puts it at the end.
        QAction* before = nullptr;
        for (const MainMenu& m : FMainMenus) {
            if (m.group == cm.group) m.menu->menuAction()->setVisible(false);  // replaced
            if (!before && m.group > cm.group) before = m.menu->menuAction();
        }
        menuBar()->insertAction(before, cm.menu->menuAction());
        FMerged << cm.menu->menuAction();
    }
}

void TMainForm::Cascade() {
    // Qt's own cascade shrinks the windows to fit them all; ours keeps them readable.
    QList<QMdiSubWindow*> subs;
    QList<QSize> wanted;
    for (TKVFormCommon* f : ChildForms())
        if (QMdiSubWindow* s = SubWindowOf(f); s && !s->isMinimized()) {
            subs << s;
            wanted << WantedSize(*f);
        }
    // Remembered because raising each window in turn below leaves the last one on top; activating
    // this one again restores the user's choice.
    QMdiSubWindow* active = FMdi->activeSubWindow();
    const QList<QRect> places = CascadeGeometry(FMdi->viewport()->rect(), wanted);
    for (int i = 0; i < subs.size(); ++i) {
        subs[i]->showNormal();
        // Relies on CascadeGeometry returning one rectangle per wanted size, in the same order as
        // subs.
        subs[i]->setGeometry(places[i]);
        subs[i]->raise();
    }
    if (active) FMdi->setActiveSubWindow(active);
}

void TMainForm::ArrangeIcons() {
    // Minimised windows in a row along the bottom of the area, in window order.
    const QRect r = FMdi->viewport()->rect();
    int x = 0;
    int y = -1;
    for (TKVFormCommon* f : ChildForms()) {
        QMdiSubWindow* s = SubWindowOf(f);
        if (!s || !s->isMinimized()) continue;
        const QSize size = s->size();
        // The first icon sets the bottom row; -1 marks that it has not been placed yet.
        if (y < 0) y = r.height() - size.height();
        // In an area 500 wide, icons 200 wide land at 0 and 200; the third would end at 600, so it
        // starts a new row above. An icon wider than the area stays at the start of its row
        // because x is 0.
        if (x + size.width() > r.width() && x > 0) {
            x = 0;
            y -= size.height();
        }
        s->move(x, y);
        x += size.width();
    }
}

// ---- documents ---------------------------------------------------------------------------

TKVFormCommon* TMainForm::LoadFile(const QString& fileName, bool asProfile) {
    // Only the last suffix counts and it is upper-cased: "a.txt" gives ".TXT", "a." gives "." and
    // "a" gives an empty key.
    const QString suffix = QFileInfo(fileName).suffix();
    const QString ext = fileName.endsWith(QLatin1Char('.'))
                            ? QStringLiteral(".")
                            : (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix.toUpper());
    // Factories are tried from the most specific: a resolver that recognises the file's content,
    // then the extension, then the profile document if the caller asked for profiles and a reader
    // exists. With none, a TChildForm is opened.
    DocumentFactory factory;
    for (const DocumentResolver& claim : ProgramCommands().ContentDocuments())
        if ((factory = claim(fileName))) break;
    if (!factory) factory = FDocuments.value(ext);
    if (!factory && asProfile && rp::HasReaderForExtension(ToFileName(fileName)))
        factory = ProgramCommands().ProfileDocument();
    TKVFormCommon* form = nullptr;
    if (!RunGuarded([&] { form = factory ? factory() : new TChildForm(); }) || !form)
        return nullptr;
    form->setWindowTitle(fileName);
    AddChild(form);
    // Loading may close or destroy the window, so the form is tracked from here and the return
    // value is null if it is gone. After a failed load the window stays open and is returned, but
    // the file is not added to the recent list.
    QPointer<TKVFormCommon> guard(form);
    if (RunGuarded([&] { form->LoadDocument(fileName); }) && guard) {
        RecentFiles().Add(fileName);
        FillRecentMenu();
    }
    UpdateActions();
    return guard.data();
}

bool TMainForm::CloseAll1Click() {
    bool all = true;
    for (TKVFormCommon* f : ChildForms()) {
        QMdiSubWindow* s = SubWindowOf(f);
        // A refusal does not stop the loop: the remaining windows are still asked, and the result
        // is true only if none refused.
        if (s && !s->close()) all = false;
    }
    SyncActiveChild();
    return all;
}

// Lets the user pick an array for the active window. Returns 2 when no window is open, 0 when
// there is no selector, it fails or it gives no array, and otherwise the selector's own answer.
// The three outputs are written only when the result is 1.
int TMainForm::AskArray(const QString& prompt, bool wholeOnly, QString& caption, int& copyMode,
                        rp::TKV_GetXY*& array) {
    TKVFormCommon* active = ActiveChild();
    if (!active) {
        Prompts().ShowMessage(tr(kNoWindow));
        return 2;
    }
    const ArraySelector& select = GetArraySelector();
    if (!select) {
        Prompts().ShowMessage(tr("функция не реализована!"));
        return 0;
    }
    rp::TKV_GetXY* a = nullptr;
    QString c;
    int mode = 0;
    int r = 0;
    if (!RunGuarded([&] { r = select(prompt, active, wholeOnly, a, c, mode); })) return 0;
    if (r == 1) {
        if (!a) return 0;
        array = a;
        caption = c;
        copyMode = mode;
    }
    return r;
}

void TMainForm::closeEvent(QCloseEvent* e) {
    // Every child is asked first; a child that refuses keeps the program running.
    FClosing = true;
    const bool all = CloseAll1Click();
    FClosing = false;
    if (!all) {
        e->ignore();
        SyncActiveChild();
        return;
    }
    if (FHelp) FHelp->close();
    e->accept();
}

// ---- the shell's commands ------------------------------------------------------------------

namespace {

// The Open dialog's own entries; the format table's profile entries follow them.
constexpr const char* kOpenDialogEntries =
    "Profiles New Extended(*.da3)|*.da3|Profiles Extended(*.da2)|*.da2|Profiles "
    "(*.da1)|*.da1|Text file (*.txt)|*.txt|Any file (*.*)|*.*";

}  // namespace

QString TMainForm::OpenDialogFilter() {
    // The quoted entries, then the format table's (instrument files and the rest).
    return ToQString(rp::WithTableFormats(kOpenDialogEntries, false));
}

bool TMainForm::OpenEntryIsProfiles(int filterIndex) {
    // The format table's entries and "Все профили" name profiles; a .txt chosen under "Text
    // file" or anything under "Any file" opens by its extension as before.
    return filterIndex > ParseFilter(QString::fromUtf8(kOpenDialogEntries)).size();
}

QString TMainForm::SaveDialogFilter() {
    return QStringLiteral("Text file (*.txt)|*.txt|Any file (*.*)|*.*");
}

TChildForm* TMainForm::ActiveText() const {
    return qobject_cast<TChildForm*>(ActiveChild());
}

void TMainForm::ActionNewExecute() {
    FileDialogOptions o;
    o.title = tr("Новый файл");
    // The dialog names a file to begin: its button says so.
    o.customize = [](QFileDialog& dialog) {
        dialog.setLabelText(QFileDialog::Accept, tr("Создать"));
    };
    o.filter = OpenDialogFilter();
    o.mustExist = false;
    const FileDialogResult r = Prompts().OpenFileName(o);
    if (!r.accepted) return;
    const QString name = r.fileName;
    // A name that does not exist yet goes straight to LoadFile, which opens a window titled with
    // it.
    if (!QFileInfo::exists(name)) {
        LoadFile(name);
        return;
    }
    if (Prompts().AskYesNo(QStringLiteral("File exists.  Overwrite?"), MsgKind::Warning,
                           Answer::No)) {
        // Overwriting removes the file first, so that LoadFile meets a name without a file, as for
        // a new document. If the removal fails, nothing is opened.
        QFile f(name);
        if (!f.remove()) {
            Prompts().ShowError(tr("Не удалось удалить файл \"%1\": %2")
                                    .arg(QDir::toNativeSeparators(name), f.errorString()));
            return;
        }
        LoadFile(name);
        return;
    }
    // Reached when overwriting was declined: the existing file can still be opened as it is, and
    // declining again leaves everything unchanged.
    if (Prompts().AskYesNo(QStringLiteral("File exists.  Open?"), MsgKind::Confirmation))
        LoadFile(name);
}

void TMainForm::ActionOpenExecute() {
    FileDialogOptions o;
    o.filter = OpenDialogFilter();
    o.mustExist = true;
    const FileDialogResult r = Prompts().OpenFileName(o);
    if (r.accepted) LoadFile(r.fileName, OpenEntryIsProfiles(r.filterIndex));
}

bool TMainForm::ActionSaveUpdate() {
    // Saving is offered for a text window with unsaved changes; for any other kind of child, or
    // with none, ActiveText is null and the command is disabled.
    TChildForm* t = ActiveText();
    return t && t->Modified();
}

bool TMainForm::ActionSaveAsUpdate() {
    return ActiveText() != nullptr;
}

void TMainForm::ActionSaveExecute() {
    if (TChildForm* t = ActiveText()) t->SaveText();
}

void TMainForm::ActionSaveAsExecute() {
    TChildForm* t = ActiveText();
    if (!t) return;
    FileDialogOptions o;
    o.filter = SaveDialogFilter();
    o.fileName = t->windowTitle();
    const FileDialogResult r = Prompts().SaveFileName(o);
    if (!r.accepted) return;
    const QString previous = t->windowTitle();
    // The window title doubles as the document's file name, so it has to change before SaveText
    // runs. On failure the old title is put back and the exception goes on to the guard in
    // Execute.
    t->setWindowTitle(r.fileName);
    try {
        t->SaveText();
    } catch (...) {
        t->setWindowTitle(previous);  // the text still belongs to the old file
        throw;
    }
}

void TMainForm::AEDParamExecute() {
    Prompts().ShowMessage(tr("Вы не имеете доступа к данной подсистеме !!!"));
}

void TMainForm::AAboutExecute() {
    ShowAboutBox();
}

void TMainForm::AHelp1Execute() {
    ShowHelp(1);
}

void TMainForm::AExitExecute() {
    close();
}

void TMainForm::ShowHelp(int helpContext) {
    ShowHelpPage(HelpPageFor(helpContext));
}

void TMainForm::ShowHelpPage(const QString& page) {
    // The help window is created on first use and then reused.
    if (!FHelp) FHelp = new THelpWindow(this);
    auto* help = static_cast<THelpWindow*>(FHelp.data());
    // Placed only when it is not on screen, so a window the user has moved stays where it is while
    // pages change. With the main window hidden there is no work area, and an empty rectangle is
    // passed.
    if (!help->isVisible()) help->PlaceIn(isVisible() ? WorkArea() : QRect());
    help->ShowPage(page);
}

QString TMainForm::HelpPageOf(const QWidget* w) {
    // The nearest window of the program's around the widget (an MDI frame holds its window).
    for (; w; w = w->parentWidget()) {
        const QWidget* form = w;
        // The sub-window frame is examined through its content, so F1 pressed on a title bar finds
        // the same page as inside the form. A form without a page, or no form at all, gives
        // index.html.
        if (auto* sub = qobject_cast<const QMdiSubWindow*>(w)) form = sub->widget();
        if (auto* f = qobject_cast<const TKVFormCommon*>(form))
            return f->HelpPage().isEmpty() ? QStringLiteral("index.html") : f->HelpPage();
    }
    return QStringLiteral("index.html");
}

QRect TMainForm::WorkArea() const {
    // The MDI area in screen coordinates, as needed to place a separate top-level window over it.
    return QRect(FMdi->mapToGlobal(QPoint(0, 0)), FMdi->size());
}

}  // namespace rpgui
