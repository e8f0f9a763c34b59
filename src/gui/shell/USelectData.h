#pragma once
// TFSelectData: the array-selection dialog behind every array-asking command. It lists the
// child windows of the main window with the arrays each offers (TKVFormCommon::
// OfferedArrays), shows facts about the array under the cursor, lets the user set the
// array's fragment borders, and returns the array, its caption and the copy mode
// (rp::cmWhole, rp::cmFragment, rp::cmChart).
//
//     rp::TKV_GetXY* array = nullptr;
//     QString caption;
//     int mode = 0;
//     if (rpgui::MainForm()->AskArray(QStringLiteral("Выбор массива для обработки"), false,
//                                     caption, mode, array) == 1)
//         ...                                  // array chosen; mode is the copy mode
//
// The dialog opens large enough for the whole tree where the work area has room (or at the
// size the user gave it, when that is larger), beside the chart of the active window's
// array rather than over it, so the fragment shaded there stays in view. The name of the array
// under the cursor takes one line (cut in the middle, whole in its tool tip), so the rows below
// it never move. Enter presses Cancel.
//
// The borders typed into Xmin and Xmax are those used on OK (as if "Установить" had been
// pressed); with the copy mode "Выделенный фрагмент" a border that is not a number keeps the
// dialog open with its message. While the dialog is open, that fragment is shaded on the
// chart of the array under the cursor.
//
// AskArray of the main window runs SelectArray below (installed at start-up together with
// the one dialog instance FSelectData, which stays hidden between calls and is reused).
// SelectArray returns 1 with the out-values set, 2 for Cancel or a closed dialog, 0 after a
// failure (the dialog has said so); the out-values are left unchanged unless it returns 1.
#include <QList>
#include <QPointer>
#include <QString>

#include "core/model/UKV_GetXY.h"
#include "gui/shell/uKVFormCommon.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace rpgui {

class TElidedLabel;

class TFSelectData : public TKVFormCommon {
    Q_OBJECT
  public:
    explicit TFSelectData(QWidget* parent = nullptr);
    ~TFSelectData() override;

    // Beside the chart of the active window's array (inside the work area), else over the
    // owner as every dialog.
    void PlaceOverOwner() override;
    // The size that shows the whole tree and the panel (at least the first size).
    QSize ContentsSize() const;

    // Runs the dialog over `windows` (in their order); `activeWindow` is the node under the
    // cursor at start. See the top of this file for the result.
    int Execute(const QString& prompt, const QList<TKVFormCommon*>& windows,
                TKVFormCommon* activeWindow, bool wholeOnly, rp::TKV_GetXY*& array,
                QString& caption, int& copyMode);

    // FCopyMode := the selected item of RGD.
    void Refresh();

    // ---- event handlers ---------------------------------------------------------------
    void TVChanging(QTreeWidgetItem* node);  // the cursor moves to `node` (may be null)
    void TVDblClick();
    void BBClick();
    void RGDClick();
    // OK (button, double click): the typed borders first; true when the dialog may close.
    bool OKButtonClick();

    // ---- state ------------------------------------------------------------------------
    int CopyMode() const { return FCopyMode; }
    // The array of the node last shown (null when none).
    rp::TKV_GetXY* SelectedArray() const;
    // The selected item of RGD (0..2).
    int RGDItemIndex() const;
    void SetRGDItemIndex(int index);
    // The tree node of `array`, or of `window` (a top-level node); null when absent.
    QTreeWidgetItem* NodeOf(const rp::TKV_GetXY* array) const;
    QTreeWidgetItem* NodeOf(const TKVFormCommon* window) const;

    // ---- controls ---------------------------------------------------------------------
    QTreeWidget* TV = nullptr;
    TElidedLabel* LBName = nullptr;
    QLabel* lbSize = nullptr;
    QLabel* Lbfmode = nullptr;
    QLineEdit* Lbfx1 = nullptr;
    QLineEdit* Lbfx2 = nullptr;
    QPushButton* BB = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Lbgx1 = nullptr;
    QLabel* Lbgx2 = nullptr;
    QGroupBox* RGD = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* BitBtn1 = nullptr;

  private:
    // The steps of the constructor.
    QWidget* BuildTree(QWidget* parent);
    QWidget* BuildPanel(QWidget* parent);
    QLayout* BuildInfo(QWidget* panel);
    QLayout* BuildBorders(QWidget* panel);
    QWidget* BuildCopyMode(QWidget* panel);
    QLayout* BuildButtons(QWidget* panel);
    void Connect();

    void FillTree(const QList<TKVFormCommon*>& windows, TKVFormCommon* activeWindow);
    // Stores the typed borders in the selected array; each one that is not a number keeps the
    // old border (and is said when `report`). False when one was not a number.
    bool ApplyTypedBorders(bool report);
    // The fragment of the edits shaded on the chart of the selected array (copy mode
    // "Выделенный фрагмент" only); any earlier shading removed.
    void UpdateShade();
    void ClearShade();
    void ClearInfo();
    // The array of a node, when its window still holds it.
    rp::TKV_GetXY* ArrayOf(const QTreeWidgetItem* node) const;

    // The chart of the active window's array on the screen: kept in view (invalid: none).
    QRect ChartToKeepInView(TKVFormCommon* activeWindow) const;

    QWidget* FPanel = nullptr;
    QRect FKeepInView;
    // The size the dialog opened with, and the one the user gave it (empty until then).
    QSize FPlacedSize, FUserSize;
    QButtonGroup* FRGDButtons = nullptr;
    QList<QRadioButton*> FRGDItems;
    QTreeWidgetItem* FSelected = nullptr;
    int FCopyMode = rp::cmWhole;
    // Windows of the tree, by the index stored in their nodes.
    QList<QPointer<TKVFormCommon>> FWindows;
    // The chart that shades the fragment now (a QObject, so that its deletion is seen).
    QPointer<QObject> FShaded;
};

// The dialog instance created at start-up (null before).
extern TFSelectData* FSelectData;

// Runs the dialog over the child windows of the main window (only `activeWindow` when there
// is no main window). The result as described at the top of this file.
int SelectArray(const QString& prompt, TKVFormCommon* activeWindow, bool wholeOnly,
                rp::TKV_GetXY*& array, QString& caption, int& copyMode);

}  // namespace rpgui
