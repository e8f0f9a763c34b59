/*
 * Refines the lattices of the phases typed into a text field against the whole measured profile.
 * Each command reads the phases and the options afresh from the widgets, and input that does not
 * read stops it before anything changes. Refresh only marks where reflections fall for the given
 * lattices. The calculation runs the fit on a worker thread, adds a report to the memo and, if it
 * succeeded, replaces the tables, the model, the residual and the marks. The chart holds the
 * addresses of the mark series, so these must be taken off the chart before they are destroyed.
 */
#include "gui/crystallography/UCellFit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <iterator>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/common/TextCodec.h"
#include "core/crystallography/CellReport.h"
#include "core/files/Anodes.h"
#include "core/fitting/DecomposeFit.h"
#include "core/fitting/DecomposeTable.h"
#include "core/fitting/SumModel.h"
#include "core/model/NearestPoint.h"
#include "core/model/ShapeTable.h"
#include "core/preprocessing/ArrayIO.h"
#include "gui/fitting/FitChoices.h"
#include "gui/shell/BusyRun.h"
#include "gui/shell/NumberFormat.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/QtText.h"
#include "gui/widgets/AnodeChoice.h"
#include "gui/widgets/ChartCommands.h"
#include "gui/widgets/KVChart.h"
#include "gui/widgets/KVComb.h"
#include "gui/widgets/KVStringGrid.h"

