/*
 * Keeps the full text apart from the shown one and shortens it again whenever the text or the
 * width changes.
 */
#include "gui/shell/ElidedLabel.h"

#include <QFontMetrics>
#include <algorithm>

namespace rpgui {

TElidedLabel::TElidedLabel(QWidget* parent) : QLabel(parent) {
    setWordWrap(false);
    // The Ignored policy keeps the text's length from driving the layout's width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void TElidedLabel::SetFullText(const QString& text) {
    FFull = text;
    setToolTip(text);
    Elide();
}

QSize TElidedLabel::minimumSizeHint() const {
    // One line high, as narrow as the layout likes.
    return QSize(0, QLabel::minimumSizeHint().height());
}

QSize TElidedLabel::sizeHint() const {
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(FFull) + 2 * margin(), QLabel::sizeHint().height());
}

void TElidedLabel::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    Elide();
}

void TElidedLabel::Elide() {
    // A contents width of 100 with a margin of 4 leaves 92 pixels; a negative result becomes 0.
    const int room = contentsRect().width() - 2 * margin();
    setText(fontMetrics().elidedText(FFull, Qt::ElideMiddle, std::max(0, room)));
}

}  // namespace rpgui
