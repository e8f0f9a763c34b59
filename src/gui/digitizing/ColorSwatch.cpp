/*
 * Paints a fixed-size square, the current colour inside a frame of the palette's Mid colour, and
 * turns a press of the left button into the Clicked signal.
 */
#include "gui/digitizing/ColorSwatch.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/digitizing/ImageWindowRules.h"

namespace rpgui {

TColorSwatch::TColorSwatch(QWidget* parent) : QWidget(parent) {
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

QSize TColorSwatch::sizeHint() const {
    return QSize(rp::graphwin::kSwatchSize + 4, rp::graphwin::kSwatchSize + 4);
}

void TColorSwatch::SetColor(const QColor& c) {
    FColor = c;
    update();
}

void TColorSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Mid));
    // Two pixels stay free on each side, which leaves kSwatchSize pixels for the colour.
    p.fillRect(rect().adjusted(2, 2, -2, -2), FColor);
}

void TColorSwatch::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit Clicked();
}

}  // namespace rpgui
