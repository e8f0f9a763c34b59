#pragma once
// The texts a user sees on a window, as one list, for a window test to compare with one table
// instead of restating the constructor control by control:
//
//     QCOMPARE(UserTexts(w), (QStringList{
//                  "window: Расчет d и teta",
//                  "tab: График", "tab: Опции", "tab: Результаты",
//                  "check: В пределах графика",
//                  "tool: Обновить — Обновить табличку",   // a command: caption — status hint
//                  ...}));
//
// The widgets are visited depth first in child order (the order they were made); hidden
// widgets are left out when `visibleOnly` is set. A part of a window (a page, a panel) gives
// its own texts the same way. Each entry is "kind: text":
//   window   the window title (when set) label   a label's text (empty labels left out)
//   button   a push or tool button's text (without a command of its own)
//   check, radio                         a check box's or radio button's text
//   group    a group box's title         tab     the tab texts of a tab widget
//   item     the items of a combo box    edit    a line edit's text
//   spin     a spin box's value with its prefix and suffix
//   tool     the commands of a tool bar, "caption — status hint" (the hint left out when it is
//            empty or the caption again); the controls placed on a tool bar are listed as such
//   menu     a menu's title, then "  " + each command's caption (separators left out)
#include <QList>
#include <QStringList>

class QMenu;
class QWidget;

QStringList UserTexts(const QWidget* window, bool visibleOnly = false);
// The entries of menus (as the window merges them into the main menu).
QStringList MenuTexts(const QList<QMenu*>& menus);
