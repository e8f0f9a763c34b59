#include "gui/fitting/UCalcMaxOne.h"
#include "gui/widgets/AnodeChoice.h"

#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <algorithm>
#include <cmath>

#include "core/files/Anodes.h"
#include "gui/fitting/FitChoices.h"
#include "gui/shell/BusyRun.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"
#include "gui/shell/NumberFormat.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/QtText.h"
#include "gui/widgets/KVChart.h"
#include "gui/widgets/KVComb.h"
#include "gui/widgets/KVStringGrid.h"

namespace rpgui {

TFCalcMaxOne::TFCalcMaxOne(QWidget* parent) : TFCalcMax(parent) {
    setObjectName(QStringLiteral("FCalcMaxOne"));
    setWindowTitle(tr("Расчет параметров одиночного максимума"));
    Fit.SetSource(&XY);

    // The table: a header row and seven result rows, whole rows selected.
    SG->SetColCount(rp::kSingleMaxCols);
    SG->SetRowCount(rp::kSingleMaxRows);
    SG->SetRowSelect(true);
    SG->SetColWidth(0, static_cast<int>(std::lround(SG->ColWidth(0) * 1.6)));
    const auto& header = rp::SingleMaxTableHeader();
    for (int c = 0; c < rp::kSingleMaxCols; ++c)
        SG->SetCell(c, 0, ToQString(header[static_cast<size_t>(c)]));

    // The anode, next to its label on the table's tool bar.
    ToolBarTable->addSeparator();
    auto* label = new QLabel(tr(" АНОД "), ToolBarTable);
    ToolBarTable->addWidget(label);
    KVL = AnodeCombo(ToolBarTable, "KVL", 0);  // the first anode
    ToolBarTable->addWidget(KVL);

    // The data as points, the fitted curves as lines.
    ShowProfileAsPoints(tr("Данные"), 0x000080);
    AddCurve(SeriesKoshi2, xy_koshi2, "xy_koshi2", tr("Коши^2"), 0xFF0000);
    AddCurve(SeriesKoshi1, xy_koshi1, "xy_koshi1", tr("Коши"), 0x008000);
    AddCurve(SeriesKoshi2A, xy_koshi2a, "xy_koshi2a", tr("Коши^2 ас."), 0xFF8000);
    AddCurve(SeriesKoshi1A, xy_koshi1a, "xy_koshi1a", tr("Коши ас. "), 0x8000C0);
    for (rp::TKV_GetXYforSeries* a : {&xy_koshi2, &xy_koshi1, &xy_koshi2a, &xy_koshi1a})
        RegisterArray(a);
    Fit.SetCurves(&xy_koshi2, &xy_koshi1, &xy_koshi2a, &xy_koshi1a);
    Chart1->SetLegendVisible(true);

    // The fits' method and weights.
    static const std::vector<rp::TDecomposeChoice> kMethods = {
        {"opti", QT_TRANSLATE_NOOP("Choices", "Хука-Дживса")},
        {"lm", QT_TRANSLATE_NOOP("Choices", "Левенберга-Марквардта")}};
    CBMethod = ChoiceCombo(TSOptions, "CBMethod", kMethods, "opti");
    AddOptionsRow(tr("Метод"), CBMethod);
    CBWeight = ChoiceCombo(TSOptions, "CBWeight", WindowWeights(), "one");
    AddOptionsRow(tr("Веса"), CBWeight);

    // The memo holds the summaries and the fits' statistics.
    PageControl1->setCurrentWidget(TSGraph);
    ShowWholeTable();
}

// Sums the column widths, frame, scroll bar and a small margin, but takes at least the tool bar's
// width. With panes of 300 and 900 and a needed width of 500, the total is max(1200, 1250) = 1250
// and the panes become 500 and 750. The chart side is requested at no less than 400.
void TFCalcMaxOne::ShowWholeTable() {
    int width = 2 * SG->frameWidth() + SG->verticalScrollBar()->sizeHint().width() + 4;
    for (int c = 0; c < SG->ColCount(); ++c) width += SG->ColWidth(c);
    width = std::max(width, ToolBarTable->sizeHint().width());
    const QList<int> sizes = Splitter1->sizes();
    const int total = std::max(sizes.value(0) + sizes.value(1), sizeHint().width());
    if (sizes.value(0) < width) Splitter1->setSizes({width, std::max(total - width, 400)});
}

TFCalcMaxOne::~TFCalcMaxOne() = default;

void TFCalcMaxOne::ARefreshExecute() {
    // The wavelength is read once, at the start of the refresh.
    const double lambda = rp::GetLalfa1(KVL->ComboText().toInt());
    rp::TSingleMaxOptions options;
    options.Method = ToStdString(CBMethod->ComboText());
    options.Weight = rp::FindWeightKey(ToStdString(CBWeight->ComboText()));
    Fit.SetOptions(options);
    // The fits run on a worker thread over copies of the profile and the curves (the window's
    // arrays repaint their chart); the window takes the numbers only when they ended, and
    // writes its table and memo from them.
    rp::TKV_GetXYBuffer source, curves[4];
    rp::CopyByMode(source, XY, rp::cmWhole);
    Fit.SetSource(&source);
    Fit.SetCurves(&curves[0], &curves[1], &curves[2], &curves[3]);
    bool found = false;
    bool ended = false;
    try {
        ended = RunBusy(
            this, tr("Параметры одиночного максимума..."),
            [&](const rp::TProgressSink& progress) { found = Fit.Calculate(lambda, progress); });
    } catch (...) {
        Fit.SetSource(&XY);
        Fit.SetCurves(&xy_koshi2, &xy_koshi1, &xy_koshi2a, &xy_koshi1a);
        throw;
    }
    Fit.SetSource(&XY);
    Fit.SetCurves(&xy_koshi2, &xy_koshi1, &xy_koshi2a, &xy_koshi1a);
    if (!ended || !found) return;
    const rp::TSingleMaxResult& result = Fit.Result();
    const char sep = DecimalSeparator();
    rp::TKV_GetXYforSeries* shown[4] = {&xy_koshi2, &xy_koshi1, &xy_koshi2a, &xy_koshi1a};
    for (int k = 0; k < 4; ++k) rp::CopyByMode(*shown[k], curves[k], rp::cmWhole);
    rp::TStringGrid grid = SG->ToGrid();
    rp::SingleMaxToTable(result, grid, sep);
    std::vector<std::string> memo = rp::SingleMaxMemo(result, grid, sep);
    for (const std::string& l : rp::SingleMaxReport(result, sep)) memo.push_back(l);
    for (int r = 1; r < rp::kSingleMaxRows; ++r)
        for (int c = 0; c < rp::kSingleMaxCols; ++c) SG->SetCell(c, r, ToQString(grid.Cell(c, r)));
    const int labelWidth = SG->ColWidth(0);
    SG->FitColumns();
    SG->SetColWidth(0, std::max(labelWidth, SG->ColWidth(0)));
    ShowWholeTable();
    QStringList lines;
    for (const std::string& l : memo)
        lines << ToQString(l)
                     .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                     .split(QChar('\n'));
    AddMemoLines(lines);
    XY.Refresh();
    // A fit whose end point cannot stand keeps its row and says why.
    QStringList failed;
    for (const rp::TSingleFitResult& f : result.Fits)
        if (f.Done && f.Failed()) failed << ToQString(f.Label + ": " + f.Failure);
    if (!failed.isEmpty())
        Prompts().ShowMessage(tr("Подгонка не удалась: %1").arg(failed.join(QStringLiteral("; "))));
}

void TFCalcMaxOne::SetData(rp::TKV_GetXY& array, const QString& caption, int copyMode) {
    TFCalcMax::SetData(array, caption, copyMode);
    SelectAnodeOfWavelength(*KVL, array.FWavelength);
}

}  // namespace rpgui
