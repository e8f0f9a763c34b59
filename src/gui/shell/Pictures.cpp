/*
 * Keeps a table from picture names to functions that draw them, and serves it in two ways:
 * DrawnIcon wraps the function in an icon, PaintPicture runs it at once on the caller's painter.
 * Coordinates are on the 32 x 32 grid with y growing downwards, so curves subtract their height
 * from a base line. Within a picture later calls paint over earlier ones, so the order of drawing
 * is part of the design. Pen and brush stay set from one step to the next until replaced.
 */
#include "gui/shell/Pictures.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "gui/shell/IconPainting.h"

namespace rpgui {

namespace {

using namespace iconpaint;

// Built on the first call and kept for the run. Both lookups below call this twice, for find() and
// for end(), and may compare the two iterators only because each call returns the same table.
const QHash<QString, TIconDrawer>& Drawers() {
    static const QHash<QString, TIconDrawer> d = {
        {QStringLiteral("ActionNew"),
         [](QPainter& p) {
             Page(p);
             p.setPen(Pen(kYellow.darker(120), 1.2));
             p.setBrush(kYellow);
             QPainterPath star;
             // Ten corners 36 degrees apart, alternately 7 and 3 from the centre (9, 9), make a
             // five-pointed star. The start at -90 degrees points up because y grows downwards: i
             // = 0 gives (9, 2), i = 1 about (10.8, 6.6).
             for (int i = 0; i < 10; ++i) {
                 const double a = -M_PI / 2 + i * M_PI / 5;
                 const double r = i % 2 ? 3.0 : 7.0;
                 const QPointF pt(9 + r * std::cos(a), 9 + r * std::sin(a));
                 if (i == 0)
                     star.moveTo(pt);
                 else
                     star.lineTo(pt);
             }
             star.closeSubpath();
             p.drawPath(star);
         }},
        {QStringLiteral("ActionOpen"),
         [](QPainter& p) {
             p.setPen(Pen(kYellow.darker(170), 1.3));
             // The darker back with its tab goes first; the lighter front then covers its lower
             // part. The front's top edge is shifted 5 to the right of its bottom edge, which
             // makes the folder look open.
             p.setBrush(kYellow.darker(115));
             QPainterPath back;
             back.moveTo(3, 8);
             back.lineTo(11, 8);
             back.lineTo(13, 11);
             back.lineTo(25, 11);
             back.lineTo(25, 27);
             back.lineTo(3, 27);
             back.closeSubpath();
             p.drawPath(back);
             p.setBrush(kYellow);
             QPainterPath front;
             front.moveTo(3, 27);
             front.lineTo(8, 15);
             front.lineTo(30, 15);
             front.lineTo(25, 27);
             front.closeSubpath();
             p.drawPath(front);
         }},
        {QStringLiteral("ActionSave"), [](QPainter& p) { Floppy(p); }},
        {QStringLiteral("ActionSaveAs"),
         [](QPainter& p) {
             Floppy(p);
             p.setPen(Pen(kInk, 1.2));
             p.setBrush(kYellow);
             // The pencil lies over the diskette, with its tip at (15, 29) and its blunt end
             // between (28, 12) and (30, 14).
             QPainterPath pencil;
             pencil.moveTo(30, 14);
             pencil.lineTo(18, 26);
             pencil.lineTo(15, 29);
             pencil.lineTo(16, 25);
             pencil.lineTo(28, 12);
             pencil.closeSubpath();
             p.drawPath(pencil);
         }},
        {QStringLiteral("ActionClose"),
         [](QPainter& p) { Window(p, QRectF(3, 4, 26, 24), true, true); }},
        {QStringLiteral("ActionArrange"),
         [](QPainter& p) {
             // Left edges at 2, 12 and 22 with a width of 8.5 leave gaps of 1.5; the last window
             // ends at 30.5, still inside the grid.
             for (int i = 0; i < 3; ++i) Window(p, QRectF(2 + i * 10, 21, 8.5, 7), false);
         }},
        {QStringLiteral("ActionCascade"),
         [](QPainter& p) {
             // Drawn from back to front, each window 5 right and 6 down from the last, so the
             // active one ends up uncovered on top.
             Window(p, QRectF(2, 2, 18, 14), false);
             Window(p, QRectF(7, 8, 18, 14), false);
             Window(p, QRectF(12, 14, 18, 14), true);
         }},
        {QStringLiteral("ActionTileHorizontal"),
         [](QPainter& p) {
             Window(p, QRectF(3, 3, 26, 12), false);
             Window(p, QRectF(3, 17, 26, 12), true);
         }},
        {QStringLiteral("ActionTileVertical"),
         [](QPainter& p) {
             Window(p, QRectF(3, 3, 12, 26), false);
             Window(p, QRectF(17, 3, 12, 26), true);
         }},
        {QStringLiteral("ActionMinimizeAll"),
         [](QPainter& p) {
             Window(p, QRectF(4, 3, 24, 16), false);
             // The thick bar stands for the minimized window; the arrow drawn next starts inside
             // the open window and points down at it.
             p.setPen(Pen(kBlue, 3));
             p.drawLine(QPointF(10, 26), QPointF(22, 26));
             p.setPen(Pen(kInk, 1.8));
             p.drawLine(QPointF(16, 9), QPointF(16, 20));
             p.drawLine(QPointF(12, 16), QPointF(16, 20));
             p.drawLine(QPointF(20, 16), QPointF(16, 20));
         }},
        {QStringLiteral("AWord"),
         [](QPainter& p) { Badge(p, QColor(0x2b, 0x57, 0x9a), QStringLiteral("W")); }},
        {QStringLiteral("AExcel"),
         [](QPainter& p) { Badge(p, QColor(0x21, 0x73, 0x46), QStringLiteral("X")); }},
        {QStringLiteral("ATxt"),
         [](QPainter& p) {
             Page(p);
             // Three lines at y = 19, 22.5 and 26, all below the lettering, whose box ends at 16.
             Lines(p, 9, 23, 19, 3, 3.5);
             Letter(p, QRectF(6, 6, 17, 10), QStringLiteral("TXT"), kInk, 8.5);
         }},
        {QStringLiteral("ASaveMaxData"),
         [](QPainter& p) {
             Floppy(p);
             p.setPen(Pen(kRed, 1.6));
             // drawPath also fills an open curve, closing it with a straight line; without NoBrush
             // a brush left from the diskette could fill the area under the peak. The peak's top
             // is at 26 - 8 = 18.
             p.setBrush(Qt::NoBrush);
             p.drawPath(Peak(9, 23, 16, 2.2, 26, 8));
         }},
        {QStringLiteral("AImport"),
         [](QPainter& p) {
             // The sheet is narrower than the default and moved right, which leaves the left side
             // free for the arrow. The arrow is symmetrical about y = 16 and its tip at x = 19
             // lies on the sheet.
             Page(p, QRectF(10, 3, 19, 26));
             Lines(p, 17, 25, 13, 4);
             p.setPen(Pen(kGreen.darker(120), 1.2));
             p.setBrush(kGreen);
             QPainterPath arrow;
             arrow.moveTo(2, 13);
             arrow.lineTo(11, 13);
             arrow.lineTo(11, 8.5);
             arrow.lineTo(19, 16);
             arrow.lineTo(11, 23.5);
             arrow.lineTo(11, 19);
             arrow.lineTo(2, 19);
             arrow.closeSubpath();
             p.drawPath(arrow);
         }},
        {QStringLiteral("AExit"),
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.3));
             p.setBrush(QColor(0xb0, 0x7a, 0x48));
             p.drawRect(QRectF(5, 3, 15, 26));
             p.setBrush(kInk);
             p.drawEllipse(QPointF(16.5, 16), 1.2, 1.2);
             p.setPen(Pen(kRed, 2.6));
             // The arrow starts beside the door knob and leaves the door at x = 20; its two head
             // strokes meet the shaft at (29, 16).
             p.drawLine(QPointF(17, 16), QPointF(29, 16));
             p.drawLine(QPointF(24, 11), QPointF(29, 16));
             p.drawLine(QPointF(24, 21), QPointF(29, 16));
         }},
        {QStringLiteral("ACalcStnd"),
         [](QPainter& p) {
             Axes(p);
             p.setPen(Pen(QColor(0x99, 0x99, 0xa6), 1.1));
             // The grey line is the blue peak drawn below plus a ripple of at most 1.8 up or down.
             // Both use centre 17, width 3.5, base 24 and height 14, so a change to one must be
             // made to the other or the smooth line no longer runs through the rough one.
             p.drawPath(Curve(5, 29, [](double x) {
                 return 24 - 14 / (1 + std::pow((x - 17) / 3.5, 2)) + 1.8 * std::sin(x * 3.1);
             }));
             p.setPen(Pen(kBlue, 2.2));
             p.drawPath(Peak(5, 29, 17, 3.5, 24, 14));
         }},
        {QStringLiteral("ACalcMaxOne"),
         [](QPainter& p) {
             Axes(p);
             p.setPen(Pen(kBlue, 2.2));
             p.drawPath(Peak(5, 29, 17, 3, 27, 21));
             QPen dash = Pen(kRed, 1.3);
             // The dash pattern counts in pen widths, not grid units: 2 at a width of 1.3 is 2.6.
             dash.setDashPattern({2, 2});
             p.setPen(dash);
             p.drawLine(QPointF(17, 5), QPointF(17, 27));
             p.setPen(Pen(kRed, 1.5));
             // Marks the width at half height and follows from the peak's numbers: 27 - 21 / 2 =
             // 16.5, reached at 17 - 3 = 14 and 17 + 3 = 20. Move it together with the peak.
             p.drawLine(QPointF(14, 16.5), QPointF(20, 16.5));
         }},
        {QStringLiteral("ADiv"),
         [](QPainter& p) {
             Axes(p);
             p.setPen(Pen(kRed, 1.5));
             p.drawPath(Peak(5, 29, 13, 3, 27, 15));
             p.setPen(Pen(kGreen, 1.5));
             p.drawPath(Peak(5, 29, 20, 3, 27, 11));
             p.setPen(Pen(kBlue, 2.1));
             // The sum of the red and green peaks, with their numbers repeated. At x = 13 it
             // reaches 27 - 15 - 1.7 = 10.3, a little above the red peak's own top at 12, because
             // the green one still adds there.
             p.drawPath(Curve(5, 29, [](double x) {
                 return 27 - 15 / (1 + std::pow((x - 13) / 3, 2)) -
                        11 / (1 + std::pow((x - 20) / 3, 2));
             }));
         }},
        {QStringLiteral("ADivKvorn"),
         [](QPainter& p) {
             Axes(p);
             const double c[3] = {10, 17, 23};
             const double h[3] = {9, 14, 7};
             const QColor col[3] = {kRed, kGreen, QColor(0xc0, 0x60, 0xc0)};
             for (int i = 0; i < 3; ++i) {
                 p.setPen(Pen(col[i], 1.3));
                 p.drawPath(Peak(5, 29, c[i], 2.2, 27, h[i]));
             }
             p.setPen(Pen(kBlue, 2));
             // Adds up the same three peaks from c and h, so the total follows a change in either
             // array; the width 2.2 is written in both places and has to be kept equal. At x = 17
             // the result is about 11.4, where the middle peak alone gives 13.
             p.drawPath(Curve(5, 29, [&](double x) {
                 double y = 27;
                 for (int i = 0; i < 3; ++i) y -= h[i] / (1 + std::pow((x - c[i]) / 2.2, 2));
                 return y;
             }));
         }},
        {QStringLiteral("ARadialRasp"),
         [](QPainter& p) {
             Axes(p);
             p.setPen(Pen(kBlue, 2));
             p.drawPath(Curve(5, 29, [](double x) {
                 // A sine wave that dies away around the zero line y = 18. The last factor rises
                 // from 0 to 1 over the first 1.5 units and softens the start; both branches give
                 // 1 at r = 1.5, so the curve has no step there.
                 const double r = x - 5;
                 return 18 - 11 * std::exp(-r / 9) * std::sin(r * 0.9) * (r > 1.5 ? 1 : r / 1.5);
             }));
             p.setPen(Pen(QColor(0x88, 0x88, 0x90), 1));
             p.drawLine(QPointF(5, 18), QPointF(29, 18));
         }},
        {QStringLiteral("AMif22"),
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.3));
             p.setBrush(QColor(0xfb, 0xef, 0xd0));
             p.drawRoundedRect(QRectF(2, 6, 28, 20), 3, 3);
             Letter(p, QRectF(2, 6, 28, 20), QStringLiteral("M22"), QColor(0x8a, 0x40, 0x10), 11.5);
         }},
        {QStringLiteral("AFur"),
         [](QPainter& p) {
             Axes(p);
             p.setPen(Pen(kRed, 1.4));
             // Across the 24 units, 0.26 gives 24 * 0.26 = 6.24, nearly one full period of 2 pi;
             // the blue wave's 0.78 is three times that and gives three periods.
             p.drawPath(Curve(5, 29, [](double x) { return 16 - 8 * std::sin((x - 5) * 0.26); }));
             p.setPen(Pen(kBlue, 1.4));
             p.drawPath(Curve(5, 29, [](double x) { return 16 - 5 * std::sin((x - 5) * 0.78); }));
         }},
        {QStringLiteral("AScanFoto"),
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.2));
             p.setBrush(QColor(0x2a, 0x2a, 0x34));
             p.drawRect(QRectF(2, 7, 28, 18));
             p.setPen(Pen(QColor(0xe8, 0xe8, 0xe0), 1.3));
             // Uneven spacing, so that the light strokes look like recorded lines and not like a
             // regular grid.
             const double xs[] = {7, 11, 14, 19, 22, 26};
             for (double x : xs) p.drawLine(QPointF(x, 10), QPointF(x, 22));
             p.setPen(Pen(kRed, 1.3));
             p.drawLine(QPointF(2, 16), QPointF(30, 16));
         }},
        {QStringLiteral("AScanLenta"),
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.2));
             p.setBrush(QColor(0xfa, 0xf4, 0xe4));
             p.drawRect(QRectF(2, 5, 28, 22));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0x90, 0x90, 0x98));
             // Six holes along each edge, from x = 5 to 5 + 5 * 4.6 = 28, the two rows equally far
             // from the middle y = 16.
             for (int i = 0; i < 6; ++i) {
                 p.drawEllipse(QPointF(5 + i * 4.6, 7.5), 0.9, 0.9);
                 p.drawEllipse(QPointF(5 + i * 4.6, 24.5), 0.9, 0.9);
             }
             p.setPen(Pen(kRed, 1.6));
             p.drawPath(Curve(3, 29, [](double x) {
                 return 21 - 9 / (1 + std::pow((x - 11) / 1.8, 2)) -
                        5 / (1 + std::pow((x - 21) / 2, 2));
             }));
         }},
        {QStringLiteral("AScanPicture"),
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.3));
             p.setBrush(QColor(0xcf, 0xe6, 0xfa));
             p.drawRect(QRectF(3, 5, 26, 22));
             // Hill and sun are filled shapes without an outline; the red line after them needs
             // its own pen again, or it would not appear. It runs 2 units past the frame on both
             // sides.
             p.setPen(Qt::NoPen);
             p.setBrush(kGreen);
             QPainterPath hill;
             hill.moveTo(4, 26);
             hill.lineTo(12, 14);
             hill.lineTo(18, 21);
             hill.lineTo(22, 17);
             hill.lineTo(28, 26);
             hill.closeSubpath();
             p.drawPath(hill);
             p.setBrush(kYellow);
             p.drawEllipse(QPointF(23, 10), 2.5, 2.5);
             p.setPen(Pen(kRed, 1.4));
             p.drawLine(QPointF(1, 19), QPointF(31, 19));
         }},
        {QStringLiteral("AModelProfile"),
         [](QPainter& p) {
             Axes(p);
             p.setPen(Pen(kBlue, 2));
             // Both peaks sit to the right, so the curve stays low under the letter: at x = 16,
             // the right edge of the letter's box, it is at about y = 22, while the box ends at
             // 17.
             p.drawPath(Curve(5, 29, [](double x) {
                 return 27 - 12 / (1 + std::pow((x - 19) / 2.5, 2)) -
                        6 / (1 + std::pow((x - 25) / 1.5, 2));
             }));
             Letter(p, QRectF(4, 3, 12, 14), QStringLiteral("Σ"), kRed, 13);
         }},
        {QStringLiteral("ACalc_DTeta"),
         [](QPainter& p) {
             p.setPen(Pen(kBlue.darker(120), 1.5));
             p.setBrush(QColor(0xdc, 0xe8, 0xfa));
             QPolygonF hex;
             // Starting at 30 degrees stands the hexagon on a corner: i = 1 gives (16, 29) and i =
             // 4 gives (16, 3). drawPolygon joins the last corner to the first.
             for (int i = 0; i < 6; ++i) {
                 const double a = M_PI / 6 + i * M_PI / 3;
                 hex << QPointF(16 + 13 * std::cos(a), 16 + 13 * std::sin(a));
             }
             p.drawPolygon(hex);
             Letter(p, QRectF(3, 3, 26, 26), QStringLiteral("dθ"), kInk, 11.5);
         }},
        {QStringLiteral("AEDParam"),
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.2));
             p.setBrush(QColor(0x8a, 0x94, 0xa4));
             QPainterPath gear;
             const int teeth = 8;
             // Sixteen steps of 22.5 degrees, even ones at radius 13 (tooth), odd ones at 10
             // (gap). Each step adds both its ends, so the line to the next step changes radius at
             // the same angle and forms a tooth's side: near 22.5 degrees it goes from (28.0,
             // 21.0) to (25.2, 19.8).
             for (int i = 0; i < teeth * 2; ++i) {
                 const double a0 = i * M_PI / teeth;
                 const double a1 = (i + 1) * M_PI / teeth;
                 const double r = i % 2 ? 10 : 13;
                 const QPointF p0(16 + r * std::cos(a0), 16 + r * std::sin(a0));
                 const QPointF p1(16 + r * std::cos(a1), 16 + r * std::sin(a1));
                 if (i == 0)
                     gear.moveTo(p0);
                 else
                     gear.lineTo(p0);
                 gear.lineTo(p1);
             }
             gear.closeSubpath();
             gear.addEllipse(QPointF(16, 16), 4, 4);
             // The middle lies inside both the gear's outline and the circle, an even count, so
             // this rule leaves it unfilled as the hole for the axle.
             gear.setFillRule(Qt::OddEvenFill);
             p.drawPath(gear);
         }},
        {QStringLiteral("AAbout"),
         [](QPainter& p) {
             p.setPen(Pen(kBlue.darker(140), 1.2));
             p.setBrush(kBlue);
             p.drawEllipse(QRectF(3, 3, 26, 26));
             Letter(p, QRectF(3, 4, 26, 26), QStringLiteral("i"), kPaper, 19);
         }},
        {QStringLiteral("AHelp1"),
         [](QPainter& p) {
             p.setPen(Pen(kGreen.darker(150), 1.2));
             p.setBrush(QColor(0x25, 0x8a, 0x6e));
             p.drawEllipse(QRectF(3, 3, 26, 26));
             Letter(p, QRectF(3, 3, 26, 26), QStringLiteral("?"), kPaper, 19);
         }},
        {QStringLiteral("Abd1"),
         [](QPainter& p) {
             p.setPen(Pen(QColor(0x7a, 0x4a, 0x10), 1.3));
             p.setBrush(QColor(0xe8, 0xa8, 0x48));
             // From the bottom disk (y = 22) up to the top one (y = 8), so that each rounded lower
             // edge covers the top of the disk beneath it. The paler ellipse drawn last is the
             // lid, centred on y = 8.
             for (int i = 2; i >= 0; --i) {
                 const double y = 8 + i * 7;
                 QPainterPath disk;
                 disk.addRect(QRectF(5, y, 22, 7));
                 p.drawRect(QRectF(5, y, 22, 7));
                 p.drawEllipse(QRectF(5, y + 4, 22, 6));
             }
             p.setBrush(QColor(0xf6, 0xd0, 0x90));
             p.drawEllipse(QRectF(5, 5, 22, 6));
         }},
        {QStringLiteral("AModel1"),
         [](QPainter& p) {
             p.setBrush(Qt::NoBrush);
             const QColor c[3] = {QColor(0xa0, 0xc4, 0xf0), QColor(0x60, 0x98, 0xe0), kBlue};
             // Outlines round the common centre (17, 17), from 13 x 9 down to 5 x 3.4 and darker
             // towards the middle. The red path ends at that centre, and the dot drawn last covers
             // its end.
             for (int i = 0; i < 3; ++i) {
                 p.setPen(Pen(c[i], 1.4));
                 const double rx = 13 - i * 4, ry = 9 - i * 2.8;
                 p.drawEllipse(QPointF(17, 17), rx, ry);
             }
             p.setPen(Pen(kRed, 1.6));
             p.drawPolyline(
                 QPolygonF({QPointF(3, 4), QPointF(9, 9), QPointF(12, 15), QPointF(17, 17)}));
             p.setBrush(kRed);
             p.drawEllipse(QPointF(17, 17), 1.6, 1.6);
         }},
        {QStringLiteral("Program"),
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0x1d, 0x3f, 0x7a));
             p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
             p.setPen(Pen(QColor(0xff, 0xd8, 0x50), 2));
             // The brush still holds the badge's colour, so the area drawPath fills under the
             // curve does not show; another brush set before this would. The tallest peak reaches
             // about y = 8.7 at x = 11.
             p.drawPath(Curve(3, 29, [](double x) {
                 return 26 - 17 / (1 + std::pow((x - 11) / 1.3, 2)) -
                        9 / (1 + std::pow((x - 19) / 1.5, 2)) -
                        5 / (1 + std::pow((x - 25) / 1.2, 2));
             }));
         }},
        {QStringLiteral("TreeArray"),
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.2));
             p.setBrush(kPaper);
             p.drawRect(QRectF(3, 4, 26, 24));
             p.setPen(Pen(kRed, 2));
             // The fill under the peak is the white of the sheet and therefore invisible, as the
             // brush has not changed since the rectangle.
             p.drawPath(Peak(5, 27, 16, 2.5, 25, 16));
         }},
        {QStringLiteral("TreeWindow"), [](QPainter& p) { Window(p, QRectF(3, 4, 26, 24), false); }},
        {QStringLiteral("TreeActiveWindow"),
         [](QPainter& p) { Window(p, QRectF(3, 4, 26, 24), true); }},
    };
    return d;
}

}  // namespace

QIcon DrawnIcon(const QString& name) {
    auto it = Drawers().find(name);
    // An unknown name gives a null icon, which a caller can tell by isNull(). For a known one
    // IconOf takes its own copy of the drawer, so the icon does not depend on the table.
    if (it == Drawers().end()) return QIcon();
    return IconOf(it.value());
}

// Draws in grid units straight onto `painter`: scaling to the wanted size is up to the caller, and
// so is saving its state, since pen and brush are not put back here. False means the name is
// unknown and nothing was painted.
bool PaintPicture(const QString& name, QPainter& painter) {
    auto it = Drawers().find(name);
    if (it == Drawers().end()) return false;
    it.value()(painter);
    return true;
}

}  // namespace rpgui
