/*
 * Creates commands or relabels existing ones, and assembles the set of graph commands for a chart
 * window from both kinds. MakeGraphActions takes four actions from the chart's command object and
 * makes the save action itself. Texts and hints go through SetHint, which splits them into tool
 * tip and status tip.
 */
#include "gui/shell/ActionUtil.h"

#include <QAction>

#include "gui/shell/AppHint.h"
#include "gui/shell/UDM.h"
#include "gui/widgets/ChartCommands.h"

namespace rpgui {

QAction* MakeAction(QObject* owner, const QString& name, const QString& caption,
                    const QString& hint) {
    auto* a = new QAction(caption, owner);
    a->setObjectName(name);
    // The caption is already set at this point, and SetHint relies on it: a hint such as "|Long
    // text" has an empty short part, so the tool tip is taken from the caption.
    if (!hint.isEmpty()) SetHint(a, hint);
    return a;
}

QAction* TakeChartAction(QAction* a, const QString& name, const QString& caption,
                         const QString& hint) {
    a->setObjectName(name);
    // Set before the hint, because SetHint may read the action's text back for the tool tip.
    a->setText(caption);
    if (!hint.isEmpty()) SetHint(a, hint);
    return a;
}

TGraphActions MakeGraphActions(TChartCommands* cc, QObject* owner) {
    TGraphActions g{};
    g.BMP = TakeChartAction(cc->CopyBitmap, QStringLiteral("ABMP"),
                            QStringLiteral("График в Clipboard в формате BMP"),
                            QStringLiteral("График в Clipboard в формате BMP"));
    g.EMF =
        TakeChartAction(cc->CopyEmf, QStringLiteral("AEMF"),
                        QStringLiteral("График в Clipboard в формате Enhanced Metafile  (EMF)"),
                        QStringLiteral("График в Clipboard в формате Enhanced Metafile  (EMF)"));
    g.WMF = TakeChartAction(cc->CopyWmf, QStringLiteral("AWMF"),
                            QStringLiteral("График в Clipboard в формате Windows Metafile (WMF)"),
                            QStringLiteral("График в Clipboard в формате Windows Metafile (WMF)"));
    // The one action created here, owned by the window and not by the chart; its triggered signal
    // is still unconnected on return.
    g.GSave =
        MakeAction(owner, QStringLiteral("AGSave"), QStringLiteral("Сохранить картинку в файле"),
                   QStringLiteral("Сохранить картинку в файле"));
    g.GSave->setIcon(DM().Picture(QStringLiteral("ActionSave")));
    g.GPrint = TakeChartAction(cc->PrintPreview, QStringLiteral("AGPrint"),
                               QStringLiteral("Печать картинки"),
                               QStringLiteral("Печать картинки с предпросмотром"));
    return g;
}

}  // namespace rpgui
