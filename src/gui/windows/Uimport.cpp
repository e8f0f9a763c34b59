#include "gui/windows/Uimport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <exception>

#include "core/common/Language.h"
#include "core/files/FileDialogs.h"
#include "core/formats/Measurement.h"
#include "core/formats/ProfileFormats.h"
#include "core/model/NearestPoint.h"
#include "gui/shell/ActionUtil.h"
#include "gui/shell/BusyRun.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"
#include "gui/shell/NumberFormat.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/QtText.h"
#include "gui/shell/UDM.h"
#include "gui/widgets/ChartCommands.h"
#include "gui/widgets/ChartExport.h"
#include "gui/widgets/KVChart.h"

namespace rpgui {

namespace {}  // namespace

TFImport::TFImport(QWidget* parent) : TKVFormCommon(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Импорт"));
    SetHelpPage(QStringLiteral("formats.html#import"));
    resize(720, 460);
    BuildCharts();

    auto* body = new QWidget(this);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(BuildPanel(body));
    row->addWidget(Chart1, 1);
    SetCentralWidget(body);

    BuildCommands();
    Connect();
    BuildMenus();
    cb_plotClick();  // the point marks start hidden
    ShowChoices();
}

void TFImport::BuildCharts() {
    // The chart and its one red series; point marks follow the check box.
    Chart1 = new TKVChart(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->SetLegendVisible(false);
    Chart1->SetBottomTitle(tr("2θ, град"));
    Chart1->SetLeftTitle(tr("Интенсивность"));
    Series1.Title = "Series1";
    Series1.Color = 0xFF0000;
    Series1.ShowInLegend = false;
    Series1.PointSize = 2;
    Chart1->AddSeries(&Series1);

    KV_XY.Name = "KV_XY";
    KV_XY.SetCaption("NoName");
    KV_XY.Exp_List_Enable = true;
    KV_XY.SetSeries(&Series1);  // Active follows the bound series
    KV_XY.SetLink_Chart(Chart1);
    RegisterArray(&KV_XY);
}

// The panel beside the chart: point marks, the choices of a file of several blocks or
// columns, and what the file says.
QWidget* TFImport::BuildPanel(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QVBoxLayout(panel);
    cb_plot = new QCheckBox(tr("Точки"), panel);
    cb_plot->setObjectName(QStringLiteral("cb_plot"));
    cb_plot->setChecked(false);
    panelLayout->addWidget(cb_plot);
    // The choices of a file of several blocks or columns, and what the file says. The block
    // chooser takes the panel's width under its label ("2: Scan 2 (1000000 точек)").
    auto* choices = new QFormLayout;
    cb_block = new QComboBox(panel);
    cb_block->setObjectName(QStringLiteral("cb_block"));
    panelLayout->addWidget(new QLabel(tr("Блок"), panel));
    panelLayout->addWidget(cb_block);
    auto spin = [&](const char* name, const QString& none) {
        auto* s = new QSpinBox(panel);
        s->setObjectName(QString::fromLatin1(name));
        s->setSpecialValueText(none);
        return s;
    };
    se_x = spin("se_x", tr("номер"));
    se_y = spin("se_y", QString());
    se_sigma = spin("se_sigma", tr("нет"));
    choices->addRow(tr("Столбец X"), se_x);
    choices->addRow(tr("Столбец Y"), se_y);
    choices->addRow(tr("Столбец σ"), se_sigma);
    panelLayout->addLayout(choices);
    lb_format = new QLabel(panel);
    lb_format->setObjectName(QStringLiteral("lb_format"));
    lb_format->setWordWrap(true);
    lb_lambda = new QLabel(panel);
    lb_lambda->setObjectName(QStringLiteral("lb_lambda"));
    lb_lambda->setWordWrap(true);
    panelLayout->addWidget(lb_format);
    panelLayout->addWidget(lb_lambda);
    panelLayout->addStretch(1);
    panel->setFixedWidth(230);
    cb_block->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return panel;
}

void TFImport::BuildCommands() {
    ALoad = MakeAction(this, QStringLiteral("ALoad"), tr("Загрузить файл данных"),
                       tr("Загрузить файл данных"));
    ALoad->setIcon(DM().Picture(QStringLiteral("ActionOpen")));
    ASave =
        MakeAction(this, QStringLiteral("ASave"), tr("Сохранить как..."), tr("Сохранить как..."));
    ASave->setIcon(DM().Picture(QStringLiteral("ASaveMaxData")));
    const TGraphActions graph = MakeGraphActions(Chart1->Commands(), this);
    ABMP = graph.BMP;
    AEMF = graph.EMF;
    AWMF = graph.WMF;
    AGSave = graph.GSave;
    AGPrint = graph.GPrint;
}

void TFImport::Connect() {
    connect(ALoad, &QAction::triggered, this, [this] { RunGuarded([this] { ALoadExecute(); }); });
    connect(ASave, &QAction::triggered, this, [this] { RunGuarded([this] { ASaveExecute(); }); });
    connect(AGSave, &QAction::triggered, this, [this] { AGSaveExecute(); });
    connect(cb_plot, &QCheckBox::toggled, this, [this] { cb_plotClick(); });
    connect(cb_block, &QComboBox::currentIndexChanged, this, [this] {
        cb_block->setToolTip(cb_block->currentText());
        ChoiceChanged();
    });
    for (QSpinBox* s : {se_x, se_y, se_sigma})
        connect(s, &QSpinBox::valueChanged, this, [this] { ChoiceChanged(); });
    connect(Chart1, &TKVChart::ChartMouseMove, this,
            [this](const TChartMouse& m) { Chart1MouseMove(m); });
}

// The tool bar and the menus merged into the main window.
void TFImport::BuildMenus() {
    QToolBar* tb = AddToolBar(QStringLiteral("ToolBar1"));
    tb->addAction(ALoad);
    tb->addSeparator();
    tb->addAction(ASave);
    tb->addSeparator();
    for (QAction* a : {ABMP, AWMF, AEMF, AGSave, AGPrint}) tb->addAction(a);

    auto* data = new QMenu(tr("Данные"), this);
    data->addAction(ALoad);
    data->addAction(ASave);
    AddMergeMenu(data, 10);
    auto* picture = new QMenu(tr("Картинка"), this);
    picture->addAction(ABMP);
    picture->addAction(AWMF);
    picture->addAction(AEMF);
    picture->addSeparator();
    picture->addAction(AGSave);
    picture->addSeparator();
    picture->addAction(AGPrint);
    AddMergeMenu(picture, 10);
}

TFImport::~TFImport() = default;

void TFImport::cb_plotClick() {
    Series1.Style = cb_plot->isChecked() ? rp::SeriesStyle::LinePoints : rp::SeriesStyle::Line;
    Series1.NotifyChanged();
    Chart1->Repaint();
}

// Default options are passed on purpose: the block and columns chosen for the previous file do not
// carry over to a new one.
void TFImport::LoadFromFile(const QString& fileName) {
    Read(fileName, rp::TLoadOptions());
}

// After file A was read and B failed, this still rereads A, because FFileName changes only on
// success. Before the first successful read it does nothing.
void TFImport::ReadWith(const rp::TLoadOptions& options) {
    if (FFileName.isEmpty()) return;
    Read(FFileName, options);
}

void TFImport::Read(const QString& fileName, const rp::TLoadOptions& options) {
    // Read on a worker thread (a long file shows its progress dialog); the window's array
    // takes the points on the GUI thread. Cancel and a reader's failure leave the window as it
    // was: its caption and chart title keep naming the points it shows (the loader reads the
    // whole file before it gives any point).
    const std::string name8 = QFile::encodeName(fileName).toStdString();
    rp::TLoadedProfile read;
    bool ended = false;
    std::exception_ptr failure;
    try {
        ended =
            RunBusy(this, tr("Чтение файла %1").arg(QFileInfo(fileName).fileName()),
                    [&](const rp::TProgressSink&) { read = rp::LoadProfileFile(name8, options); });
    } catch (...) {
        failure = std::current_exception();
    }
    if (!ended && !failure) return;
    if (failure) {
        ShowChoices();  // back to the choices of the points shown
        std::rethrow_exception(failure);
    }
    setWindowTitle(tr("Импорт %1").arg(fileName));
    Chart1->SetTitle(fileName);
    KV_XY.Name = "KV_XY";
    FFileName = fileName;
    FOptions = options;
    // What the read gave besides the points, kept for the panel.
    FLoaded = rp::TLoadedProfile();
    FLoaded.Format = read.Format;
    FLoaded.FormatDetail = read.FormatDetail;
    FLoaded.Block = read.Block;
    FLoaded.Blocks = read.Blocks;
    FLoaded.Meta = read.Meta;
    FLoaded.Measurement = read.Measurement;
    KV_Sigma = std::move(read.Sigma);
    rp::PutIntoArray(KV_XY, std::move(read));
    // The name the selection dialog lists: the file name cut before its first ".".
    const QString name = QFileInfo(fileName).fileName();
    KV_XY.SetCaption(name.section(QLatin1Char('.'), 0, 0).toStdString());
    KV_XY.Refresh();
    ShowChoices();
    NotifyStateChanged();
}

void TFImport::ShowChoices() {
    FShowing = true;
    const std::vector<rp::TBlockInfo>& blocks = FLoaded.Blocks;
    cb_block->clear();
    for (size_t i = 0; i < blocks.size(); ++i) {
        QString item = QString::number(i + 1);
        if (!blocks[i].Name.empty()) item += QStringLiteral(": ") + ToQString(blocks[i].Name);
        item += QLatin1Char(' ') + tr("(%1 точек)").arg(blocks[i].Points);
        cb_block->addItem(item);
    }
    cb_block->setCurrentIndex(blocks.empty() ? -1 : FLoaded.Block);
    cb_block->setEnabled(blocks.size() > 1);
    // A name longer than the panel shows whole in the list and in the tool tip.
    cb_block->view()->setMinimumWidth(cb_block->view()->sizeHintForColumn(0) + 8);
    cb_block->setToolTip(cb_block->currentText());
    const int columns = blocks.empty() ? 0 : blocks[static_cast<size_t>(FLoaded.Block)].Columns;
    // The columns read: the automatic choice shown as the numbers it took.
    const rp::TColumnChoice& c = FOptions.Columns;
    const int x = c.X != rp::TColumnChoice::kAuto ? c.X : columns >= 2 ? 1 : 0;
    const int y = c.Y != rp::TColumnChoice::kAuto ? c.Y : x == 1 ? 2 : 1;
    se_x->setRange(0, std::max(columns, 0));
    se_y->setRange(columns > 0 ? 1 : 0, std::max(columns, 0));
    se_sigma->setRange(0, std::max(columns, 0));
    se_x->setValue(x);
    se_y->setValue(y);
    se_sigma->setValue(c.Sigma);
    for (QSpinBox* s : {se_x, se_y, se_sigma}) s->setEnabled(columns >= 2);
    const rp::TProfileFormat* f = rp::FindFormat(FLoaded.Format);
    lb_format->setText(f ? tr("Формат:\n%1").arg(ToQString(rp::Tr(f->Name))) +
                               (FLoaded.FormatDetail.empty()
                                    ? QString()
                                    : QStringLiteral(", ") + ToQString(FLoaded.FormatDetail))
                         : QString());
    const rp::TMeasurement& m = FLoaded.Measurement;
    const rp::TAnodeRec* anode = rp::AnodeOf(m);
    QString lambda;
    if (m.Wavelength > 0) {
        lambda = QStringLiteral("λ = ") + FormatFixed(m.Wavelength, 5, 8) + QStringLiteral(" Å");
        if (anode) lambda += tr(", анод %1").arg(ToQString(anode->Name));
    } else if (f) {
        lambda = tr("Длина волны в файле не указана");
    }
    lb_lambda->setText(lambda);
    FShowing = false;
}

// Turns the panel's state into load options and rereads the file. It starts from a copy of
// FOptions, so options the panel does not show are kept.
void TFImport::ChoiceChanged() {
    if (FShowing || FFileName.isEmpty()) return;
    rp::TLoadOptions o = FOptions;
    const bool blockChanged = cb_block->currentIndex() != FLoaded.Block;
    // The box reports -1 when it has no items; that becomes block 0.
    o.Block = std::max(cb_block->currentIndex(), 0);
    if (blockChanged) {
        o.Columns = rp::TColumnChoice();  // the columns of another block start automatic
    } else {
        // All three values are taken, so touching one fixes the others too. If automatic columns
        // showed X 1 and Y 2, changing Y to 3 requests X 1 and Y 3 explicitly.
        o.Columns.X = se_x->value();
        o.Columns.Y = se_y->value();
        o.Columns.Sigma = se_sigma->value();
    }
    RunGuarded([&] { ReadWith(o); });
}

void TFImport::ALoadExecute() {
    const QString name = DM().ExecuteFileDialog(rp::ImportDialog());
    // An empty name means no file was chosen, and the current profile stays.
    if (name.isEmpty()) return;
    LoadFromFile(name);
}

void TFImport::ASaveExecute() {
    DM().SaveArrayAs(KV_XY);
}

void TFImport::AGSaveExecute() {
    RunGuarded([this] { Chart1->Export().SavePicture(); });
}

QString TFImport::ReadOut(double x, bool inPlot) const {
    // The points of the chart's last series are scanned.
    const rp::TKV_Series* s = Chart1->Series(Chart1->SeriesCount() - 1);
    int n = inPlot && s ? rp::NearestPointIndex(*s, x) : -1;
    double px = n >= 0 ? s->X(n) : 0;
    double py = n >= 0 ? s->Y(n) : 0;
    // The one curve is the imported array: its ordinate is Y.
    return QStringLiteral("|  N=") + QString::number(n) + QStringLiteral("  X=") +
           FormatFixed(px, 4, 6) + QStringLiteral("  Y=") + FormatFixed(py, 4, 6);
}

void TFImport::Chart1MouseMove(const TChartMouse& m) {
    Chart1->SetHint(ReadOut(m.x, m.inPlot));
}

}  // namespace rpgui
