#include "gui/peaks/UCalcMaxFur.h"

#include <QSpinBox>
#include <QSplitter>

#include "core/files/Anodes.h"
#include "core/model/NearestPoint.h"
#include "core/peaks/FourierPeak.h"
#include "gui/peaks/KVStringGrid.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"
#include "gui/shell/NumberFormat.h"
#include "gui/shell/QtText.h"
#include "gui/widgets/KVChart.h"
#include "gui/widgets/KVComb.h"

namespace rpgui {

TFCalcMaxFur::TFCalcMaxFur(QWidget* parent) : TFCalcMax(parent) {
    setObjectName(QStringLiteral("FCalcMaxFur"));
    setWindowTitle(QStringLiteral("Коэф. Фурье для одиночного максимума"));

    // Both estimators read the profile, with no window on either axis.
    CalcMaxSt.SetSource(&XY);
    CalcMaxCT.SetSource(&XY);

    SG->SetColCount(3);
    SG->SetRowCount(2);
    const auto header = rp::FourierTableHeader();
    for (int c = 0; c < 3; ++c) SG->SetCell(c, 0, ToQString(header[static_cast<size_t>(c)]));

    // "Опции": the number of coefficients and the anode of the tube.
    SECountFur = new QSpinBox(TSOptions);
    SECountFur->setObjectName(QStringLiteral("SECountFur"));
    SECountFur->setRange(rp::kFourierCountMin, rp::kFourierCountMax);
    SECountFur->setValue(rp::kFourierCountDefault);
    AddOptionsRow(QStringLiteral("Количество"), SECountFur);
    KVLAnode = new TKVLookupComboBox(TSOptions);
    KVLAnode->setObjectName(QStringLiteral("KVLAnode"));
    KVLAnode->SetStyle(TKVLookupComboBox::csDropDownList);
    QStringList items, values;
    for (const rp::TAnodeRec& a : rp::Anodes()) {
        items << ToQString(a.Name);
        values << QString::number(a.Z);
    }
    KVLAnode->SetItems(items);
    KVLAnode->SetValues(values);
    KVLAnode->SetEnableValues(true);
    KVLAnode->SetComboText(QString::number(rp::kFourierDefaultAnodeZ));
    AddOptionsRow(QStringLiteral("Анод"), KVLAnode);

    // The coefficients M(L) on a chart of their own below the profile.
    ChartFur = new TKVChart(GraphSplitter);
    ChartFur->setObjectName(QStringLiteral("ChartFur"));
    ChartFur->SetTitle(QStringLiteral("Коэффициенты Фурье"));
    ChartFur->SetBottomTitle(QStringLiteral("L, Å"));
    ChartFur->SetLeftTitle(QStringLiteral("M"));
    ChartFur->SetLegendVisible(false);
    SeriesFur.Title = "M(L)";
    SeriesFur.Color = 0x0000C0;
    SeriesFur.Style = rp::SeriesStyle::LinePoints;
    SeriesFur.ShowInLegend = false;
    ChartFur->AddSeries(&SeriesFur);
    XYFur.Name = "XYFur";
    XYFur.SetCaption("Коэффициенты Фурье M(L)");
    XYFur.Exp_List_Enable = true;
    XYFur.SetSeries(&SeriesFur);
    XYFur.SetLink_Chart(ChartFur);
    RegisterArray(&XYFur);
    GraphSplitter->addWidget(ChartFur);
    GraphSplitter->setSizes({340, 220});
    connect(ChartFur, &TKVChart::ChartMouseMove, this,
            [this](const TChartMouse& m) { ChartFur->SetHint(ReadOutFur(m)); });
}

TFCalcMaxFur::~TFCalcMaxFur() = default;

void TFCalcMaxFur::ARefreshExecute() {
    const int z = KVLAnode->ComboText().toInt();
    const double lambda = rp::GetLalfa1(z);
    rp::TFourierResult r;
    if (!rp::RefreshFourier(CalcMaxSt, CalcMaxCT, SECountFur->value(), lambda, r)) return;

    const char sep = DecimalSeparator();
    const int rows = static_cast<int>(r.Rows.size());
    SG->ClearCells();
    SG->SetRowCount(rows + 1);
    // The profile is named by the chart title (the chosen array's caption).
    const QString title = Chart1->Title().isEmpty() ? ToQString(XY.Caption()) : Chart1->Title();
    QStringList memo;
    for (const std::string& l :
         rp::FourierMemoLines(r, title.toStdString(), KVLAnode->currentText().toStdString(), sep))
        memo << ToQString(l);
    memo << SG->Cell(0, 0) + QChar('\t') + SG->Cell(1, 0) + QChar('\t') + SG->Cell(2, 0);
    XYFur.Clear();
    for (int i = 0; i < rows; ++i) {
        const rp::TFourierRow& row = r.Rows[static_cast<size_t>(i)];
        const auto cells = rp::FourierRowTexts(row, sep);
        QStringList line;
        for (int c = 0; c < 3; ++c) {
            SG->SetCell(c, i + 1, ToQString(cells[static_cast<size_t>(c)]));
            line << ToQString(cells[static_cast<size_t>(c)]);
        }
        memo << line.join(QChar('\t'));
        XYFur.AddXY(row.D, row.M);
    }
    memo << QString();
    SG->FitColumns();
    AddMemoLines(memo);
    ChartFur->ResetView();
    XYFur.Refresh();
}

QString TFCalcMaxFur::ReadOutFur(const TChartMouse& m) const {
    const int n = m.inPlot ? rp::NearestPointIndex(SeriesFur, m.x) : -1;
    if (n < 0) return QString();
    return QStringLiteral("  n=") + QString::number(n) + QStringLiteral("  L=") +
           FormatFixed(SeriesFur.X(n), 2, 15) + QStringLiteral(" Å  M=") +
           FormatFixed(SeriesFur.Y(n), 4, 15);
}

}  // namespace rpgui
