#pragma once
// TKVFormCommon: the base of every document window, processing window and shell dialog.
//
// (a) An MDI child window:
//         class TFMyWindow : public rpgui::TKVFormCommon {
//             Q_OBJECT
//         public:
//             explicit TFMyWindow(QWidget* parent = nullptr) : TKVFormCommon(parent) {
//                 setWindowTitle(QStringLiteral("Моё окно"));
//                 XY.SetCaption("Массив данных");
//                 RegisterArray(&XY);        // in the order of the form's components
//                 RegisterArray(&XY_res);    // the selection dialog lists them in this order
//                 QToolBar* tb = AddToolBar();         // a tool bar at the top of the window
//                 tb->addAction(ABMP);
//                 SetCentralWidget(body);              // the rest of the window
//                 QMenu* m = new QMenu(QStringLiteral("Данные"), this);
//                 m->addAction(ALoad);
//                 AddMergeMenu(m, 10);                 // merged into the main menu, group 10
//             }
//             void LoadDocument(const QString& fileName) override;  // for LoadFile
//             bool CanClose() override;                // the close question, if any
//         private:
//             rp::TKV_GetXYforSeries XY, XY_res;
//         };
//         rpgui::MainForm()->AddChild(new TFMyWindow);  // shows it in the MDI area
//     An array whose Exp_List_Enable is false stays registered but is not offered.
//     A window frees itself when closed (the main window deletes its MDI frame).
//
// (e) Status hint: PublishHint("short|long") — the main window shows "long" in the fourth
//     panel of its status bar (see shell/AppHint.h for tool tips of controls).
//
// (f) Help: SetHelpPage("decomposition.html") names the page of doc/ that F1 opens while the
//     window has the focus (a descendant's own page replaces its base's).
//
// Dialogs deriving from this base run modally with ShowModal(); SetModalResult(mrOk)
// (or a button given a result with SetButtonResult) closes them. Tests replace the modal
// loop with InstallModalRunner (tests/gui/support/ScriptedModal.h).
//
// Forms owned by the application (created by EnsureCommonForm, or at start-up) are found by
// class with FindCommonForm<T>(); EnsureCommonForm<T>(instance) reuses a hidden one;
// ShowCommonForm<T>(instance) also shows it modally.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/model/UKV_GetXY.h"

class QAbstractButton;
class QEventLoop;
class QMenu;
class QToolBar;
class QVBoxLayout;

namespace rpgui {

// Results of a modal form.
enum TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7
};

// A menu of a child window and the merge group it joins in the main menu: a group that the
// main menu has replaces the main menus of that group, any other group is inserted after the
// main menus of smaller groups. The main window's own menus are all in group 1.
struct TMergeMenu {
    QPointer<QMenu> menu;
    int group = 0;
};

// The dataset that follows the window's activation (open/close operations of a dataset).
struct TMainDataSetHooks {
    std::function<void()> Open;
    std::function<void()> Close;
    explicit operator bool() const { return Open || Close; }
};

class TKVFormCommon : public QWidget {
    Q_OBJECT
  public:
    // The ordinary constructor: both dataset flags false.
    explicit TKVFormCommon(QWidget* parent = nullptr);
    ~TKVFormCommon() override;

    // ---- the dataset that follows activation ------------------------------------------
    TMainDataSetHooks MainDataSet;
    bool OpenDataSetForActivate = false;
    bool CloseDataSetForDeActivate = false;

    // ---- XY arrays of the window, in the order of its components -----------------------
    void RegisterArray(rp::TKV_GetXY* array);  // appended; a second registration is ignored
    void UnregisterArray(rp::TKV_GetXY* array);
    const std::vector<rp::TKV_GetXY*>& Arrays() const { return FArrays; }
    // The registered arrays whose Exp_List_Enable is set, in order.
    std::vector<rp::TKV_GetXY*> OfferedArrays() const;

    // ---- documents ----------------------------------------------------------------------
    // Loads a file into a document window (the main window's LoadFile calls it after the
    // window is shown). Errors are raised as exceptions. The base does nothing.
    virtual void LoadDocument(const QString& fileName);
    // Asked before the window closes; false keeps it open. The base allows closing.
    virtual bool CanClose();

