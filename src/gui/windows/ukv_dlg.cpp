/*
 * Shows a file dialog with a live chart of the selected profile beside the file list. Execute
 * collects the settings into options, and a callback in them lets AttachPreview add the pane to
 * the dialog. Each change of selection then reopens a private dataset, whose link fills the series
 * drawn in the pane. The preview is closed before Execute returns, so the caller can open the
 * chosen file without the preview still holding it.
 */
#include "gui/windows/ukv_dlg.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/widgets/DataSetModel.h"
#include "gui/widgets/KVChart.h"

namespace rpgui {

namespace {

// Used both as the pane's minimum width and as the width added to the dialog, so the two stay
// matched.
constexpr int kPreviewWidth = 280;

// Reduces the accepted spellings to a bare extension: "*.da3" and ".da3" both give "da3". From
// "*.*" the first step leaves "*", which is still a wildcard, so the result is empty.
QString PlainExtension(QString ext) {
    ext = ext.trimmed();
    if (ext.startsWith(QLatin1String("*."))) ext.remove(0, 2);
    if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    if (ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char('?'))) return QString();
    return ext;
}

}  // namespace

// The link is made once and stays for the life of this object; opening and closing the dataset is
// what changes the preview.
TOpenKvornDataDialog::TOpenKvornDataDialog(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("OKVD"));
    FDataSet.Name = "KVD";
    FSeries.Title = "Series1";
    FSeries.Color = 0xFF0000;
    FSeries.ShowInLegend = false;
    FSeries.Style = rp::SeriesStyle::Line;
    FLink = std::make_unique<TDBChartLink>(&FDataSet, &FSeries, "X", "Y");
}

// The chart must forget the series, and the link must go, before the members they point to are
// destroyed.
TOpenKvornDataDialog::~TOpenKvornDataDialog() {
    if (FChart) FChart->RemoveSeries(&FSeries);
    FLink.reset();
}

FileDialogOptions TOpenKvornDataDialog::Options() {
    FileDialogOptions o;
    o.title = Title;
    o.filter = Filter;
    o.filterIndex = FilterIndex;
    o.defaultExt = PlainExtension(DefaultExt);
    o.initialDir = InitialDir;
    o.fileName = FileName;
    // Names of files that do not exist are let through, which the data window's command for a new
    // set depends on.
    o.mustExist = false;
    o.confirmOverwrite = IsSaveDialog();
    // The callback captures this object, so it has to outlive the dialog being shown.
    if (!OldStyleDialog) o.customize = [this](QFileDialog& d) { AttachPreview(d); };
    return o;
}

// FileName and FilterIndex change only when the user accepts; after a cancel the earlier choice
// remains and is offered next time.
bool TOpenKvornDataDialog::Execute() {
    const FileDialogOptions o = Options();
    FileDialogResult r;
    try {
        r = IsSaveDialog() ? Prompts().SaveFileName(o) : Prompts().OpenFileName(o);
    } catch (...) {
        // The preview's file is released on failure too, before the error goes on to the caller.
        ClosePreview();
        throw;
    }
    ClosePreview();
    if (!r.accepted) return false;
    FileName = r.fileName;
    FilterIndex = r.filterIndex;
    return true;
}

void TOpenKvornDataDialog::AttachPreview(QFileDialog& dialog) {
    // The pane: a borderless panel with a label at the top and a framed chart below it.
    auto* panel = new QWidget(&dialog);
    panel->setObjectName(QStringLiteral("PicturePanel"));
    auto* pl = new QVBoxLayout(panel);
    pl->setContentsMargins(6, 6, 6, 6);
    pl->setSpacing(4);
    auto* label = new QLabel(panel);
    label->setObjectName(QStringLiteral("PictureLabel"));
    label->setFixedHeight(label->fontMetrics().height() + 2);
    pl->addWidget(label);
    auto* paint = new QFrame(panel);
    paint->setObjectName(QStringLiteral("PaintPanel"));
    paint->setFrameShape(QFrame::Panel);
    paint->setFrameShadow(QFrame::Sunken);
    paint->setLineWidth(2);
    auto* il = new QVBoxLayout(paint);
    il->setContentsMargins(2, 2, 2, 2);
    auto* chart = new TKVChart(paint);
    chart->setObjectName(QStringLiteral("DBChart1"));
    chart->SetTitle(QString());
    chart->SetLegendVisible(false);
    chart->SetBottomTitle(QStringLiteral("2θ"));
    chart->SetLeftTitle(QStringLiteral("I"));
    chart->AddSeries(&FSeries);
    il->addWidget(chart);
    pl->addWidget(paint, 1);
    panel->setMinimumWidth(kPreviewWidth);

    // To the right of the stock controls, from 4 pixels below the top.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        // The column count is one past the last column: with three columns, 0 to 2, the pane goes
        // into column 3 and spans the existing rows.
        grid->addWidget(panel, 0, grid->columnCount(), grid->rowCount(), 1);
    } else if (dialog.layout()) {
        dialog.layout()->addWidget(panel);
    }
    panel->setContentsMargins(0, 4, 0, 0);
    dialog.resize(dialog.sizeHint().width() + kPreviewWidth, std::max(dialog.height(), 420));

    // Stored before the first SelectionChange below, which redraws through FChart.
    FPicturePanel = panel;
    FPictureLabel = label;
    FPaintPanel = paint;
    FChart = chart;

    connect(&dialog, &QFileDialog::currentChanged, this,
            [this](const QString& path) { SelectionChange(path); });
    connect(&dialog, &QDialog::finished, this, [this] {
        ClosePreview();
        QToolTip::hideText();
    });
    // A name set in advance is previewed at once, without waiting for a change of selection. A
    // relative name is resolved against the dialog's folder; an absolute one is used as it is.
    if (!FileName.isEmpty()) SelectionChange(QFileInfo(dialog.directory(), FileName).filePath());
}

void TOpenKvornDataDialog::SelectionChange(const QString& fileName) {
    // Clears the old curve first, so selecting a folder or a missing file leaves an empty chart
    // and not the previous profile.
    ClosePreview();
    const QFileInfo fi(fileName);
    if (fileName.isEmpty() || !fi.exists() || !fi.isFile()) return;
    try {
        FDataSet.FileName = QFile::encodeName(fi.absoluteFilePath()).toStdString();
        FDataSet.Open();
    } catch (...) {
        // A file the record set cannot read: the preview stays empty, without a message.
        try {
            FDataSet.Close();
        } catch (...) {
        }
        // Removes points that may have arrived before the failure.
        FSeries.Clear();
    }
    if (FChart) {
        FChart->ResetView();
        FChart->Repaint();
    }
}

// Errors on closing are swallowed because this also runs while another error is being passed on,
// and after the user has already chosen a file. It may be called repeatedly, and before a pane
// exists.
void TOpenKvornDataDialog::ClosePreview() {
    try {
        FDataSet.Close();
    } catch (...) {
    }
    FSeries.Clear();
    if (FChart) FChart->Repaint();
}

}  // namespace rpgui