namespace rpgui {

namespace {

// The phases' marks, phase after phase.
constexpr uint32_t kMarkColors[] = {0x0050C0, 0xC04000, 0x008040, 0x8000A0, 0x806000, 0x007080};

// The anode chosen at first: copper, the usual tube.
constexpr int kCopper = 29;

// The most iterations the spin box offers.
constexpr int kMaxIterations = 100000;

// Only marked for translation here; the tr calls in the load and save commands look it up. The
// context must stay the class name those calls use, or the translation is not found.
const char* const kPhaseFiles =
    QT_TRANSLATE_NOOP("rpgui::TFCellFit", "Фазы (*.txt *.phases)|*.txt;*.phases|Все файлы|*");

QLineEdit* Edit(QWidget* parent, const char* name, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(110);
    return e;
}

}  // namespace

// The steps depend on each other: BuildCommands adds a row to the options page and creates the
// actions, and Connect needs both those actions and the anode combo.
TFCellFit::TFCellFit(QWidget* parent) : TFCalcMax(parent) {
    setObjectName(QStringLiteral("FCellFit"));
    setWindowTitle(tr("Параметры решётки"));
    SetHelpPage(QStringLiteral("cellfit.html"));
    BuildCharts();
    BuildPanel();
    BuildOptions();
    BuildCommands();
    Connect();
    // The anode was preselected before Connect, so no signal filled in the wavelength. Without
    // this call the field would stay empty until the user chose another anode.
    AnodeChanged();
    PageControl1->setCurrentWidget(TSOptions);
    Splitter1->setSizes({520, 730});
}

TFCellFit::~TFCellFit() {
    // The chart was given pointers to these series in ShowMarks; they are taken back while the
    // series still exist.
    for (rp::TKV_Series& s : SeriesMarks) Chart1->RemoveSeries(&s);
}

// The profile as points, the model, the residual; the marks come with the phases.
void TFCellFit::BuildCharts() {
    ShowProfileAsPoints(tr("Исходный"), 0x808000);
    AddCurve(SeriesModel, xy_model, "xy_model", tr("Модельный"), 0x000000);
    AddCurve(SeriesEr, xy_er, "xy_er", tr("Невязка"), 0xFF0000);
    SeriesEr.LineWidth = 1;
    RegisterArray(&xy_model);
    RegisterArray(&xy_er);
    Chart1->SetLegendVisible(true);
}

// The lines' table, and the cells' table below it.
void TFCellFit::BuildPanel() {
    const char sep = DecimalSeparator();
    SG->SetRowSelect(true);
    // An empty result gives the table the same layout that ShowResult fills later, so it does not
    // change shape at the first fit.
    SG->FromGrid(rp::CellLinesTable({}, sep));
    SG->FitColumns();
    SGCells = new TKVStringGrid(PanelLeft);
    SGCells->setObjectName(QStringLiteral("SGCells"));
    SGCells->SetRowSelect(true);
    SGCells->FromGrid(rp::CellTable({}, sep));
    SGCells->FitColumns();
    FitHeight(SGCells);
    AddBelowTable(SGCells, 0);
}

// The page "Опции": the phases, the wavelength and the fit's choices.
void TFCellFit::BuildOptions() {
    EPhases = new QPlainTextEdit(TSOptions);
    EPhases->setObjectName(QStringLiteral("EPhases"));
    EPhases->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // A placeholder is only an example of the notation. It shows while the field is empty, and
    // toPlainText then still returns an empty text.
    EPhases->setPlaceholderText(
        QStringLiteral("SiC cubic a=4.35 : 1 1 1, 2 2 0, 3 1 1\n"
                       "Zn hexagonal a=2.67 c=4.924 : 0 0 2, 1 0 0, 1 0 1, 2 0 0 = 1 0 1\n"
                       "Fe cubic a=2.87 absences=I"));
    EPhases->setLineWrapMode(QPlainTextEdit::NoWrap);
    EPhases->setMinimumSize(600, 120);
    AddOptionsRow(tr("Фазы"), EPhases);

    KVL = AnodeCombo(TSOptions, "KVL", kCopper);
    AddOptionsRow(tr("Анод"), KVL);
    // Left empty here and filled by AnodeChanged or SetData. Options reads this field and not the
    // anode combo, so a wavelength typed by hand is the one that counts.
    ELambda = Edit(TSOptions, "ELambda", QString());
    AddOptionsRow(tr("Длина волны, Å"), ELambda);

    KVLForm = ChoiceCombo(TSOptions, "KVLForm", rp::DecomposeShapes(), "pvoigt");
    AddOptionsRow(tr("Форма линий"), KVLForm);
    CBFon = ChoiceCombo(TSOptions, "CBFon", rp::DecomposeBackgrounds(), "none");
    AddOptionsRow(tr("Фон"), CBFon);
    CBWeight = ChoiceCombo(TSOptions, "CBWeight", WindowWeights(), "one");
    AddOptionsRow(tr("Веса"), CBWeight);
    CBZero = new QCheckBox(tr("Уточнять сдвиг нуля"), TSOptions);
    CBZero->setObjectName(QStringLiteral("CBZero"));
    CBZero->setChecked(true);
    AddOptionsRow(QString(), CBZero);
    CBFreeMixing = new QCheckBox(tr("Доля Коши может быть больше 1"), TSOptions);
    CBFreeMixing->setObjectName(QStringLiteral("CBFreeMixing"));
    AddOptionsRow(QString(), CBFreeMixing);
    EHeight = Edit(TSOptions, "EHeight", QStringLiteral("0"));
    EHeight->setToolTip(tr("0: значение профиля в положении линии"));
    AddOptionsRow(tr("Начальная интенсивность"), EHeight);
    // This default and the iteration count below come from a fresh TCellFitOptions, so the window
    // follows the core when its defaults change.
    EFwhm = Edit(TSOptions, "EFwhm", FormatGeneral(rp::TCellFitOptions{}.StartFwhm));
    AddOptionsRow(tr("Начальная полуширина"), EFwhm);
    SEIterations = new QSpinBox(TSOptions);
    SEIterations->setObjectName(QStringLiteral("SEIterations"));
    // Set before the value, since a spin box first ends at 99 and would cut a larger default.
    SEIterations->setRange(1, kMaxIterations);
    SEIterations->setValue(rp::TCellFitOptions{}.MaxIterations);
    AddOptionsRow(tr("Итераций"), SEIterations);
}

// "Расчет", "Загрузить фазы..." and "Сохранить фазы...", on the table's tool bar after
// "Обновить" and in the menu "Максимум".
void TFCellFit::BuildCommands() {
    ARefresh->setStatusTip(tr("Обновить|Отметить на графике отражения фаз при заданных решётках"));
    ACalc = MakeAction(QStringLiteral("ACalc"), tr("Расчет"),
                       tr("Расчет|Уточнить решётки фаз по всему профилю"));
    ACalc->setIcon(TChartCommands::TextIcon(QStringLiteral("Σ"), QColor(0x20, 0x60, 0xB0)));
    ALoadPhases = MakeAction(QStringLiteral("ALoadPhases"), tr("Загрузить фазы..."),
                             tr("Загрузить фазы|Прочитать фазы из файла"));
    ASavePhases = MakeAction(QStringLiteral("ASavePhases"), tr("Сохранить фазы..."),
                             tr("Сохранить фазы|Записать фазы в файл"));
    // value(1) gives null when there is no second action, and inserting before null appends. With
    // a second action the bar reads: refresh, calculation, separator, then the rest.
    QAction* first = ToolBarTable->actions().value(1);  // after "Обновить"
    // The new separator serves as the anchor: each command is inserted directly before it, so the
    // three keep the order of the list and end up between the first menu entry and the separator.
    QAction* menuSep = MenuMax->insertSeparator(MenuMax->actions().value(1));
    ToolBarTable->insertAction(first, ACalc);
    ToolBarTable->insertSeparator(first);
    for (QAction* action : {ACalc, ALoadPhases, ASavePhases})
        MenuMax->insertAction(menuSep, action);
    // The table of lines is a result: it is saved, not loaded.
    ATLoad->setVisible(false);
    // This row is added here and not in BuildOptions because its buttons need the load and save
    // actions, which have only just been created.
    AddOptionsRow(QString(), PhaseButtons());
}

QWidget* TFCellFit::PhaseButtons() {
    auto* row = new QWidget(TSOptions);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QAction* action : {ALoadPhases, ASavePhases}) {
        auto* b = new QToolButton(row);
        // The button takes its text and enabled state from the action and triggers it, so it needs
        // no connection of its own.
        b->setDefaultAction(action);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        layout->addWidget(b);
    }
    layout->addStretch(1);
    return row;
}

