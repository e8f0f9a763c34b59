/*
 * Builds the Fourier window for a single maximum and runs its three calculations: the Fourier
 * coefficients, the Warren–Averbach separation and the Williamson–Hall line. The constructor fills
 * the option, Warren and Hall pages and ties each result array to a chart series; after that,
 * button clicks reach the Execute methods through RunCommand. These methods gather settings from
 * the controls and from copies of chosen arrays or tables, pass them to the rp:: functions, and
 * write the results to charts and memo. The anode choice is shared, since Lambda() supplies the
 * wavelength to all three calculations. The standard chosen on the options page serves both the
 * Fourier and the Warren–Averbach calculation, while the Hall page keeps its own. A calculation
 * fills its charts after the core call has returned, so a failed call leaves the earlier curves in
 * place.
 */
#include "gui/peaks/UCalcMaxFur.h"
#include "gui/widgets/AnodeChoice.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/common/Error.h"
#include "core/common/Language.h"
#include "core/files/Anodes.h"
#include "core/files/FileDialogs.h"
#include "core/fitting/DecomposeFit.h"
#include "core/fitting/DecomposeTable.h"
#include "core/model/NearestPoint.h"
#include "core/model/ShapeTable.h"
#include "core/peaks/FourierPeak.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"
#include "gui/shell/NumberFormat.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/QtText.h"
#include "gui/shell/UDM.h"
#include "gui/widgets/KVChart.h"
#include "gui/widgets/KVComb.h"
#include "gui/widgets/KVStringGrid.h"

namespace rpgui {

namespace {

// The parent owns the button through Qt, so nobody deletes it by hand. `name` must be Latin-1;
// `text` arrives already translated.
QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Word wrap matters because these labels later show captions of chosen arrays and file names,
// whose length is not known here.
QLabel* Label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    return l;
}

// The range has to be set before the value: a new QSpinBox covers 0 to 99 and setValue clamps to
// the current range, so a larger start value would be cut to 99.
QSpinBox* Spin(QWidget* parent, const char* name, int lo, int hi, int value) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(lo, hi);
    s->setValue(value);
    return s;
}

// The label of an array not chosen yet.
QString None() {
    // A free function has no tr() of its own; borrowing the class's keeps the text in the
    // translation context of TFCalcMaxFur.
    return TFCalcMaxFur::tr("не выбран");
}

}  // namespace

TFCalcMaxFur::TFCalcMaxFur(QWidget* parent) : TFCalcMax(parent) {
    setObjectName(QStringLiteral("FCalcMaxFur"));
    setWindowTitle(tr("Коэф. Фурье для одиночного максимума"));

    // Both estimators read the profile, with no window on either axis.
    CalcMaxSt.SetSource(&XY);
    // The estimators receive the address of the inherited XY, not its contents. XY belongs to the
    // base part of the object, so it is destroyed after these two members.
    CalcMaxCT.SetSource(&XY);

    // Row 0 holds the headings, which ARefreshExecute reads again for the memo's column line; the
    // second row is a blank one until the first calculation sets the real count.
    SG->SetColCount(3);
    SG->SetRowCount(2);
    const auto header = rp::FourierTableHeader();
    for (int c = 0; c < 3; ++c) SG->SetCell(c, 0, ToQString(header[static_cast<size_t>(c)]));

    BuildOptions();

    // The coefficients M(L) on a chart of their own below the profile.
    ChartFur = MakeChart(GraphSplitter, "ChartFur", tr("Коэффициенты Фурье"),
                         QStringLiteral("L, Å"), QStringLiteral("M"));
    BindSeries(ChartFur, SeriesFur, XYFur, "XYFur", tr("Коэффициенты Фурье M(L)"), 0x0000C0,
               rp::SeriesStyle::LinePoints);
    GraphSplitter->addWidget(ChartFur);
    // QSplitter treats the sizes as proportions of the space it has, so 340 to 220 gives the upper
    // part about three fifths. The call comes after addWidget because sizes apply to widgets
    // already in the splitter.
    GraphSplitter->setSizes({340, 220});
    connect(ChartFur, &TKVChart::ChartMouseMove, this,
            [this](const TChartMouse& m) { ChartFur->SetHint(ReadOutFur(m)); });

    // The order of these two calls is the order of the tabs, as each one ends by adding its page
    // to PageControl1.
    BuildWarrenPage();
    BuildHallPage();
}

