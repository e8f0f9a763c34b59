/*
 * Creates the actions that copy, print and reset one chart, and hands the same QAction objects to
 * menus and tool bars, so a changed text or enabled state shows wherever an action was added. The
 * constructor draws the icons and connects the actions to the chart's export object or view. The
 * context menu instead gets new actions of its own at each call. MakeGraphActions gathers the set
 * for a window: four actions taken from the chart and a save action that the window has to
 * connect.
 */
#include "gui/widgets/ChartCommands.h"

#include <QAction>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolBar>

#include "gui/shell/ActionUtil.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/UDM.h"
#include "gui/widgets/ChartExport.h"
#include "gui/widgets/ChartNavigation.h"
#include "gui/widgets/KVChart.h"

namespace rpgui {

namespace {

constexpr int kIconSize = 48;  // drawn large, scaled down by the tool bar

// A printer seen from the front, optionally with a magnifying glass (print preview).
QIcon PrinterIcon(bool magnifier) {
    // Later shapes cover earlier ones: the body hides the lower end of the incoming paper, the
    // printed page lies on the body and the glass on the page, so the order of drawing matters.
    QPixmap pm(kIconSize, kIconSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(70, 70, 80);
    p.setPen(QPen(ink, 2.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(14, 4, 20, 14));  // paper coming in
    p.setBrush(QColor(200, 204, 214));
    p.drawRoundedRect(QRectF(5, 16, 38, 18), 3, 3);  // body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(13, 28, 22, 16));  // printed page
    p.setPen(QPen(ink, 1.5));
    for (int y : {33, 37, 41}) p.drawLine(QLineF(16, y, 32, y));
    if (magnifier) {
        p.setPen(QPen(QColor(30, 90, 170), 4));
        // Alpha 220 of 255 lets the printed lines show faintly through the lens.
        p.setBrush(QColor(220, 235, 255, 220));
        p.drawEllipse(QPointF(31, 29), 9, 9);
        p.drawLine(QLineF(37.5, 35.5, 45, 43));
    }
    return QIcon(pm);
}

}  // namespace

// Border, fill and lettering are all shades of the one color given, so a caller picks a single
// color for each icon.
QIcon TChartCommands::TextIcon(const QString& label, const QColor& color) {
    QPixmap pm(kIconSize, kIconSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // With a 48 pixel icon the box is 45 by 33 pixels and runs from 1.5 to 46.5 across, which
    // leaves room for the 2 pixel border inside the pixmap.
    const QRectF box(1.5, 7.5, kIconSize - 3, kIconSize - 15);
    p.setPen(QPen(color.darker(150), 2));
    p.setBrush(color.lighter(175));
    p.drawRoundedRect(box, 6, 6);
    // The largest bold font that fits the label into the box.
    QFont f;
    f.setBold(true);
    // Sizes are tried from 26 down to 9, and the first at which the label is at most 41 pixels
    // wide is kept. A label too wide even at 9 is drawn at 9, the last size set.
    int px = 26;
    for (; px > 8; --px) {
        f.setPixelSize(px);
        if (QFontMetricsF(f).horizontalAdvance(label) <= box.width() - 4) break;
    }
    p.setFont(f);
    p.setPen(color.darker(260));
    p.drawText(box, Qt::AlignCenter, label);
    return QIcon(pm);
}

// The chart becomes the QObject parent: it owns this object and, through it, the actions, and
// MakeContextMenu gets back to the chart by that parent.
TChartCommands::TChartCommands(TKVChart* chart) : QObject(chart) {
    auto make = [this](const QString& text, const QString& tip, const QIcon& icon) {
        auto* a = new QAction(icon, text, this);
        a->setToolTip(tip);
        a->setStatusTip(tip);
        return a;
    };
    CopyBitmap = make(tr("График в Clipboard в формате BMP"),
                      tr("Копировать график в буфер обмена как рисунок"),
                      TextIcon(QStringLiteral("BMP"), QColor(40, 140, 60)));
    CopyWmf = make(tr("График в Clipboard в формате Windows Metafile (WMF)"),
                   tr("Копировать график в буфер обмена как векторный рисунок"),
                   TextIcon(QStringLiteral("WMF"), QColor(40, 90, 180)));
    CopyEmf = make(tr("График в Clipboard в формате Enhanced Metafile  (EMF)"),
                   tr("Копировать график в буфер обмена как векторный рисунок"),
                   TextIcon(QStringLiteral("EMF"), QColor(130, 60, 170)));
    // The desktop theme's icon is taken when there is one; the drawn printer is the fallback.
    PrintPreview =
        make(tr("Печать графика"), tr("Печать графика с предпросмотром"),
             QIcon::fromTheme(QStringLiteral("document-print-preview"), PrinterIcon(true)));
    Print = make(tr("Печать графика на принтер..."), tr("Печать графика без предпросмотра"),
                 QIcon::fromTheme(QStringLiteral("document-print"), PrinterIcon(false)));
    ResetView =
        make(tr("Исходный масштаб"), tr("Показать все данные графика (отменить увеличение)"),
             TextIcon(QStringLiteral("1:1"), QColor(190, 120, 20)));

    // The chart is also the context object of these connections. Qt drops them when it is
    // destroyed, so the captured pointer is not used after that.
    connect(CopyBitmap, &QAction::triggered, chart,
            [chart] { chart->Export().CopyBitmapToClipboard(); });
    connect(CopyWmf, &QAction::triggered, chart,
            [chart] { chart->Export().CopyVectorToClipboard(); });
    connect(CopyEmf, &QAction::triggered, chart,
            [chart] { chart->Export().CopyVectorToClipboard(); });
    connect(PrintPreview, &QAction::triggered, chart,
            [chart] { chart->Export().PrintPreview(chart); });
    connect(Print, &QAction::triggered, chart, [chart] { chart->Export().PrintWithDialog(chart); });
    connect(ResetView, &QAction::triggered, chart, [chart] { chart->ResetView(); });
}

QMenu* TChartCommands::MakeContextMenu(QWidget* parent) const {
    // The cast holds because the constructor takes only a TKVChart as parent; giving this object
    // another parent would break it.
    auto* chart = static_cast<TKVChart*>(this->parent());
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("ChartContextMenu"));
    // The menu owns each entry and is the context of its connection, so both end with the menu.
    // The handler's type is left open because triggered carries a bool, which the checkable entry
    // takes and the others leave out.
    auto add = [menu](const char* name, const QString& text, auto f) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        QObject::connect(a, &QAction::triggered, menu, f);
        return a;
    };
    // Saving reports its own failures: the menu runs outside any command.
    auto save = [chart](int filterIndex) {
        return
            [chart, filterIndex] { RunGuarded([&] { chart->Export().SavePicture(filterIndex); }); };
    };
    add("ChartResetView", tr("Исходный масштаб"), [chart] { chart->ResetView(); });
    QAction* xOnly = add("ChartZoomXOnly", tr("Увеличение только по X"),
                         [chart](bool on) { chart->Navigation().SetZoomXOnly(on); });
    xOnly->setCheckable(true);
    // The check follows the switch, which a window may set as well.
    xOnly->setChecked(chart->Navigation().ZoomXOnly());
    // setChecked emits toggled but not triggered, so bringing the check up to date does not call
    // SetZoomXOnly again.
    connect(menu, &QMenu::aboutToShow, xOnly,
            [chart, xOnly] { xOnly->setChecked(chart->Navigation().ZoomXOnly()); });
    add("ChartAutoscaleY", tr("Вписать по Y"), [chart] { chart->AutoscaleY(); });
    menu->addSeparator();
    add("ChartCopyBitmap", tr("Копировать как рисунок"),
        [chart] { chart->Export().CopyBitmapToClipboard(); });
    add("ChartCopySvg", tr("Копировать как SVG"),
        [chart] { chart->Export().CopyVectorToClipboard(); });
    menu->addSeparator();
    // The numbers are 1-based entries of TChartExport::PictureFilter and must follow its order: 1
    // PNG, 2 SVG, 3 PDF.
    add("ChartSavePng", tr("Сохранить как PNG..."), save(1));
    add("ChartSaveSvg", tr("Сохранить как SVG..."), save(2));
    add("ChartSavePdf", tr("Сохранить как PDF..."), save(3));
    return menu;
}

// Adding an existing action does not pass its ownership to the menu, so the commands outlive a
// menu that is deleted.
void TChartCommands::AddClipboardCommands(QMenu* menu) const {
    menu->addAction(CopyBitmap);
    menu->addAction(CopyWmf);
    menu->addAction(CopyEmf);
}

void TChartCommands::AddTo(QMenu* menu) const {
    AddClipboardCommands(menu);
    menu->addSeparator();
    menu->addAction(PrintPreview);
    menu->addAction(Print);
    menu->addSeparator();
    menu->addAction(ResetView);
}

// Groups and order repeat those of the menu version; a new command has to be added to both.
void TChartCommands::AddTo(QToolBar* toolBar) const {
    toolBar->addAction(CopyBitmap);
    toolBar->addAction(CopyWmf);
    toolBar->addAction(CopyEmf);
    toolBar->addSeparator();
    toolBar->addAction(PrintPreview);
    toolBar->addAction(Print);
    toolBar->addSeparator();
    toolBar->addAction(ResetView);
}

// The struct owns nothing: GSave is made for `owner` and the other pointers are the chart's own
// actions, so they last no longer than those two objects.
TGraphActions MakeGraphActions(TChartCommands* cc, QObject* owner) {
    TGraphActions g{};
    g.BMP = TakeChartAction(cc->CopyBitmap, QStringLiteral("ABMP"),
                            TChartCommands::tr("График в Clipboard в формате BMP"),
                            TChartCommands::tr("График в Clipboard в формате BMP"));
    g.EMF = TakeChartAction(
        cc->CopyEmf, QStringLiteral("AEMF"),
        TChartCommands::tr("График в Clipboard в формате Enhanced Metafile  (EMF)"),
        TChartCommands::tr("График в Clipboard в формате Enhanced Metafile  (EMF)"));
    g.WMF =
        TakeChartAction(cc->CopyWmf, QStringLiteral("AWMF"),
                        TChartCommands::tr("График в Clipboard в формате Windows Metafile (WMF)"),
                        TChartCommands::tr("График в Clipboard в формате Windows Metafile (WMF)"));
    g.GSave = MakeAction(owner, QStringLiteral("AGSave"),
                         TChartCommands::tr("Сохранить картинку в файле"),
                         TChartCommands::tr("Сохранить картинку в файле"));
    g.GSave->setIcon(DM().Picture(QStringLiteral("ActionSave")));
    // The preview command is taken here, not Print, which keeps the text the chart gave it.
    g.GPrint = TakeChartAction(cc->PrintPreview, QStringLiteral("AGPrint"),
                               TChartCommands::tr("Печать картинки"),
                               TChartCommands::tr("Печать картинки с предпросмотром"));
    return g;
}

}  // namespace rpgui
