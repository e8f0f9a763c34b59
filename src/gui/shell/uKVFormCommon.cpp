/*
 * Runs the life of a window: it collects arrays, menus and tool bars, follows activation, and can
 * run the form modally. ShowModal either hands the form to an installed runner or spins a local
 * event loop, and buttons, keys, closing and hiding all end that loop through FModalResult and
 * FLoop. Activation passes through NotifyActivated and NotifyDeactivated, which act only on a
 * change of FActive. Forms owned by the application sit in one static list, which a form leaves
 * when it is destroyed.
 */
#include "gui/shell/uKVFormCommon.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/shell/AppHint.h"
#include "gui/shell/Frame.h"
#include "gui/shell/WindowPlacement.h"

namespace rpgui {

namespace {
// A function-local static, so the list exists from the first call, whichever source file makes it.
QList<TKVFormCommon*>& OwnedForms() {
    static QList<TKVFormCommon*> forms;
    return forms;
}
TKVFormCommon::ModalRunner& Runner() {
    static TKVFormCommon::ModalRunner runner;
    return runner;
}
}  // namespace

TKVFormCommon::TKVFormCommon(QWidget* parent) : QWidget(parent) {}

// A form deleted during its modal run still has ShowModal on the stack; quitting the loop lets
// that call return, where its QPointer reads null.
TKVFormCommon::~TKVFormCommon() {
    if (FLoop) FLoop->quit();
    OwnedForms().removeAll(this);
}

void TKVFormCommon::RegisterArray(rp::TKV_GetXY* array) {
    if (!array || std::find(FArrays.begin(), FArrays.end(), array) != FArrays.end()) return;
    FArrays.push_back(array);
}

// An array that is not registered leaves the list as it was; the array itself is not deleted.
void TKVFormCommon::UnregisterArray(rp::TKV_GetXY* array) {
    FArrays.erase(std::remove(FArrays.begin(), FArrays.end(), array), FArrays.end());
}

std::vector<rp::TKV_GetXY*> TKVFormCommon::OfferedArrays() const {
    std::vector<rp::TKV_GetXY*> out;
    for (rp::TKV_GetXY* a : FArrays)
        if (a->Exp_List_Enable) out.push_back(a);
    return out;
}

void TKVFormCommon::LoadDocument(const QString& /*fileName*/) {}

bool TKVFormCommon::CanClose() {
    return true;
}

void TKVFormCommon::AddMergeMenu(QMenu* menu, int group) {
    if (!menu) return;
    FMenus.append({menu, group});
}

// The QPointer of a menu deleted elsewhere reads null, so such entries are skipped here but stay
// in FMenus.
QList<TMergeMenu> TKVFormCommon::MergeMenus() const {
    QList<TMergeMenu> out;
    for (const TMergeMenu& m : FMenus)
        if (m.menu) out.append(m);
    return out;
}

QVBoxLayout* TKVFormCommon::RootLayout() {
    if (!FRoot) {
        FRoot = new QVBoxLayout(this);
        FRoot->setContentsMargins(0, 0, 0, 0);
        FRoot->setSpacing(0);
    }
    return FRoot;
}

QToolBar* TKVFormCommon::AddToolBar(const QString& title) {
    auto* tb = new QToolBar(title, this);
    tb->setIconSize(QSize(24, 24));
    // FToolBars is both the count and the next index: with a central widget already set, the first
    // two tool bars go in at 0 and 1 and push it down to 2.
    RootLayout()->insertWidget(FToolBars++, tb);
    return tb;
}

void TKVFormCommon::SetCentralWidget(QWidget* w) {
    // Without this return, setting the same widget again would schedule it for deletion below.
    if (FCentral == w) return;
    if (FCentral) {
        RootLayout()->removeWidget(FCentral);
        FCentral->deleteLater();
    }
    FCentral = w;
    if (w) RootLayout()->addWidget(w, 1);
}

void TKVFormCommon::PublishHint(const QString& hint) {
    emit HintPublished(hint);
    SetApplicationHint(hint);
}

void TKVFormCommon::NotifyActivated() {
    // Repeated notifications do nothing, so the dataset is opened once per activation, and before
    // FormActivate, which can then rely on it.
    if (FActive) return;
    FActive = true;
    if (MainDataSet.Open && OpenDataSetForActivate) MainDataSet.Open();
    FormActivate();
    emit Activated();
}

void TKVFormCommon::NotifyDeactivated() {
    if (!FActive) return;
    FActive = false;
    if (MainDataSet.Close && CloseDataSetForDeActivate) MainDataSet.Close();
    FormDeactivate();
    emit Deactivated();
}

int TKVFormCommon::ShowModal() {
    // A reused form still holds the result of its last run, which would otherwise skip the loop
    // below.
    FModalResult = mrNone;
    if (Runner()) {
        FModal = true;
        // FLoop stays null on this path, so SetModalResult merely stores its value; a runner
        // returning mrNone leaves that stored value as the result.
        const int r = Runner()(*this);
        FModal = false;
        if (r != mrNone) FModalResult = r;
        hide();
        return FModalResult;
    }
    // A form with a parent becomes a dialog window over it.
    if (!isWindow() || !(windowFlags() & Qt::Dialog)) setWindowFlags(windowFlags() | Qt::Dialog);
    PlaceOverOwner();
    setWindowModality(Qt::ApplicationModal);
    FModal = true;
    show();
    raise();
    activateWindow();
    QEventLoop loop;
    FLoop = &loop;
    QPointer<TKVFormCommon> self(this);
    // A result set while the form was being shown skips the loop: a quit issued before exec would
    // be lost and the dialog would stay open.
    if (FModalResult == mrNone) loop.exec(QEventLoop::DialogExec);
    // The form was deleted inside the loop, so no member may be touched from here on.
    if (!self) return mrCancel;
    // FLoop points at a local of this call and must not outlive it. Clearing it and FModal before
    // hide() also keeps hideEvent from treating this hide as a cancel.
    FLoop = nullptr;
    FModal = false;
    hide();
    setWindowModality(Qt::NonModal);
    return FModalResult;
}

void TKVFormCommon::PlaceOverOwner() {
    // Centred on the window that runs the dialog (else the main window), inside the main
    // window's work area so that the main menu and tool bar stay in view.
    TMainForm* main = MainForm();
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner || owner == this) owner = main;
    QRect allowed;
    if (main && main->isVisible())
        allowed = main->WorkArea();
    else if (QScreen* s = screen())
        allowed = s->availableGeometry();
    // With no usable area the form keeps its current geometry.
    if (!allowed.isValid()) return;
    QRect ownerRect;
    if (owner && owner->isVisible()) {
        // A child window of the MDI area: its place on the screen.
        QWidget* frame = owner->parentWidget() ? owner->parentWidget() : owner;
        ownerRect = QRect(frame->mapToGlobal(QPoint(0, 0)), frame->size());
    }
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QSize wanted = size().expandedTo(minimumSizeHint());
    setGeometry(DialogGeometry(allowed, ownerRect, wanted, titleBar));
}