TFCalcMaxFur::~TFCalcMaxFur() = default;

// Creates the chart without placing it; the caller still has to add it to a splitter or layout.
// The legend is off, so a chart is identified by its title and axis titles alone.
TKVChart* TFCalcMaxFur::MakeChart(QWidget* parent, const char* name, const QString& title,
                                  const QString& bottom, const QString& left) {
    auto* c = new TKVChart(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->SetTitle(title);
    c->SetBottomTitle(bottom);
    c->SetLeftTitle(left);
    c->SetLegendVisible(false);
    return c;
}

// Links one result array to one series and that series to a chart, so that filling `xy` and
// calling its Refresh is all a calculation has to do. Addresses of `series` and `xy` are handed
// on, so both must be members that live with the window, never locals. Calling it twice for one
// chart puts two curves on it, as the Hall page does.
void TFCalcMaxFur::BindSeries(TKVChart* chart, rp::TKV_Series& series, rp::TKV_GetXYforSeries& xy,
                              const char* name, const QString& caption, uint32_t color,
                              rp::SeriesStyle style) {
    series.Title = ToStdString(caption);
    series.Color = color;
    series.Style = style;
    series.ShowInLegend = false;
    chart->AddSeries(&series);
    xy.Name = name;
    xy.SetCaption(ToStdString(caption));
    xy.Exp_List_Enable = true;
    xy.SetSeries(&series);
    xy.SetLink_Chart(chart);
    RegisterArray(&xy);
}

// Creates the controls whose values are read at calculation time. Changing one of them does not
// recalculate anything by itself.
void TFCalcMaxFur::BuildOptions() {
    // The number of coefficients and the anode of the tube.
    SECountFur = Spin(TSOptions, "SECountFur", rp::kFourierCountMin, rp::kFourierCountMax,
                      rp::kFourierCountDefault);
    AddOptionsRow(tr("Количество"), SECountFur);
    KVLAnode = AnodeCombo(TSOptions, "KVLAnode", rp::kFourierDefaultAnodeZ);
    AddOptionsRow(tr("Анод"), KVLAnode);

    // The background taken off before the expansion.
    CBBackground = new QComboBox(TSOptions);
    CBBackground->setObjectName(QStringLiteral("CBBackground"));
    // The order of the items is a contract: index 0 is no background, 1 the line, 2 the array.
    // ARefreshExecute, AWarrenExecute, ChooseBackgroundExecute and the handler below all compare
    // or set these numbers, so a new item belongs at the end and needs a case in each.
    CBBackground->addItems({tr("нет"), tr("линейный (по краям интервала)"), tr("массив")});
    AddOptionsRow(tr("Фон"), CBBackground);
    BBBackground = Button(TSOptions, "BBBackground", tr("Массив фона…"));
    LBackground = Label(TSOptions, "LBackground", None());
    AddOptionsRow(tr("Массив фона"), LBackground);

    // The standard of the instrumental correction.
    BBStandard = Button(TSOptions, "BBStandard", tr("Эталон…"));
    BBNoStandard = Button(TSOptions, "BBNoStandard", tr("Без эталона"));
    LStandard = Label(TSOptions, "LStandard", None());
    AddOptionsRow(tr("Эталон (поправка Стокса)"), LStandard);
    // The three buttons were created as children of TSOptions; adding them to this row's layout
    // makes the row their parent, so they move and hide with it.
    auto* row = new QWidget(TSOptions);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(BBBackground);
    h->addWidget(BBStandard);
    h->addWidget(BBNoStandard);
    h->addStretch(1);
    AddOptionsWidget(row);

    connect(BBBackground, &QPushButton::clicked, this,
            [this] { RunCommand([this] { ChooseBackgroundExecute(); }); });
    connect(BBStandard, &QPushButton::clicked, this,
            [this] { RunCommand([this] { ChooseStandardExecute(); }); });
    connect(BBNoStandard, &QPushButton::clicked, this,
            [this] { RunCommand([this] { ClearStandardExecute(); }); });
    // Choosing "массив" without an array asks for one.
    connect(CBBackground, &QComboBox::activated, this, [this](int index) {
        // The activated signal comes from the user's choice and not from setCurrentIndex, so
        // ChooseBackgroundExecute can set index 2 without opening the selection again. After
        // Cancel the box stays on the array item with nothing chosen; picking that item once more
        // asks again, and ARefreshExecute refuses to run until an array is there.
        if (index == 2 && Background.X.empty()) RunCommand([this] { ChooseBackgroundExecute(); });
    });
}

// Lays out the inputs above three stacked charts. The first order has no button here because it is
// the window's own profile; the page asks for the second order and its standard.
void TFCalcMaxFur::BuildWarrenPage() {
    TSWarren = new QWidget(PageControl1);
    TSWarren->setObjectName(QStringLiteral("TSWarren"));
    auto* v = new QVBoxLayout(TSWarren);
    auto* form = new QFormLayout;
    BBSecond = Button(TSWarren, "BBSecond", tr("Второй порядок…"));
    LSecond = Label(TSWarren, "LSecond", None());
    form->addRow(BBSecond, LSecond);
    BBStandard2 = Button(TSWarren, "BBStandard2", tr("Эталон второго порядка…"));
    LStandard2 = Label(TSWarren, "LStandard2", None());
    form->addRow(BBStandard2, LStandard2);
    auto* hklRow = new QWidget(TSWarren);
    auto* h = new QHBoxLayout(hklRow);
    h->setContentsMargins(0, 0, 0, 0);
    // The indices belong to the first order, and negative ones are allowed. They are read when the
    // calculation starts.
    SEH = Spin(hklRow, "SEH", -20, 20, 1);
    SEK = Spin(hklRow, "SEK", -20, 20, 1);
    SEL = Spin(hklRow, "SEL", -20, 20, 1);
    for (QSpinBox* s : {SEH, SEK, SEL}) h->addWidget(s);
    h->addStretch(1);
    form->addRow(tr("hkl профиля окна"), hklRow);
    SECountWA = Spin(TSWarren, "SECountWA", 3, 200, 20);
    form->addRow(tr("Длин колонки L"), SECountWA);
    BBWarren = Button(TSWarren, "BBWarren", tr("Рассчитать"));
    form->addRow(QString(), BBWarren);
    v->addLayout(form);

    auto* charts = new QSplitter(Qt::Vertical, TSWarren);
    ChartSize = MakeChart(charts, "ChartSize", tr("Коэффициенты размера"), QStringLiteral("L, Å"),
                          QStringLiteral("A^S"));
    ChartStrain = MakeChart(charts, "ChartStrain", tr("Микродеформация"), QStringLiteral("L, Å"),
                            QStringLiteral("⟨ε²⟩^½"));
    ChartDist = MakeChart(charts, "ChartDist", tr("Распределение длин колонок"),
                          QStringLiteral("L, Å"), QStringLiteral("p(L), Å⁻¹"));
    BindSeries(ChartSize, SeriesSize, XYSize, "XYSize", tr("Коэффициенты размера A^S(L)"), 0x0000C0,
               rp::SeriesStyle::LinePoints);
    BindSeries(ChartStrain, SeriesStrain, XYStrain, "XYStrain", tr("Микродеформация ⟨ε²(L)⟩^½"),
               0xC00000, rp::SeriesStyle::LinePoints);
    BindSeries(ChartDist, SeriesDist, XYDist, "XYDist", tr("Распределение длин колонок p(L)"),
               0x008000, rp::SeriesStyle::LinePoints);
    for (TKVChart* c : {ChartSize, ChartStrain, ChartDist}) charts->addWidget(c);
    // The stretch factor of 1 gives the charts the height left over by the form, so enlarging the
    // window enlarges the charts.
    v->addWidget(charts, 1);
    PageControl1->addTab(TSWarren, tr("Уоррен–Авербах"));

    connect(BBSecond, &QPushButton::clicked, this,
            [this] { RunCommand([this] { ChooseSecondExecute(); }); });
    connect(BBStandard2, &QPushButton::clicked, this,
            [this] { RunCommand([this] { ChooseStandard2Execute(); }); });
    connect(BBWarren, &QPushButton::clicked, this,
            [this] { RunCommand([this] { AWarrenExecute(); }); });
}

void TFCalcMaxFur::BuildHallPage() {
    TSHall = new QWidget(PageControl1);
    TSHall->setObjectName(QStringLiteral("TSHall"));
    auto* v = new QVBoxLayout(TSHall);
    auto* form = new QFormLayout;
    // Every shape of the decomposition: its integral breadth and the correction's rule.
    auto shapes = [this](const char* name) {
        auto* c = new TKVLookupComboBox(TSHall);
        c->setObjectName(QString::fromLatin1(name));
        c->SetStyle(TKVLookupComboBox::csDropDownList);
        // Two parallel lists, filled in one loop so that entry i of both describes the same shape:
        // `items` is the translated text on show, `values` the key the program works with.
        QStringList items, values;
        for (const rp::TShapeEntry& e : rp::ShapeTable()) {
            items << ToQString(rp::Tr(e.LineText));
            values << QString::fromLatin1(e.Key);
        }
        c->SetItems(items);
        c->SetValues(values);
        c->SetEnableValues(true);
        // The box is set by key, not by its visible text, and ComboText() is likewise what the
        // Hall methods pass on as the shape. This keeps the choice independent of the interface
        // language.
        c->SetComboText(QString::fromLatin1(rp::kDecomposeDefaultShape));
        return c;
    };
    KVLShape = shapes("KVLShape");
    form->addRow(tr("Форма линий"), KVLShape);
    BBHall = Button(TSHall, "BBHall", tr("Загрузить табличку линий…"));
    form->addRow(QString(), BBHall);
    // A separate choice from KVLShape, since the standard's table may have been fitted with
    // another shape than the sample's.
    KVLShapeStd = shapes("KVLShapeStd");
    form->addRow(tr("Форма линий эталона"), KVLShapeStd);
    BBHallStandard = Button(TSHall, "BBHallStandard", tr("Эталон…"));
    BBHallNoStandard = Button(TSHall, "BBHallNoStandard", tr("Без эталона"));
    LHallStandard = Label(TSHall, "LHallStandard", None());
    auto* row = new QWidget(TSHall);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(BBHallStandard);
    h->addWidget(BBHallNoStandard);
    h->addWidget(LHallStandard, 1);
    form->addRow(tr("Инструментальная поправка"), row);
    v->addLayout(form);
    ChartHall =
        MakeChart(TSHall, "ChartHall", tr("Уильямсон–Холл"), QStringLiteral("s = 2·sin θ/λ, Å⁻¹"),
                  QStringLiteral("β* = β·cos θ/λ, Å⁻¹"));
    BindSeries(ChartHall, SeriesHall, XYHall, "XYHall", tr("Линии β*(s)"), 0x0000C0,
               rp::SeriesStyle::Points);
    BindSeries(ChartHall, SeriesHallFit, XYHallFit, "XYHallFit", tr("Прямая 1/D + 2ε·s"), 0xC00000,
               rp::SeriesStyle::Line);
    SeriesHall.PointSize = 3;
    v->addWidget(ChartHall, 1);
    PageControl1->addTab(TSHall, tr("Уильямсон–Холл"));
    connect(BBHall, &QPushButton::clicked, this,
            [this] { RunCommand([this] { AHallExecute(); }); });
    connect(BBHallStandard, &QPushButton::clicked, this,
            [this] { RunCommand([this] { AHallStandardExecute(); }); });
    connect(BBHallNoStandard, &QPushButton::clicked, this,
            [this] { RunCommand([this] { AHallNoStandardExecute(); }); });
}

// The anode box carries a number as its value, and toInt gives 0 for text that is not a number.
// The box is read at every call, so a new anode takes effect at the next calculation while results
// already shown keep the old wavelength.
double TFCalcMaxFur::Lambda() const {
    return rp::GetLalfa1(KVLAnode->ComboText().toInt());
}

// `line` and `caption` are written inside the callback alone, so when it does not run the previous
// choice survives intact. Without a main window the answer is the same false as after Cancel, and
// callers stop quietly.
bool TFCalcMaxFur::ChooseInto(const QString& prompt, rp::TLineProfile& line, QString& caption) {
    TMainForm* main = MainForm();
    if (!main) return false;
    return UseChosenArray(*main, prompt, false, [&](const TChosenArray& chosen) {
        // The copy mode is applied to a temporary buffer first, and the plain X and Y vectors are
        // then taken from it. Resetting `line` before that drops whatever its other fields held
        // from an earlier choice.
        rp::TKV_GetXYBuffer copy;
        CopyByMode(copy, chosen.array, chosen.copyMode);
        line = rp::TLineProfile();
        copy.GetXYVectors(line.X, line.Y);
        caption = chosen.caption;
    });
}

void TFCalcMaxFur::ChooseBackgroundExecute() {
    if (!ChooseInto(tr("Выбор массива фона"), Background, BackgroundCaption)) return;
    LBackground->setText(BackgroundCaption);
    // Choosing an array also switches the background mode to it, otherwise the array would be
    // stored but not used.
    CBBackground->setCurrentIndex(2);
}

void TFCalcMaxFur::ChooseStandardExecute() {
    if (!ChooseInto(tr("Выбор эталона для инструментальной поправки"), Standard, StandardCaption))
        return;
    // The flag, not the content of Standard, decides whether the correction is applied, so it is
    // raised after a successful choice and stays as it was after Cancel.
    HasStandard = true;
    LStandard->setText(StandardCaption);
}

// StandardCaption keeps its old text; that does no harm because the calculation reads it while
// HasStandard is true.
void TFCalcMaxFur::ClearStandardExecute() {
    HasStandard = false;
    Standard = rp::TLineProfile();
    LStandard->setText(None());
}

// Collects the settings, lets the core expand the profile, then writes the same rows to table,
// memo and chart. Everything that can stop the run, a missing background array or a false from
// RefreshFourier, comes before the first output is cleared.
void TFCalcMaxFur::ARefreshExecute() {
    const double lambda = Lambda();
    rp::TFourierSettings settings;
    const int bg = CBBackground->currentIndex();
    settings.Background = bg == 1   ? rp::TBackgroundMode::Linear
                          : bg == 2 ? rp::TBackgroundMode::Array
                                    : rp::TBackgroundMode::None;
    if (settings.Background == rp::TBackgroundMode::Array) {
        if (Background.X.empty())
            throw rp::Error(ToStdString(
                tr("Массив фона не выбран: нажмите «Массив фона…» на странице «Опции»")));
        settings.BackgroundX = Background.X;
        settings.BackgroundY = Background.Y;
        settings.BackgroundCaption = ToStdString(BackgroundCaption);
    }
    if (HasStandard) {
        // A pointer to the member, not a copy. It stays valid because `settings` is a local that
        // ends with this call.
        settings.Standard = &Standard;
        settings.StandardCaption = ToStdString(StandardCaption);
    }
    rp::TFourierResult r;
    if (!rp::RefreshFourier(CalcMaxSt, CalcMaxCT, SECountFur->value(), lambda, r, settings)) return;

    const char sep = DecimalSeparator();
    const int rows = static_cast<int>(r.Rows.size());
    SG->ClearCells();
    // One extra row for the headings: harmonic i goes to grid row i + 1, so 20 coefficients need
    // 21 rows, with harmonic 0 in row 1 and harmonic 19 in row 20.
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
        // A coefficient that is NaN or infinite still appears in the table and memo as text, but
        // is left off the chart.
        if (std::isfinite(row.M)) XYFur.AddXY(row.D, row.M);
    }
    // The empty line separates this block from the next one added to the memo.
    memo << QString();
    SG->FitColumns();
    AddMemoLines(memo);
    ChartFur->ResetView();
    XYFur.Refresh();
}

