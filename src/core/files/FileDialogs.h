#pragma once
// The file dialogs of the data module as data (what the GUI hands to its file-dialog service)
// and the rule by which a chosen name without an extension gets the extension of the
// selected filter entry.
//
// A filter is a list of description and pattern pairs separated by "|":
// "asci text (*.txt)|*.txt|for MATLAB (*.dat)|*.dat". Filter indexes count from 1.
#include <functional>
#include <string>
#include <vector>

namespace rp {

struct TFileDialogDesc {
    std::string Name;        // component name, e.g. "Open_Import"
    bool IsSave = false;     // save dialog (else open dialog)
    std::string DefaultExt;  // as given, e.g. "*.tx5"; empty when none
    std::string FileName;    // preset file name, e.g. "Export"
    std::string Filter;
    std::string Title;                // empty: the toolkit's default title
    bool OverwritePrompt = false;     // ask before replacing an existing file
    bool HideReadOnly = true;         // no "open read-only" box
    bool ExtensionDifferent = false;  // report a typed extension other than the default
    bool EnableSizing = true;         // resizable

    // The default extension without "*." ("tx5"), as file-dialog services take it.
    std::string DefaultSuffix() const;
};

// The dialogs of the data module.
const TFileDialogDesc& Open_Import();  // import window: .tx5, .txt, .s2d, .frm, .da3, .drn
const TFileDialogDesc& Open_da1();     // data files .da3, .da2, .da1
const TFileDialogDesc& SaveExport();   // .txt, .tx5, .dat
const TFileDialogDesc& SD();           // profile save: .da3 ... .frm, with overwrite prompt
const TFileDialogDesc& SaveTable();    // .tf4 tables (also .txt, .dat)
const TFileDialogDesc& OpenTable();    // .tf4 tables
const TFileDialogDesc& SaveProfile();  // profile models .kvp
const TFileDialogDesc& LoadProfile();  // profile models .kvp
const TFileDialogDesc& SDExcel();      // .xls
// All of them, in the order above.
std::vector<const TFileDialogDesc*> DataModuleDialogs();

// One description and pattern pair of a filter.
struct TFilterPair {
    std::string Description;
    std::string Pattern;  // "*.tx5", may hold several patterns separated by ';'
};
std::vector<TFilterPair> SplitFilter(const std::string& filter);

// Extension of filter entry `filterIndex` (from 1): the text after the (2k-1)-th "|" (the
// last "|" when there are fewer) up to the next "|", trimmed, and from its first "." four
// characters: ".tf4" for "*.tf4". Empty when the pattern holds no ".".
std::string FilterExtension(const std::string& filter, int filterIndex);

// The name a file dialog returns: `chosenName` itself when its extension (from the last "."
// of the name, trimmed and upper-cased) has at least 2 characters, else the name (without a
// trailing bare ".") followed by FilterExtension(filter, filterIndex).
std::string ApplyFilterExtension(const std::string& chosenName, const std::string& filter,
                                 int filterIndex);

// Runs a dialog through `run` (which shows it and fills in the chosen name and the selected
// filter index, returning false on Cancel) and applies the extension rule. Empty on Cancel.
using TFileDialogRunner =
    std::function<bool(const TFileDialogDesc& dialog, std::string& fileName, int& filterIndex)>;
std::string ExecuteFileDialog(const TFileDialogDesc& dialog, const TFileDialogRunner& run);

}  // namespace rp
