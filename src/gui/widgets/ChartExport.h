#pragma once
// TChartExport: a plot as a picture. An image or SVG of the plot as drawn now, either of them
// on the clipboard (SVG under the mime type "image/svg+xml"), a file by its extension (PNG,
// SVG or PDF, written so that a failure keeps the old file), the save dialog, and the printer
// (the plot fills the printable area; landscape pages by default).
//
//     TChartExport out(plot, [&] { BringGraphsUpToDate(); });  // run before each drawing
//     out.SetDocumentTitle(QStringLiteral("Массив данных"));    // the SVG's and PDF's title
//     QImage image = out.ToImage(QSize(1000, 300));
//     out.SaveImage(QStringLiteral("/tmp/chart.pdf"));         // rp::Error on failure
//
// An empty size means the plot's size on screen (800 x 500 while it has none). Drawing at
// another size moves the plot's layout for a moment; it is put back for the screen after.
#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

class QCustomPlot;
class QPaintDevice;
class QPrinter;
class QWidget;

namespace rpgui {

class TChartExport {
    Q_DECLARE_TR_FUNCTIONS(TChartExport)

  public:
    TChartExport(QCustomPlot* plot, std::function<void()> prepare);

    void SetDocumentTitle(const QString& title) { FTitle = title; }

    QImage ToImage(QSize size = QSize()) const;
    QByteArray ToSvg(QSize size = QSize()) const;
    void CopyBitmapToClipboard() const;
    void CopyVectorToClipboard() const;
    // Writes the plot as PNG, SVG or PDF, chosen by the extension of `fileName` (case does not
    // matter); another extension, or a file that cannot be written, raises rp::Error and leaves
    // any file of that name as it was.
    void SaveImage(const QString& fileName, QSize size = QSize()) const;
    // The save dialog (PNG, SVG, PDF; `filterIndex` 1-based selects the first offer), then
    // SaveImage; a name typed without extension takes the chosen entry's. False on Cancel.
    bool SavePicture(int filterIndex = 1) const;
    static QString PictureFilter();
    // Draws the plot on the printer's page, fitted to the printable area.
    void Print(QPrinter* printer) const;
    void PrintPreview(QWidget* parent) const;     // modal QPrintPreviewDialog, landscape page
    void PrintWithDialog(QWidget* parent) const;  // QPrintDialog, then Print

  private:
    QSize ExportSize() const;
    // Draws the plot `width` logical pixels wide and as high as the device's proportions give.
    void PaintTo(QPaintDevice& device, int width) const;
    void Finished() const;

    QCustomPlot* FPlot;
    std::function<void()> FPrepare;
    QString FTitle;
};

}  // namespace rpgui