void TFCalcMaxFur::ChooseSecondExecute() {
    if (!ChooseInto(tr("Выбор второго порядка отражения"), Second, SecondCaption)) return;
    HasSecond = true;
    LSecond->setText(SecondCaption);
}

void TFCalcMaxFur::ChooseStandard2Execute() {
    if (!ChooseInto(tr("Выбор эталона второго порядка"), Standard2, Standard2Caption)) return;
    HasStandard2 = true;
    LStandard2->setText(Standard2Caption);
}

// Needs a second order, and standards for both orders or for neither: the comparison of the two
// flags lets true/true and false/false through and rejects a single standard. Both checks run
// before any curve is cleared.
void TFCalcMaxFur::AWarrenExecute() {
    if (!HasSecond)
        throw rp::Error(
            ToStdString(tr("Второй порядок отражения не выбран: нажмите «Второй порядок…»")));
    if (HasStandard != HasStandard2)
        throw rp::Error(
            ToStdString(tr("Для поправки Стокса нужны эталоны обоих порядков: эталон "
                           "первого — на странице «Опции», второго — здесь")));
    // The background of the "Опции" page applies to both orders; an array background belongs
    // to the window's profile alone, so the orders then take the line through their ends.
    const int bg = CBBackground->currentIndex();
    const rp::TBackgroundMode mode =
        bg == 0 ? rp::TBackgroundMode::None : rp::TBackgroundMode::Linear;
    rp::TLineProfile first;
    XY.GetXYVectors(first.X, first.Y);
    // Working copies, because the next line writes the background mode into each profile; the
    // members stay as they were chosen. `std1` and `std2` must also outlive the call below, which
    // receives their addresses through the options.
    rp::TLineProfile second = Second, std1 = Standard, std2 = Standard2;
    for (rp::TLineProfile* l : {&first, &second, &std1, &std2}) l->Background = mode;
    rp::TWarrenAverbachOptions o;
    o.Count = SECountWA->value();
    if (HasStandard) {
        o.Standard1 = &std1;
        o.Standard2 = &std2;
    }
    const rp::TWarrenAverbach w =
        rp::WarrenAverbach(first, second, {SEH->value(), SEK->value(), SEL->value()}, Lambda(), o);

    XYSize.Clear();
    XYStrain.Clear();
    XYDist.Clear();
    // Size, Strain and Distribution are indexed in step with L. Each value is tested on its own,
    // so one undefined strain leaves a gap in that curve without removing the size or distribution
    // at the same L.
    for (size_t k = 0; k < w.L.size(); ++k) {
        if (std::isfinite(w.Size[k])) XYSize.AddXY(w.L[k], w.Size[k]);
        if (std::isfinite(w.Strain[k])) XYStrain.AddXY(w.L[k], w.Strain[k]);
        if (std::isfinite(w.Distribution[k])) XYDist.AddXY(w.L[k], w.Distribution[k]);
    }
    for (TKVChart* c : {ChartSize, ChartStrain, ChartDist}) c->ResetView();
    // A^S and the rms strain are positive quantities: their axes start at zero, so that a
    // strain nearly the same at every L reads as such instead of as ticks of one value.
    for (auto [chart, xy] : {std::pair{ChartSize, &XYSize}, std::pair{ChartStrain, &XYStrain}}) {
        double top = 0;
        for (int i = 0; i < xy->Count(); ++i) top = std::max(top, xy->GetY(i));
        // The 8 % headroom keeps the highest point off the frame: a largest value of 0.005 gives
        // an axis from 0 to 0.0054. With no positive point `top` stays 0 and no range is set,
        // which avoids an axis of zero height.
        if (top > 0) chart->SetLeftRange(0, 1.08 * top);
    }
    for (rp::TKV_GetXYforSeries* a : {&XYSize, &XYStrain, &XYDist}) a->Refresh();
    const QString title = Chart1->Title().isEmpty() ? ToQString(XY.Caption()) : Chart1->Title();
    QStringList memo;
    for (const std::string& l : rp::WarrenAverbachMemoLines(
             w, ToStdString(title), ToStdString(SecondCaption), DecimalSeparator()))
        memo << ToQString(l);
    memo << QString();
    AddMemoLines(memo);
    PageControl1->setCurrentWidget(TSWarren);
}

