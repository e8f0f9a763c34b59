/*
 * Splits two-part hints at the first bar and hands them to tool tips, status tips or the
 * application's hint sink. The last published long part and the sink share one static state.
 */
#include "gui/shell/AppHint.h"

#include <QAction>
#include <QWidget>

namespace rpgui {

namespace {
struct HintState {
    HintSink sink;
    QString last;
};
HintState& State() {
    static HintState s;
    return s;
}
}  // namespace

QString LongHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    // Later bars stay in the text: "A|B|C" gives "B|C".
    return bar < 0 ? hint : hint.mid(bar + 1);
}

QString ShortHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.left(bar);
}

void SetHint(QWidget* w, const QString& hint) {
    if (!w) return;
    w->setToolTip(ShortHint(hint));
    w->setStatusTip(LongHint(hint));
}

void SetHint(QAction* a, const QString& hint) {
    if (!a) return;
    // An action with an empty short part shows its caption without ampersands: "&Save" becomes
    // "Save".
    a->setToolTip(ShortHint(hint).isEmpty() ? a->text().remove(QLatin1Char('&')) : ShortHint(hint));
    a->setStatusTip(LongHint(hint));
}

void SetApplicationHint(const QString& hint) {
    HintState& s = State();
    // Stored before the sink runs, so a sink that calls ApplicationHint() gets the new text.
    s.last = LongHint(hint);
    if (s.sink) s.sink(s.last);
}

QString ApplicationHint() {
    return State().last;
}

HintSink InstallHintSink(HintSink sink) {
    HintSink previous = std::move(State().sink);
    State().sink = std::move(sink);
    return previous;
}

}  // namespace rpgui
