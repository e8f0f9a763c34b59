/*
 * Describes the program's open and save dialogs as constant data and settles the file name that
 * comes out of one. ExecuteFileDialog passes a description to a caller-supplied runner, which
 * shows the dialog and reports the name and the filter picked. A name without an extension then
 * receives that of the picked filter, cut out of the filter string. Filter strings alternate
 * description and pattern, separated by "|", and filter numbers start at 1; the parsing here
 * depends on both.
 */
#include "core/files/FileDialogs.h"

#include <string_view>

namespace rp {

namespace {

// Sets the texts and the open or save kind; the option flags keep the defaults of TFileDialogDesc.
TFileDialogDesc Make(const char* name, bool isSave, const char* defaultExt, const char* fileName,
                     const char* filter, const char* title) {
    TFileDialogDesc d;
    d.Name = name;
    d.IsSave = isSave;
    d.DefaultExt = defaultExt;
    d.FileName = fileName;
    d.Filter = filter;
    d.Title = title;
    return d;
}

// Strips control characters as well as blanks. The cast matters where char is signed: bytes of
// UTF-8 Cyrillic would be negative there, compare below ' ' and be cut off the ends.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

// Position of the extension's "." in the file-name part of `name` (npos when none).
size_t ExtensionDot(const std::string& name) {
    // Both slashes and the drive colon end the folder part, so the dot in "data.v1/result" belongs
    // to the folder and the name counts as having no extension.
    size_t slash = name.find_last_of("/\\:");
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return dot;
    if (slash != std::string::npos && dot < slash) return std::string::npos;
    return dot;
}

}  // namespace

// Reduces "*.tx5" and ".tx5" alike to "tx5"; a bare "tx5" or an empty string comes back unchanged.
std::string TFileDialogDesc::DefaultSuffix() const {
    std::string s = DefaultExt;
    if (s.rfind("*.", 0) == 0)
        s.erase(0, 2);
    else if (!s.empty() && s[0] == '.')
        s.erase(0, 1);
    return s;
}

const TFileDialogDesc& Open_Import() {
    static const TFileDialogDesc d =
        Make("Open_Import", false, "*.tx5", "",
             "Prifiles for old version (*.tx5)|*.tx5|asci text (*.txt)|*.txt|VORTA old "
             "(*.s2d)|*.s2d|FRM (*.frm)|*.frm|Prifiles for NEW version (*.da3)|*.da3|DRN "
             "(*.drn)|*.drn",
             "");
    return d;
}

const TFileDialogDesc& Open_da1() {
    static const TFileDialogDesc d = Make("Open_da1", false, "*.da1", "",
                                          "Prifiles new extended (*.da3)|*.da3|Prifiles extended "
                                          "(*.da2)|*.da2|Prifiles (*.da1)|*.da1",
                                          "");
    return d;
}

const TFileDialogDesc& SaveExport() {
    static const TFileDialogDesc d =
        Make("SaveExport", true, "*.tx5", "Export",
             "asci text (*.txt)|*.txt|Old standart  (*.tx5)|*.tx5|for MATLAB (*.dat)|*.dat", "");
    return d;
}

const TFileDialogDesc& SD() {
    // The lambda lets the four extra options be set before the object becomes const; it runs once,
    // on the first call.
    static const TFileDialogDesc d = [] {
        TFileDialogDesc s =
            Make("SD", true, "", "",
                 "Prifiles new extended (*.da3)|*.da3|Prifiles extended (*.da2)|*.da2|Prifiles "
                 "(*.da1)|*.da1|ASCII (*.txt)|*.txt|MatLab (*.dat)|*.dat|Text format #1 "
                 "(*.tf1)|*.tf1|Text format #2 (*.tf2)|*.tf2|Text format #3 (*.tf3)|*.tf3|VORTA-2 "
                 "(*.s2d)|*.s2d|FRM(*.frm)|*.frm",
                 "");
        s.OverwritePrompt = true;
        s.HideReadOnly = true;
        s.ExtensionDifferent = true;
        s.EnableSizing = true;
        return s;
    }();
    return d;
}

const TFileDialogDesc& SaveTable() {
    static const TFileDialogDesc d =
        Make("SaveTable", true, "*.tf4", "Export",
             "Text format 4 (*.tf4)|*.tf4|asci text (*.txt)|*.txt|for MATLAB (*.dat)|*.dat",
             "Сохранение таблички");
    return d;
}

const TFileDialogDesc& OpenTable() {
    static const TFileDialogDesc d = Make(
        "OpenTable", false, "*.tf4", "", "Text format 4  (*.tf4)|*.tf4", "Выбор файла с табличкой");
    return d;
}

const TFileDialogDesc& SaveProfile() {
    static const TFileDialogDesc d =
        Make("SaveProfile", true, "*.kvp", "Export", "KV Profile (*.kvp)|*.kvp",
             "Сохранение параметров профиля");
    return d;
}

const TFileDialogDesc& LoadProfile() {
    static const TFileDialogDesc d =
        Make("LoadProfile", false, "*.kvp", "", "Kvorn Profile  (*.kvp)|*.kvp",
             "Чтение параметров профиля");
    return d;
}

const TFileDialogDesc& SDExcel() {
    static const TFileDialogDesc d =
        Make("SDExcel", true, "*.xls", "Export", "Excel (*.xls)|*.xls", "");
    return d;
}

// The pointers refer to function-level statics, so they stay valid after the vector is gone.
std::vector<const TFileDialogDesc*> DataModuleDialogs() {
    return {&Open_Import(), &Open_da1(),    &SaveExport(),  &SD(),     &SaveTable(),
            &OpenTable(),   &SaveProfile(), &LoadProfile(), &SDExcel()};
}

// "A|*.a|B|*.b" gives the pairs (A, *.a) and (B, *.b). A last part without a partner is dropped,
// so an empty filter, which splits into one empty part, gives no pairs.
std::vector<TFilterPair> SplitFilter(const std::string& filter) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t bar = filter.find('|', start);
        parts.push_back(
            filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    std::vector<TFilterPair> out;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) out.push_back({parts[i], parts[i + 1]});
    return out;
}