// An empty `name` is how callers recognise Cancel. An empty list of lines would not do, since a
// file that was read may also yield none.
rp::TBreadthSource TFCalcMaxFur::AskBreadthTable(const QString& shape, QString& name) {
    // The tables' dialog, with the JSON that rprofile-cli decompose --json writes beside them.
    rp::TFileDialogDesc dialog = rp::OpenTable();
    // The filter is a chain of description and pattern pairs divided by bars, so the leading bar
    // closes the existing pair before the new one.
    dialog.Filter += "|JSON (*.json)|*.json";
    name = DM().ExecuteFileDialog(dialog);
    if (name.isEmpty()) return {};
    return rp::ReadBreadthSource(ToFileName(name), ToStdString(shape));
}

void TFCalcMaxFur::AHallExecute() {
    QString name;
    const rp::TBreadthSource sample = AskBreadthTable(KVLShape->ComboText(), name);
    if (!name.isEmpty()) RunHall(sample, tr("табличка линий"));
}

void TFCalcMaxFur::AHallStandardExecute() {
    QString name;
    rp::TBreadthSource standard = AskBreadthTable(KVLShapeStd->ComboText(), name);
    if (name.isEmpty()) return;
    // An empty HallStandard means no correction, so a table without lines has to be refused here;
    // stored, it would show a file name beside a correction that is not applied. The throw comes
    // before the assignment, so the previous standard remains.
    if (standard.Lines.empty()) throw rp::Error(ToStdString(tr("В табличке эталона нет линий")));
    // Just the lines are kept. The standard's shape has done its work in reading the table, and
    // RunHall picks the rule from the sample's shape. A diagram already drawn changes at the next
    // run.
    HallStandard = std::move(standard.Lines);
    HallStandardCaption = QFileInfo(name).fileName();
    LHallStandard->setText(HallStandardCaption);
}

