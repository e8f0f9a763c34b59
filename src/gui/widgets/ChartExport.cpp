/*
 * Turns the plot into pictures and printed pages by having QCustomPlot draw itself once more at a
 * chosen size. The image, SVG and page methods first run the owner's prepare callback, so pending
 * changes reach the picture, then draw, then queue a replot that restores the layout on screen.
 * Clipboard, file and printer methods build on those three. Saving collects the whole picture in
 * memory before the file is written.
 */
#include "gui/widgets/ChartExport.h"

#include <qcustomplot.h>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "gui/shell/PromptService.h"

namespace rpgui {

TChartExport::TChartExport(QCustomPlot* plot, std::function<void()> prepare)
    : FPlot(plot), FPrepare(std::move(prepare)) {}

QSize TChartExport::ExportSize() const {
    const QSize s = FPlot->size();
    // One side under 50 pixels is enough to drop both: a plot of 40 x 600 is exported at 800 x
    // 500.
    return s.width() >= 50 && s.height() >= 50 ? s : QSize(800, 500);
}

void TChartExport::Finished() const {
    // Drawing at another size moved the layout; put it back for the screen and for the
    // mouse conversions.
    FPlot->replot(QCustomPlot::rpQueuedRefresh);
}

QImage TChartExport::ToImage(QSize size) const {
    FPrepare();
    const QSize s = size.isEmpty() ? ExportSize() : size;
    // Scale 1.0 gives one image pixel for each plot pixel, so the image has exactly the size asked
    // for.
    const QPixmap pixmap = FPlot->toPixmap(s.width(), s.height(), 1.0);
    Finished();
    return pixmap.toImage();
}

QByteArray TChartExport::ToSvg(QSize size) const {
    FPrepare();
    const QSize s = size.isEmpty() ? ExportSize() : size;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(s);
    // The view box equals the size, so one SVG unit is one plot pixel.
    generator.setViewBox(QRect(QPoint(0, 0), s));
    generator.setTitle(FTitle);
    QCPPainter painter;
    if (painter.begin(&generator)) {
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        FPlot->toPainter(&painter, s.width(), s.height());
        // The generator completes the document when painting ends, so this must come before the
        // buffer is read.
        painter.end();
    }
    Finished();
    return buffer.data();
}

void TChartExport::CopyBitmapToClipboard() const {
    QApplication::clipboard()->setImage(ToImage());
}

void TChartExport::CopyVectorToClipboard() const {
    // The clipboard takes ownership of the mime object, so it is not deleted here.
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("image/svg+xml"), ToSvg());
    QApplication::clipboard()->setMimeData(mime);
}

void TChartExport::Print(QPrinter* printer) const {
    PaintTo(*printer, 1000);
}

// Serves both printer and PDF. The logical width sets how large fonts and lines come out: the
// greater it is, the smaller they are on the same page.
void TChartExport::PaintTo(QPaintDevice& device, int width) const {
    FPrepare();
    QCPPainter painter;
    if (!painter.begin(&device)) return;
    // The plot fills the page: drawn `width` logical pixels wide (1000 for a printer: the
    // on-screen fonts then come out at about 10 pt across a landscape A4 page) and as high as
    // the page's proportions give, then scaled to the device.
    const QRect page = painter.viewport();
    if (page.width() <= 0 || page.height() <= 0) return;
    // A page of 3000 x 2000 device pixels at width 1000 gives height 667 and scale 3. The lower
    // limit of 1 covers a page so flat that the height rounds to 0.
    const int height = std::max(
        1,
        static_cast<int>(std::lround(width * static_cast<double>(page.height()) / page.width())));
    const double scale = page.width() / static_cast<double>(width);
    // setMode adds its flag to those already set, so the three calls add up.
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    // Cosmetic pens ignore the painter's scale and would stay one device pixel wide, hardly
    // visible in print; this mode gives them a width that scales with the rest.
    painter.setMode(QCPPainter::pmNonCosmetic);
    painter.scale(scale, scale);
    FPlot->toPainter(&painter, width, height);
    painter.end();
    Finished();
}

// The order of the entries is relied on by kExt in SavePicture and by the indices the context menu
// passes.
QString TChartExport::PictureFilter() {
    return tr("Рисунок PNG (*.png)|*.png|Рисунок SVG (*.svg)|*.svg|Документ PDF (*.pdf)|*.pdf");
}

void TChartExport::SaveImage(const QString& fileName, QSize size) const {
    const QString ext = QFileInfo(fileName).suffix().toLower();
    const QSize s = size.isEmpty() ? ExportSize() : size;
    QByteArray bytes;
    if (ext == QLatin1String("png")) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!ToImage(s).save(&buffer, "PNG"))
            throw rp::Error(tr("Не удалось записать рисунок \"%1\"").arg(fileName).toStdString());
    } else if (ext == QLatin1String("svg")) {
        bytes = ToSvg(s);
    } else if (ext == QLatin1String("pdf")) {
        // One page of the plot's proportions, the plot drawn at its size on screen.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setTitle(FTitle);
        pdf.setResolution(96);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 96 dots per inch a pixel is 0.75 point: a plot of 800 x 500 gets a page of 600 x 375
        // points, which is 800 pixels wide again, so PaintTo scales by about 1.
        pdf.setPageSize(QPageSize(QSizeF(s.width() * 0.75, s.height() * 0.75), QPageSize::Point));
        PaintTo(pdf, s.width());
    } else {
        throw rp::Error(tr("Рисунок \"%1\" не записан: допустимые расширения .png, .svg и .pdf")
                            .arg(fileName)
                            .toStdString());
    }
    // Reached only with a complete set of bytes: a wrong extension or a failed PNG encoding throws
    // above, before the file on disk is touched.
    rp::SaveFileAtomically(QFile::encodeName(fileName).toStdString(), bytes.toStdString());
}

bool TChartExport::SavePicture(int filterIndex) const {
    FileDialogOptions o;
    o.title = tr("Сохранить картинку");
    o.filter = PictureFilter();
    o.filterIndex = filterIndex;
    static const char* const kExt[] = {"png", "svg", "pdf"};
    const FileDialogResult r = Prompts().SaveFileName(o);
    if (!r.accepted) return false;
    // The index is the entry chosen in the dialog, which may differ from the one offered: 2 gives
    // kExt[1], svg. The clamp keeps 0 or 4 inside the table.
    const QString name = ApplyDefaultExtension(
        r.fileName, QString::fromLatin1(kExt[std::clamp(r.filterIndex, 1, 3) - 1]));
    // The dialog asked about the name as typed, not about the one the extension completes.
    if (name != r.fileName && QFileInfo::exists(name) &&
        !Prompts().AskYesNo(tr("Файл \"%1\" уже существует. Заменить?").arg(name), MsgKind::Warning,
                            Answer::No))
        return false;
    SaveImage(name);
    return true;
}

void TChartExport::PrintPreview(QWidget* parent) const {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog dialog(&printer, parent);
    // The dialog asks for the pages again when its settings change, so each request draws the plot
    // afresh for the printer passed in.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this](QPrinter* p) { Print(p); });
    dialog.exec();
}

void TChartExport::PrintWithDialog(QWidget* parent) const {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() == QDialog::Accepted) Print(&printer);
}

}  // namespace rpgui
