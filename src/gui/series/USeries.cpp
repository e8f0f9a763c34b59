/*
 * Fits a series of profile files from one starting set of lines and shows the results as a table
 * and as a chart of one parameter. The commands fill FFiles and FStart; ACalcExecute checks them,
 * stores the options in FRunOptions, lays out the table and starts FRun. Fitted rows come back
 * through AddRow, which appends to FRows, the data behind the chart, the summary, both exports and
 * the opening of a single profile. Position in FRows equals the table row, so the two must be
 * cleared and extended together.
 */
#include "gui/series/USeries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/common/AtomicSave.h"
#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/common/ParallelFor.h"
#include "core/files/Tf4Table.h"
#include "core/fitting/DecomposeFit.h"
#include "core/fitting/DecomposeTable.h"
#include "core/fitting/FitResult.h"
#include "core/fitting/SumModel.h"
#include "core/model/ShapeTable.h"
#include "core/series/SeriesFiles.h"
#include "gui/fitting/FitChoices.h"
#include "gui/fitting/UCalcMaxDiv.h"
#include "gui/series/SeriesRun.h"
#include "gui/shell/ActionUtil.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"
#include "gui/shell/NumberFormat.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/QtText.h"
#include "gui/shell/UDM.h"
#include "gui/shell/UDM_Export.h"
#include "gui/widgets/KVChart.h"
#include "gui/widgets/KVComb.h"
#include "gui/widgets/KVStringGrid.h"

namespace rpgui {

namespace {

// Columns before the parameters, and the statistics after them.
QStringList LeadColumns() {
    return {TFSeries::tr("№"), TFSeries::tr("Файл"), TFSeries::tr("Состояние")};
}
// The order here and in LeadColumns must match RowCells, which writes cells by position. With 8
// parameters the table has 3 lead columns, 16 for values and errors, and 6 here, 25 in all.
QStringList TailColumns() {
    return {QStringLiteral("R_wp"), QStringLiteral("χ²/ν"),     QStringLiteral("WSSR"),
            TFSeries::tr("Точек"),  TFSeries::tr("Вычислений"), TFSeries::tr("Сообщение")};
}

// The parameter of a line as the table and the chooser name it ("Положение 2"): the fixed
// quantities by their own words, the shape's parameters by the titles of the decomposition's
// table, the background by its power of x.
QString ParameterText(const std::string& name, const std::string& shapeKey) {
    // The cut is at the last underscore: "position_2" gives the base "position" and the number
    // "2", shown as "Положение 2". A name with no underscore is shown as it is, apart from "rwp".
    const size_t cut = name.rfind('_');
    if (cut == std::string::npos) return name == "rwp" ? QStringLiteral("R_wp") : ToQString(name);
    const std::string base = name.substr(0, cut), number = name.substr(cut + 1);
    if (base == "bg") return TFSeries::tr("Фон, коэф. x^%1").arg(ToQString(number));
    struct Word {
        const char* key;
        const char* text;
    } words[] = {{"position", QT_TRANSLATE_NOOP("rpgui::TFSeries", "Положение")},
                 {"height", QT_TRANSLATE_NOOP("rpgui::TFSeries", "Высота")},
                 {"fwhm", "FWHM"},
                 {"area", QT_TRANSLATE_NOOP("rpgui::TFSeries", "Площадь")}};
    // The fallback: a base that matches neither a fixed word nor a parameter of the shape is shown
    // by its raw name.
    QString text = ToQString(base);
    // The words are compared with titles that are already translated, so they have to be
    // translated first.
    QStringList fixedWords;
    for (const Word& w : words) fixedWords << TFSeries::tr(w.text);
    for (size_t k = 0; k < std::size(words); ++k)
        if (base == words[k].key) return fixedWords[k] + QLatin1Char(' ') + ToQString(number);
    // A shape's parameter under its title, unless that title is a fixed quantity's word (the
    // width is "FWHM" in English, as the measured FWHM beside it): then under its own name.
    if (const rp::TShapeEntry* e = rp::FindShapeKey(shapeKey))
        for (const rp::TShapeParam& p : e->Params)
            if (QString::fromLatin1(p.Name).toLower() == ToQString(base)) {
                const QString title = ToQString(rp::Tr(p.Title));
                text = fixedWords.contains(title) ? QString::fromLatin1(p.Name) : title;
            }
    return text + QLatin1Char(' ') + ToQString(number);
}

// Failed leaves the switch by break and shares the final return, so a value outside the listed
// cases also reads as a failure.
QString StatusText(rp::TPatternStatus s) {
    switch (s) {
        case rp::TPatternStatus::Good:
            return TFSeries::tr("норма");
        case rp::TPatternStatus::Jump:
            return TFSeries::tr("скачок");
        case rp::TPatternStatus::Failed:
            break;
    }
    return TFSeries::tr("сбой");
}

// A value to 9 significant digits, an error to 3: what the table shows.
QString Number(double v, int digits = 9) {
    // NaN and infinity become an empty cell, so a quantity without an error estimate leaves its σ
    // column blank.
    return std::isfinite(v) ? FormatGeneral(v, digits) : QString();
}

// The cells of one row: lead columns, the parameters with their errors, the statistics.
QStringList RowCells(const rp::TSeriesRow& r, int digits, int errorDigits) {
    QStringList cells = {QString::number(r.Index), QFileInfo(ToQString(r.File)).fileName(),
                         StatusText(r.Status)};
    // Each value is followed at once by its error, the same pairing that BuildTable uses for the
    // header.
    for (const rp::TSeriesValue& v : rp::RowValues(r))
        cells << Number(v.Value, digits) << Number(v.Sigma, errorDigits);
    cells << Number(r.Rwp, digits) << Number(r.Chi2Red, digits) << Number(r.Wssr, digits)
          << QString::number(r.Points) << QString::number(r.Evaluations) << ToQString(r.Message);
    return cells;
}

QLineEdit* Edit(QWidget* parent, const char* name, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(90);
    return e;
}

}  // namespace

// BuildCharts comes after BuildResults because it attaches its series to Chart, which is created
// there. Connect and UpdateLabels follow once the table, the chooser and the labels exist.
TFSeries::TFSeries(QWidget* parent) : TKVFormCommon(parent) {
    setWindowTitle(tr("Серия профилей"));
    SetHelpPage(QStringLiteral("series.html"));
    BuildRun();
    BuildCommands();

    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 4, 4, 4);
    // The series, the start and the options in one row of boxes.
    auto* top = new QHBoxLayout;
    top->addWidget(BuildSourceBox(body), 2);
    top->addWidget(BuildOptionsBox(body), 3);
    layout->addLayout(top);
    layout->addWidget(BuildResults(body), 1);
    SetCentralWidget(body);

