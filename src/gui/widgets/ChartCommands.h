#pragma once
// The chart commands that windows merge into their menus and tool bars (see KVChart.h).
// The actions belong to the chart; a window may change their texts, hints and shortcuts.
//
//     // the chart's ready commands, retitled as commands of this window
//     rpgui::TGraphActions g = rpgui::MakeGraphActions(Chart1->Commands(), this);
//     ABMP = g.BMP;  AEMF = g.EMF;  AWMF = g.WMF;  AGSave = g.GSave;  AGPrint = g.GPrint;
//     connect(AGSave, &QAction::triggered, this, [this] { AGSaveExecute(); });
#include <QColor>
#include <QIcon>
#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QToolBar;

namespace rpgui {

class TKVChart;

class TChartCommands : public QObject {
    Q_OBJECT
  public:
    explicit TChartCommands(TKVChart* chart);

    QAction* CopyBitmap;  // "График в Clipboard в формате BMP": the chart as an image
    QAction* CopyWmf;     // Windows metafile command: the chart as SVG
    QAction* CopyEmf;     // enhanced metafile command: the chart as SVG
    QAction* PrintPreview;  // "Печать графика": print preview
    QAction* Print;         // print dialog, then print
    QAction* ResetView;     // every axis automatic again, fitted to the data

    // Adds BMP, WMF and EMF (in this order) to a menu.
    void AddClipboardCommands(QMenu* menu) const;
    // Adds every command, with separators between the groups.
    void AddTo(QMenu* menu) const;
    void AddTo(QToolBar* toolBar) const;

    // The chart's context menu, with actions of its own (a window retitling its commands does
    // not change it); object names ChartResetView, ChartZoomXOnly, ChartAutoscaleY,
    // ChartCopyBitmap, ChartCopySvg, ChartSavePng, ChartSaveSvg, ChartSavePdf.
    QMenu* MakeContextMenu(QWidget* parent) const;

    // A small tool-bar icon showing a short label such as "BMP".
    static QIcon TextIcon(const QString& label, const QColor& color);
};

// The graph commands of a chart window: the clipboard commands (ABMP, AEMF, AWMF) and the
// print preview (AGPrint) are the chart's own, retitled; AGSave ("Сохранить картинку в файле")
// is a new command of `owner`, which the window connects itself.
struct TGraphActions {
    QAction* BMP;
    QAction* EMF;
    QAction* WMF;
    QAction* GSave;
    QAction* GPrint;
};
TGraphActions MakeGraphActions(TChartCommands* commands, QObject* owner);

}  // namespace rpgui
