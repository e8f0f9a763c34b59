/*
 * Holds one table of profile formats and derives reading, writing and dialog filters from it.
 * LoadProfileFile finds a row by extension, and by the first bytes where several rows share one.
 * The row's reader returns either finished columns or whole blocks, from which Choose takes one
 * block and its columns; the points are then ordered and the metadata evaluated. Saving takes the
 * first row of the extension that has a writer. The order of the rows is therefore part of the
 * behaviour: it settles which format wins and how the lists of extensions read.
 */
#include "core/formats/ProfileFormats.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/Language.h"
#include "core/common/ReadableFile.h"
#include "core/common/TextCodec.h"
#include "core/files/BinaryChecks.h"
#include "core/files/ColumnText.h"
#include "core/files/TextFormats.h"
#include "core/files/max2data.h"
#include "core/formats/Measurement.h"
#include "core/instrument/InstrumentFiles.h"

namespace rp {

namespace {

// ---- readers of the program's own formats ----

TProfileFile OneBlock(TKV_GetXYBuffer& a, bool keepCaption) {
    // Without keepCaption the caption stays empty, and LoadProfileFile then puts the file's base
    // name there. The names X and Y say nothing to KindOfColumn, so the default choice is column 1
    // against column 2.
    TProfileFile f;
    if (keepCaption) f.Caption = a.Caption();
    TProfileBlock b;
    b.Columns = {a.XVector(), a.YVector()};
    b.ColumnNames = {"X", "Y"};
    f.Blocks.push_back(std::move(b));
    return f;
}

TProfileFile ReadDa3(const std::string& path, const TLoadOptions&, std::string*) {
    CheckBinaryProfileFile(path, ".da3");
    TKV_GetXYBuffer a;
    LoadFromDA3(a, path);
    return OneBlock(a, false);
}

// The extension is needed by the check only; the loader gets just the path. A table row stores a
// reader without an extension argument, hence the small wrapper for each of the three kinds.
TProfileFile ReadRecordSetKind(const std::string& path, const std::string& ext) {
    CheckBinaryProfileFile(path, ext);
    TKV_GetXYBuffer a;
    LoadBinaryProfile(a, path);
    return OneBlock(a, false);
}
TProfileFile ReadDa2(const std::string& p, const TLoadOptions&, std::string*) {
    return ReadRecordSetKind(p, ".da2");
}
TProfileFile ReadDa1(const std::string& p, const TLoadOptions&, std::string*) {
    return ReadRecordSetKind(p, ".da1");
}
TProfileFile ReadS2d(const std::string& p, const TLoadOptions&, std::string*) {
    return ReadRecordSetKind(p, ".s2d");
}

TProfileFile ReadTf1(const std::string& path, const TLoadOptions& o, std::string*) {
    TKV_GetXYBuffer a;
    // The point limit goes into the loader itself, and Choose tests the final count again. The
    // binary readers above take no limit and rely on Choose alone.
    LoadFromTF1(a, path, false, o.MaxPoints);
    return OneBlock(a, true);
}
TProfileFile ReadTx5(const std::string& path, const TLoadOptions& o, std::string*) {
    TKV_GetXYBuffer a;
    LoadFromTX5(a, path, false, o.MaxPoints);
    return OneBlock(a, true);
}
TProfileFile ReadFrm(const std::string& path, const TLoadOptions& o, std::string*) {
    TKV_GetXYBuffer a;
    LoadFromFRM(a, path, false, o.MaxPoints);
    return OneBlock(a, true);
}
TProfileFile ReadDrn(const std::string& path, const TLoadOptions& o, std::string*) {
    TKV_GetXYBuffer a;
    LoadFromDRN(a, path, false, o.MaxPoints);
    return OneBlock(a, false);
}

TLoadedProfile ReadText(const std::string& path, const TLoadOptions& o) {
    return LoadColumnText(path, o);
}

// ---- instrument readers by xylib's names ----

template <const char* Name>
TProfileFile Xylib(const std::string& path, const TLoadOptions&, std::string* detail) {
    // The name is a template argument, so each instance is a plain function with the reader
    // signature and can be stored in a table row without captured state.
    return ReadInstrumentFile(path, Name, detail);
}
template <const char* Name>
bool XylibHead(std::string_view head) {
    return InstrumentRecognises(Name, head);
}

// These are named arrays because a string literal cannot be a template argument, while an array
// with static storage can.
constexpr char kBrukerRaw[] = "bruker_raw";
constexpr char kUxd[] = "uxd";
constexpr char kXrdml[] = "xrdml";
constexpr char kPhilipsRd[] = "philips_rd";
constexpr char kUdf[] = "philips_udf";
constexpr char kRigaku[] = "rigaku_dat";
constexpr char kCpi[] = "cpi";
constexpr char kDbws[] = "dbws";
constexpr char kRiet7[] = "riet7";
constexpr char kPdcif[] = "pdcif";
constexpr char kMca[] = "canberra_mca";
constexpr char kCnf[] = "canberra_cnf";
constexpr char kVamas[] = "vamas";
constexpr char kSpe[] = "spe";
constexpr char kSpecs[] = "specsxy";
constexpr char kChi[] = "chiplot";
constexpr char kXdd[] = "xfit_xdd";

// ---- the table ----

TProfileFormat Own(const char* id, const char* ext, const char* name, bool binary) {
    // Sets the description only. The caller must add a reader, and a writer if there is one,
    // before the row goes into the table.
    TProfileFormat f;
    f.Id = id;
    f.Extension = ext;
    f.Name = name;
    f.Family = TFormatFamily::Own;
    f.Binary = binary;
    return f;
}

template <const char* Name>
TProfileFormat Instrument(const char* id, const char* ext, const char* name, bool binary,
                          bool multiBlock, const char* recognisedBy) {
    TProfileFormat f;
    f.Id = id;
    f.Extension = ext;
    f.Name = name;
    f.Family = TFormatFamily::Instrument;
    f.Binary = binary;
    f.MultiBlock = multiBlock;
    f.RecognisedBy = recognisedBy;
    // The recogniser and the reader are bound to the same Name here, so they cannot drift apart.
    // No writer is set, which makes these rows read-only.
    f.Recognise = XylibHead<Name>;
    f.ReadFile = Xylib<Name>;
    f.OpenInChart = true;
    return f;
}

TProfileFormat Columns(const char* id, const char* ext, const char* name) {
    TProfileFormat f;
    f.Id = id;
    f.Extension = ext;
    f.Name = name;
    f.Family = TFormatFamily::ColumnText;
    // Filling ReadColumns instead of ReadFile makes LoadProfileFile bypass Choose: LoadColumnText
    // receives the options and picks the columns itself. Recognise stays empty, so the row accepts
    // whatever content reaches it.
    f.ReadColumns = ReadText;
    f.OpenInChart = true;
    return f;
}

std::vector<TProfileFormat> MakeTable() {
    std::vector<TProfileFormat> t;
    // The parameters are auto so that functions and nullptr go through the same helper; drn passes
    // nullptr for both outputs because it is only read.
    auto own = [&](TProfileFormat f, auto read, auto write, auto image) {
        f.ReadFile = read;
        f.Write = write;
        f.Image = image;
        t.push_back(std::move(f));
    };
    own(Own("da3", ".da3", "Профиль .da3 (новая версия)", true), ReadDa3, SaveToDA3,
        SaveToDA3Image);
    own(Own("da2", ".da2", "Профиль .da2", true), ReadDa2, SaveToDA2, SaveToDA2Image);
    own(Own("da1", ".da1", "Профиль .da1", true), ReadDa1, SaveToDA1, SaveToDA1Image);
    own(Own("s2d", ".s2d", "VORTA .s2d", true), ReadS2d, SaveToS2D, SaveToS2DImage);
    {
        TProfileFormat f = Own("txt", ".txt", "Текст из столбцов X Y", false);
        f.ReadColumns = ReadText;
        f.Write = SaveToTXT;
        f.Image = FormatTXT;
        t.push_back(std::move(f));
    }
    // .dat: three instrument formats by their first bytes, else the program's own text.
    t.push_back(Instrument<kRigaku>("rigaku_dat", ".dat", "Rigaku DAT", false, true,
                                    "строка 1 начинается с «*TYPE»"));
    t.push_back(Instrument<kMca>("canberra_mca", ".dat", "Canberra MCA", true, false,
                                 "файл 9216 байт с заголовком MCA"));
    t.push_back(Instrument<kRiet7>("riet7_dat", ".dat", "RIET7/LHPM/PSI DMC", false, false,
                                   "в первых строках «начало шаг конец», затем отсчёты"));
    {
        // This row has no recogniser and accepts every file, so it must stay behind the other .dat
        // rows; one placed after it would not be reached when reading. Writing passes over the
        // instrument rows, which have no writer, and arrives here.
        TProfileFormat f = Own("dat", ".dat", "Текст для MATLAB «X; Y»", false);
        f.ReadColumns = ReadText;
        f.Write = SaveToDAT;
        f.Image = FormatDAT;
        f.RecognisedBy = "всё остальное: текст из столбцов";
        t.push_back(std::move(f));
    }
    own(Own("tf1", ".tf1", "Текстовый формат 1", false), ReadTf1, SaveToTF1, FormatTF1);
    {
        TProfileFormat f = Own("tf2", ".tf2", "Текстовый формат 2 (только Y)", false);
        f.ReadColumns = ReadText;
        f.Write = SaveToTF2;
        f.Image = FormatTF2;
        t.push_back(std::move(f));
    }
    // Shares the reader of tf1; just the writer and the image differ.
    own(Own("tf3", ".tf3", "Текстовый формат 3", false), ReadTf1, SaveToTF3, FormatTF3);
    own(Own("tx5", ".tx5", "Старый формат .tx5", false), ReadTx5, SaveToTX5, FormatTX5);
    own(Own("frm", ".frm", "FRM", false), ReadFrm, SaveToFRM, FormatFRM);
    own(Own("drn", ".drn", "DRN", false), ReadDrn, nullptr, nullptr);

    {
        TProfileFormat f = Instrument<kBrukerRaw>("bruker_raw", ".raw", "Bruker RAW (версии 1–4)",
                                                  true, true, "первые байты «RAW»");
        // Replaces the recogniser and reader that Instrument has set. As the table has one .raw
        // row, FormatForReading returns it without calling the recogniser; a second .raw row would
        // bring it into use.
        f.Recognise = IsBrukerRawHead;
        f.ReadFile = [](const std::string& p, const TLoadOptions&, std::string* d) {
            return ReadBrukerRaw(p, d);
        };
        t.push_back(std::move(f));
    }
    // From here to .xdd each extension has a single row, so the content is not examined when the
    // format is chosen, and the recognition text stays empty.
    t.push_back(Instrument<kUxd>("uxd", ".uxd", "Bruker/Siemens UXD", false, true, ""));
    t.push_back(Instrument<kXrdml>("xrdml", ".xrdml", "PANalytical XRDML", false, true, ""));
    t.push_back(Instrument<kPhilipsRd>("philips_rd", ".rd", "Philips RD", true, false, ""));
    // A row covers one extension, so a reader that serves several extensions appears several times
    // under different ids, as here and for DBWS below.
    t.push_back(Instrument<kPhilipsRd>("philips_sd", ".sd", "Philips SD", true, false, ""));
    t.push_back(Instrument<kUdf>("philips_udf", ".udf", "Philips UDF", false, false, ""));
    t.push_back(Instrument<kCpi>("cpi", ".cpi", "Sietronics CPI", false, false, ""));
    t.push_back(Instrument<kDbws>("dbws_dbw", ".dbw", "DBWS", false, false, ""));
    t.push_back(Instrument<kDbws>("dbws_rit", ".rit", "DBWS", false, false, ""));
    t.push_back(Instrument<kDbws>("dbws_neu", ".neu", "DBWS", false, false, ""));
    t.push_back(
        Instrument<kPdcif>("pdcif", ".cif", "pdCIF (CIF порошковой дифракции)", false, true, ""));
    // The id differs from that of the .dat row with the same reader, because FindFormat returns
    // the first row with a given id.
    t.push_back(Instrument<kMca>("canberra_mca_mca", ".mca", "Canberra MCA", true, false, ""));
    t.push_back(Instrument<kCnf>("canberra_cnf", ".cnf", "Canberra CNF", true, false, ""));
    t.push_back(Instrument<kVamas>("vamas", ".vms", "VAMAS ISO 14976", false, true, ""));
    t.push_back(Instrument<kSpe>("spe", ".spe", "WinSpec SPE", true, true, ""));
    t.push_back(Instrument<kChi>("chiplot", ".chi", "ChiPLOT", false, false, ""));
    t.push_back(Instrument<kXdd>("xfit_xdd", ".xdd", "XFIT XDD", false, false, ""));
    // .xy: SPECS by its first line, else any column text.
    t.push_back(Instrument<kSpecs>("specsxy", ".xy", "SPECS SpecsLab2 XY", false, true,
                                   "строка 1 «# Created by: SpecsLab2»"));
    // The exchange formats are written too (files/TextFormats.h).
    t.push_back(Columns("xy", ".xy", "Текст из столбцов"));
    // t.back() is the row pushed just before, so these additions must directly follow their
    // push_back.
    t.back().RecognisedBy = "всё остальное: текст из столбцов";
    t.back().Write = SaveToXY;
    t.back().Image = FormatXY;
    t.push_back(Columns("xye", ".xye", "Текст из столбцов X Y σ"));
    t.back().Write = [](const TKV_GetXY& a, const std::string& p) { SaveToXYE(a, p); };
    t.back().Image = [](const TKV_GetXY& a) { return FormatXYE(a); };
    // Used when the caller supplies deviations; the two lambdas above cover the call without them.
    // No other row sets this member, so elsewhere deviations are left out of the output.
    t.back().ImageWithSigma = [](const TKV_GetXY& a, const std::vector<double>& s) {
        return FormatXYE(a, s);
    };
    t.push_back(Columns("csv", ".csv", "CSV (столбцы через запятую или точку с запятой)"));
    t.back().Write = SaveToCSV;
    t.back().Image = FormatCSV;
    // These last three rows have no writer: saving under .tsv, .tab or .asc ends in an error, not
    // in the text format used for unknown extensions.
    t.push_back(Columns("tsv", ".tsv", "TSV (столбцы через табуляцию)"));
    t.push_back(Columns("tab", ".tab", "Текст из столбцов"));
    t.push_back(Columns("asc", ".asc", "Текст из столбцов"));
    return t;
}

// The first bytes a recogniser looks at.
std::string Head(const std::string& path) {
    // Reads at most 65536 bytes. One Read may deliver fewer bytes than asked for, so the loop goes
    // on until the buffer is full or a read returns 0.
    std::string head(64 * 1024, '\0');
    TReadableFile f(path);
    size_t have = 0;
    while (have < head.size()) {
        size_t got = f.Read(&head[have], head.size() - have);
        if (got == 0) break;
        have += got;
    }
    // Cuts off the unused zero bytes, so that a recogniser sees file content only and the true
    // length of a short file.
    head.resize(have);
    return head;
}

// Always throws; the attribute tells the compiler that the code after a call runs only when a
// format was found.
[[noreturn]] void NoReader(const std::string& path, const std::string& ext) {
    if (ext.empty())
        throw Error(Tr("Нет чтения для файлов без расширения: %1 (читаются %2)", path,
                       ReadableExtensionsText()));
    throw Error(Tr("Нет чтения для файлов с расширением \"%1\": %2 (читаются %3)", ext, path,
                   ReadableExtensionsText()));
}

// What a column's name says it holds: the 2θ axis ("2Theta", "2θ", "meas_angle_2theta",
// "2-Theta Angle (Degrees)"), intensities ("counts", "intensities", "meas_counts_total", "I",
// "cps"), or nothing known.
enum class TColumnKind { Unknown, Angle, Intensity };

TColumnKind KindOfColumn(const std::string& name) {
    std::string n;
    // Dropping blanks, hyphens and underscores lets one pattern fit many spellings: "2-Theta Angle
    // (Degrees)" becomes "2thetaangle(degrees)" and "meas_counts_total" becomes "meascountstotal".
    for (char c : AsciiLower(name))
        if (c != ' ' && c != '-' && c != '_') n += c;
    const auto has = [&](const char* part) { return n.find(part) != std::string::npos; };
    // The angle is tested first, so a name that mentions both the angle and counts is taken as the
    // axis.
    if (has("2theta") || has("2θ") || has("twotheta")) return TColumnKind::Angle;
    // "cps" and "i" must be the whole name; searching for the letter i would turn names such as
    // "position" into intensities.
    if (has("count") || has("intens") || n == "cps" || n == "i") return TColumnKind::Intensity;
    return TColumnKind::Unknown;
}

// The columns of X and Y a block's names choose, from 1 (X 0: the point index): the column
// named as the 2θ axis, else the first; the first intensity other than X, else the first other
// column. A block whose first column is named as intensities and none as the angle takes the
// point index as X (its counts are no abscissa).
std::pair<int, int> ColumnsByName(const TProfileBlock& b) {
    const int n = static_cast<int>(b.Columns.size());
    auto kind = [&](int col) {
        // The list of names may be shorter than the list of columns; a column without a name
        // counts as Unknown.
        return col <= static_cast<int>(b.ColumnNames.size())
                   ? KindOfColumn(b.ColumnNames[static_cast<size_t>(col - 1)])
                   : TColumnKind::Unknown;
    };
    // A block without columns gets the same answer and is refused by the column check in Choose.
    if (n < 2) return {0, 1};  // one column: the values against their index
    int x = 1;
    for (int c = 1; c <= n; ++c)
        if (kind(c) == TColumnKind::Angle) {
            x = c;
            break;
        }
    // Examples: {"counts", "2theta"} has already set x = 2 and gives {2, 1}; {"counts", "other"}
    // comes here with x = 1 and gives {0, 1}; {"X", "Y"} gives {1, 2}.
    if (x == 1 && kind(1) == TColumnKind::Intensity) x = 0;
    int y = 0;
    for (int c = 1; c <= n && y == 0; ++c)
        if (c != x && kind(c) == TColumnKind::Intensity) y = c;
    // Runs only when no intensity column was found. With at least two columns there is one other
    // than x, so y ends up as 1 or more.
    for (int c = 1; c <= n && y == 0; ++c)
        if (c != x) y = c;
    return {x, y};
}

// Picks the block and the columns of a whole file.
TLoadedProfile Choose(TProfileFile&& f, const std::string& path, const TLoadOptions& o) {
    TLoadedProfile p;
    p.Caption = f.Caption;
    p.Meta = f.Meta;
    // All blocks are listed, not just the chosen one, so the caller can offer the others. This has
    // to come before a column is moved out of its block further down.
    for (const TProfileBlock& b : f.Blocks) {
        TBlockInfo info;
        info.Name = b.Name;
        info.Points = b.PointCount();
        info.Columns = static_cast<int>(b.Columns.size());
        info.ColumnNames = b.ColumnNames;
        info.Meta = b.Meta;
        p.Blocks.push_back(std::move(info));
    }
    if (f.Blocks.empty()) throw Error(Tr("Файл \"%1\" не содержит точек", path));
    // Blocks are counted from 0 in the options and from 1 in the message.
    if (o.Block < 0 || o.Block >= static_cast<int>(f.Blocks.size()))
        throw Error(
            Tr("В файле \"%1\" блоков: %2, блока %3 нет", path, f.Blocks.size(), o.Block + 1));
    p.Block = o.Block;
    TProfileBlock& b = f.Blocks[static_cast<size_t>(o.Block)];
    const int n = static_cast<int>(b.Columns.size());
    const TColumnChoice& c = o.Columns;
    // Computed in any case, but used only for what the caller has left on automatic.
    const auto [xByName, yByName] = ColumnsByName(b);
    int x = c.X == TColumnChoice::kAuto ? xByName : c.X;
    // Names decide Y only while X is automatic too. Once the caller has fixed X, Y is simply the
    // first other column: X = 1 gives Y = 2, X = 3 or X = 0 gives Y = 1.
    int y = c.Y == TColumnChoice::kAuto ? (c.X == TColumnChoice::kAuto ? yByName
                                           : x == 1                    ? 2
                                                                       : 1)
                                        : c.Y;
    // A negative value means no deviations, the same as 0.
    int s = c.Sigma < 0 ? 0 : c.Sigma;
    // Columns are counted from 1. X alone may be 0, which stands for the point index. The checks
    // must precede the accesses below, which subtract 1 and index without a test.
    auto check = [&](int col, int low, const char* what) {
        if (col < low || col > n)
            throw Error(Tr("Файл \"%1\": нет столбца %2 (%3), столбцов в блоке: %4", path, col,
                           Tr(what), n));
    };
    check(x, 0, "X");
    check(y, 1, "Y");
    if (s > 0) check(s, 1, "отклонения");
    const size_t count = b.PointCount();
    // Exactly MaxPoints points still pass.
    if (count > o.MaxPoints)
        throw Error(
            Tr("Файл \"%1\" содержит больше %2 точек: такие файлы не читаются", path, o.MaxPoints));
    if (x == 0) {
        p.X.resize(count);
        // The index starts at 0, so three points get X = 0, 1, 2.
        for (size_t i = 0; i < count; ++i) p.X[i] = static_cast<double>(i);
    } else {
        p.X = std::move(b.Columns[static_cast<size_t>(x - 1)]);
    }
    p.Y = b.Columns[static_cast<size_t>(y - 1)];
    if (s > 0) p.Sigma = b.Columns[static_cast<size_t>(s - 1)];
    // Records the columns actually used, after the automatic choice; 0 stands for the index in X
    // and for no deviations in Sigma.
    p.XColumn = x;
    p.YColumn = y;
    p.SigmaColumn = s;
    return p;
}

}  // namespace

std::string TProfileFormat::FilterEntry() const {
    // Gives for example "VORTA .s2d (*.s2d)|*.s2d", the text shown and the pattern separated by a
    // bar.
    return Name + " (*" + Extension + ")|*" + Extension;
}

const std::vector<TProfileFormat>& ProfileFormats() {
    // Built on the first call and constant afterwards, so the row pointers returned by the
    // functions below remain valid until the program ends. The names are stored as written here
    // and go through Tr where a message or filter shows them.
    static const std::vector<TProfileFormat> table = MakeTable();
    return table;
}

// Compares the id exactly; an unknown id gives null.
const TProfileFormat* FindFormat(const std::string& id) {
    for (const TProfileFormat& f : ProfileFormats())
        if (f.Id == id) return &f;
    return nullptr;
}

std::string FormatExtension(const std::string& path) {
    return LowerExtension(path);
}

std::string NormalizeExtension(const std::string& ext) {
    // Brings "*.TXT", "TXT" and ".txt" to ".txt"; the empty text stays empty. Applying it twice
    // changes nothing, so callers may pass an extension that is already normalised.
    std::string e = AsciiLower(ext);
    if (e.rfind("*.", 0) == 0) e.erase(0, 1);
    if (!e.empty() && e[0] != '.') e.insert(0, ".");
    return e;
}

// An explicit extension replaces that of the path, so a file can be read as another format. Null
// means that no row reads this extension.
const TProfileFormat* FormatForReading(const std::string& path, const std::string& extension) {
    const std::string ext =
        extension.empty() ? FormatExtension(path) : NormalizeExtension(extension);
    std::vector<const TProfileFormat*> rows;
    for (const TProfileFormat& f : ProfileFormats())
        if (f.Extension == ext && f.HasReader()) rows.push_back(&f);
    if (rows.empty()) return nullptr;
    // A single candidate is returned without opening the file; content matters only for .dat and
    // .xy, which have several rows.
    if (rows.size() == 1) return rows[0];
    const std::string head = Head(path);
    // The first row that recognises the content wins, and one without a recogniser ends the
    // search. In .dat and .xy the last row is of that kind, so the line after the loop serves
    // extensions whose rows all have recognisers and all decline.
    for (const TProfileFormat* f : rows)
        if (!f->Recognise || f->Recognise(head)) return f;
    return rows.back();
}

const TProfileFormat* FormatForWriting(const std::string& extension) {
    const std::string ext = NormalizeExtension(extension);
    for (const TProfileFormat& f : ProfileFormats())
        if (f.Extension == ext && f.HasWriter()) return &f;
    return nullptr;
}

// Looks at the extension alone: the file is not opened and need not exist.
bool HasReaderForExtension(const std::string& path) {
    const std::string ext = FormatExtension(path);
    return std::any_of(
        ProfileFormats().begin(), ProfileFormats().end(),
        [&](const TProfileFormat& f) { return f.Extension == ext && f.HasReader(); });
}

TLoadedProfile LoadProfileFile(const std::string& path, const TLoadOptions& options,
                               const std::string& extension) {
    const std::string ext =
        extension.empty() ? FormatExtension(path) : NormalizeExtension(extension);
    // Tested before the file is touched, so an unsupported extension is reported as such even when
    // the path does not exist.
    if (!std::any_of(ProfileFormats().begin(), ProfileFormats().end(),
                     [&](const TProfileFormat& f) { return f.Extension == ext && f.HasReader(); }))
        NoReader(path, ext);
    RequireRegularFile(path);
    const TProfileFormat* f = FormatForReading(path, ext);
    if (!f) NoReader(path, ext);
    TLoadedProfile p;
    std::string detail;
    if (f->ReadColumns) {
        // ReadColumns rows do not pass through Choose, so its test of the block number is repeated
        // here for a file of one block.
        if (options.Block != 0)  // a text is one block
            throw Error(Tr("В файле \"%1\" блоков: %2, блока %3 нет", path, 1, options.Block + 1));
        p = f->ReadColumns(path, options);
    } else {
        // detail is filled by the reader, if at all; for column texts it stays empty.
        p = Choose(f->ReadFile(path, options, &detail), path, options);
    }
    p.Format = f->Id;
    p.FormatDetail = detail;
    if (p.Caption.empty()) p.Caption = BaseNameWithoutExtension(path);
    if (p.X.empty()) throw Error(Tr("Файл \"%1\" не содержит точек", path));
    // (The column reader gives finite numbers only; the other readers are checked.)
    if (!f->ReadColumns &&
        std::any_of(p.X.begin(), p.X.end(), [](double v) { return !std::isfinite(v); }))
        throw Error(Tr("Файл \"%1\": не все значения X — числа", path));
    // Has to follow the test for finite X, since NaN has no place in an order. The step it returns
    // stands in when the metadata name none.
    const double step = OrderByX(p);
    TMetaList meta = p.Meta;
    // Guards the access below, as a loaded profile may come without a list of blocks.
    if (p.Block < static_cast<int>(p.Blocks.size())) {
        const TMetaList& own = p.Blocks[static_cast<size_t>(p.Block)].Meta;
        meta.insert(meta.begin(), own.begin(), own.end());  // the block's own keys first
    }
    p.Measurement = MeasurementOf(meta, step);
    return p;
}

void LoadByExtension(TKV_GetXY& a, const std::string& path, bool append,
                     const TLoadOptions& options) {
    // The file is loaded completely before the array is handed over, so a failed load leaves `a`
    // as it was.
    PutIntoArray(a, LoadProfileFile(path, options), append);
}

// Three outcomes: an extension with a writer is written; one that the table can only read, such as
// .uxd, is an error; one the table does not know, such as .abc, is written as text format 1. The
// error keeps an instrument file's extension from being given to foreign content.
void SaveByExtension(const TKV_GetXY& a, const std::string& path) {
    const std::string ext = FormatExtension(path);
    if (const TProfileFormat* f = FormatForWriting(ext)) {
        f->Write(a, path);
        return;
    }
    for (const TProfileFormat& f : ProfileFormats())
        if (f.Extension == ext)
            throw Error(
                Tr("Файлы с расширением \"%1\" (%2) только читаются, записать нельзя: %3 "
                   "(записываются %4)",
                   ext, Tr(f.Name), path, WritableExtensionsText()));
    SaveToTF1(a, path);  // any other extension: text format (1)
}

void SaveByExtension(const TKV_GetXY& a, const std::string& path,
                     const std::vector<double>& sigma) {
    const TProfileFormat* f = FormatForWriting(FormatExtension(path));
    if (f && f->ImageWithSigma && !sigma.empty()) {
        // The row's Write takes no deviations, so the content is built in memory and saved from
        // there. In all other cases the plain overload decides, including its errors.
        SaveFileAtomically(path, f->ImageWithSigma(a, sigma));
        return;
    }
    SaveByExtension(a, path);
}

std::string FormatBytesByExtension(const TKV_GetXY& a, const std::string& extension,
                                   const std::vector<double>& sigma) {
    const TProfileFormat* f = FormatForWriting(extension);
    // Same condition as in the saving overload, so that bytes and file agree for the same
    // arguments.
    if (f && f->ImageWithSigma && !sigma.empty()) return f->ImageWithSigma(a, sigma);
    return FormatBytesByExtension(a, extension);
}

// Follows the three outcomes of SaveByExtension, but returns the bytes through Image and takes an
// extension instead of a path. A change of the rules in one of them must be repeated in the other.
std::string FormatBytesByExtension(const TKV_GetXY& a, const std::string& extension) {
    const std::string ext = NormalizeExtension(extension);
    if (const TProfileFormat* f = FormatForWriting(ext)) return f->Image(a);
    for (const TProfileFormat& f : ProfileFormats())
        if (f.Extension == ext)
            throw Error(
                Tr("Файлы с расширением \"%1\" (%2) только читаются, записать нельзя "
                   "(записываются %3)",
                   ext, Tr(f.Name), WritableExtensionsText()));
    return FormatTF1(a);
}

namespace {

// The member function passed in selects the rows, which lets one loop serve readers and writers.
// The set keeps shared extensions such as .dat to one mention, in table order.
std::string ExtensionsText(bool (TProfileFormat::*has)() const) {
    std::string out;
    std::set<std::string> seen;
    for (const TProfileFormat& f : ProfileFormats())
        if ((f.*has)() && seen.insert(f.Extension).second)
            out += (out.empty() ? "" : " ") + f.Extension;
    return out;
}

// Extensions a filter's patterns name ("*.txt" -> ".txt").
std::set<std::string> FilterExtensions(const std::string& filter) {
    std::set<std::string> out;
    for (const TFilterPair& p : SplitFilter(filter)) {
        // Splits one pattern at the semicolons: "*.txt;*.DAT" yields ".txt" and ".dat". A pattern
        // without a dot yields nothing, and "*.*" yields ".*", which equals no extension in the
        // table.
        size_t start = 0;
        while (start <= p.Pattern.size()) {
            size_t end = p.Pattern.find(';', start);
            std::string one =
                p.Pattern.substr(start, end == std::string::npos ? std::string::npos : end - start);
            size_t dot = one.find('.');
            if (dot != std::string::npos) out.insert(AsciiLower(one.substr(dot)));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    return out;
}

}  // namespace

std::string ReadableExtensionsText() {
    return ExtensionsText(&TProfileFormat::HasReader);
}

std::string WritableExtensionsText() {
    return ExtensionsText(&TProfileFormat::HasWriter);
}

std::string WithTableFormats(const std::string& filter, bool forSaving) {
    // Extensions the caller's filter already names keep their own entry and text; only the others
    // are added.
    std::set<std::string> present = FilterExtensions(filter);
    std::string out = filter;
    // One entry per extension not in the filter yet, naming every format of that extension.
    std::vector<std::string> order;
    // Runs parallel to `order`: names[i] belongs to order[i], so both must grow together.
    std::vector<std::string> names;
    for (const TProfileFormat& f : ProfileFormats()) {
        if (!(forSaving ? f.HasWriter() : f.HasReader()) || present.count(f.Extension)) continue;
        auto it = std::find(order.begin(), order.end(), f.Extension);
        if (it == order.end()) {
            order.push_back(f.Extension);
            names.push_back(Tr(f.Name));
        } else {
            std::string& n = names[static_cast<size_t>(it - order.begin())];
            // For reading, the four .dat rows become one entry with their names joined by commas.
            // The search avoids repeating a name that is already part of the text.
            if (n.find(Tr(f.Name)) == std::string::npos) n += ", " + Tr(f.Name);
        }
    }
    for (size_t i = 0; i < order.size(); ++i)
        out += (out.empty() ? "" : "|") + names[i] + " (*" + order[i] + ")|*" + order[i];
    // Opening gets one more entry that covers all readable extensions. It needs its own pass and
    // set, because the entries above leave out what the filter already had.
    if (!forSaving) {
        std::string all;
        std::set<std::string> seen;
        for (const TProfileFormat& f : ProfileFormats())
            if (f.HasReader() && seen.insert(f.Extension).second)
                all += (all.empty() ? "*" : ";*") + f.Extension;
        // Stands last, so the positions of the caller's own entries do not change; an empty filter
        // gets no leading bar.
        out += (out.empty() ? "" : "|") + Tr("Все профили") + "|" + all;
    }
    return out;
}

TFileDialogDesc WithTableFormats(const TFileDialogDesc& dialog) {
    // Works on a copy: the description passed in is unchanged, and in the result only the filter
    // differs.
    TFileDialogDesc d = dialog;
    d.Filter = WithTableFormats(dialog.Filter, dialog.IsSave);
    return d;
}

TFileDialogDesc ImportDialog() {
    return WithTableFormats(Open_Import());
}

}  // namespace rp