    BuildCharts();
    Connect();
    UpdateLabels();
}

// The worker-thread run and what it reports.
void TFSeries::BuildRun() {
    // The run is a child of the window, so deleting the window deletes it too, and its destructor
    // cancels the fit and waits for the thread.
    FRun = new TSeriesRun(this);
    connect(FRun, &TSeriesRun::RowFitted, this, [this](const rp::TSeriesRow& r) { AddRow(r); });
    connect(FRun, &TSeriesRun::Finished, this,
            [this](bool cancelled, const QString& error) { RunFinished(cancelled, error); });
}

// The commands (each connected to its handler) and the tool bar.
void TFSeries::BuildCommands() {
    // Assigns the member action through the reference and connects it. Handlers may throw
    // rp::Error for a missing file list or start: RunGuarded around the call deals with it, so
    // they need no error handling of their own.
    auto command = [this](QAction*& a, const char* name, const QString& caption,
                          const QString& hint, void (TFSeries::*handler)()) {
        a = MakeAction(this, QString::fromLatin1(name), caption, hint);
        // The handler pointer is captured by value, because the lambda outlives this call.
        connect(a, &QAction::triggered, this,
                [this, handler] { RunGuarded([&] { (this->*handler)(); }); });
    };
    command(AFiles, "AFiles", tr("Файлы..."), tr("Файлы серии|Выбрать файлы профилей серии"),
            &TFSeries::AFilesExecute);
    command(AFolder, "AFolder", tr("Папка..."),
            tr("Папка серии|Все файлы профилей папки, по порядку имен"), &TFSeries::AFolderExecute);
    command(ATable, "ATable", tr("Стартовая таблица..."),
            tr("Стартовая таблица|Линии первого профиля из таблички .tf4"),
            &TFSeries::ATableExecute);
    command(AFromDiv, "AFromDiv", tr("Из окна разделения"),
            tr("Линии окна разделения|Линии открытого окна разделения как старт"),
            &TFSeries::AFromDivExecute);
    command(ACalc, "ACalc", tr("Расчет"), tr("Расчет|Подгонка профилей серии по порядку"),
            &TFSeries::ACalcExecute);
    command(ACsv, "ACsv", tr("Сохранить CSV..."),
            tr("Сохранить CSV|Таблица результатов в файле .csv"), &TFSeries::ACsvExecute);
    command(AExcel, "AExcel", tr("Экспорт в Excel"),
            tr("Экспорт в Excel|Таблица результатов в книге .xlsx"), &TFSeries::AExcelExecute);
    QToolBar* tb = AddToolBar();
    for (QAction* a : {AFiles, AFolder, ATable, AFromDiv}) tb->addAction(a);
    tb->addSeparator();
    tb->addAction(ACalc);
    tb->addSeparator();
    tb->addAction(ACsv);
    tb->addAction(AExcel);
}

