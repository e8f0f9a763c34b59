#pragma once
// TFCalcMax: the peak result window, the base of every peak-measurement and fitting window.
// It holds the profile under study in XY (drawn on Chart1), a result table SG and a result
// memo Memo1 with their export, print and file commands. It computes nothing itself: a
// descendant overrides ARefreshExecute ("Обновить") to run its core estimators or fits and
// to write the results into SG and Memo1.
//
// ---- Layout --------------------------------------------------------------------------------
//
//   Splitter1 (horizontal)
//   ├── PanelLeft: ToolBarTable (table commands), SG, then the widgets added with
//   │              AddBelowTable (the MIF 22 window puts its parameter panel there)
//   └── PageControl1
//       ├── TSGraph "График":     ToolBarGraph (chart commands, CBIN "В пределах графика"),
//       │                         GraphSplitter (vertical) holding Chart1
//       ├── TSOptions "Опции":    empty; AddOptionsWidget / AddOptionsRow fill it
//       └── TSResults "Результаты": ToolBarMemo (memo commands), Memo1
//   The page "Результаты" is the current one when the window opens.
//
// ---- Opening a window (a command of the main window, in RegisterPeaksCommands) -----------
//
//   r.Command("AMyPeak", [](rpgui::TMainForm& m) {
//       rpgui::OpenOnChosenArray<TFMyPeak>(m, QStringLiteral("Выбор массива ..."),
//           [](TFMyPeak& w, const rpgui::TChosenArray& a) {
//               w.SetData(a.array, a.caption, a.copyMode);
//           });
//   });
//
// ---- What a descendant adds ---------------------------------------------------------------
//
//   class TFMyPeak : public rpgui::TFCalcMax {
//       Q_OBJECT
//     public:
//       explicit TFMyPeak(QWidget* parent = nullptr) : TFCalcMax(parent) {
//           setWindowTitle(QStringLiteral("Мой максимум"));
//           // table columns: row 0 is the header row, column 0 the fixed label column
//           SG->SetColCount(4);
//           SG->SetRowCount(8);
//           SG->SetCell(0, 0, QStringLiteral("Вариант расчета"));   // ... one per column
//           SG->SetRowSelect(true);            // whole rows; SetEditing(true) for input
//           // controls on the "Опции" page
//           AddOptionsRow(QStringLiteral("Количество"), SECount = new QSpinBox);
//           // a page of its own, or hiding one
//           PageControl1->addTab(myPage, QStringLiteral("Моя страница"));
//           PageControl1->setTabVisible(PageControl1->indexOf(TSResults), false);
//           // commands: an action in a menu and on the table tool bar
//           ACalc = MakeAction(QStringLiteral("ACalc"), QStringLiteral("Расчет"), hint);
//           ConnectCommands(this, {{ACalc, &TFMyPeak::ACalcExecute}});  // inside RunCommand
//           MenuMax->addAction(ACalc);  ToolBarTable->addAction(ACalc);
//           ATSave->setVisible(false);          // a base command the window does not offer
//           // more curves: extra series on Chart1 (the mouse read-out uses the LAST series),
//           // more charts: GraphSplitter->addWidget(chart)
//           Chart1->AddSeries(&SeriesFit);
//           // XY keeps its series; change its look (SeriesWork) or caption if needed
//           XY.SetCaption("Модельный");
//           // other arrays offered to the selection dialog, in component order
//           RegisterArray(&xy_fit);
//       }
//     protected:
//       void ARefreshExecute() override;          // "Обновить": compute, fill SG and Memo1
//       void ATLoadExecute() override;            // own table reading (options, row limit)
//       void SetData(rp::TKV_GetXY& a, const QString& c, int mode) override;  // other target
//   };
//
// Every command handler runs inside RunCommand: an exception it raises is shown in the
// standard error box and the window stays as it is.
#include <QAction>
#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>

#include "core/model/UKV_GetXY.h"
#include "gui/shell/uKVFormCommon.h"

class QCheckBox;
class QFormLayout;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QToolBar;
class QVBoxLayout;

namespace rpgui {

class TKVChart;
class TKVStringGrid;
struct TChartMouse;

class TFCalcMax : public TKVFormCommon {
    Q_OBJECT
  public:
    explicit TFCalcMax(QWidget* parent = nullptr);
    ~TFCalcMax() override;

    // The set-up operation of the main window: called after creating the window and
    // before showing it. Base: Clear XY, fill it from `array` by the copy mode
    // (rp::CopyByMode), and make `caption` the chart title.
    virtual void SetData(rp::TKV_GetXY& array, const QString& caption, int copyMode);

    // ---- command handlers (the actions call them through RunCommand) ----------------------
    virtual void ARefreshExecute();  // base: "Опция отключена"
    virtual void APrintExecute();    // "функция не реализована!"
    virtual void AWordExecute();     // SG to the word processor, the window caption as title
    virtual void AExcelExecute();    // SG to a workbook
    virtual void ATLoadExecute();  // .tf4 table into SG: header row and column 0 kept, rows ≤ 20
    virtual void ATSaveExecute();  // SG to a .tf4 table, every cell as text, caption as title
    virtual void AExcelFileExecute();  // the Excel save dialog, then "Отключено!!"
    virtual void AGSaveExecute();      // "Опция отключена"
    virtual void AMWordExecute();      // Memo1 to the word processor
    virtual void AMPrintExecute();     // Memo1 on the printer
    virtual void AMSaveExecute();      // "Опция отключена"
    virtual void AMClearExecute();     // "Очистить протокол?", Yes clears Memo1

