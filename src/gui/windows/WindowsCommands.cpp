#include "gui/windows/WindowsCommands.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "core/common/Error.h"
#include "core/common/Language.h"
#include "core/common/ReadableFile.h"
#include "core/files/BinaryChecks.h"
#include "core/formats/ProfileFormats.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"
#include "gui/shell/QtText.h"
#include "gui/shell/UDM.h"
#include "gui/windows/UKV_DA1.h"
#include "gui/windows/Uimport.h"
#include "gui/windows/Ukv_DA3.h"
#include "gui/windows/Ukv_datachart.h"

namespace rpgui {

namespace {

// The window of an existing file by what it is: a FIFO, a device or another file that is
// not a regular one, or a binary profile with another kind's signature, is refused at once
// (nothing waits on a FIFO); files of instruments and column texts open in an import window
// with a chart.
DocumentFactory ClaimByContent(const QString& fileName) {
    const std::string path = ToFileName(fileName);
    const QFileInfo info(fileName);
    // A new name and a folder are the windows' own business (they start empty, or report).
    if (info.isDir() || (!info.exists() && !info.isSymLink())) return {};
    const std::string why = rp::NotRegularFileReason(path);
    if (!why.empty())
        return [path, why]() -> TKVFormCommon* {
            throw rp::InOutError(rp::Tr("Не удалось открыть файл \"%1\": %2", path, why));
        };
    const std::string ext = rp::FormatExtension(path);
    if (rp::BinaryRecordSize(ext) > 0) {
        const rp::TBinaryHeaderCheck c = rp::InspectBinaryProfile(path, ext);
        if (c.FileSize >= 2 && !c.SignatureOk)
            return [path, ext]() -> TKVFormCommon* {
                rp::CheckBinarySignature(path, ext);  // raises the message of the signature
                return nullptr;
            };
        return {};
    }
    const rp::TProfileFormat* f = rp::FormatForReading(path);
    if (f && f->OpenInChart) return [] { return new TFImport; };
    return {};
}

}  // namespace

void RegisterWindowsCommands(TCommandRegistry& r) {
    r.DocumentByContent(ClaimByContent);
    // A profile of a text format chosen as a profile (a .txt or .dat): its chart and points.
    r.ProfileDocument([] { return new TFImport; });
    r.Document(".DA3", [] { return new TFKV_DA3; });
    r.Document(".DA1", [] { return new TFKV_da1; });
    // A .da2 file opens in the data window with the fields of its record layout.
    r.Document(".DA2", [] {
        auto* w = new TFKV_datachart;
        w->SetChartBound(true);
        w->SetFileDialogs(QStringLiteral("*.da2|*.da2"), QStringLiteral("da2"));
        return w;
    });
    r.Document(".S2D", [] {
        auto* w = new TFKV_datachart;
        w->SetChartBound(true);
        w->SetFileDialogs(QStringLiteral("*.s2d|*.s2d"), QStringLiteral("s2d"));
        return w;
    });
    r.Command("AImport", [](TMainForm& m) { m.AddChild(new TFImport); });
    r.Command("ASaveMaxData", [](TMainForm& m) {
        UseChosenArray(
            m, QCoreApplication::translate("Commands", "Выбор массива для сохранения в файл"), true,
            [](const TChosenArray& a) { DM().SaveArrayAs(a.array); });
    });
}

}  // namespace rpgui
