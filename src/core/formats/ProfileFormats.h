#pragma once
// The format table: every profile file the program reads or writes, one row per extension and
// kind. Loading and saving by extension, "has a reader", the file dialogs' filters, the CLI's
// lists and the help all come from it; adding a format is one row.
//
//     rp::TLoadOptions o;                 // block 0, automatic columns, default limits
//     rp::TLoadedProfile p = rp::LoadProfileFile("scan.raw", o);
//     rp::LoadByExtension(array, "scan.xrdml");      // the same into an XY array
//     rp::SaveByExtension(array, "out.da3");
//
// Rows that share an extension (.dat, .xy, .raw) are told apart by the file's first bytes: the
// first row of the extension whose recogniser accepts them reads the file; the last row of an
// extension takes whatever the others did not.
#include <string>
#include <string_view>
#include <vector>

#include "core/files/FileDialogs.h"
#include "core/files/ProfileData.h"
#include "core/model/UKV_GetXY.h"

namespace rp {

enum class TFormatFamily {
    Own,         // this program's binary and text formats
    Instrument,  // files of diffractometers and other programs (xylib, Bruker RAW 4)
    ColumnText   // any column text (files/ColumnText.h)
};

struct TProfileFormat {
    std::string Id;         // "da3", "bruker_raw", "xy" (unique)
    std::string Extension;  // lower case with the dot: ".raw"
    std::string Name;       // what the dialogs and the help call it: "Bruker RAW (v1–v4)"
    TFormatFamily Family = TFormatFamily::Own;
    bool Binary = false;
    bool MultiBlock = false;
    // How the file is recognised among the rows of its extension, in words (for the help);
    // empty when the extension alone decides.
    std::string RecognisedBy;
    bool (*Recognise)(std::string_view head) = nullptr;  // none: the extension decides
    // Readers: a whole file with its blocks and columns, or a column text chosen on the way.
    TProfileFile (*ReadFile)(const std::string& path, const TLoadOptions& o,
                             std::string* detail) = nullptr;
    TLoadedProfile (*ReadColumns)(const std::string& path, const TLoadOptions& o) = nullptr;
    // Writer (none: the format is only read) and the bytes it writes.
    void (*Write)(const TKV_GetXY& a, const std::string& path) = nullptr;
    std::string (*Image)(const TKV_GetXY& a) = nullptr;
    // The bytes with the points' deviations (one per point), for a format that stores them.
    std::string (*ImageWithSigma)(const TKV_GetXY& a, const std::vector<double>& sigma) = nullptr;
    // Open shows such a file in the import window (with a chart); the other formats keep
    // the windows of the main window's Open (data windows, text window).
    bool OpenInChart = false;

    bool HasReader() const { return ReadFile || ReadColumns; }
    bool HasWriter() const { return Write != nullptr; }
    // The filter entry of the dialogs: "Bruker RAW (v1–v4) (*.raw)|*.raw".
    std::string FilterEntry() const;
};

// Every row, in the order of the dialogs and the help.
const std::vector<TProfileFormat>& ProfileFormats();
// The row of this id (none when unknown).
const TProfileFormat* FindFormat(const std::string& id);

// Extension of a path as the table keys it (lower case with the dot; empty when none).
std::string FormatExtension(const std::string& path);
// Accepts "raw", ".RAW", "*.raw" (for --format): the extension with the dot, lower case.
std::string NormalizeExtension(const std::string& ext);

// The row that reads `path`, by its extension (or `extension` when given, e.g. for standard
// input) and, among rows of one extension, by its first bytes. None when no row reads it.
const TProfileFormat* FormatForReading(const std::string& path,
                                       const std::string& extension = std::string());
// The row that writes this extension, or none.
const TProfileFormat* FormatForWriting(const std::string& extension);

// True when some row reads files of the path's extension.
bool HasReaderForExtension(const std::string& path);

// Reads the profile of a file: the chosen block and columns, in the order an XY array keeps
// them (by X), with the file's blocks and metadata. Raises rp::Error naming the file: for an
// extension without a reader (listing the readable ones), a file that is not a regular file,
// a file of no points ("... не содержит точек"), a block or column that is not there, more
// points than options.MaxPoints, and every reader's own failure.
TLoadedProfile LoadProfileFile(const std::string& path, const TLoadOptions& options = {},
                               const std::string& extension = std::string());

// LoadProfileFile into an array: unless `append` its points are replaced and its caption
// becomes the file's; a file that cannot be read leaves the array as it was. The file's
// wavelength, when it gives one, goes to a.FWavelength.
void LoadByExtension(TKV_GetXY& a, const std::string& path, bool append = false,
                     const TLoadOptions& options = {});

// Writes by the extension: the row's writer; an extension no row knows writes text format
// (1), as the program always did; a known extension without a writer raises rp::Error naming
// it. A failed save leaves an existing file as it was.
void SaveByExtension(const TKV_GetXY& a, const std::string& path);
// The same with the standard deviations of the points (one per point), which a format that
// stores them (.xye) writes; the other formats write the points alone.
void SaveByExtension(const TKV_GetXY& a, const std::string& path, const std::vector<double>& sigma);
// The bytes SaveByExtension would write for this extension (for standard output).
std::string FormatBytesByExtension(const TKV_GetXY& a, const std::string& extension);
std::string FormatBytesByExtension(const TKV_GetXY& a, const std::string& extension,
                                   const std::vector<double>& sigma);

// ".txt .dat .tf1 ..." (each once, in table order): what can be read / written.
std::string ReadableExtensionsText();
std::string WritableExtensionsText();

// A file dialog with the table's formats added after its own filter entries: readable
// formats for an open dialog, writable ones for a save dialog; an open dialog also gets a
// last entry "Все профили" with every readable extension.
TFileDialogDesc WithTableFormats(const TFileDialogDesc& dialog);
std::string WithTableFormats(const std::string& filter, bool forSaving);

// The import window's dialog: Open_Import() with the table's formats.
TFileDialogDesc ImportDialog();

}  // namespace rp
