// The data module's .tf4 result tables.
#include <QFile>

#include "core/files/FileDialogs.h"
#include "core/files/Tf4Table.h"
#include "gui/shell/NumberFormat.h"
#include "gui/shell/UDM.h"

namespace rpgui {

// The dialog's name goes to the writer in the platform's file-name encoding, while the title is
// passed as UTF-8. A cancelled dialog returns false before anything is written.
bool TDM::SaveTableFile(const rp::TStringGrid& grid, const QString& title, int options) {
    const QString name = ExecuteFileDialog(rp::SaveTable());
    if (name.isEmpty()) return false;
    rp::SaveTableFile(grid, QFile::encodeName(name).toStdString(), title.toStdString(), options,
                      DecimalSeparator());
    return true;
}

// Returns false and leaves the grid untouched when the dialog is cancelled. The current decimal
// separator is handed to the reader just as SaveTableFile hands it to the writer.
bool TDM::LoadTableFile(rp::TStringGrid& grid, int options, int maxRow) {
    const QString name = ExecuteFileDialog(rp::OpenTable());
    if (name.isEmpty()) return false;
    rp::LoadTableFile(grid, QFile::encodeName(name).toStdString(), options, maxRow,
                      DecimalSeparator());
    return true;
}

}  // namespace rpgui
