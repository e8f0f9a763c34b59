#pragma once
// Painting of the drawn pictures (gui/shell/Pictures.h): every picture is drawn in code on a
// 32 x 32 grid and scaled to the size asked for, so it stays sharp at every size. IconOf makes
// an icon of a drawer; the primitives below are the parts the pictures share.
#include <QColor>
#include <QIcon>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;

namespace rpgui {

using TIconDrawer = std::function<void(QPainter&)>;

// An icon painted by `draw` at every size and mode asked for (the disabled one greyed by the
// style).
QIcon IconOf(TIconDrawer draw);

namespace iconpaint {

inline const QColor kInk(0x30, 0x30, 0x38);
inline const QColor kBlue(0x1f, 0x5f, 0xbf);
inline const QColor kRed(0xd0, 0x30, 0x28);
inline const QColor kGreen(0x2a, 0x9a, 0x3a);
inline const QColor kYellow(0xf2, 0xc0, 0x3c);
inline const QColor kPaper(0xff, 0xff, 0xff);

// A pen with round joins and caps.
QPen Pen(const QColor& c, double w = 1.6);
// A sheet of paper with a folded corner.
void Page(QPainter& p, const QRectF& r = QRectF(6, 3, 20, 26));
// n grey text lines from x0 to x1, the first at y0.
void Lines(QPainter& p, double x0, double x1, double y0, int n, double dy = 4);
// A peak-shaped curve y = base - h / (1 + ((x - c) / w)^2) over [x0, x1].
QPainterPath Peak(double x0, double x1, double c, double w, double base, double h);
// The curve y = f(x) over [x0, x1].
QPainterPath Curve(double x0, double x1, const std::function<double(double)>& f);
// A diskette (the save commands).
void Floppy(QPainter& p, const QColor& body = kBlue);
// A window with its title bar, blue when active, crossed out on request.
void Window(QPainter& p, const QRectF& r, bool active, bool withCross = false);
// `text` centred in r.
void Letter(QPainter& p, const QRectF& r, const QString& text, const QColor& c, double px,
            bool bold = true);
// A rounded square of colour c with a letter on it.
void Badge(QPainter& p, const QColor& c, const QString& text);
// The two axes of a chart.
void Axes(QPainter& p);

}  // namespace iconpaint
}  // namespace rpgui
