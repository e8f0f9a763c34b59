/*
 * Implements the shared data window: a grid, a navigator, a chart and an undo history that all
 * work on one dataset, KVD. Load switches KVD to another file and puts the old one back if the new
 * one fails to open; posted edits go to the file through KVD, so there is no separate save step.
 * SettlePendingEdit stands before closing and before loading through the commands, and decides
 * what happens to an unposted record. A subclass declares its fields first, then sets the grid
 * columns, the chart binding and the dialog filters.
 */
#include "gui/windows/Ukv_datachart.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/files/BinaryChecks.h"
#include "core/files/DataWindowRules.h"
#include "core/formats/ProfileFormats.h"
#include "gui/shell/AppHint.h"
#include "gui/shell/Commands.h"
#include "gui/shell/NumberFormat.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/QtText.h"
#include "gui/shell/UDM.h"
#include "gui/widgets/ChartCommands.h"
#include "gui/widgets/ChartExport.h"
#include "gui/widgets/KVChart.h"
#include "gui/widgets/KVDBNavigator.h"
#include "gui/windows/ukv_dlg.h"

namespace rpgui {

namespace {

// An empty hint falls back to the caption, so every action made here has a hint.
QAction* MakeAction(QObject* owner, const QString& name, const QString& caption,
                    const QString& hint = QString()) {
    auto* a = new QAction(caption, owner);
    a->setObjectName(name);
    SetHint(a, hint.isEmpty() ? caption : hint);
    return a;
}

// One of the chart's ready commands under this window's name and caption.
QAction* TakeChartAction(QAction* a, const QString& name, const QString& caption,
                         const QString& hint = QString()) {
    // The chart's own action is renamed, not a copy, so every place that shows this action gets
    // the new name, text and hint.
    a->setObjectName(name);
    a->setText(caption);
    SetHint(a, hint.isEmpty() ? caption : hint);
    return a;
}

QPixmap Glyph(const QIcon& icon) {
    return icon.pixmap(QSize(16, 16));
}

}  // namespace

// The order of the Build steps matters: the grid needs KVD and the navigator needs DS, the
// splitter needs both panels, the commands come partly from the chart, and Connect and BuildMenus
// use the finished actions.
TFKV_datachart::TFKV_datachart(QWidget* parent) : TKVFormCommon(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("FKV_datachart"));
    setWindowTitle(tr("Ввод/редактирование данных"));
    SetHelpPage(QStringLiteral("data-window.html"));
    resize(FPreferredSize);

    KVD.Name = "KVD";
    KVD.DecimalSeparator = DecimalSeparator();
    // Hooked here for every kind of file; what is done after the insertion is left to the
    // subclass.
    KVD.BeforeInsert = [this](rp::TKV_DDataSet&) { KVDBeforeInsert(); };
    DS = new TKVDataSource(&KVD, this);
    BuildPanel();
    BuildCharts();
    BuildSplitter();
    BuildDialogs();
    BuildCommands();
    Connect();
    BuildMenus();
}

// The left panel: navigator, grid, insertion defaults.
void TFKV_datachart::BuildPanel() {
    LeftPanel = new QWidget(this);
    LeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    auto* left = new QVBoxLayout(LeftPanel);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(2);
    left->addWidget(BuildNavigator());
    left->addWidget(BuildGrid(), 1);
    left->addWidget(BuildSettings());
}