// Clearing the lines switches the correction off; the caption is cleared with them because RunHall
// passes it to the memo in every case.
void TFCalcMaxFur::AHallNoStandardExecute() {
    HallStandard.clear();
    HallStandardCaption.clear();
    LHallStandard->setText(None());
}

// Fits the line through the sample's breadths and draws points and line together. Without a
// standard the instrument stays default-constructed, with no rule set from the shape.
void TFCalcMaxFur::RunHall(const rp::TBreadthSource& sample, const QString& source) {
    rp::TInstrument instrument;
    if (!HallStandard.empty()) {
        instrument.Rule = rp::InstrumentRuleOfShape(sample.Shape);
        instrument.Standard = HallStandard;
    }
    const rp::TWilliamsonHall w = rp::WilliamsonHall(sample.Lines, Lambda(), instrument);
    XYHall.Clear();
    XYHallFit.Clear();
    double top = 0;
    for (size_t i = 0; i < w.S.size(); ++i) {
        XYHall.AddXY(w.S[i], w.BetaStar[i]);
        // Takes the largest s whatever the order of the lines, for the length of the fitted line
        // below.
        top = std::max(top, w.S[i]);
    }
    // Two points are enough for a straight line. It starts at s = 0, where the intercept can be
    // read off, and runs 10 % past the last point: with intercept 0.002, slope 0.004 and top 0.5
    // it ends at s = 0.55, β* = 0.0042.
    XYHallFit.AddXY(0, w.Intercept);
    XYHallFit.AddXY(1.1 * top, w.Intercept + w.Slope * 1.1 * top);
    ChartHall->ResetView();
    XYHall.Refresh();
    XYHallFit.Refresh();
    QStringList memo;
    for (const std::string& l : rp::WilliamsonHallMemoLines(
             w, ToStdString(source), ToStdString(HallStandardCaption), DecimalSeparator()))
        memo << ToQString(l);
    memo << QString();
    AddMemoLines(memo);
    PageControl1->setCurrentWidget(TSHall);
}

// Gives an empty string when the mouse is outside the plot or no nearest point is found, which
// clears the hint. L is shown with two decimals and M with four.
QString TFCalcMaxFur::ReadOutFur(const TChartMouse& m) const {
    const int n = m.inPlot ? rp::NearestPointIndex(SeriesFur, m.x) : -1;
    if (n < 0) return QString();
    return QStringLiteral("  n=") + QString::number(n) + QStringLiteral("  L=") +
           FormatFixed(SeriesFur.X(n), 2, 15) + QStringLiteral(" Å  M=") +
           FormatFixed(SeriesFur.Y(n), 4, 15);
}

// The base takes the array over first; the anode is then selected from the wavelength stored in
// the source array. Since Lambda() reads that box, the following calculations use it until the
// user picks another anode.
void TFCalcMaxFur::SetData(rp::TKV_GetXY& array, const QString& caption, int copyMode) {
    TFCalcMax::SetData(array, caption, copyMode);
    SelectAnodeOfWavelength(*KVLAnode, array.FWavelength);
}

}  // namespace rpgui