// The box of the series: its files, its start, the state of the run.
QWidget* TFSeries::BuildSourceBox(QWidget* parent) {
    auto* source = new QGroupBox(tr("Серия"), parent);
    auto* sourceForm = new QFormLayout(source);
    LabelFiles = new QLabel(source);
    LabelStart = new QLabel(source);
    LabelState = new QLabel(source);
    sourceForm->addRow(tr("Файлы:"), LabelFiles);
    sourceForm->addRow(tr("Старт:"), LabelStart);
    sourceForm->addRow(tr("Расчет:"), LabelState);
    return source;
}

// The box of the fit options.
QWidget* TFSeries::BuildOptionsBox(QWidget* parent) {
    auto* options = new QGroupBox(tr("Подгонка"), parent);
    auto* optionsForm = new QFormLayout(options);
    // The combo boxes work with keys rather than captions: Options() passes ComboText() straight
    // to the key look-ups, and OpenPattern sets the same keys in the other window.
    KVLForm = ChoiceCombo(options, "KVLForm", rp::DecomposeShapes(), "koshi15");
    CBMO = ChoiceCombo(options, "CBMO", rp::DecomposeMethods(), "lm");
    CBBack = ChoiceCombo(options, "CBBack", rp::DecomposeBackgrounds(), "none");
    // Weights from a column of the file are not offered: the series reads two columns.
    std::vector<rp::TDecomposeChoice> weights;
    for (const rp::TDecomposeChoice& c : rp::DecomposeWeights())
        if (rp::FindWeightKey(c.key) != rp::wtColumn) weights.push_back(c);
    CBWeight = ChoiceCombo(options, "CBWeight", weights, "one");
    optionsForm->addRow(tr("Форма линий"), KVLForm);
    optionsForm->addRow(tr("Метод"), CBMO);
    optionsForm->addRow(tr("Фон"), CBBack);
    optionsForm->addRow(tr("Веса"), CBWeight);
    auto* range = new QHBoxLayout;
    CBRange = new QCheckBox(tr("Только 2θ от"), options);
    CBRange->setObjectName(QStringLiteral("CBRange"));
    EditFrom = Edit(options, "EditFrom", QString());
    EditTo = Edit(options, "EditTo", QString());
    range->addWidget(CBRange);
    range->addWidget(EditFrom);
    range->addWidget(new QLabel(tr("до"), options));
    range->addWidget(EditTo);
    range->addStretch();
    optionsForm->addRow(range);
    CBReverse = new QCheckBox(tr("С конца серии"), options);
    CBReverse->setObjectName(QStringLiteral("CBReverse"));
    optionsForm->addRow(CBReverse);
    EditJump = Edit(options, "EditJump", FormatGeneral(3));
    optionsForm->addRow(tr("Скачок R_wp, раз"), EditJump);
    return options;
}

// The table of results above the chart of one parameter.
QWidget* TFSeries::BuildResults(QWidget* parent) {
    auto* split = new QSplitter(Qt::Vertical, parent);
    Table = new QTableWidget(split);
    Table->setObjectName(QStringLiteral("Table"));
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->verticalHeader()->setVisible(false);
    QWidget* chartBox = BuildChartBox(split);
    split->addWidget(Table);
    split->addWidget(chartBox);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    return split;
}

