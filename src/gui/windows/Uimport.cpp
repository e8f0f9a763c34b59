#include "gui/windows/Uimport.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>
#include <exception>

#include "core/files/FileDialogs.h"
#include "core/formats/ProfileFormats.h"
#include "core/model/NearestPoint.h"
#include "gui/shell/ActionUtil.h"
#include "gui/shell/BusyRun.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"
#include "gui/shell/NumberFormat.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/UDM.h"
#include "gui/widgets/ChartCommands.h"
#include "gui/widgets/KVChart.h"

namespace rpgui {

namespace {}  // namespace

TFImport::TFImport(QWidget* parent) : TKVFormCommon(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Импорт"));
    resize(720, 460);

    // The chart and its one red series; point marks follow the check box.
    Chart1 = new TKVChart(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->SetTitle(QStringLiteral("TChart"));
    Chart1->SetLegendVisible(false);
    Chart1->SetBottomTitle(QStringLiteral("2θ, град"));
    Chart1->SetLeftTitle(QStringLiteral("Интенсивность"));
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

    auto* body = new QWidget(this);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* panel = new QFrame(body);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QVBoxLayout(panel);
    cb_plot = new QCheckBox(QStringLiteral("Точки"), panel);
    cb_plot->setObjectName(QStringLiteral("cb_plot"));
    cb_plot->setChecked(false);
    panelLayout->addWidget(cb_plot);
    panelLayout->addStretch(1);
    row->addWidget(panel);
    row->addWidget(Chart1, 1);
    SetCentralWidget(body);

    // Commands.
    ALoad = MakeAction(this, QStringLiteral("ALoad"), QStringLiteral("Загрузить файл данных"),
                       QStringLiteral("Загрузить файл данных"));
    ALoad->setIcon(DM().Picture(QStringLiteral("ActionOpen")));
    ASave = MakeAction(this, QStringLiteral("ASave"), QStringLiteral("Сохранить как..."),
                       QStringLiteral("Сохранить как..."));
    ASave->setIcon(DM().Picture(QStringLiteral("ASaveMaxData")));
    TChartCommands* cc = Chart1->Commands();
    const TGraphActions graph = MakeGraphActions(cc, this);
    ABMP = graph.BMP;
    AEMF = graph.EMF;
    AWMF = graph.WMF;
    AGSave = graph.GSave;
    AGPrint = graph.GPrint;

    connect(ALoad, &QAction::triggered, this, [this] { RunGuarded([this] { ALoadExecute(); }); });
    connect(ASave, &QAction::triggered, this, [this] { RunGuarded([this] { ASaveExecute(); }); });
    connect(AGSave, &QAction::triggered, this, [this] { AGSaveExecute(); });
    connect(cb_plot, &QCheckBox::toggled, this, [this] { cb_plotClick(); });
    connect(Chart1, &TKVChart::ChartMouseMove, this,
            [this](const TChartMouse& m) { Chart1MouseMove(m); });

    QToolBar* tb = AddToolBar(QStringLiteral("ToolBar1"));
    tb->addAction(ALoad);
    tb->addSeparator();
    tb->addAction(ASave);
    tb->addSeparator();
    for (QAction* a : {ABMP, AWMF, AEMF, AGSave, AGPrint}) tb->addAction(a);

    auto* data = new QMenu(QStringLiteral("Данные"), this);
    data->addAction(ALoad);
    data->addAction(ASave);
    AddMergeMenu(data, 10);
    auto* picture = new QMenu(QStringLiteral("Картинка"), this);
    picture->addAction(ABMP);
    picture->addAction(AWMF);
    picture->addAction(AEMF);
    picture->addSeparator();
    picture->addAction(AGSave);
    picture->addSeparator();
    picture->addAction(AGPrint);
    AddMergeMenu(picture, 10);

    cb_plotClick();  // the point marks start hidden
}

TFImport::~TFImport() = default;

void TFImport::cb_plotClick() {
    Series1.Style = cb_plot->isChecked() ? rp::SeriesStyle::LinePoints : rp::SeriesStyle::Line;
    Series1.NotifyChanged();
    Chart1->Repaint();
}

void TFImport::LoadFromFile(const QString& fileName) {
    // Read on a worker thread into a buffer of its own (a long file shows its progress
    // dialog); the window's array takes the points on the GUI thread.
    // Cancel leaves the window as it was; a reader's failure names the new file in the
    // caption and the title and leaves the points as they were (the loader reads the whole
    // file before it gives any point).
    const std::string name8 = QFile::encodeName(fileName).toStdString();
    rp::TKV_GetXYBuffer read;
    bool ended = false;
    std::exception_ptr failure;
    try {
        ended = RunBusy(this, QStringLiteral("Чтение файла ") + QFileInfo(fileName).fileName(),
                        [&](const rp::TProgressSink&) { rp::LoadByExtension(read, name8, false); });
    } catch (...) {
        failure = std::current_exception();
    }
    if (!ended && !failure) return;
    setWindowTitle(QStringLiteral("Импорт ") + fileName);
    Chart1->SetTitle(fileName);
    KV_XY.Name = "KV_XY";
    if (failure) std::rethrow_exception(failure);
    rp::CopyByMode(KV_XY, read, rp::cmWhole);
    KV_XY.FWavelength = read.FWavelength;
    // The name the selection dialog lists: the file name cut before its first ".".
    const QString name = QFileInfo(fileName).fileName();
    KV_XY.SetCaption(name.section(QLatin1Char('.'), 0, 0).toStdString());
    KV_XY.Refresh();
    NotifyStateChanged();
}

void TFImport::ALoadExecute() {
    const QString name = DM().ExecuteFileDialog(rp::ImportDialog());
    if (name.isEmpty()) return;
    LoadFromFile(name);
}

void TFImport::ASaveExecute() {
    DM().SaveArrayAs(KV_XY);
}

void TFImport::AGSaveExecute() {
    RunGuarded([this] { Chart1->SavePicture(); });
}

QString TFImport::ReadOut(double x, bool inPlot) const {
    // The points of the chart's last series are scanned.
    const rp::TKV_Series* s = Chart1->Series(Chart1->SeriesCount() - 1);
    int n = inPlot && s ? rp::NearestPointIndex(*s, x) : -1;
    double px = n >= 0 ? s->X(n) : 0;
    double py = n >= 0 ? s->Y(n) : 0;
    return QStringLiteral("|  N=") + QString::number(n) + QStringLiteral("  X=") +
           FormatFixed(px, 4, 6) + QStringLiteral("  Y=") + FormatFixed(py, 4, 6) +
           QStringLiteral(" Ywork=") + FormatFixed(KV_XY.GetY(n), 0, 8);
}

void TFImport::Chart1MouseMove(const TChartMouse& m) {
    Chart1->SetHint(ReadOut(m.x, m.inPlot));
}

}  // namespace rpgui
