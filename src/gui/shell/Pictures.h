#pragma once
// The pictures of the commands and of the shell's dialogs, drawn in code so they stay sharp
// at every size. Names are those of the main window's actions ("ActionOpen", "ACalcStnd",
// ...) plus "TreeArray", "TreeWindow", "TreeActiveWindow" and "Program". This file is the
// table of the pictures by name; how they are painted is in gui/shell/IconPainting.h.
#include <QIcon>
#include <QString>

class QPainter;

namespace rpgui {

// The picture of `name`; an empty icon for an unknown name.
QIcon DrawnIcon(const QString& name);
// Paints the picture of `name` on the 32 x 32 grid of `painter` (scaled by the caller: the
// package's icon files, packaging/make_icons); false for an unknown name.
bool PaintPicture(const QString& name, QPainter& painter);

}  // namespace rpgui