// The parameter chooser and the chart of the parameter along the series.
QWidget* TFSeries::BuildChartBox(QWidget* parent) {
    auto* chartBox = new QWidget(parent);
    auto* chartLayout = new QVBoxLayout(chartBox);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    auto* chooser = new QHBoxLayout;
    CBParam = new QComboBox(chartBox);
    CBParam->setObjectName(QStringLiteral("CBParam"));
    CBParam->setMinimumContentsLength(18);
    chooser->addWidget(new QLabel(tr("Параметр:"), chartBox));
    chooser->addWidget(CBParam);
    chooser->addStretch();
    chartLayout->addLayout(chooser);
    Chart = new TKVChart(chartBox);
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->SetBottomTitle(tr("Номер профиля"));
    Chart->SetLegendVisible(true);
    // Tall enough to read the parameter's drift: on a small screen the table above took all
    // but a strip of the height, its ticks on top of each other.
    Chart->setMinimumHeight(200);
    chartLayout->addWidget(Chart, 1);
    return chartBox;
}

// The chart's series and the arrays offered to the array selection.
void TFSeries::BuildCharts() {
    SeriesGood.Title = ToStdString(tr("Подогнан"));
    SeriesGood.Color = 0x1F4E8C;
    SeriesGood.Style = rp::SeriesStyle::Points;
    SeriesGood.PointSize = 2;
    SeriesJump.Title = ToStdString(tr("Скачок"));
    SeriesJump.Color = 0xE08000;
    SeriesJump.Style = rp::SeriesStyle::Points;
    SeriesJump.PointSize = 3;
    Chart->AddSeries(&SeriesGood);
    Chart->AddSeries(&SeriesJump);
    // Good points and jumps are two separate arrays, so whoever picks this one from the array
    // selection gets the parameter without the jumps.
    xy_param.Name = "xy_param";
    xy_param.SetCaption(ToStdString(tr("Параметр серии")));
    xy_param.SetSeries(&SeriesGood);
    xy_param.SetLink_Chart(Chart);
    xy_jump.Name = "xy_jump";
    xy_jump.SetCaption(ToStdString(tr("Скачки серии")));
    xy_jump.SetSeries(&SeriesJump);
    xy_jump.SetLink_Chart(Chart);
    RegisterArray(&xy_param);
    RegisterArray(&xy_jump);
}

void TFSeries::Connect() {
    connect(Table, &QTableWidget::cellClicked, this,
            [this](int row, int) { RunGuarded([&] { OpenPattern(row); }); });
    // Choosing a parameter redraws from the stored rows; no fit is repeated.
    connect(CBParam, &QComboBox::currentIndexChanged, this, [this] { RefreshChart(); });
}

TFSeries::~TFSeries() = default;

// Closing is allowed during a run as well. This only raises the cancel flag and does not wait; the
// waiting is done by the destructor of TSeriesRun.
bool TFSeries::CanClose() {
    if (FRun->Running()) {
        FRun->Cancel();
        // The run ends at its next evaluation; the rows it still sends are dropped with us.
    }
    return true;
}

// The order of the list is the order of the series. Results already in the table stay until the
// next calculation starts.
void TFSeries::SetFiles(const std::vector<std::string>& files) {
    FFiles = files;
    UpdateLabels();
}

void TFSeries::SetStart(const rp::TFitModel& start, const QString& source) {
    FStart = start;
    FStartSource = source;
    UpdateLabels();
}

void TFSeries::UpdateLabels() {
    // For 12 files from p1.dat to p12.dat the label reads "12 (p1.dat … p12.dat)". The empty list
    // is handled first because front() and back() need at least one element.
    LabelFiles->setText(FFiles.empty() ? tr("не выбраны")
                                       : QStringLiteral("%1 (%2 … %3)")
                                             .arg(FFiles.size())
                                             .arg(QFileInfo(ToQString(FFiles.front())).fileName(),
                                                  QFileInfo(ToQString(FFiles.back())).fileName()));
    // tr() replaces %n with the number of lines and picks the plural form; the arg call then fills
    // %1 with the source.
    LabelStart->setText(
        FStart.Lines.empty()
            ? tr("не задан")
            : tr("%n лин. (%1)", nullptr, static_cast<int>(FStart.Lines.size())).arg(FStartSource));
}

