#pragma once
// Where windows open: a new child window in the MDI area, the windows after Cascade, and a
// modal dialog over the window that runs it. Rectangles in, rectangles out, so the rules are
// tested without windows.
//
//     sub->setGeometry(rpgui::NewChildGeometry(area, form->sizeHint(), childCount));
//     dialog->setGeometry(rpgui::DialogGeometry(mdiAreaOnScreen, ownerOnScreen, wanted));
//     dialog->setGeometry(rpgui::DialogClearOf(mdiAreaOnScreen, chartOnScreen, wanted));
#include <QList>
#include <QRect>
#include <QSize>

namespace rpgui {

// The smallest size at which a window's controls and chart stay readable (or the whole area
// when that is smaller).
QSize ReadableSize(const QRect& area);

// The `index`-th new child window (0 for the first): its wanted size, no smaller than readable
// and no larger than the area, at the next cascade step, moved back so that it lies inside.
QRect NewChildGeometry(const QRect& area, QSize wanted, int index);

// Cascade: each window at its own step from the top-left corner, at least readable, never
// beyond the area (the steps start again from the corner when the next would leave it).
QList<QRect> CascadeGeometry(const QRect& area, const QList<QSize>& wanted);

// A dialog of the wanted size centred on its owner, made smaller to fit `allowed` (the work
// area below the main menu and tool bar) and moved inside it. `titleBar` is the height of the
// window frame above the client area, kept inside `allowed` too.
QRect DialogGeometry(const QRect& allowed, const QRect& owner, QSize wanted, int titleBar = 0);

// A dialog of the wanted size, made smaller to fit `allowed` as DialogGeometry does, placed
// where its frame covers least of `avoid` (what the user watches while the dialog is open):
// beside it, to the right, left, below or above, the first of them that hides the least,
// centred on it along the other side. An invalid `avoid`: centred in `allowed`.
QRect DialogClearOf(const QRect& allowed, const QRect& avoid, QSize wanted, int titleBar = 0);

}  // namespace rpgui