QWidget* TFKV_datachart::BuildNavigator() {
    KVDBNavigator1 = new TKVDBNavigator(LeftPanel);
    KVDBNavigator1->setObjectName(QStringLiteral("KVDBNavigator1"));
    // The two user buttons added to the default set are the Word and Excel exports, given their
    // pictures and handlers below.
    KVDBNavigator1->SetVisibleButtons(TKVDBNavigator::kDefaultButtons | NavButtonBit(nbLocate) |
                                      NavButtonBit(nbPrint) | NavButtonBit(nbUButton1) |
                                      NavButtonBit(nbUButton2));
    KVDBNavigator1->ECleanEnable = true;
    KVDBNavigator1->OldMode = true;
    KVDBNavigator1->SetAligned(true);
    KVDBNavigator1->SetGlyph(nbUButton1, Glyph(DM().Picture(QStringLiteral("AWord"))));
    KVDBNavigator1->SetGlyph(nbUButton2, Glyph(DM().Picture(QStringLiteral("AExcel"))));
    // Words for the status bar, not the buttons' names ("POST", "USER2").
    KVDBNavigator1->SetHints(TKVDBNavigator::RecordHints());
    KVDBNavigator1->OnUserDef1 = [this](TKVDBNavigator&, TDataSource&) {
        KVDBNavigator1UserDef1();
    };
    KVDBNavigator1->OnUserDef2 = [this](TKVDBNavigator&, TDataSource&) {
        KVDBNavigator1UserDef2();
    };
    KVDBNavigator1->SetDataSource(DS);
    return KVDBNavigator1;
}

QWidget* TFKV_datachart::BuildGrid() {
    DBGrid1 = new TDBGrid(LeftPanel);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    QFont cell = DBGrid1->font();
    cell.setPixelSize(13);
    cell.setBold(true);
    DBGrid1->setFont(cell);
    // The header has its own font in Qt and would not follow the grid's without this.
    DBGrid1->horizontalHeader()->setFont(cell);
    DBGrid1->Model()->SetDataSet(&KVD);
    return DBGrid1;
}

// The defaults of a new record: the abscissa step and the intensity.
QWidget* TFKV_datachart::BuildSettings() {
    // The boxes are only built here. Their texts are read at the moment a record is inserted, so a
    // changed default affects the next new record and none of the existing ones.
    SettingsPanel = new QWidget(LeftPanel);
    SettingsPanel->setObjectName(QStringLiteral("SettingsPanel"));
    FSettingsLayout = new QGridLayout(SettingsPanel);
    FSettingsLayout->setContentsMargins(4, 2, 4, 2);
    FSettingsLayout->setHorizontalSpacing(6);
    FSettingsLayout->setVerticalSpacing(2);
    CBX = new QCheckBox(tr("Автоинкремент X (Wave)"), SettingsPanel);
    CBX->setObjectName(QStringLiteral("CBX"));
    CBX->setChecked(true);
    EDDX = new QLineEdit(FormatFixed(0.1, 1, 15), SettingsPanel);
    EDDX->setObjectName(QStringLiteral("EDDX"));
    CBY = new QCheckBox(tr("Интенсивность (по умолч.)"), SettingsPanel);
    CBY->setObjectName(QStringLiteral("CBY"));
    CBY->setChecked(true);
    EdInt = new QLineEdit(QStringLiteral("1"), SettingsPanel);
    EdInt->setObjectName(QStringLiteral("EdInt"));
    FSettingsLayout->addWidget(CBX, 0, 0);
    FSettingsLayout->addWidget(EDDX, 0, 1);
    FSettingsLayout->addWidget(CBY, 1, 0);
    FSettingsLayout->addWidget(EdInt, 1, 1);
    // Spare width goes to the column of edits, while the edits themselves stop at 90 pixels.
    FSettingsLayout->setColumnStretch(1, 1);
    for (QLineEdit* e : {EDDX, EdInt}) e->setMaximumWidth(90);
    return SettingsPanel;
}

// The right panel: tool bar and chart, and the array bound to the chart.
void TFKV_datachart::BuildCharts() {
    RightPanel = new QWidget(this);
    RightPanel->setObjectName(QStringLiteral("RightPanel"));
    auto* right = new QVBoxLayout(RightPanel);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    ToolBar1 = new QToolBar(QStringLiteral("ToolBar1"), RightPanel);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(24, 24));
    ToolBar1->setMovable(false);
    right->addWidget(ToolBar1);
    right->addWidget(BuildChart(), 1);
}

