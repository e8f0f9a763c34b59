#pragma once
// TFModelProfile: the profile-modelling window (caption "Моделирование профиля"), opened
// empty by the
// main window's "Моделирование профиля".
//
// The user builds a model as a list of analytic elements (the tree TV, "№n caption" per
// element), edits the parameters of the element selected there (LB, "Значение", "Шаг",
// "Модификация", "Принять"), and with "Обновить" draws the model XY (sampled on the grid of
// the page "Профиль": Count points from X1 with Step; X2 is only stored), the residual
// KV_Err against the measured array KV_Source, and optionally a label at the top of every
// element. The model is saved to and loaded from .kvp files ("Сохранить профиль",
// "Загрузить профиль", "Добавить профиль"). All computing is in the core
// (fitting/ModelProfile.h, fitting/Kvp.h); the window keeps the model and moves texts.
//
// Layout: window tool bar with the profile commands; left panel (the base's table hidden)
// with the kind of a new element LCB, the settings pages PCSettings ("Максимум", "Профиль",
// "График"), the tree, the name, the parameter editor; the base's pages on the right (the
// chart on "График", the memo on "Результаты"); the status bar SB at the bottom (panel 1
// the caption, panel 2 the kind name of the current element).
//
// TFDivisionProfile (UDivisionProfile.h) adds the division calculation behind "Расчет
// параметров"; here that command only says "Обработка заблокирована!".
#include <QIcon>
#include <QString>
#include <vector>

#include "core/fitting/Kvp.h"
#include "core/fitting/ModelProfile.h"
#include "gui/peaks/UCalcMax.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace rpgui {

class TKVLookupComboBox;

class TFModelProfile : public TFCalcMax {
    Q_OBJECT
  public:
    explicit TFModelProfile(QWidget* parent = nullptr);
    ~TFModelProfile() override;

    // The measured array goes to KV_Source (not XY): Clear, then by the copy mode; the
    // chart title becomes `caption`.
    void SetData(rp::TKV_GetXY& array, const QString& caption, int copyMode) override;

    // ---- commands -----------------------------------------------------------------------
    void ARefreshExecute() override;  // model, labels and residual
    virtual void ACalcExecute();      // "Обработка заблокирована!"
    void APADDExecute();              // a new element from LCB, edx, edy, edw
    void APDelExecute();              // removes the selected element
    void APSaveExecute();
    void APLoadExecute();    // replaces the model (and the grid) by a file's
    void APAppendExecute();  // appends a file's elements
    void SBSetParamClick();  // "Принять": value, step and mode of the selected parameter

    // ---- state --------------------------------------------------------------------------
    rp::TProfileModel Model;
    // Index of the current element (the selected node), -1 when none.
    int CurrentElement() const;
    // The grid fields as texts (what a .kvp file stores) and parsed.
    rp::TKvpGrid GridTexts() const;
    void SetGridTexts(const rp::TKvpGrid& grid);
    // Text of status panel 0..2.
    QString StatusPanelText(int panel) const;
    // Index of the checked "Модификация" item, -1 when none.
    int RGModyIndex() const;
    void SetRGModyIndex(int mode);
    // Texts of the element labels on the chart, in element order.
    QStringList LabelTexts() const;

    // Icons of the element nodes: symmetric kinds, asymmetric kinds.
    static QIcon ElementIcon(bool symmetric);

    // ---- controls -----------------------------------------------------------------------
    TKVLookupComboBox* LCB = nullptr;
    QTabWidget* PCSettings = nullptr;
    QLineEdit* edx = nullptr;
    QLineEdit* edy = nullptr;
    QLineEdit* edw = nullptr;
    QLineEdit* edx0 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QCheckBox* CB_title = nullptr;
    QTreeWidget* TV = nullptr;
    QLineEdit* EdName = nullptr;
    QListWidget* LB = nullptr;
    QLineEdit* EParam = nullptr;
    QLineEdit* EStep = nullptr;
    QGroupBox* RGMody = nullptr;
    QPushButton* SBSetParam = nullptr;
    QStatusBar* SB = nullptr;
    QToolBar* ToolBarProfile = nullptr;
    QMenu* MenuProfile = nullptr;  // "Профиль"

    QAction* APLoad = nullptr;
    QAction* APAppend = nullptr;
    QAction* APSave = nullptr;
    QAction* APADD = nullptr;
    QAction* APDel = nullptr;
    QAction* ACalc = nullptr;

    // ---- arrays -------------------------------------------------------------------------
    // XY (the base's array) holds the model "Модельный массив данных".
    rp::TKV_Series SeriesErr;          // "Err": red line
    rp::TKV_Series SeriesSource;       // "Source": green line
    rp::TKV_Series SeriesLabels;       // marks at the tops of the labelled elements
    rp::TKV_GetXYforSeries KV_Err;     // "Невязка"
    rp::TKV_GetXYforSeries KV_Source;  // "Исходный массив"

    QSize sizeHint() const override { return QSize(1120, 760); }

  protected:
    // The chart series whose points the mouse read-out reports goes last.
    void MoveSeriesLast(rp::TKV_Series* s);
    // Model, residual and labels from the current fields; parses the grid first, so a field
    // that is not a number changes nothing.
    void RefreshAll();
    // The editor for the current element after its parameters changed elsewhere.
    void ShowCurrentElement();
    // Only curves with points are listed in the legend.
    void UpdateLegend();
    char Sep() const;

  private:
    // The steps of the constructor, in their order.
    void BuildCharts();
    void HideTableCommands();
    void BuildCommands();
    void BuildMenus();
    void BuildPanel();
    QWidget* BuildKindChoice(QWidget* parent);
    QWidget* BuildSettings(QWidget* parent);
    void BuildDefaultsPage();
    void BuildGridPage();
    void BuildLabelsPage();
    void BuildElementList(QWidget* panel, QVBoxLayout* v);
    void BuildParameterEditor(QWidget* panel, QVBoxLayout* v);
    QWidget* BuildModification(QWidget* parent);
    void BuildStatusBar();
    void Connect();

    void TVChanging(QTreeWidgetItem* item);
    void TVClick();
    void LBClick();
    void EdNameChange(const QString& text);
    void ShowParam(int p);
    void AppendNode(int index);
    void SelectFirstIfNone();
    void LoadModelFile(bool append);
    void ClearLabels();
    void RefreshLabels();

    QButtonGroup* FModyGroup = nullptr;
    QLabel* FPanels[3] = {nullptr, nullptr, nullptr};
    int FCurrent = -1;
};

}  // namespace rpgui