// Throws when a field does not parse or CheckSeriesOptions rejects the set, so callers should ask
// for the options before they change any state.
rp::TSeriesFitOptions TFSeries::Options() const {
    rp::TSeriesFitOptions o;
    o.Shape = ToStdString(KVLForm->ComboText());
    o.Method = ToStdString(CBMO->ComboText());
    o.Background = rp::FindBackgroundKey(ToStdString(CBBack->ComboText()));
    o.Weight = rp::FindWeightKey(ToStdString(CBWeight->ComboText()));
    o.HasRange = CBRange->isChecked();
    // The limits are parsed only when the range is switched on, so the two fields may stay empty
    // otherwise.
    if (o.HasRange) {
        o.RangeMin = ParseNumber(EditFrom->text());
        o.RangeMax = ParseNumber(EditTo->text());
    }
    o.JumpFactor = ParseNumber(EditJump->text());
    rp::CheckSeriesOptions(o);
    return o;
}

rp::TSeriesPlan TFSeries::Plan() const {
    rp::TSeriesPlan p;
    p.Reverse = CBReverse->isChecked();
    p.Jobs = rp::UsableProcessors();  // a long series in parts side by side, as the CLI does
    return p;
}

void TFSeries::AFilesExecute() {
    FileDialogOptions o;
    o.title = tr("Файлы серии профилей");
    o.filter = tr(
        "Профили (*.txt;*.dat;*.tf1;*.tx5;*.frm;*.drn;*.da3;*.s2d)|*.txt;*.dat;*.tf1;*.tx5;*.frm;"
        "*.drn;*.da3;*.s2d|Все файлы (*.*)|*.*");
    o.mustExist = true;
    const QStringList chosen = Prompts().OpenFileNames(o);
    // A cancelled dialog leaves the earlier choice of files untouched.
    if (chosen.isEmpty()) return;
    std::vector<std::string> files;
    for (const QString& f : chosen) files.push_back(ToFileName(f));
    // The order delivered by the dialog is not relied on, since the list order decides the order
    // of the series.
    std::sort(files.begin(), files.end(), rp::NaturalLess);
    SetFiles(files);
}

void TFSeries::AFolderExecute() {
    const QString folder = Prompts().ChooseFolder(tr("Папка серии профилей"), QString());
    if (folder.isEmpty()) return;
    const std::vector<std::string> files = rp::SeriesFilesInFolder(ToFileName(folder));
    // Thrown before SetFiles, so an empty folder does not wipe an earlier choice.
    if (files.empty())
        throw rp::Error(ToStdString(tr("В папке \"%1\" нет файлов профилей").arg(folder)));
    SetFiles(files);
}

void TFSeries::ATableExecute() {
    FileDialogOptions o;
    o.title = tr("Выбор файла с табличкой");
    o.filter = QStringLiteral("Text format 4  (*.tf4)|*.tf4");
    o.defaultExt = QStringLiteral("tf4");
    o.mustExist = true;
    const FileDialogResult r = Prompts().OpenFileName(o);
    if (!r.accepted) return;
    // The table is read for the line shape selected at this moment. If reading throws, SetStart is
    // not reached and the previous start remains.
    SetStart(rp::ModelFromLineTableFile(ToFileName(r.fileName), ToStdString(KVLForm->ComboText())),
             QFileInfo(r.fileName).fileName());
}

void TFSeries::AFromDivExecute() {
    TFCalcMaxDiv* div = nullptr;
    if (TMainForm* m = MainForm()) {
        // The search runs from the end of the list and stops at the first decomposition window, so
        // with several open the last one in the list is used.
        const QList<TKVFormCommon*> children = m->ChildForms();
        for (auto it = children.rbegin(); it != children.rend() && !div; ++it)
            div = qobject_cast<TFCalcMaxDiv*>(*it);
    }
    if (!div) throw rp::Error(ToStdString(tr("Нет открытого окна разделения")));
    // The window's lines with every digit of its last fit where the table shows it.
    SetStart(div->TableModel(), div->windowTitle());
    // The shape goes along with the lines, so the series is fitted with the shape that their
    // parameters were taken from.
    KVLForm->SetComboText(div->KVLForm->ComboText());
}

