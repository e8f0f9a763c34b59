#pragma once
// Helpers that make a window's commands (QActions) in one line each.
//
//     ALoad = rpgui::MakeAction(this, QStringLiteral("ALoad"), QStringLiteral("Загрузить"),
//                               QStringLiteral("Загрузить файл данных"));
//     // the chart's ready commands, retitled as commands of this window
//     rpgui::TGraphActions g = rpgui::MakeGraphActions(Chart1->Commands(), this);
//     ABMP = g.BMP;  AEMF = g.EMF;  AWMF = g.WMF;  AGSave = g.GSave;  AGPrint = g.GPrint;
//     connect(AGSave, &QAction::triggered, this, [this] { AGSaveExecute(); });
#include <QString>

class QAction;
class QObject;

namespace rpgui {

class TChartCommands;

// A new command owned by `owner`, named `name` (its object name), with the caption as text.
// A non-empty hint ("short|long", see AppHint.h) becomes its tool tip and status tip.
QAction* MakeAction(QObject* owner, const QString& name, const QString& caption,
                    const QString& hint = {});

// Retitles one of the chart's ready commands as a command of a window and returns it. A
// non-empty hint replaces its tool tip and status tip; with none, the chart's own stay.
QAction* TakeChartAction(QAction* a, const QString& name, const QString& caption,
                         const QString& hint = {});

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
