#pragma once
// The application hint: the status text of the control under the mouse or of a chart's
// cursor read-out. A hint may have two parts, "short|long": the short part is the tool tip,
// the long part (the text after the first "|", or the whole hint without "|") is what the
// main window shows in the fourth panel of its status bar.
//
//     rpgui::SetHint(button, QStringLiteral("Выполнить|Выполнить выбранный шаг"));
//     rpgui::SetApplicationHint(QStringLiteral("Курсор|N=12 X=31,250 Y=1530"));  // read-out
// A window deriving from TKVFormCommon may call its PublishHint(), which does the same.
#include <QString>
#include <functional>

class QAction;
class QWidget;

namespace rpgui {

// Text after the first "|", or the whole hint when it has none.
QString LongHint(const QString& hint);
// Text before the first "|", or the whole hint when it has none.
QString ShortHint(const QString& hint);

// Sets the tool tip to the short part and the status tip to the long part.
void SetHint(QWidget* w, const QString& hint);
void SetHint(QAction* a, const QString& hint);

// Publishes a hint; the installed sink (the main window) shows its long part.
void SetApplicationHint(const QString& hint);
// The long part of the hint last published.
QString ApplicationHint();
using HintSink = std::function<void(const QString& longHint)>;
// Installs the sink (the main window does this); returns the previous one.
HintSink InstallHintSink(HintSink sink);

}  // namespace rpgui