QWidget* TFKV_datachart::BuildChart() {
    DBChart1 = new TKVChart(RightPanel);
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    DBChart1->SetLegendVisible(false);
    DBChart1->SetBottomTitle(tr("2θ, град"));
    DBChart1->SetLeftTitle(tr("Интенсивность"));
    Series1.Title = "Series1";
    Series1.Color = 0xFF0000;
    Series1.ShowInLegend = false;
    Series1.Style = rp::SeriesStyle::Line;
    // The chart gets a pointer to a member of this window, not a series of its own. It is the
    // first series added, which ReadOut relies on when it asks for series 0.
    DBChart1->AddSeries(&Series1);

    KV_GetXYforSeries1.Name = "KV_GetXYforSeries1";
    KV_GetXYforSeries1.SetCaption(ToStdString(tr("Массив данных")));
    KV_GetXYforSeries1.Exp_List_Enable = true;
    KV_GetXYforSeries1.SetSeries(&Series1);
    KV_GetXYforSeries1.SetActive(true);
    KV_GetXYforSeries1.SetLink_DBChart(DBChart1);
    // Registers the array with the form, so that the curve can be offered to the processing
    // commands.
    RegisterArray(&KV_GetXYforSeries1);
    return DBChart1;
}

void TFKV_datachart::BuildSplitter() {
    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter1"));
    Splitter->addWidget(LeftPanel);
    Splitter->addWidget(RightPanel);
    // When the window grows, the extra width goes to the chart and the table keeps its size.
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    // Keeps the user from dragging either panel down to nothing.
    Splitter->setChildrenCollapsible(false);
    SetCentralWidget(Splitter);
    // A provisional width: the subclass has not set its columns yet, and may call this again once
    // they are known.
    SetLeftPanelWidth(250);
}

void TFKV_datachart::BuildDialogs() {
    OKVD = new TOpenKvornDataDialog(this);
    OKVD->setObjectName(QStringLiteral("OKVD"));
    SKVD = new TSaveKvornDataDialog(this);
    SKVD->setObjectName(QStringLiteral("SKVD"));
    // The general filter with no default extension; a subclass replaces it with its own kind of
    // file.
    SetFileDialogs(QStringLiteral("*.s2d|*.s2d|*.da3|*.da3"), QString());
}