    // ---- menus and tool bars ------------------------------------------------------------
    void AddMergeMenu(QMenu* menu, int group);
    QList<TMergeMenu> MergeMenus() const;
    // A tool bar at the top of the window (tool bars are added top to bottom).
    QToolBar* AddToolBar(const QString& title = QString());
    // The widget below the tool bars that fills the window.
    void SetCentralWidget(QWidget* w);
    QWidget* CentralWidget() const { return FCentral; }

    // ---- hints and help -----------------------------------------------------------------
    void PublishHint(const QString& hint);
    // The help page F1 opens while the window has the focus ("decomposition.html", with an
    // optional "#anchor"); empty: the contents.
    QString HelpPage() const { return FHelpPage; }
    void SetHelpPage(const QString& page) { FHelpPage = page; }

    // ---- activation ---------------------------------------------------------------------
    // Called by the main window when an MDI child becomes or stops being the active child,
    // and by the form itself for top-level forms.
    void NotifyActivated();
    void NotifyDeactivated();
    bool IsActiveForm() const { return FActive; }
    // Asks the main window to update the enabled state of its commands.
    void NotifyStateChanged() { emit StateChanged(); }

    // ---- modal use ----------------------------------------------------------------------
    // Shows the form as a modal dialog, placed over its owner (PlaceOverOwner).
    int ShowModal();
    // Centres a top-level form on the window that owns it, inside the main window's work area
    // (never over the main menu), smaller where the area asks for it. A dialog that must leave
    // something in view places itself otherwise.
    virtual void PlaceOverOwner();
    void SetModalResult(int result);
    int ModalResult() const { return FModalResult; }
    bool IsModal() const { return FModal; }
    // A click on `button` sets `result` (and so closes a modal form).
    void SetButtonResult(QAbstractButton* button, int result);
    // Replaces the modal loop (tests); returns the previous runner. Empty = the real loop.
    using ModalRunner = std::function<int(TKVFormCommon& form)>;
    static ModalRunner InstallModalRunner(ModalRunner runner);

    // ---- forms owned by the application -------------------------------------------------
    void SetApplicationOwned(bool owned);
    bool ApplicationOwned() const { return FApplicationOwned; }
    static QList<TKVFormCommon*> ApplicationForms();  // in creation order
    static void DestroyApplicationForms();

  signals:
    void HintPublished(const QString& hint);
    void StateChanged();
    void Activated();
    void Deactivated();

  protected:
    // Hooks of descendants, run after the base handling of (de)activation.
    virtual void FormActivate() {}
    virtual void FormDeactivate() {}

    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QVBoxLayout* RootLayout();

    std::vector<rp::TKV_GetXY*> FArrays;
    QList<TMergeMenu> FMenus;
    QVBoxLayout* FRoot = nullptr;
    QWidget* FCentral = nullptr;
    int FToolBars = 0;
    QString FHelpPage;
    bool FActive = false;
    bool FModal = false;
    int FModalResult = mrNone;
    QEventLoop* FLoop = nullptr;
    bool FApplicationOwned = false;
};

// CreateCommon: a new form with both dataset flags set.
template <class T, class... Args>
T* CreateCommon(Args&&... args) {
    T* f = new T(std::forward<Args>(args)...);
    f->OpenDataSetForActivate = true;
    f->CloseDataSetForDeActivate = true;
    return f;
}

// The first form owned by the application whose class is exactly `cls`; null if none.
TKVFormCommon* FindCommonForm(const QMetaObject& cls);
template <class T>
T* FindCommonForm() {
    return static_cast<T*>(FindCommonForm(T::staticMetaObject));
}

// A hidden form of class T owned by the application is reused (instance = that form);
// otherwise a new one is created, owned by the application. If creation fails, instance
// becomes null and the failure propagates.
template <class T>
bool EnsureCommonForm(T*& instance) {
    if (T* found = FindCommonForm<T>(); found && !found->isVisible()) {
        instance = found;
        return true;
    }
    instance = nullptr;
    T* f = new T();
    f->SetApplicationOwned(true);
    instance = f;
    return true;
}

// EnsureCommonForm, then ShowModal; returns the modal result.
template <class T>
int ShowCommonForm(T*& instance) {
    EnsureCommonForm(instance);
    return instance->ShowModal();
}

}  // namespace rpgui
