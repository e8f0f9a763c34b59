#pragma once
// Helpers that make a window's commands (QActions) in one line each.
//
//     ALoad = rpgui::MakeAction(this, QStringLiteral("ALoad"), QStringLiteral("Загрузить"),
//                               QStringLiteral("Загрузить файл данных"));
//     // one of the chart's ready commands, retitled as a command of this window
//     ABMP = rpgui::TakeChartAction(Chart1->Commands()->CopyBitmap, QStringLiteral("ABMP"),
//                                   QStringLiteral("График в Clipboard в формате BMP"));
#include <QString>

class QAction;
class QObject;

namespace rpgui {

// A new command owned by `owner`, named `name` (its object name), with the caption as text.
// A non-empty hint ("short|long", see AppHint.h) becomes its tool tip and status tip.
QAction* MakeAction(QObject* owner, const QString& name, const QString& caption,
                    const QString& hint = {});

// Retitles one of the chart's ready commands as a command of a window and returns it. A
// non-empty hint replaces its tool tip and status tip; with none, the chart's own stay.
QAction* TakeChartAction(QAction* a, const QString& name, const QString& caption,
                         const QString& hint = {});

}  // namespace rpgui
