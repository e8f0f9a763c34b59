#include "gui/crystallography/Udbf_edit.h"

#include <QFile>
#include <QStyle>
#include <algorithm>

#include "core/common/Error.h"
#include "core/common/ShippedFiles.h"
#include "core/crystallography/LineTable.h"
#include "gui/crystallography/DbfGrid.h"
#include "gui/shell/AppHint.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"

namespace rpgui {

Tfdbf_edit::Tfdbf_edit(QWidget* parent) : Tfbase_edit(parent) {
    setObjectName(QStringLiteral("fdbf_edit"));
    VKDBF.ReadWrite = true;
    VKDBF.Exclusive = true;
    VKDBF.WaitBusy = 3000;
    rp::ShowLineNotes(Table);
}

Tfdbf_edit::~Tfdbf_edit() {
    // The cursor must let go of the store before the file is closed, and VKDBF is destroyed before
    // the inherited Table.
    Table.SetStore(nullptr);
    VKDBF.Close();
}

bool Tfdbf_edit::Open(const QString& fileName) {
    FLastError.clear();
    Table.SetStore(nullptr);
    try {
        VKDBF.FileName = QFile::encodeName(fileName).toStdString();
        VKDBF.Open();
        Table.SetStore(&VKDBF);
        setWindowTitle(fileName);
        // Wide enough for every column (the notes are the last), with the borders of the
        // window's frame, which come out of the size it asks for; the main window keeps a new
        // window inside its work area.
        ensurePolished();  // the style's frames and fonts, as the window will show them
        DBGrid1->FitColumns();
        const int frame = 2 * style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
        resize(std::max(width(), DBGrid1->ContentWidth() + frame), height());
        return true;
    } catch (const std::exception& e) {
        FLastError = QString::fromStdString(e.what());
    } catch (...) {
        FLastError = tr("Таблица не открыта");
    }
    VKDBF.Close();
    return false;
}

QString LineTableFileName() {
    // The window opens the table of the current folder first (the workbench starts in its data
    // folder), then the shipped one.
    std::vector<std::string> folders = rp::ShippedFolders("data");
    folders.insert(folders.begin(), ".");
    const std::string found = rp::FindSystemFile(rp::kLineTableFile, folders);
    return QFile::decodeName(QByteArray::fromStdString(found.empty() ? rp::kLineTableFile : found));
}

Tfdbf_edit* Abd1Execute(TMainForm& mainForm) {
    auto* w = new Tfdbf_edit;
    if (!w->Open(LineTableFileName())) {
        // No message box: the window is not shown, and the status bar tells why.
        SetApplicationHint(w->LastError());
        delete w;
        return nullptr;
    }
    mainForm.AddChild(w);
    return w;
}

}  // namespace rpgui