// Passing mrNone clears the result and leaves a modal form open; any other value ends the loop if
// one is running.
void TKVFormCommon::SetModalResult(int result) {
    FModalResult = result;
    if (FModal && result != mrNone && FLoop) FLoop->quit();
}

void TKVFormCommon::SetButtonResult(QAbstractButton* button, int result) {
    connect(button, &QAbstractButton::clicked, this, [this, result] { SetModalResult(result); });
}

TKVFormCommon::ModalRunner TKVFormCommon::InstallModalRunner(ModalRunner runner) {
    ModalRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}

void TKVFormCommon::SetApplicationOwned(bool owned) {
    // Returning when nothing changes keeps a form from entering the list twice.
    if (owned == FApplicationOwned) return;
    FApplicationOwned = owned;
    if (owned)
        OwnedForms().append(this);
    else
        OwnedForms().removeAll(this);
}

QList<TKVFormCommon*> TKVFormCommon::ApplicationForms() {
    return OwnedForms();
}

void TKVFormCommon::DestroyApplicationForms() {
    // Works on a copy with the shared list already emptied, because each destructor removes its
    // form from that list while this loop runs.
    const QList<TKVFormCommon*> forms = OwnedForms();
    OwnedForms().clear();
    for (TKVFormCommon* f : forms) {
        f->FApplicationOwned = false;
        delete f;
    }
}

void TKVFormCommon::closeEvent(QCloseEvent* event) {
    // A refusal leaves the modal result untouched, so a modal run continues.
    if (!CanClose()) {
        event->ignore();
        return;
    }
    event->accept();
    // A result already chosen is kept; only a close without one counts as Cancel.
    if (FModal && FModalResult == mrNone) SetModalResult(mrCancel);
}

void TKVFormCommon::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hidden by any means while modal: the modal run ends (as Cancel unless a result is set).
    if (FModal && FLoop && !event->spontaneous()) {
        if (FModalResult == mrNone) FModalResult = mrCancel;
        FLoop->quit();
    }
}

void TKVFormCommon::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only top-level forms react here; an MDI child is told by the main window.
    if (event->type() == QEvent::ActivationChange && isWindow()) {
        if (isActiveWindow())
            NotifyActivated();
        else
            NotifyDeactivated();
    }
}

void TKVFormCommon::keyPressEvent(QKeyEvent* event) {
    if (FModal && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_Escape) {
            SetModalResult(mrCancel);
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // Enter presses the first visible, enabled default button; when there is none, the key
            // goes on to QWidget.
            for (QPushButton* b : findChildren<QPushButton*>())
                if (b->isDefault() && b->isVisible() && b->isEnabled()) {
                    b->click();
                    return;
                }
        }
    }
    QWidget::keyPressEvent(event);
}

// Class names are compared for equality, so a form of a derived class does not match its base.
TKVFormCommon* FindCommonForm(const QMetaObject& cls) {
    for (TKVFormCommon* f : OwnedForms())
        if (qstrcmp(f->metaObject()->className(), cls.className()) == 0) return f;
    return nullptr;
}

}  // namespace rpgui