void TFKV_datachart::BuildCommands() {
    AEWord = MakeAction(this, QStringLiteral("AEWord"), tr("Экспорт таблицы в Word"));
    AEWord->setIcon(DM().Picture(QStringLiteral("AWord")));
    AEExcel = MakeAction(this, QStringLiteral("AEExcel"), tr("Экспорт  таблицы в Excel"));
    AEExcel->setIcon(DM().Picture(QStringLiteral("AExcel")));
    ALoad = MakeAction(this, QStringLiteral("ALoad"), tr("Загрузить данные"));
    ALoad->setIcon(DM().Picture(QStringLiteral("ActionOpen")));
    ANew = MakeAction(this, QStringLiteral("ANew"), tr("Новый набор данных"));
    ANew->setIcon(DM().Picture(QStringLiteral("ActionNew")));
    ASave = MakeAction(this, QStringLiteral("ASave"), tr("Сохранить данные"));
    ASave->setIcon(DM().Picture(QStringLiteral("ActionSave")));
    TChartCommands* cc = DBChart1->Commands();
    ABMP = TakeChartAction(cc->CopyBitmap, QStringLiteral("ABMP"), QStringLiteral("BMP"),
                           tr("BMP|График в Clipboard в формате BMP"));
    AWMF = TakeChartAction(cc->CopyWmf, QStringLiteral("AWMF"), QStringLiteral("WMF"),
                           tr("WMF|График в Clipboard в формате Windows Metafile"));
    AEMF = TakeChartAction(cc->CopyEmf, QStringLiteral("AEMF"), QStringLiteral("EMF"),
                           tr("EMF|График в Clipboard в формате Enhanced Metafile"));
    // Made here and not taken from the chart, because saving goes through AGSaveExecute.
    AGSave = MakeAction(this, QStringLiteral("AGSave"), tr("Сохранить картинку"));
    AGSave->setIcon(DM().Picture(QStringLiteral("ActionSave")));
    AGPrint = TakeChartAction(cc->PrintPreview, QStringLiteral("AGPrint"), tr("Печать графика"));

    // Undo and redo of the grid's edits: the keys work wherever the focus is in this window.
    AUndo = MakeAction(this, QStringLiteral("AUndo"), tr("Отменить"),
                       tr("Отменить|Отменить последнее изменение данных"));
    AUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    ARedo = MakeAction(this, QStringLiteral("ARedo"), tr("Повторить"),
                       tr("Повторить|Повторить отменённое изменение данных"));
    ARedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    for (QAction* a : {AUndo, ARedo}) {
        // This context counts from the widgets that hold the action, so the action must also be
        // added to the window itself; being in a menu alone would not make the keys work from the
        // grid or the chart.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
}

void TFKV_datachart::Connect() {
    // Handlers that can throw run inside RunGuarded; Load, for one, passes on the failure to open
    // a file.
    connect(AEWord, &QAction::triggered, this, [this] { RunGuarded([this] { ExportToWord(); }); });
    connect(AEExcel, &QAction::triggered, this,
            [this] { RunGuarded([this] { ExportToExcel(); }); });
    connect(ALoad, &QAction::triggered, this, [this] { RunGuarded([this] { ALoadExecute(); }); });
    connect(ANew, &QAction::triggered, this, [this] { RunGuarded([this] { ANewExecute(); }); });
    // ASave has no handler: edits reach the file through the dataset as they are posted.
    connect(AGSave, &QAction::triggered, this, [this] { AGSaveExecute(); });
    connect(AUndo, &QAction::triggered, this, [this] { RunGuarded([this] { AUndoExecute(); }); });
    connect(ARedo, &QAction::triggered, this, [this] { RunGuarded([this] { ARedoExecute(); }); });
    // The undo actions depend on the history, on the editing state and on the data, so a change in
    // any of the three refreshes them.
    KVDUndo.OnChanged = [this] { UpdateUndoActions(); };
    connect(DS, &TDataSource::EditingStateChanged, this, [this] { UpdateUndoActions(); });
    connect(DS, &TDataSource::DataChanged, this, [this] { UpdateUndoActions(); });
    // No signal has come yet, so the starting state and texts are set by hand.
    UpdateUndoActions();

    connect(DBChart1, &TKVChart::ChartMouseMove, this,
            [this](const TChartMouse& m) { DBChart1MouseMove(m); });
}

// The tool bar's commands and the menus merged into the main window.
void TFKV_datachart::BuildMenus() {
    for (QAction* a : {ABMP, AWMF, AEMF, AGSave, AGPrint}) ToolBar1->addAction(a);

    auto* data = new QMenu(tr("Данные"), this);
    data->setObjectName(QStringLiteral("MenuData"));
    data->addAction(ANew);
    data->addAction(ALoad);
    data->addAction(ASave);
    AddMergeMenu(data, 10);
    auto* edit = new QMenu(tr("Правка"), this);
    edit->setObjectName(QStringLiteral("MenuEdit"));
    edit->addAction(AUndo);
    edit->addAction(ARedo);
    AddMergeMenu(edit, 10);
    auto* exp = new QMenu(tr("Экспорт"), this);
    exp->setObjectName(QStringLiteral("MenuExport"));
    exp->addAction(AEWord);
    exp->addAction(AEExcel);
    auto* toFile = exp->addMenu(tr("Экспорт таблицы в файл"));
    toFile->setObjectName(QStringLiteral("MenuExportFile"));
    toFile->setEnabled(false);  // holds no commands
    AddMergeMenu(exp, 10);
    auto* picture = new QMenu(tr("Картинка"), this);
    picture->setObjectName(QStringLiteral("MenuPicture"));
    for (QAction* a : {ABMP, AWMF, AEMF, AGSave, AGPrint}) picture->addAction(a);
    AddMergeMenu(picture, 10);
}

// Views are detached by hand because C++ destroys the members, KVD among them, right after this
// body, and the child widgets only later in the base class destructor.
TFKV_datachart::~TFKV_datachart() {
    // The views listen to KVD, which goes before the child widgets do.
    FChartLink.reset();
    if (DBGrid1) DBGrid1->Model()->SetDataSet(nullptr);
    if (KVDBNavigator1) KVDBNavigator1->SetDataSource(nullptr);
    if (DS) DS->SetDataSet(nullptr);
    // The array is a member and the chart a child widget, so the link between them is cut while
    // both still exist.
    KV_GetXYforSeries1.SetLink_DBChart(nullptr);
}

// Needs the grid and the splitter to exist. The width asked for is a lower bound: with a grid 340
// wide, asking for 305 gives 340.
void TFKV_datachart::SetLeftPanelWidth(int width) {
    // Never narrower than what shows every column of the grid.
    width = std::max(width, DBGrid1->FullWidth());
    // The user may drag the panel down to 200 pixels, or to its starting width if that is smaller.
    LeftPanel->setMinimumWidth(std::min(width, 200));
    // The chart's share is never set below 200: a window 400 wide with a table of 305 asks for
    // 200, not 95. QSplitter then scales the two sizes to the room it really has.
    Splitter->setSizes({width, std::max(200, this->width() - width)});
    LeftPanel->resize(width, LeftPanel->height());
}

void TFKV_datachart::SetPreferredSize(const QSize& size) {
    FPreferredSize = size;
    resize(size);
}

// Call SetLeftPanelWidth after this, since the panel width is worked out from the fitted columns.
void TFKV_datachart::SetGridColumns(const std::vector<TGridColumn>& columns) {
    DBGrid1->Model()->SetColumns(columns);
    DBGrid1->FitColumns();
}

void TFKV_datachart::SetChartBound(bool bound) {
    // Asking for the present state does nothing, so an existing link is not rebuilt.
    if (bound == ChartBound()) return;
    // The link finds its data by the field names X and Y, so a subclass that binds the chart must
    // declare fields with these names.
    if (bound)
        FChartLink = std::make_unique<TDBChartLink>(&KVD, &Series1, "X", "Y");
    else
        FChartLink.reset();
}

void TFKV_datachart::SetFileDialogs(const QString& filter, const QString& defaultExt) {
    OKVD->Filter = filter;
    SKVD->Filter = filter;
    OKVD->DefaultExt = defaultExt;
    SKVD->DefaultExt = defaultExt;
}

// ---- documents -----------------------------------------------------------------------------

void TFKV_datachart::Load(const QString& fileName) {
    if (KVD.Active()) KVD.CheckBrowseMode();  // what was typed reaches the old file
    // A file of another kind under a binary kind's extension (a text named .da3) is refused
    // before the window lets go of its file, as the Open command refuses it.
    const std::string path = ToFileName(fileName);
    // A throw here leaves KVD open and the window's title, chart and history as they were.
    rp::CheckBinarySignature(path, rp::FormatExtension(path));
    // Both are noted before Close, as they are needed to go back if the new file does not open.
    const bool wasOpen = KVD.Active();
    const std::string previous = KVD.FileName;
    KVD.Close();
    KVD.FileName = QFile::encodeName(fileName).toStdString();
    try {
        KVD.Open();
    } catch (...) {
        // The window goes on showing the file it had.
        KVD.FileName = previous;
        // A window that had no file open gets only its old file name back.
        if (wasOpen) {
            // A second failure is swallowed so that the caller hears about the file it asked for,
            // not about the old one.
            try {
                KVD.Open();
            } catch (...) {
            }
        }
        // Rethrows the failure of the first Open. Nothing below has run, so the title and the undo
        // history still belong to the old file.
        throw;
    }
    // The title is more than decoration: SettlePendingEdit names the file by it and the Word
    // export passes it on as the heading.
    setWindowTitle(fileName);
    // The binary files hold no caption: the chart (and the pictures made of it) is titled by
    // the file's name.
    DBChart1->SetTitle(QFileInfo(fileName).fileName());
    KV_GetXYforSeries1.SetCaption(ToStdString(tr("массив данных %1").arg(fileName)));
    DBGrid1->FitColumns();
    DBChart1->ResetView();
    KVDUndo.Clear();  // the history belongs to the file that was open
    // Empty means that this file has no automatically started record, which SettlePendingEdit
    // checks.
    FStartedRecord.clear();
    // A file without records has one new record to edit; it reaches the file only when the
    // user edits or posts it (opening never writes).
    if (KVD.RecordCount() == 0 && KVD.CanModify()) {
        const bool exists = QFileInfo::exists(fileName);
        // The insertion hooks fill in the defaults during Append, so the copy taken next already
        // contains them and any later difference is the user's.
        KVD.Append();
        FStartedRecord = RowValues();
        // The message is for a file that is on disk but empty; a name not yet on disk starts its
        // first record silently.
        if (exists)
            Prompts().ShowInformation(
                tr("В файле \"%1\" нет ни одной записи. Окно начинает новую запись "
                   "со значениями по умолчанию; в файл она попадёт, только когда "
                   "вы её измените или запишете.")
                    .arg(QDir::toNativeSeparators(fileName)));
    }
    UpdateUndoActions();
    NotifyStateChanged();
}

// Copies the current record in field order, so that two copies can be compared with ==.
std::vector<rp::TVariant> TFKV_datachart::RowValues() const {
    std::vector<rp::TVariant> values;
    values.reserve(static_cast<size_t>(KVD.FieldCount()));
    for (int i = 0; i < KVD.FieldCount(); ++i) values.push_back(KVD.Fields(i).Value());
    return values;
}

// Returns true when the caller may go on and false when it must stop. The argument is the tail of
// the question, such as "before closing the window", already translated.
bool TFKV_datachart::SettlePendingEdit(const QString& before) {
    if (!KVD.Active() || KVD.State() == rp::dsBrowse) return true;
    // Text still in the open cell editor has not reached the dataset, so Modified() alone would
    // miss it.
    const bool typed = DBGrid1->EditorChanged();
    // The defaults written into a started record can mark it as modified, so it is compared with
    // its copy. If INTENS still holds its default 1 the record counts as untouched; once it is
    // changed to 5 the question is asked.
    const bool untouchedStart =
        KVD.State() == rp::dsInsert && !FStartedRecord.empty() && RowValues() == FStartedRecord;
    if (!typed && (!KVD.Modified() || untouchedStart)) {
        // Nothing the user changed: the edit (or the new record of an empty file) is dropped.
        return RunGuarded([this] { KVD.Cancel(); });
    }
    // RecNo counts from 0, so the first record is shown as 1. The file name and the tail go in
    // through one arg call: a file name containing "%3" would otherwise be taken for a
    // placeholder.
    const QString text = tr("Изменения записи %1 ещё не записаны в файл \"%2\". Записать их %3?")
                             .arg(KVD.RecNo() + 1)
                             .arg(QDir::toNativeSeparators(windowTitle()), before);
    // Cancel is the preset answer, so dismissing the question loses nothing.
    switch (Prompts().Question(MsgKind::Confirmation, text, ButtonsYesNoCancel, Answer::Cancel,
                               QString())) {
        case Answer::Yes:
            // The result of the guarded post is the answer, so a record that cannot be posted
            // holds up the close or the load.
            return RunGuarded([this] { KVD.CheckBrowseMode(); });
        case Answer::No:
            return RunGuarded([this] { KVD.Cancel(); });
        default:
            // Cancel leaves the record in its editing state and stops the caller.
            return false;
    }
}

// False keeps the window open.
bool TFKV_datachart::CanClose() {
    return SettlePendingEdit(tr("перед закрытием окна"));
}

// Works on the live dataset through a short-lived adapter, which must not be kept after the call.
void TFKV_datachart::ExportToWord() {
    TDataSetExport rows(KVD);
    DM().ExportDataSetToWord(rows, windowTitle());
}

void TFKV_datachart::ExportToExcel() {
    TDataSetExport rows(KVD);
    DM().ExportDataSetToExcel(rows);
}

// ---- handlers --------------------------------------------------------------------------------

void TFKV_datachart::ALoadExecute() {
    // The pending edit is settled before the dialog opens. Cancelling the dialog afterwards leaves
    // the current file loaded, with that edit already written or dropped.
    if (!SettlePendingEdit(tr("перед загрузкой другого файла"))) return;
    OKVD->Title = tr("Открытие файла");
    if (OKVD->Execute()) Load(OKVD->FileName);
}

// Creating differs from loading only in the dialog's title: the chosen name goes through the same
// Load, which starts a first record when there are none.
void TFKV_datachart::ANewExecute() {
    if (!SettlePendingEdit(tr("перед загрузкой другого файла"))) return;
    OKVD->Title = tr("Создание файла");
    if (OKVD->Execute()) Load(OKVD->FileName);
}

void TFKV_datachart::AGSaveExecute() {
    // Guarded here and not in Connect, so a direct call is covered as well.
    RunGuarded([this] { DBChart1->Export().SavePicture(); });
}

void TFKV_datachart::AUndoExecute() {
    KVDUndo.Undo();
}

void TFKV_datachart::ARedoExecute() {
    KVDUndo.Redo();
}

void TFKV_datachart::UpdateUndoActions() {
    // The actions are made in BuildCommands; a call before that has nothing to update.
    if (!AUndo) return;
    const QString undo = QString::fromStdString(KVDUndo.UndoText());
    const QString redo = QString::fromStdString(KVDUndo.RedoText());
    AUndo->setEnabled(KVDUndo.CanUndo());
    ARedo->setEnabled(KVDUndo.CanRedo());
    // The history's own description is added to the command's name when there is one; without it
    // the plain word comes back, so an old description does not linger after Clear.
    AUndo->setText(undo.isEmpty() ? tr("Отменить") : tr("Отменить %1").arg(undo));
    ARedo->setText(redo.isEmpty() ? tr("Повторить") : tr("Повторить %1").arg(redo));
}

void TFKV_datachart::KVDBeforeInsert() {
    FLastX = rp::CurrentRecordX(KVD);
}

// Series 0 is Series1, the curve bound to the dataset. With inPlot false the pointer is outside
// the plot and no point is looked up.
QString TFKV_datachart::ReadOut(double x, bool inPlot) const {
    return QString::fromStdString(
        rp::DataChartReadOut(DBChart1->Series(0), x, inPlot, DecimalSeparator()));
}

void TFKV_datachart::DBChart1MouseMove(const TChartMouse& m) {
    DBChart1->SetHint(ReadOut(m.x, m.inPlot));
}

// Gives the navigator's first user button the same result as the menu's Word export, with the
// window title as heading.
void TFKV_datachart::KVDBNavigator1UserDef1() {
    TDataSetExport rows(KVD);
    DM().ExportDataSetToWord(rows, windowTitle());
}

// The Excel export takes the rows alone, without the window title.
void TFKV_datachart::KVDBNavigator1UserDef2() {
    TDataSetExport rows(KVD);
    DM().ExportDataSetToExcel(rows);
}

}  // namespace rpgui