std::string FilterExtension(const std::string& filter, int filterIndex) {
    // The (2k-1)-th "|", or the last one found when there are fewer.
    long long wanted = 2LL * filterIndex - 1;
    size_t pos = std::string::npos;
    size_t from = 0;
    for (long long found = 0; found < wanted; ++found) {
        size_t bar = filter.find('|', from);
        if (bar == std::string::npos) break;
        pos = bar;
        from = bar + 1;
    }
    size_t begin = pos == std::string::npos ? 0 : pos + 1;
    size_t end = filter.find('|', begin);
    std::string_view pattern = Trim(std::string_view(filter).substr(
        begin, end == std::string::npos ? std::string_view::npos : end - begin));
    size_t dot = pattern.find('.');
    if (dot == std::string_view::npos) return {};
    // Takes the dot and at most three characters after it, so "*.tx5;*.txt" gives ".tx5" and a
    // longer extension is shortened.
    return std::string(pattern.substr(dot, 4));
}

std::string ApplyFilterExtension(const std::string& chosenName, const std::string& filter,
                                 int filterIndex) {
    size_t dot = ExtensionDot(chosenName);
    std::string_view ext = dot == std::string::npos
                               ? std::string_view()
                               : Trim(std::string_view(chosenName).substr(dot));
    // Two characters mean a dot with something after it: such a name is kept even if its extension
    // differs from the picked filter's. A lone dot, or one followed only by blanks, counts as no
    // extension and is erased below together with those blanks.
    if (ext.size() >= 2) return chosenName;
    std::string base = chosenName;
    // "result." becomes "result.tf2", not "result..tf2".
    if (dot != std::string::npos) base.erase(dot);
    return base + FilterExtension(filter, filterIndex);
}

std::string ExecuteFileDialog(const TFileDialogDesc& dialog, const TFileDialogRunner& run) {
    // The runner starts from the suggested name and filter 1 and may change both. An empty result
    // means that no file was chosen: there was no runner, it returned false, or it left the name
    // empty.
    std::string name = dialog.FileName;
    int index = 1;
    if (!run || !run(dialog, name, index)) return {};
    if (name.empty()) return {};
    return ApplyFilterExtension(name, dialog.Filter, index);
}

}  // namespace rp
