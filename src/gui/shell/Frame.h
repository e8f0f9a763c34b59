#pragma once
// TMainForm: the main window, an MDI frame that owns every document and processing window
// and holds the whole command table (CommandTable.cpp: one entry per command with caption,
// hint, category, shortcut, menu and tool-bar place and handler).
//
//     rpgui::MainForm()                          the main window of the run
//     MainForm()->AddChild(form)                 show a TKVFormCommon in the MDI area
//     MainForm()->LoadFile(name)                 open a file as Open does
//     MainForm()->AskArray(prompt, wholeOnly, caption, mode, array)   1 = array chosen
//     MainForm()->Action("ACalcStnd")            the QAction of a command
//     MainForm()->SetCommandHandler("ACalcStnd", handler [, enabled])
// Commands are connected by their subsystems' Register functions (gui/shell/Commands.h).
#include <QMainWindow>
#include <QMap>
#include <QPointer>

#include "gui/shell/Commands.h"
#include "gui/shell/uKVFormCommon.h"

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace rpgui {

class TChildForm;

class TMainForm : public QMainWindow {
    Q_OBJECT
  public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // ---- commands -----------------------------------------------------------------------
    QAction* Action(const QString& name) const;
    QStringList ActionNames() const;  // in table order
    QString ActionCategory(const QString& name) const;
    void SetCommandHandler(const QString& name, CommandHandler handler,
                           CommandEnabled enabled = {});
    bool HasHandler(const QString& name) const;
    // The window LoadFile opens for an extension (upper case with its dot); tests add their own.
    void SetDocumentFactory(const QString& upperExtension, DocumentFactory factory);
    // Runs a command as its menu item would (errors go to the error box).
    void Execute(const QString& name);
    // Recomputes which commands are enabled.
    void UpdateActions();

    // ---- child windows ------------------------------------------------------------------
    // Adds `form` (owned from now on) to the MDI area, shows it and makes it active.
    QMdiSubWindow* AddChild(TKVFormCommon* form);
    // Child windows in the order they were created.
    QList<TKVFormCommon*> ChildForms() const;
    TKVFormCommon* ActiveChild() const;
    void ActivateChild(TKVFormCommon* form);
    QMdiArea* MdiArea() const { return FMdi; }
    // The work area on the screen: the MDI area below the menu and tool bar.
    QRect WorkArea() const;
    // `title`, or `title` + " (2)", " (3)", ... when another child window has it already.
    QString UniqueTitle(const QString& title, const TKVFormCommon* self) const;

    // Opens a document window for a file, chosen by its extension; returns it (null when
    // the window could not be created). `asProfile`: the file was chosen as a profile, so a
    // file of a profile format whose extension has no window of its own (a .txt or .dat
    // profile) opens in the profile window instead of the text window.
    TKVFormCommon* LoadFile(const QString& fileName, bool asProfile = false);
    // Asks every child window to close, first to last; true when all closed.
    bool CloseAll1Click();

    // The array-asking routine of every processing command: 1 = the user confirmed an array
    // (array, caption, copyMode set); 2 = no window or Cancel; 0 = a failure.
    int AskArray(const QString& prompt, bool wholeOnly, QString& caption, int& copyMode,
                 rp::TKV_GetXY*& array);

    // ---- status bar and help ------------------------------------------------------------
    QString StatusPanelText(int index) const;
    void ShowHint(const QString& longHint);
    // The status hint of a control or a chart's read-out: shown until another replaces it, a
    // command runs, or the window of the widget that gave it hides, closes or is gone.
    void TakeHint(QWidget* source, const QString& tip);
    void ClearHint();
    // The help window, placed over the work area when it opens (a help window already open
    // stays where the user put it), at the page of a help context or a page of doc/.
    void ShowHelp(int helpContext = 1);
    void ShowHelpPage(const QString& page);
    // The page F1 opens with the focus on `w`: the page of the window it belongs to, the
    // contents when that window names none or `w` is in no window of the program's.
    static QString HelpPageOf(const QWidget* w);

    // ---- dialogs of the main window (filters and titles) ---------------------------------
    static QString OpenDialogFilter();
    static QString SaveDialogFilter();
    // Whether the Open dialog's entry (1-based) is one of profiles (the format table's).
    static bool OpenEntryIsProfiles(int filterIndex);

    // ---- handlers of the commands the shell carries out itself ----------------------------
    void ActionNewExecute();
    void ActionOpenExecute();
    void ActionSaveExecute();
    void ActionSaveAsExecute();
    void AEDParamExecute();
    void AAboutExecute();
    void AHelp1Execute();
    void AExitExecute();
    bool ActionSaveUpdate();
    bool ActionSaveAsUpdate();

    // ---- recent files ---------------------------------------------------------------------
    // The submenu "Последние файлы" of the File menu (rebuilt whenever the list changes).
    QMenu* RecentMenu() const { return FRecentMenu; }
    // Opens a file of the list as Open does; a file that is gone is said so and dropped.
    void OpenRecent(const QString& fileName);

  protected:
    bool event(QEvent* e) override;
    // Files dropped on the window open as with Open (folders are left alone).
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    struct Command {
        QAction* action = nullptr;
        QString category;
        CommandHandler handler;
        CommandEnabled enabled;
    };
    struct MainMenu {
        QMenu* menu;
        int group;
    };
    void BuildCommands();
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void ApplyRegistrations();
    void SyncActiveChild();
    void MergeMenus(TKVFormCommon* child);
    void FillWindowMenu();
    void ArrangeIcons();
    void FillRecentMenu();
    void Cascade();
    static QSize WantedSize(const TKVFormCommon& form);
    TChildForm* ActiveText() const;
    QMdiSubWindow* SubWindowOf(const TKVFormCommon* form) const;

    QMdiArea* FMdi = nullptr;
    QToolBar* FToolBar = nullptr;
    QMap<QString, Command> FCommands;
    QMap<QString, DocumentFactory> FDocuments;
    QStringList FOrder;
    QList<MainMenu> FMainMenus;
    QMenu* FWindowMenu = nullptr;
    QMenu* FRecentMenu = nullptr;
    QList<QAction*> FWindowMenuStatic;
    QList<QPointer<QAction>> FMerged;
    QList<QLabel*> FPanels;
    QPointer<TKVFormCommon> FCurrent;
    QPointer<QWidget> FHelp;
    // The widget whose hint the status bar shows (none for hints published otherwise).
    QPointer<QWidget> FHintSource;
    QMetaObject::Connection FHintSourceGone;
    bool FTakingHint = false;
    bool FClosing = false;
};

// The main window of the run (null before start-up and after it ends).
TMainForm* MainForm();

}  // namespace rpgui
