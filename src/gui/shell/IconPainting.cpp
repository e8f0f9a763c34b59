/*
 * Wraps a drawing function in an icon engine that runs it anew for each pixmap requested, and
 * supplies shapes for such functions to combine. The engine maps a 32-unit square onto the pixmap,
 * so drawers work in grid units with y growing downwards. Peak and Curve only build paths for the
 * caller to paint. The shapes that paint leave their pen, brush or font set on the painter, so a
 * drawer must set its own before painting anything else.
 */
#include "gui/shell/IconPainting.h"

#include <QApplication>
#include <QFont>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <utility>

namespace rpgui {

namespace {

class DrawnEngine : public QIconEngine {
  public:
    explicit DrawnEngine(TIconDrawer d) : FDraw(std::move(d)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // The pixmap is made in device pixels and then marked with the ratio, which keeps it sharp
        // on dense screens: a 16 x 16 rectangle at ratio 2 gets a 32 x 32 pixmap, still drawn 16
        // units wide.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = pixmap(rect.size() * dpr, mode, state);
        pm.setDevicePixelRatio(dpr);
        painter->drawPixmap(rect, pm);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State /*state*/) override {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is handed to the style or
            // returned.
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            // The shorter side sets the scale and the grid is centred along the longer one. For 48
            // x 32 pixels, s is 1 and the drawing moves right by 8.
            const qreal s = std::min(size.width(), size.height()) / 32.0;
            p.translate((size.width() - 32 * s) / 2, (size.height() - 32 * s) / 2);
            p.scale(s, s);
            FDraw(p);
        }
        // The greyed version comes from the application's style and palette, so it needs a running
        // application; the other modes return the drawing unchanged.
        if (mode == QIcon::Disabled && qApp) {
            QStyleOption opt;
            opt.palette = QApplication::palette();
            return QApplication::style()->generatedIconPixmap(QIcon::Disabled, pm, &opt);
        }
        return pm;
    }
    // The copy carries its own drawer, so it does not depend on the lifetime of this engine.
    QIconEngine* clone() const override { return new DrawnEngine(FDraw); }
    QString key() const override { return QStringLiteral("rprofile-drawn"); }

  private:
    TIconDrawer FDraw;
};

}  // namespace

QIcon IconOf(TIconDrawer draw) {
    return QIcon(new DrawnEngine(std::move(draw)));
}

namespace iconpaint {

QPen Pen(const QColor& c, double w) {
    QPen p(c, w);
    p.setJoinStyle(Qt::RoundJoin);
    p.setCapStyle(Qt::RoundCap);
    return p;
}

void Page(QPainter& p, const QRectF& r) {
    // Size of the cut corner. With the default rectangle the cut runs from (20, 3) to (26, 9).
    const double f = 6;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - f, r.top());
    path.lineTo(r.right(), r.top() + f);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(Pen(kInk, 1.4));
    p.setBrush(kPaper);
    p.drawPath(path);
    // Left open on purpose: filling closes the triangle, while the slanted edge has already been
    // stroked as part of the sheet.
    QPainterPath fold;
    fold.moveTo(r.right() - f, r.top());
    fold.lineTo(r.right() - f, r.top() + f);
    fold.lineTo(r.right(), r.top() + f);
    p.setBrush(QColor(0xdd, 0xdd, 0xe4));
    p.drawPath(fold);
}

void Lines(QPainter& p, double x0, double x1, double y0, int n, double dy) {
    p.setPen(Pen(QColor(0x90, 0x90, 0xa0), 1.4));
    for (int i = 0; i < n; ++i) p.drawLine(QPointF(x0, y0 + i * dy), QPointF(x1, y0 + i * dy));
}

// Samples 61 points, both ends included. The height is subtracted because y grows downwards: with
// c = 16, w = 4, base = 28 and h = 20, the top is y = 8 at x = 16, and half height is y = 18 at x
// = 12 and 20. w must not be zero.
QPainterPath Peak(double x0, double x1, double c, double w, double base, double h) {
    QPainterPath path;
    for (int i = 0; i <= 60; ++i) {
        const double x = x0 + (x1 - x0) * i / 60.0;
        const double t = (x - c) / w;
        const double y = base - h / (1 + t * t);
        if (i == 0)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    return path;
}

// Joins 81 samples with straight segments. f returns painter coordinates, so a smaller value lies
// higher.
QPainterPath Curve(double x0, double x1, const std::function<double(double)>& f) {
    QPainterPath path;
    for (int i = 0; i <= 80; ++i) {
        const double x = x0 + (x1 - x0) * i / 80.0;
        if (i == 0)
            path.moveTo(x, f(x));
        else
            path.lineTo(x, f(x));
    }
    return path;
}

void Floppy(QPainter& p, const QColor& body) {
    QPainterPath path;
    path.moveTo(4, 4);
    path.lineTo(24, 4);
    path.lineTo(28, 8);
    path.lineTo(28, 28);
    path.lineTo(4, 28);
    path.closeSubpath();
    p.setPen(Pen(body.darker(150), 1.4));
    p.setBrush(body);
    p.drawPath(path);
    p.setBrush(QColor(0xe8, 0xec, 0xf4));
    // The parts inside the body have no outline; each is painted over what came before, so the
    // order matters.
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(9, 4.8, 13, 8));
    p.setBrush(body.darker(130));
    p.drawRect(QRectF(17, 6, 3, 5.5));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(8, 17, 16, 10), 1, 1);
}

void Window(QPainter& p, const QRectF& r, bool active, bool withCross) {
    p.setPen(Pen(kInk, 1.3));
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(active ? kBlue : QColor(0x9a, 0xa0, 0xaa));
    // Inset by 0.7 to keep the frame visible. The bar is 5 units high but at most a third of the
    // window: a height of 9 gives 3.
    p.drawRect(
        QRectF(r.left() + 0.7, r.top() + 0.7, r.width() - 1.4, std::min(5.0, r.height() / 3)));
    if (withCross) {
        p.setPen(Pen(kRed, 3));
        // The cross is centred 3 units below the middle, away from the title bar.
        p.drawLine(QPointF(r.center().x() - 5, r.center().y() - 2),
                   QPointF(r.center().x() + 5, r.center().y() + 8));
        p.drawLine(QPointF(r.center().x() + 5, r.center().y() - 2),
                   QPointF(r.center().x() - 5, r.center().y() + 8));
    }
}

void Letter(QPainter& p, const QRectF& r, const QString& text, const QColor& c, double px,
            bool bold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    // The size is cut to whole grid units, and the painter's scaling then enlarges the text with
    // the picture.
    f.setPixelSize(int(px));
    f.setBold(bold);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, text);
}

void Badge(QPainter& p, const QColor& c, const QString& text) {
    p.setPen(Pen(c.darker(140), 1.2));
    p.setBrush(c);
    p.drawRoundedRect(QRectF(3, 3, 26, 26), 4, 4);
    Letter(p, QRectF(3, 3, 26, 26), text, kPaper, 20);
}

void Axes(QPainter& p) {
    p.setPen(Pen(QColor(0x60, 0x60, 0x68), 1.3));
    // The axes meet at (4, 28), the lower left, because y grows downwards.
    p.drawLine(QPointF(4, 28), QPointF(29, 28));
    p.drawLine(QPointF(4, 28), QPointF(4, 4));
}

}  // namespace iconpaint
}  // namespace rpgui