void TFSeries::BuildTable() {
    QStringList header = LeadColumns();
    // An empty row for the same number of lines and the same options supplies the parameter names,
    // so the columns stand before the first result arrives. FRunOptions must therefore be set
    // before this call.
    const rp::TSeriesRow model = rp::EmptySeriesRow(FStart.Lines.size(), FRunOptions);
    // The choice is remembered by its internal name, not by its index, because the list changes
    // with the number of lines and the background.
    const QString keep = CBParam->currentData().toString();
    // Clearing and refilling the box would otherwise fire currentIndexChanged and redraw the chart
    // in the middle of the rebuild.
    CBParam->blockSignals(true);
    CBParam->clear();
    for (const rp::TSeriesValue& v : rp::RowValues(model)) {
        header << ParameterText(v.Name, FRunOptions.Shape) << QStringLiteral("σ");
        CBParam->addItem(ParameterText(v.Name, FRunOptions.Shape), ToQString(v.Name));
    }
    CBParam->addItem(QStringLiteral("R_wp"), QStringLiteral("rwp"));
    // If "position_3" was chosen and the new start has only two lines, findData returns -1 and the
    // first parameter is selected; the same happens on the first run, when nothing was chosen.
    const int again = CBParam->findData(keep);
    CBParam->setCurrentIndex(again >= 0 ? again : 0);
    CBParam->blockSignals(false);
    header << TailColumns();
    Table->clear();
    Table->setRowCount(0);
    Table->setColumnCount(static_cast<int>(header.size()));
    Table->setHorizontalHeaderLabels(header);
    Table->resizeColumnsToContents();  // the headers' widths; each row widens them further
}

void TFSeries::ACalcExecute() {
    if (FRun->Running()) return;
    if (FFiles.empty()) throw rp::Error(ToStdString(tr("Не выбраны файлы серии")));
    if (FStart.Lines.empty())
        throw rp::Error(ToStdString(tr("Не задан старт: табличка или окно разделения")));
    // Read before anything is cleared: options that are refused throw here, and the previous
    // results stay on screen.
    const rp::TSeriesFitOptions o = Options();
    FRows.clear();
    // The run's options are kept apart from the controls, which the user may change while it goes
    // on. The column names, the chart and OpenPattern refer to this copy.
    FRunOptions = o;
    BuildTable();
    // FRows is empty now, so this clears the old curves. It has to be called by hand because
    // BuildTable blocks the chooser's signals.
    RefreshChart();
    LabelState->setText(tr("идет..."));
    // Enabled again in RunFinished, which is reached after a cancel or an error too.
    ACalc->setEnabled(false);
    FRun->Start(FFiles, FStart, o, Plan());
}

