// The data module's profile file dialogs and the save-by-extension dispatch.
#include <QFile>
#include <QFileInfo>

#include "core/common/Language.h"
#include "core/files/FileDialogs.h"
#include "core/formats/ProfileFormats.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/QtText.h"
#include "gui/shell/UDM.h"

namespace rpgui {

QString TDM::ExecuteFileDialog(const rp::TFileDialogDesc& dialog) {
    FileDialogOptions o;
    o.title = QString::fromStdString(rp::Tr(dialog.Title));
    o.filter = ToQString(dialog.Filter);
    o.filterIndex = 1;
    // No default suffix: a name typed without an extension gets the selected filter entry's.
    o.fileName = ToQString(dialog.FileName);
    o.mustExist = !dialog.IsSave;
    o.confirmOverwrite = dialog.OverwritePrompt;
    const FileDialogResult r =
        dialog.IsSave ? Prompts().SaveFileName(o) : Prompts().OpenFileName(o);
    if (!r.accepted || r.fileName.isEmpty()) return QString();
    QString name =
        ToQString(rp::ApplyFilterExtension(r.fileName.toStdString(), dialog.Filter, r.filterIndex));
    // The dialog asked about the name as typed; a file that only the added extension names is
    // not replaced without asking either.
    if (dialog.IsSave && dialog.OverwritePrompt && name != r.fileName && QFileInfo::exists(name) &&
        !Prompts().AskYesNo(tr("Файл \"%1\" уже существует. Заменить?").arg(name), MsgKind::Warning,
                            Answer::No))
        return QString();
    return name;
}

void TDM::SaveByExtension(const rp::TKV_GetXY& array, const QString& fileName) {
    rp::SaveByExtension(array, QFile::encodeName(fileName).toStdString());
}

bool TDM::SaveArrayAs(const rp::TKV_GetXY& array) {
    const QString name = ExecuteFileDialog(rp::SD());
    if (name.isEmpty()) return false;
    SaveByExtension(array, name);
    return true;
}

}  // namespace rpgui
