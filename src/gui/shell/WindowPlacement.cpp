#include "gui/shell/WindowPlacement.h"

#include <algorithm>

namespace rpgui {

namespace {

constexpr int kCascadeStep = 28;  // a title bar and a little more
const QSize kReadable(640, 420);

// `r` moved (not resized) so that it lies inside `area` where it fits.
QRect MoveInside(QRect r, const QRect& area) {
    if (r.right() > area.right()) r.moveRight(area.right());
    if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
    if (r.left() < area.left()) r.moveLeft(area.left());
    if (r.top() < area.top()) r.moveTop(area.top());
    return r;
}

QSize Bounded(QSize wanted, const QRect& area) {
    return wanted.expandedTo(ReadableSize(area)).boundedTo(area.size());
}

// The top-left corner of cascade step `index` for a window of `size`: the steps wrap around
// within the room the area leaves.
QPoint CascadeCorner(const QRect& area, QSize size, int index) {
    const int roomX = area.width() - size.width();
    const int roomY = area.height() - size.height();
    const int stepsX = std::max(1, roomX / kCascadeStep + 1);
    const int stepsY = std::max(1, roomY / kCascadeStep + 1);
    const int steps = std::max(1, std::min(stepsX, stepsY));
    const int k = index % steps;
    return area.topLeft() + QPoint(k * kCascadeStep, k * kCascadeStep);
}

}  // namespace

QSize ReadableSize(const QRect& area) {
    return kReadable.boundedTo(area.size());
}

QRect NewChildGeometry(const QRect& area, QSize wanted, int index) {
    const QSize size = Bounded(wanted, area);
    return MoveInside(QRect(CascadeCorner(area, size, std::max(0, index)), size), area);
}

QList<QRect> CascadeGeometry(const QRect& area, const QList<QSize>& wanted) {
    QList<QRect> out;
    // One size for all, so that every title bar shows: the largest wanted, as far as the
    // steps of all windows leave room.
    QSize size = ReadableSize(area);
    for (const QSize& w : wanted) size = size.expandedTo(w);
    const int n = int(wanted.size());
    const QSize room = area.size() - QSize((n - 1) * kCascadeStep, (n - 1) * kCascadeStep);
    size = size.boundedTo(room).expandedTo(ReadableSize(area)).boundedTo(area.size());
    for (int i = 0; i < n; ++i) out << MoveInside(QRect(CascadeCorner(area, size, i), size), area);
    return out;
}

QRect DialogGeometry(const QRect& allowed, const QRect& owner, QSize wanted, int titleBar) {
    const QRect inner = allowed.adjusted(0, std::max(0, titleBar), 0, 0);
    const QSize size = wanted.boundedTo(inner.size());
    QRect r(QPoint(0, 0), size);
    r.moveCenter(owner.isValid() ? owner.center() : inner.center());
    return MoveInside(r, inner);
}

QRect DialogClearOf(const QRect& allowed, const QRect& avoid, QSize wanted, int titleBar) {
    const int bar = std::max(0, titleBar);
    if (!avoid.isValid()) return DialogGeometry(allowed, QRect(), wanted, bar);
    const QRect inner = allowed.adjusted(0, bar, 0, 0);
    const QSize size = wanted.boundedTo(inner.size());
    QRect centred(QPoint(0, 0), size);
    centred.moveCenter(avoid.center());
    constexpr int kGap = 8;  // the frame's border and a little air
    const QPoint sides[] = {
        {avoid.right() + 1 + kGap, centred.top()},             // right
        {avoid.left() - kGap - size.width(), centred.top()},   // left
        {centred.left(), avoid.bottom() + 1 + kGap + bar},     // below, its title bar too
        {centred.left(), avoid.top() - kGap - size.height()},  // above
    };
    QRect best;
    qint64 hidden = -1;
    for (const QPoint& p : sides) {
        const QRect r = MoveInside(QRect(p, size), inner);
        const QRect covered = r.adjusted(0, -bar, 0, 0).intersected(avoid);
        const qint64 area = covered.isValid() ? qint64(covered.width()) * covered.height() : 0;
        if (hidden < 0 || area < hidden) {
            best = r;
            hidden = area;
        }
    }
    return best;
}

}  // namespace rpgui