// Rows are appended in the order they arrive, which need not be ascending by index; the new table
// row gets the same number as the new element of FRows.
void TFSeries::AddRow(const rp::TSeriesRow& r) {
    FRows.push_back(r);
    const int row = Table->rowCount();
    Table->insertRow(row);
    const QStringList cells = RowCells(r, 9, 3);
    // Both limits are checked, so a row whose number of cells differs from the header cannot write
    // outside the table.
    for (int c = 0; c < cells.size() && c < Table->columnCount(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        // The cell shows only the file name, so the full path goes into the tool tip.
        if (c == 1) item->setToolTip(ToQString(r.File));
        // The numbers show whole while the run goes on, not only when it has ended.
        WidenColumnToText(*Table, c, cells[c], Table->font());
        if (r.Status != rp::TPatternStatus::Good)
            item->setBackground(r.Status == rp::TPatternStatus::Jump ? QColor(0xFF, 0xE8, 0xC0)
                                                                     : QColor(0xFF, 0xD0, 0xD0));
        Table->setItem(row, c, item);
    }
    // The chart is rebuilt from all rows each time, so the axis ranges grow as the run proceeds.
    RefreshChart();
}

// Called once per run, after its last row. Rows fitted before a cancel or an error are kept and
// can still be charted, opened and exported.
void TFSeries::RunFinished(bool cancelled, const QString& error) {
    ACalc->setEnabled(true);
    size_t good = 0, jumps = 0, failed = 0;
    for (const rp::TSeriesRow& r : FRows) {
        // Each comparison adds 0 or 1, so one pass counts all three states.
        good += r.Status == rp::TPatternStatus::Good;
        jumps += r.Status == rp::TPatternStatus::Jump;
        failed += r.Status == rp::TPatternStatus::Failed;
    }
    QString state = tr("%1 из %2: норма %3, скачков %4, сбоев %5")
                        .arg(FRows.size())
                        .arg(FFiles.size())
                        .arg(good)
                        .arg(jumps)
                        .arg(failed);
    // A run of 12 files cancelled after 5 rows, 4 good and 1 jump, reads "прерван; 5 из 12: норма
    // 4, скачков 1, сбоев 0".
    if (cancelled) state = tr("прерван; %1").arg(state);
    LabelState->setText(state);
    if (!error.isEmpty()) Prompts().ShowError(error);
}

// Takes the internal name, such as "position_2" or "rwp", not the visible text. An unknown name is
// ignored, and a change of the index redraws the chart through the signal.
void TFSeries::ShowParameter(const QString& name) {
    const int i = CBParam->findData(name);
    if (i >= 0) CBParam->setCurrentIndex(i);
}

// Splits the rows into good points and jumps, sorts both sets, then assigns curves, error bars and
// axis ranges. It reads only FRows and the chooser, so it can be repeated at any time, also with
// no rows at all.
void TFSeries::RefreshChart() {
    const std::string name = ToStdString(CBParam->currentData().toString());
    std::vector<double> xg, yg, sg, xj, yj, sj;
    for (const rp::TSeriesRow& r : FRows) {
        if (r.Status == rp::TPatternStatus::Failed) continue;
        // NaN stands for "not found": a row without the chosen parameter keeps it and is skipped
        // below. R_wp has no error, so its s stays NaN.
        double v = std::nan(""), s = std::nan("");
        if (name == "rwp") {
            v = r.Rwp;
        } else {
            for (const rp::TSeriesValue& p : rp::RowValues(r))
                if (p.Name == name) {
                    v = p.Value;
                    s = p.Sigma;
                }
        }
        if (!std::isfinite(v)) continue;
        const bool jump = r.Status == rp::TPatternStatus::Jump;
        (jump ? xj : xg).push_back(static_cast<double>(r.Index));
        (jump ? yj : yg).push_back(v);
        (jump ? sj : sg).push_back(s);
    }
    // The bars follow the points in ascending index (a reversed run comes in descending).
    auto sortByX = [](std::vector<double>& x, std::vector<double>& y, std::vector<double>& s) {
        // Sorting the positions instead of the values keeps x, y and error together: for x = 5, 3,
        // 4 the order is 1, 2, 0, and all three vectors are rebuilt in that order.
        std::vector<size_t> order(x.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return x[a] < x[b]; });
        std::vector<double> x2, y2, s2;
        for (size_t i : order) {
            x2.push_back(x[i]);
            y2.push_back(y[i]);
            s2.push_back(s[i]);
        }
        x.swap(x2);
        y.swap(y2);
        s.swap(s2);
    };
    sortByX(xg, yg, sg);
    sortByX(xj, yj, sj);
    SeriesGood.Assign(xg, yg);
    SeriesJump.Assign(xj, yj);
    // The errors are matched to the points by position, so they are passed in the same sorted
    // order as the curve just assigned.
    Chart->SetErrorBars(&SeriesGood, sg);
    Chart->SetErrorBars(&SeriesJump, sj);
    // The view holds the bars too, and keeps the end points off the frame.
    double xlo = HUGE_VAL, xhi = -HUGE_VAL, ylo = HUGE_VAL, yhi = -HUGE_VAL;
    auto extent = [&](const std::vector<double>& x, const std::vector<double>& y,
                      const std::vector<double>& e) {
        for (size_t i = 0; i < x.size(); ++i) {
            // A point without a finite error counts with a bar of zero length; adding NaN here
            // would spoil the limits.
            const double d = std::isfinite(e[i]) ? e[i] : 0;
            xlo = std::min(xlo, x[i]);
            xhi = std::max(xhi, x[i]);
            ylo = std::min(ylo, y[i] - d);
            yhi = std::max(yhi, y[i] + d);
        }
    };
    extent(xg, yg, sg);
    extent(xj, yj, sj);
    // The limits start as +infinity and -infinity, so this is false exactly when there was no
    // point to include.
    if (xlo <= xhi) {
        // At least half an index is left on each side: for profiles 1 … 11 the 3 % would be 0.3,
        // so 0.5 is used and the axis runs from 0.5 to 11.5. For 1 … 101 the margin is 3.
        const double dx = std::max(0.5, (xhi - xlo) * 0.03);
        // A flat curve has no height to take 6 % of, so the margin comes from the value: 0.025 at
        // y = 25, and 1e-12 at y = 0, which keeps the range from having zero width.
        const double dy = yhi > ylo ? (yhi - ylo) * 0.06 : std::max(1e-12, std::fabs(yhi) * 1e-3);
        Chart->SetBottomRange(xlo - dx, xhi + dx);
        Chart->SetLeftRange(ylo - dy, yhi + dy);
    } else {
        Chart->ResetView();
    }
    Chart->SetLeftTitle(CBParam->currentText());
    // The caption follows the chooser, so the array selection tells which parameter this array
    // holds now.
    xy_param.SetCaption(ToStdString(tr("Параметр серии: %1").arg(CBParam->currentText())));
}