// Caps the height at what the rows need, so the cells' table leaves the rest to the lines' table.
// With a frame of 1, a header of 24, a scroll bar of 16 and three rows of 20 the cap is 2 + 24 +
// 16 + 60 = 102. It does not follow the content by itself and must be called again after the rows
// change.
void TFCellFit::FitHeight(TKVStringGrid* grid) {
    int h = 2 * grid->frameWidth() + grid->horizontalHeader()->height() +
            grid->horizontalScrollBar()->sizeHint().height();
    for (int r = 0; r < grid->rowCount(); ++r) h += grid->rowHeight(r);
    grid->setMaximumHeight(h);
}

void TFCellFit::Connect() {
    ConnectCommands(this, {
                              {ACalc, &TFCellFit::ACalcExecute},
                              {ALoadPhases, &TFCellFit::ALoadPhasesExecute},
                              {ASavePhases, &TFCellFit::ASavePhasesExecute},
                          });
    connect(KVL, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int) { RunCommand([this] { AnodeChanged(); }); });
}

void TFCellFit::SetData(rp::TKV_GetXY& array, const QString& caption, int copyMode) {
    TFCalcMax::SetData(array, caption, copyMode);
    SelectAnodeOfWavelength(*KVL, array.FWavelength);
    // Comes after the anode is selected, because changing the combo runs AnodeChanged, which
    // writes the tabulated wavelength. The value stored with the data has to win. Data without a
    // positive wavelength leaves the field alone.
    if (array.FWavelength > 0) ELambda->setText(FormatGeneral(array.FWavelength));
}

// Reads the combo's text as an atomic number, like kCopper, and overwrites whatever wavelength was
// typed.
void TFCellFit::AnodeChanged() {
    ELambda->setText(FormatGeneral(rp::GetLalfa1(KVL->ComboText().toInt())));
}

// Nothing is cached, so each command sees the text as it stands. The second argument names the
// source of the text: the field's caption here, the file's name when loading.
std::vector<rp::TPhase> TFCellFit::Phases() const {
    const std::string text = ToStdString(EPhases->toPlainText());
    return rp::ParsePhases(text, ToStdString(tr("Фазы")));
}