    // The mouse read-out over Chart1 (sets the chart hint; the status bar shows it).
    virtual void Chart1MouseMove(const TChartMouse& m);
    // The read-out text for a mouse position: "(X=x, Y=y)  N=i  X=…  Y=…" over the series
    // `over` (none: the chart's last series), then the profile XY at that index named as its
    // curve ("  Данные=…") where that series is another curve; outside the plot N=-1 and X and
    // Y 0.
    QString ReadOut(const TChartMouse& m, const rp::TKV_Series* over = nullptr) const;

    // Appends lines to the memo and shows the last one.
    void AddMemoLines(const QStringList& lines);

    // ---- placing controls -------------------------------------------------------------------
    // Adds a widget to the "Опции" page (top to bottom), or a labelled row of a form there.
    void AddOptionsWidget(QWidget* w);
    void AddOptionsRow(const QString& label, QWidget* field);
    // Adds a widget to the left panel below the table.
    void AddBelowTable(QWidget* w, int stretch = 0);

    // ---- components -------------------------------------------------------------------------
    rp::TKV_Series SeriesWork;    // "Данные": fuchsia line, not in the legend
    rp::TKV_GetXYforSeries XY;    // "Массив данных", bound to SeriesWork and Chart1
    TKVStringGrid* SG = nullptr;  // the result table
    QPlainTextEdit* Memo1 = nullptr;
    TKVChart* Chart1 = nullptr;
    QCheckBox* CBIN = nullptr;  // "В пределах графика", free for descendants
    QSplitter* Splitter1 = nullptr;
    QWidget* PanelLeft = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TSGraph = nullptr;
    QWidget* TSOptions = nullptr;
    QWidget* TSResults = nullptr;
    QSplitter* GraphSplitter = nullptr;
    QToolBar* ToolBarTable = nullptr;
    QToolBar* ToolBarGraph = nullptr;
    QToolBar* ToolBarMemo = nullptr;
    QMenu* MenuMax = nullptr;      // "Максимум"
    QMenu* MenuGraph = nullptr;    // "График"
    QMenu* MenuResults = nullptr;  // "Результаты"

    QAction* ARefresh = nullptr;
    QAction* APrint = nullptr;
    QAction* AWord = nullptr;
    QAction* AExcel = nullptr;
    QAction* ATLoad = nullptr;
    QAction* ATSave = nullptr;
    QAction* AExcelFile = nullptr;
    QAction* ABMP = nullptr;
    QAction* AEMF = nullptr;
    QAction* AWMF = nullptr;
    QAction* AGSave = nullptr;
    QAction* AGPrint = nullptr;
    QAction* AMWord = nullptr;
    QAction* AMPrint = nullptr;
    QAction* AMSave = nullptr;
    QAction* AMClear = nullptr;

    QSize sizeHint() const override { return QSize(980, 600); }

  protected:
    // A curve of the window on Chart1: the series (title, colour, a line two pixels wide)
    // bound to the array (name, caption the title).
    void AddCurve(rp::TKV_Series& s, rp::TKV_GetXYforSeries& a, const char* name,
                  const QString& title, uint32_t color);
    // The profile XY drawn as points (SeriesWork, two pixels) in `color`, in the legend as
    // `title`: the windows that draw fitted curves over it.
    void ShowProfileAsPoints(const QString& title, uint32_t color);
    // A window command: name (objectName), caption and "short|long" hint.
    QAction* MakeAction(const QString& name, const QString& caption, const QString& hint = {});
    // Runs a handler; an exception it raises is reported in the error box.
    static void RunCommand(const std::function<void()>& f);
    // Connects each action to the handler of `window` beside it, run inside RunCommand:
    //     ConnectCommands(this, {{ACalc, &TFMyPeak::ACalcExecute}, {ADel,
    //     &TFMyPeak::ADelExecute}});
    template <class Window>
    void ConnectCommands(Window* window,
                         std::initializer_list<std::pair<QAction*, void (Window::*)()>> handlers) {
        for (const auto& [action, handler] : handlers) {
            auto h = handler;
            connect(action, &QAction::triggered, this,
                    [window, h] { RunCommand([window, h] { (window->*h)(); }); });
        }
    }

  private:
    // The steps of the constructor, in their order.
    void BuildCharts();
    void BuildCommands();
    void BuildPanel();
    void BuildPages();
    void BuildGraphPage();
    void BuildOptionsPage();
    void BuildResultsPage();
    void BuildMenus();
    void Connect();

    QVBoxLayout* FOptionsLayout = nullptr;
    QFormLayout* FOptionsForm = nullptr;
    QVBoxLayout* FLeftLayout = nullptr;
    QString FOwnTitle;  // the window's caption before an array was handed over
};

}  // namespace rpgui