// Opens the profile of a table row in a new decomposition window that starts from the fitted
// lines. Returns null for a row outside the results or when there is no main window, and throws
// for a profile that was not fitted, since it has no lines to show.
TFCalcMaxDiv* TFSeries::OpenPattern(int row) {
    if (row < 0 || row >= static_cast<int>(FRows.size())) return nullptr;
    const rp::TSeriesRow& r = FRows[static_cast<size_t>(row)];
    if (r.Status == rp::TPatternStatus::Failed)
        throw rp::Error(ToStdString(
            tr("Профиль %1 не подогнан: %2").arg(ToQString(r.File), ToQString(r.Message))));
    rp::TKV_GetXYBuffer all, data;
    // The points are not kept in the row, so the file is read again; it must still exist at the
    // path stored there.
    rp::LoadSeriesPattern(all, r.File);
    for (int i = 0; i < all.Count(); ++i) {
        const double x = all.GetX(i);
        // The same range as in the run is cut out, both ends included, so the window shows the
        // points that the lines were fitted to.
        if (!FRunOptions.HasRange || (x >= FRunOptions.RangeMin && x <= FRunOptions.RangeMax))
            data.AddXY(x, all.GetY(i));
    }
    TMainForm* m = MainForm();
    if (!m) return nullptr;
    auto* w = new TFCalcMaxDiv;
    AddToWorkspace(*m, w);
    w->AssignData(data, QFileInfo(ToQString(r.File)).fileName(), rp::cmWhole);
    // Shape, method, background and weights are taken from the finished run, not from the present
    // state of the controls, and are set before the model that depends on them.
    w->KVLForm->SetComboText(ToQString(FRunOptions.Shape));
    w->CBMO->SetComboText(ToQString(FRunOptions.Method));
    w->CBFon->SetComboText(QString::fromLatin1(rp::BackgroundKey(FRunOptions.Background)));
    w->CBWeight->SetComboText(QString::fromLatin1(rp::WeightKey(FRunOptions.Weight)));
    // The row's fitted result becomes the start model of the window, in the shape used by the run.
    w->ShowModel(rp::StartOfRow(r, FRunOptions.Shape));
    w->ARefreshExecute();
    return w;
}

// Writes FRows, not the rounded texts of the table. It can be used during a run and then saves the
// rows that have arrived so far.
void TFSeries::ACsvExecute() {
    if (FRows.empty()) throw rp::Error(ToStdString(tr("Нет результатов серии")));
    FileDialogOptions o;
    o.title = tr("Сохранение результатов серии");
    o.filter = QStringLiteral("CSV (*.csv)|*.csv");
    o.defaultExt = QStringLiteral("csv");
    o.fileName = QStringLiteral("series.csv");
    const FileDialogResult r = Prompts().SaveFileName(o);
    if (!r.accepted) return;
    rp::SaveFileAtomically(ToFileName(r.fileName), rp::SeriesCsv(FRows));
}

void TFSeries::AExcelExecute() {
    if (FRows.empty()) throw rp::Error(ToStdString(tr("Нет результатов серии")));
    // The numbers in full, not as the table rounds them.
    rp::TStringGrid grid(Table->columnCount(), static_cast<int>(FRows.size()) + 1);
    for (int c = 0; c < Table->columnCount(); ++c)
        grid.SetCell(c, 0, ToStdString(Table->horizontalHeaderItem(c)->text()));
    // Row 0 of the grid holds the headers, so result i goes to grid row i + 1; that is also why
    // the grid has one row more than FRows.
    for (size_t i = 0; i < FRows.size(); ++i) {
        // Values and errors both get 15 significant digits, the number a double can carry without
        // loss, against 9 and 3 on screen.
        const QStringList cells = RowCells(FRows[i], 15, 15);
        for (int c = 0; c < cells.size() && c < grid.ColCount(); ++c)
            grid.SetCell(c, static_cast<int>(i) + 1, ToStdString(cells[c]));
    }
    DM().ExportGridToExcel(grid, windowTitle());
}

}  // namespace rpgui