rp::TCellFitOptions TFCellFit::Options() const {
    rp::TCellFitOptions o;
    o.Lambda = ParseNumber(ELambda->text());
    // Written as a negation so that a NaN is refused too; a plain comparison with <= 0 would let
    // it through. The same form guards the half-width below.
    if (!(o.Lambda > 0)) throw rp::Error(rp::Tr("Длина волны должна быть положительной"));
    o.Shape = ToStdString(KVLForm->ComboText());
    o.Background = rp::FindBackgroundKey(ToStdString(CBFon->ComboText()));
    o.Weight = rp::FindWeightKey(ToStdString(CBWeight->ComboText()));
    o.ZeroShift = CBZero->isChecked();
    o.FreeMixing = CBFreeMixing->isChecked();
    o.StartHeight = ParseNumber(EHeight->text());
    o.StartFwhm = ParseNumber(EFwhm->text());
    // Zero is allowed for the height, where it means the profile's value at the line, but not for
    // the half-width.
    if (o.StartHeight < 0 || !(o.StartFwhm > 0))
        throw rp::Error(
            ToStdString(tr("Начальная интенсивность не может быть отрицательной, а "
                           "полуширина должна быть положительной")));
    o.MaxIterations = SEIterations->value();
    return o;
}

// ---- commands ----

void TFCellFit::ARefreshExecute() {
    const std::vector<rp::TPhase> phases = Phases();
    const rp::TCellFitOptions o = Options();
    std::vector<double> x, y;
    rp::ReadPoints(XY, XY.Count(), x, y);
    // Must precede the search below: for an empty profile minmax_element returns the end iterator,
    // which may not be dereferenced.
    if (x.empty()) throw rp::Error(ToStdString(tr("Нет точек профиля")));
    // The extremes are searched for, so the points need not be sorted by angle. They limit the
    // reflections to the measured range.
    const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
    ShowMarks(rp::PhaseReflections(phases, o.Lambda, *lo, *hi), phases);
}

void TFCellFit::ACalcExecute() {
    // Phases and options are read before the worker starts, so bad input is reported without a fit
    // having begun, and the worker needs no widget.
    const std::vector<rp::TPhase> phases = Phases();
    const rp::TCellFitOptions o = Options();
    std::vector<double> x, y;
    rp::ReadPoints(XY, XY.Count(), x, y);
    rp::TCellFitResult r;
    // The fit runs on a worker thread over the copies of the points; a Cancel keeps the
    // window as it was.
    if (!RunBusy(this, tr("Подгонка решёток..."), [&](const rp::TProgressSink& progress) {
            r = rp::FitCell(x, y, {}, phases, o, progress);
        }))
        return;
    QStringList memo = {ToQString(rp::CaptionLine(
        ToStdString(tr("Параметры решётки: %1, λ = %2 Å")
                        .arg(ToQString(rp::Tr(rp::FindShapeKey(o.Shape)->LineText)),
                             ToQString(rp::FormatGeneral(o.Lambda, DecimalSeparator()))))))};
    for (const std::string& l : rp::CellReport(r, DecimalSeparator())) memo << ToQString(l);
    // The report is added before the failure check, so an unsuccessful fit leaves its record in
    // the memo while the tables, the curves and FResult keep the previous result.
    AddMemoLines(memo);
    if (r.Failed()) {
        Prompts().ShowMessage(tr("Подгонка не удалась: %1").arg(ToQString(r.Failure)));
        return;
    }
    ShowResult(r, phases, o.Shape);
    // Moved only after ShowResult has used it, since the move may leave r empty.
    FResult = std::move(r);
}

void TFCellFit::ALoadPhasesExecute() {
    FileDialogOptions o;
    o.title = tr("Загрузка фаз");
    o.filter = tr(kPhaseFiles);
    const FileDialogResult d = Prompts().OpenFileName(o);
    if (!d.accepted) return;
    const std::string text = rp::DecodeText8(rp::ReadWholeFile(ToFileName(d.fileName), 1 << 20));
    // A file that does not read as phases leaves the typed ones.
    rp::ParsePhases(text, ToStdString(QFileInfo(d.fileName).fileName()));
    EPhases->setPlainText(ToQString(text));
}

