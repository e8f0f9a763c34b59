/*
 * Paints the owner's picture and hands mouse positions back to it, keeping no drawing state of its
 * own. A press reaches the window with its button and modifiers, moves follow even with no button
 * held, and each repaint reads the picture, origin and current point anew.
 */
#include "gui/digitizing/PictureView.h"

#include <QMouseEvent>
#include <QPainter>

#include "gui/digitizing/GraphWin.h"

namespace rpgui {

TPictureView::TPictureView(TFGraphWin* owner, QWidget* parent) : QWidget(parent), FOwner(owner) {
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::CrossCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize TPictureView::sizeHint() const {
    return FOwner->Picture().size();
}

void TPictureView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, FOwner->Picture());
    if (FOwner->Drawing()) {
        // Rubber band: the outline inverts what lies under it.
        QPen pen = FOwner->Pen();
        // Without a pen style the band would be invisible.
        if (pen.style() == Qt::NoPen) pen.setStyle(Qt::DotLine);
        pen.setColor(Qt::white);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Difference with white gives 255 minus the channel: 200 becomes 55.
        p.setCompositionMode(QPainter::CompositionMode_Difference);
        FOwner->DrawShape(p, FOwner->Origin(), FOwner->MovePt());
    }
}

void TPictureView::mousePressEvent(QMouseEvent* e) {
    FOwner->ImageMouseDown(e->position().toPoint(), e->button(), e->modifiers());
}

void TPictureView::mouseMoveEvent(QMouseEvent* e) {
    FOwner->ImageMouseMove(e->position().toPoint());
}

void TPictureView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) FOwner->ImageMouseUp(e->position().toPoint());
}

}  // namespace rpgui