void TFCellFit::ASavePhasesExecute() {
    // Checked before the dialog opens, so the user is not asked for a file name in vain.
    Phases();  // only phases that read are written
    FileDialogOptions o;
    o.title = tr("Сохранение фаз");
    o.filter = tr(kPhaseFiles);
    o.defaultExt = QStringLiteral("txt");
    const FileDialogResult d = Prompts().SaveFileName(o);
    if (!d.accepted) return;
    std::string text = ToStdString(EPhases->toPlainText());
    // The file ends with a line break: a last line without one gets it, a text that has one is
    // unchanged, and an empty text stays empty. The empty test comes first because back() needs a
    // character.
    if (!text.empty() && text.back() != '\n') text += '\n';
    rp::SaveFileAtomically(ToFileName(d.fileName), text);
}

// ---- the chart and the tables ----

void TFCellFit::Chart1MouseMove(const TChartMouse& m) {
    Chart1->SetHint(ReadOut(m, &SeriesWork));
}

void TFCellFit::ShowMarks(const std::vector<rp::TReflection>& reflections,
                          const std::vector<rp::TPhase>& phases) {
    // Taken off the chart before clear destroys them, otherwise the chart would keep pointers to
    // dead series.
    for (rp::TKV_Series& s : SeriesMarks) Chart1->RemoveSeries(&s);
    SeriesMarks.clear();
    // A row of marks per phase below the profile and the residual.
    double lo = 0, hi = 0;
    // Both limits start at 0, so the zero line always belongs to the range: a profile between 100
    // and 900 gives lo = 0 and hi = 900.
    for (int i = 0; i < XY.Count(); ++i) {
        lo = std::min(lo, XY.GetY(i));
        hi = std::max(hi, XY.GetY(i));
    }
    for (int i = 0; i < xy_er.Count(); ++i) lo = std::min(lo, xy_er.GetY(i));
    // One row takes a twentieth of the height. With hi = 900 and a residual down to -60 the step
    // is 0.05 * 960 = 48, which puts the first phase at -108 and the second at -156. A flat or
    // empty profile uses a height of 1, so the rows still stand apart.
    const double step = 0.05 * (hi > lo ? hi - lo : 1);
    for (size_t ph = 0; ph < phases.size(); ++ph) {
        // The chart receives the address of this element below, so SeriesMarks must be a container
        // that does not move its elements when another is appended.
        rp::TKV_Series& s = SeriesMarks.emplace_back();
        s.Title = phases[ph].Name;
        // The colours repeat after the last one: with six of them, the seventh phase has the
        // colour of the first.
        s.Color = kMarkColors[ph % std::size(kMarkColors)];
        s.Style = rp::SeriesStyle::Ticks;
        s.PointSize = 8;
        s.LineWidth = 2;
        const double level = lo - static_cast<double>(ph + 1) * step;
        std::vector<double> x, y;
        for (const rp::TReflection& r : reflections)
            if (r.Phase == static_cast<int>(ph)) {
                // A reflection's Phase is an index into phases, so both arguments must come from
                // the same list in the same order. A phase without reflections in range still gets
                // its series, with no marks.
                x.push_back(r.TwoTheta);
                y.push_back(level);
            }
        s.Assign(std::move(x), std::move(y));
        Chart1->AddSeries(&s);
    }
    Chart1->Repaint();
}

void TFCellFit::ShowResult(const rp::TCellFitResult& r, const std::vector<rp::TPhase>& phases,
                           const std::string& shape) {
    const char sep = DecimalSeparator();
    SG->FromGrid(rp::CellLinesTable(r, sep));
    SG->FitColumns();
    SGCells->FromGrid(rp::CellTable(r, sep));
    SGCells->FitColumns();
    // The new table can have a different number of rows, so the cap is computed again.
    FitHeight(SGCells);
    // The model and the residual at the profile's points, in its order.
    std::vector<double> x, y;
    rp::ReadPoints(XY, XY.Count(), x, y);
    std::vector<double> model = rp::CellModelAt(r, shape, x);
    std::vector<double> residual(x.size());
    // Measured minus model: 120 measured against a model of 100 gives +20.
    for (size_t i = 0; i < x.size(); ++i) residual[i] = y[i] - model[i];
    std::vector<double> x2 = x;
    rp::ReplacePoints(xy_model, x, model);
    rp::ReplacePoints(xy_er, x2, residual);
    // Comes last because ShowMarks places its rows below the lowest point of xy_er, which must
    // already hold the new residual.
    ShowMarks(rp::FittedReflections(r), phases);
}

}  // namespace rpgui
