// The office exports and memo printing of the data module.
#include "gui/shell/UDM_Export.h"
#include "gui/shell/QtText.h"

#include <xlsxwriter.h>
#include <QCoreApplication>

#include <QAbstractItemModel>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/Format.h"
#include "core/model/UKV_GetXY.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"
#include "gui/shell/NumberFormat.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/UDM.h"

namespace rpgui {

// ---- grids and datasets as tables ----------------------------------------------------------

int TModelExportDataSet::FieldCount() const {
    return FModel.columnCount();
}

QString TModelExportDataSet::DisplayLabel(int field) const {
    return FModel.headerData(field, Qt::Horizontal, Qt::DisplayRole).toString();
}

int TModelExportDataSet::RecordCount() const {
    return FModel.rowCount();
}

QString TModelExportDataSet::FieldText(int field) const {
    return FModel.data(FModel.index(FRow, field), Qt::DisplayRole).toString();
}

rp::TStringGrid GridOfModel(const QAbstractItemModel& model, bool headers) {
    const int rows = model.rowCount(), cols = model.columnCount();
    const int top = headers ? 1 : 0;
    rp::TStringGrid g(cols, rows + top);
    if (headers) {
        g.FixedRows = 1;
        for (int c = 0; c < cols; ++c)
            g.SetCell(c, 0, model.headerData(c, Qt::Horizontal).toString().toStdString());
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            g.SetCell(c, r + top, model.data(model.index(r, c)).toString().toStdString());
    return g;
}

namespace {

// A header is part of what the user sees when it is shown; for a table widget only when it
// carries titles of its own (not the numbers it shows by default).
bool HeaderShown(const QTableView& view, Qt::Orientation o) {
    const QHeaderView* h = o == Qt::Horizontal ? view.horizontalHeader() : view.verticalHeader();
    if (!h || h->isHidden()) return false;
    if (const auto* w = qobject_cast<const QTableWidget*>(&view)) {
        const int n = o == Qt::Horizontal ? w->columnCount() : w->rowCount();
        for (int i = 0; i < n; ++i)
            if (o == Qt::Horizontal ? w->horizontalHeaderItem(i) : w->verticalHeaderItem(i))
                return true;
        return false;
    }
    return true;
}

}  // namespace

rp::TStringGrid GridOfView(const QTableView& view) {
    const QAbstractItemModel* m = view.model();
    if (!m) return rp::TStringGrid();
    const bool top = HeaderShown(view, Qt::Horizontal);
    const bool left = HeaderShown(view, Qt::Vertical);
    const int rows = m->rowCount(), cols = m->columnCount();
    const int r0 = top ? 1 : 0, c0 = left ? 1 : 0;
    rp::TStringGrid g(cols + c0, rows + r0);
    g.FixedRows = r0;
    g.FixedCols = c0;
    if (top)
        for (int c = 0; c < cols; ++c)
            g.SetCell(c + c0, 0, m->headerData(c, Qt::Horizontal).toString().toStdString());
    if (left)
        for (int r = 0; r < rows; ++r)
            g.SetCell(0, r + r0, m->headerData(r, Qt::Vertical).toString().toStdString());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            g.SetCell(c + c0, r + r0, m->data(m->index(r, c)).toString().toStdString());
    return g;
}

namespace {

const char* const kNoWindow = QT_TRANSLATE_NOOP("UDM_Export", "Нет  окна  с  данными !!!");

// ---- where the files go --------------------------------------------------------------------

QString& ExportFolderSetting() {
    static QString folder;
    return folder;
}

// A file name from a title: a caption that is a file name gives its name, characters that no
// file system takes become "_".
QString SafeBaseName(const QString& title, const QString& fallback) {
    QString t = title.trimmed();
    const int slash = int(std::max(t.lastIndexOf(QChar('/')), t.lastIndexOf(QChar('\\'))));
    if (slash >= 0) t = t.mid(slash + 1);
    QString out;
    for (QChar ch : t) {
        if (ch.unicode() < 32 || QStringLiteral("<>:\"/\\|?*").contains(ch))
            out += QChar('_');
        else
            out += ch;
    }
    out = out.trimmed();
    while (out.endsWith(QChar('.'))) out.chop(1);
    if (out.size() > 60) out = out.left(60).trimmed();
    return out.isEmpty() ? fallback : out;
}

// Whether the folder has an entry of that name (a symbolic link counts, even one that leads
// nowhere: an export never writes through it).
bool NameTaken(const QString& name) {
    std::error_code ec;
    return std::filesystem::symlink_status(ToFileName(name), ec).type() !=
           std::filesystem::file_type::not_found;
}

// A name in `folder` that no file has yet: "<base><ext>", "<base> (2)<ext>", ...
QString FreeName(const QString& folder, const QString& base, const QString& ext) {
    QString name = QDir(folder).filePath(base + ext);
    for (int n = 2; NameTaken(name); ++n)
        name = QDir(folder).filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(ext));
    return name;
}

// What a report is: its save dialog and the words of the messages about it, each translated
// where it is shown (the language is the run's; a table made once would keep the first).
struct TReportKind {
    const char* dialogTitle;
    const char* filter;        // of the save dialog, "description|mask"
    const char* ext;           // with the dot
    const char* fallbackName;  // the file's name when the title gives none
    const char* savedText;     // the question after saving, with the file's name for %1
    // Said when no program opens the saved file, with its name for %1.
    const char* unopenedText;
};

constexpr TReportKind kWordReport{
    QT_TRANSLATE_NOOP("UDM_Export", "Экспорт в Word"),
    QT_TRANSLATE_NOOP("UDM_Export", "Документ OpenDocument (*.odt)|*.odt"),
    ".odt",
    QT_TRANSLATE_NOOP("UDM_Export", "Документ"),
    QT_TRANSLATE_NOOP("UDM_Export", "Документ сохранён в файле %1.\n\nОткрыть его?"),
    QT_TRANSLATE_NOOP("UDM_Export",
                      "Возможно, Word не установлен.\nДокумент сохранён "
                      "в файле %1.\n\nОткрыть папку с файлом?")};

constexpr TReportKind kExcelReport{
    QT_TRANSLATE_NOOP("UDM_Export", "Экспорт в Excel"),
    QT_TRANSLATE_NOOP("UDM_Export", "Книга Excel (*.xlsx)|*.xlsx"),
    ".xlsx",
    QT_TRANSLATE_NOOP("UDM_Export", "Книга"),
    QT_TRANSLATE_NOOP("UDM_Export", "Книга сохранена в файле %1.\n\nОткрыть её?"),
    QT_TRANSLATE_NOOP("UDM_Export",
                      "Возможно, Excel не установлен.\nКнига сохранена в "
                      "файле %1.\n\nОткрыть папку с файлом?")};

QString Translated(const char* text) {
    return QCoreApplication::translate("UDM_Export", text);
}

// Where a report goes: the save dialog, opened in the folder of the last report
// (DM().ExportFolder()) with a name made from the title that no file there has yet. The
// folder of the chosen file is remembered for the next report. Empty when the dialog is
// cancelled.
QString ChooseReportFile(const TReportKind& kind, const QString& title) {
    const QString folder = DM().ExportFolder();
    const QString ext = QString::fromLatin1(kind.ext);
    FileDialogOptions o;
    o.title = Translated(kind.dialogTitle);
    o.filter = Translated(kind.filter);
    o.defaultExt = ext.mid(1);
    o.initialDir = folder;
    o.fileName = FreeName(folder, SafeBaseName(title, Translated(kind.fallbackName)), ext);
    const FileDialogResult r = Prompts().SaveFileName(o);
    if (!r.accepted || r.fileName.isEmpty()) return QString();
    QString file = ApplyDefaultExtension(r.fileName, o.defaultExt);
    DM().SetExportFolder(QFileInfo(file).absolutePath());
    return file;
}

// Opens a written report with the desktop's default program; without one, says where the
// file is (the export itself worked: no error icon) and offers to open its folder.
void OpenReport(const QString& fileName, const TReportKind& kind) {
    if (Prompts().OpenExternal(fileName)) return;
    const QString text = Translated(kind.unopenedText).arg(QDir::toNativeSeparators(fileName));
    if (Prompts().Question(MsgKind::Information, text, ButtonsYesNo, Answer::Yes, QString()) ==
        Answer::Yes)
        Prompts().OpenExternal(QFileInfo(fileName).absolutePath());
}

// Says where the report was saved and opens it when the user wants (Yes by default).
void OfferToOpen(const TReportKind& kind, const QString& file) {
    const QString text = Translated(kind.savedText).arg(QDir::toNativeSeparators(file));
    if (Prompts().Question(MsgKind::Confirmation, text, ButtonsYesNo, Answer::Yes, QString()) ==
        Answer::Yes)
        OpenReport(file, kind);
}

// The range [low, high] of an array export by copy mode; `all` when every point goes.
struct TRange {
    bool all = false;
    double low = 0, high = 0;
    bool Contains(double x) const { return all || (low <= x && x <= high); }
};

TRange RangeOf(const rp::TKV_GetXY& a, int copyMode) {
    TRange r;
    if (copyMode == rp::cmFragment) {
        r.low = a.GetXMin();
        r.high = a.GetXMax();
    } else if (copyMode == rp::cmChart) {
        // Without a chart the receivers' rule holds: the fragment borders stay the range.
        rp::IChart* chart = a.Link_Chart() ? a.Link_Chart() : a.Link_DBChart();
        r.low = chart ? chart->BottomMin() : a.GetXMin();
        r.high = chart ? chart->BottomMax() : a.GetXMax();
    } else {
        r.all = true;
    }
    return r;
}

// ---- the word-processor document -----------------------------------------------------------

// A document built the way the office automation builds it: text is appended at the end,
// where CR ends a paragraph; the document always ends with one (empty) paragraph, into which
// a table is put.
class TWordDocument {
  public:
    TWordDocument() {
        FNormal.setFontPointSize(12);
        FNormal.setFontWeight(QFont::Normal);
        QTextCursor c(&FDoc);
        c.setBlockCharFormat(FNormal);
    }

    void Append(const QString& text) {
        QTextCursor c(&FDoc);
        c.movePosition(QTextCursor::End);
        const QStringList parts = text.split(QChar('\r'));
        for (int i = 0; i < parts.size(); ++i) {
            if (i > 0) c.insertBlock(QTextBlockFormat(), FNormal);
            if (!parts[i].isEmpty()) c.insertText(parts[i], FNormal);
        }
    }

    // Size and weight of everything written so far.
    void SetWholeFont(double size, bool bold) {
        QTextCursor c(&FDoc);
        c.select(QTextCursor::Document);
        QTextCharFormat f;
        f.setFontPointSize(size);
        f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
        c.mergeCharFormat(f);
        FNormal.merge(f);
    }

    // A table in place of the last (empty) paragraph.
    QTextTable* AddTable(int rows, int cols) {
        QTextCursor c(&FDoc);
        c.movePosition(QTextCursor::End);
        if (c.block().text().isEmpty() && c.block().previous().isValid() &&
            !c.block().previous().text().isEmpty())
            c.deletePreviousChar();
        QTextTableFormat tf;
        tf.setBorder(0.75);
        tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        tf.setBorderBrush(Qt::black);
        tf.setCellPadding(2);
        tf.setCellSpacing(0);
        tf.setBorderCollapse(true);
        tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        return c.insertTable(std::max(rows, 1), std::max(cols, 1), tf);
    }

    // Text of a cell (1-based row and column, as the office program counts them). A final
    // CR adds nothing; others break the line within the cell.
    void Cell(QTextTable* t, int row, int col, const QString& text, double size, bool bold) {
        if (!t || row < 1 || col < 1 || row > t->rows() || col > t->columns()) return;
        QString s = text;
        if (s.endsWith(QChar('\r'))) s.chop(1);
        s.replace(QChar('\r'), QChar::LineSeparator);
        s.replace(QChar('\n'), QChar::LineSeparator);
        QTextCharFormat f = FNormal;
        f.setFontPointSize(size);
        f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
        QTextCursor c = t->cellAt(row - 1, col - 1).lastCursorPosition();
        c.insertText(s, f);
    }

    // Writes the document as OpenDocument text into a new file.
    void Save(const QString& fileName) {
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        QTextDocumentWriter w(&buf, "ODF");
        if (!w.write(&FDoc))
            throw rp::InOutError(ToStdString(
                QCoreApplication::translate("UDM_Export", "Не удалось записать документ %1")
                    .arg(fileName)));
        buf.close();
        rp::SaveFileAtomically(ToFileName(fileName),
                               std::string(bytes.constData(), size_t(bytes.size())));
    }

  private:
    QTextDocument FDoc;
    QTextCharFormat FNormal;
};

// Runs a Word export: `build` fills the document; the file is then written and opened. Any
// failure shows its text in a message box and the export returns empty.
QString RunWordExport(const QString& title, const std::function<void(TWordDocument&)>& build) {
    try {
        TWordDocument doc;
        build(doc);
        QString file = ChooseReportFile(kWordReport, title);
        if (file.isEmpty()) return QString();
        doc.Save(file);
        OfferToOpen(kWordReport, file);
        return file;
    } catch (const std::exception& e) {
        Prompts().ShowMessage(QString::fromUtf8(e.what()));
    } catch (...) {
        Prompts().ShowMessage(
            QCoreApplication::translate("UDM_Export", "Ошибка при экспорте в Word"));
    }
    return QString();
}

// ---- the workbook ----------------------------------------------------------------------------

// A new workbook with one sheet. The library writes it into a private folder of its own
// (nobody else can plant a link there); the finished bytes then become the export file as a
// new file, so a failed export leaves no half-written workbook behind.
class TExcelBook {
  public:
    explicit TExcelBook(const QString& fileName)
        : FFile(fileName), FPart(FWork.filePath(QStringLiteral("book.xlsx"))) {
        if (!FWork.isValid())
            throw rp::InOutError(
                ToStdString(QCoreApplication::translate("UDM_Export", "Не удалось создать книгу %1")
                                .arg(fileName)));
        FBook = workbook_new(QFile::encodeName(FPart).constData());
        if (!FBook)
            throw rp::InOutError(
                ToStdString(QCoreApplication::translate("UDM_Export", "Не удалось создать книгу %1")
                                .arg(fileName)));
        FSheet = workbook_add_worksheet(FBook, nullptr);
        if (!FSheet) Fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
    }
    ~TExcelBook() {
        if (FBook) lxw_workbook_free(FBook);
    }
    TExcelBook(const TExcelBook&) = delete;
    TExcelBook& operator=(const TExcelBook&) = delete;

    // A text typed into a cell: one that reads as a number is stored as that number (what the
    // spreadsheet makes of it), any other as text. row and col are 0-based.
    void Text(int row, int col, const QString& text) {
        double v = 0;
        if (!text.trimmed().isEmpty() && TryParseNumber(text, v))
            Number(row, col, v);
        else
            String(row, col, text);
    }
    void String(int row, int col, const QString& text) {
        if (text.isEmpty()) return;
        // A line break is the cell's own (wrapped text); a CR would be stored as "_x000D_".
        const QString t = OneLineBreak(text);
        QByteArray s = t.left(32767).toUtf8();
        lxw_format* f = t.contains(QChar('\n')) ? WrapFormat() : nullptr;
        Check(worksheet_write_string(FSheet, Row(row), Col(col), s.constData(), f));
    }
    // Line breaks of any kind as the one break of a workbook cell.
    static QString OneLineBreak(QString s) {
        s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        s.replace(QChar('\r'), QChar('\n'));
        return s;
    }
    // A number as the shortest general decimal form with at most 15 significant digits gives
    // it; a value that is not finite is written as text.
    void Number(int row, int col, double v) {
        if (!std::isfinite(v)) {
            String(row, col,
                   std::isnan(v) ? QStringLiteral("NAN")
                   : v > 0       ? QStringLiteral("INF")
                                 : QStringLiteral("-INF"));
            return;
        }
        const double rounded = std::stod(rp::FormatGeneral(v, '.', 15));
        Check(worksheet_write_number(FSheet, Row(row), Col(col), rounded, nullptr));
    }

    // The automatic table format over rows 0..lastRow and columns 0..lastCol: a worksheet
    // table with a built-in style whose header row is row 0. The table is narrowed to the
    // columns whose header cell holds a title (a table needs one in each); without any, or
    // with titles that repeat, the cells stay as they are.
    void AutoFormat(int lastRow, int lastCol, const QStringList& headers) {
        int cols = 0;
        while (cols <= lastCol && cols < headers.size() && !headers[cols].trimmed().isEmpty())
            ++cols;
        if (cols == 0 || lastRow < 1) return;
        QStringList seen;
        for (int c = 0; c < cols; ++c) {
            if (seen.contains(headers[c], Qt::CaseInsensitive)) return;
            seen << headers[c];
        }
        std::vector<QByteArray> names;
        std::vector<lxw_table_column> columns(static_cast<size_t>(cols), lxw_table_column{});
        std::vector<lxw_table_column*> list;
        names.reserve(size_t(cols));
        for (int c = 0; c < cols; ++c) names.push_back(OneLineBreak(headers[c]).toUtf8());
        for (int c = 0; c < cols; ++c) {
            columns[size_t(c)].header = names[size_t(c)].data();
            if (names[size_t(c)].contains('\n')) columns[size_t(c)].header_format = WrapFormat();
            list.push_back(&columns[size_t(c)]);
        }
        list.push_back(nullptr);
        lxw_table_options o = lxw_table_options();
        o.style_type = LXW_TABLE_STYLE_TYPE_LIGHT;
        o.style_type_number = 1;
        o.no_autofilter = LXW_TRUE;
        o.columns = list.data();
        Check(worksheet_add_table(FSheet, 0, 0, Row(lastRow), Col(cols - 1), &o));
    }

    // Widths that show the longest text of each column (a number as its shortest form).
    void FitColumn(int col, int chars) {
        worksheet_set_column(FSheet, Col(col), Col(col), std::clamp(chars + 2, 8, 60), nullptr);
    }

    void Close() {
        lxw_workbook* b = FBook;
        FBook = nullptr;
        const lxw_error e = workbook_close(b);
        if (e != LXW_NO_ERROR)
            throw rp::InOutError(ToStdString(
                QCoreApplication::translate("UDM_Export", "Не удалось записать книгу %1: %2")
                    .arg(FFile, QString::fromUtf8(lxw_strerror(e)))));
        QFile part(FPart);
        if (!part.open(QIODevice::ReadOnly))
            throw rp::InOutError(ToStdString(
                QCoreApplication::translate("UDM_Export", "Не удалось записать книгу %1")
                    .arg(FFile)));
        const QByteArray bytes = part.readAll();
        rp::SaveFileAtomically(ToFileName(FFile),
                               std::string(bytes.constData(), size_t(bytes.size())));
    }

  private:
    lxw_format* WrapFormat() {
        if (!FWrap) {
            FWrap = workbook_add_format(FBook);
            if (!FWrap) Fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
            format_set_text_wrap(FWrap);
            format_set_align(FWrap, LXW_ALIGN_VERTICAL_TOP);
        }
        return FWrap;
    }
    static lxw_row_t Row(int r) { return lxw_row_t(r); }
    static lxw_col_t Col(int c) { return lxw_col_t(c); }
    void Check(lxw_error e) {
        if (e != LXW_NO_ERROR) Fail(e);
    }
    [[noreturn]] void Fail(lxw_error e) {
        throw rp::InOutError(
            ToStdString(QCoreApplication::translate("UDM_Export", "Ошибка записи книги %1: %2")
                            .arg(FFile, QString::fromUtf8(lxw_strerror(e)))));
    }

    QTemporaryDir FWork;
    QString FFile, FPart;
    lxw_workbook* FBook = nullptr;
    lxw_worksheet* FSheet = nullptr;
    lxw_format* FWrap = nullptr;  // wrapped text, for cells and headers with a line break
};

// Column widths from the texts written (in characters).
class TWidths {
  public:
    void Note(int col, const QString& text) {
        if (col >= int(FChars.size())) FChars.resize(size_t(col) + 1, 0);
        FChars[size_t(col)] = std::max(FChars[size_t(col)], int(text.size()));
    }
    void Apply(TExcelBook& book) const {
        for (size_t c = 0; c < FChars.size(); ++c) book.FitColumn(int(c), FChars[c]);
    }

  private:
    std::vector<int> FChars;
};

// Runs an Excel export: `build` fills the book; the file is then written and opened. Errors
// are raised to the caller.
QString RunExcelExport(const std::function<void(TExcelBook&)>& build) {
    QString file = ChooseReportFile(kExcelReport, QString());
    if (file.isEmpty()) return QString();
    {
        TExcelBook book(file);
        build(book);
        book.Close();
    }
    OfferToOpen(kExcelReport, file);
    return file;
}

// Returns a dataset to the record it was on, also when an export fails.
class TKeepPosition {
  public:
    explicit TKeepPosition(IExportDataSet& ds) : FDataSet(ds), FPosition(ds.Position()) {}
    ~TKeepPosition() {
        try {
            FDataSet.SetPosition(FPosition);
        } catch (...) {
        }
    }
    TKeepPosition(const TKeepPosition&) = delete;
    TKeepPosition& operator=(const TKeepPosition&) = delete;

  private:
    IExportDataSet& FDataSet;
    long long FPosition;
};

QString Cell(const rp::TStringGrid& g, int col, int row) {
    return QString::fromStdString(g.Cell(col, row));
}

}  // namespace

// ---- Word ------------------------------------------------------------------------------------

QString TDM::ExportDataSetToWord(IExportDataSet& dataSet, const QString& title) {
    return RunWordExport(title, [&](TWordDocument& doc) {
        doc.Append(title + QChar('\r'));
        doc.Append(QStringLiteral(" \r"));
        const int fields = dataSet.FieldCount();
        QTextTable* t = doc.AddTable(dataSet.RecordCount() + 1, fields);
        for (int i = 0; i < fields; ++i)
            doc.Cell(t, 1, i + 1, dataSet.DisplayLabel(i) + QChar('\r'), 11, true);
        {
            TKeepPosition keep(dataSet);
            dataSet.First();
            for (int row = 2; !dataSet.Eof(); ++row) {
                for (int i = 0; i < fields; ++i)
                    doc.Cell(t, row, i + 1, dataSet.FieldText(i), 9, false);
                dataSet.Next();
            }
        }
        doc.Append(QStringLiteral(" \r"));
    });
}

QString TDM::ExportGridToWord(const rp::TStringGrid& grid, const QString& title) {
    return RunWordExport(title, [&](TWordDocument& doc) {
        doc.Append(title + QChar('\r'));
        doc.SetWholeFont(12, true);
        doc.Append(QStringLiteral(" \r"));
        QTextTable* t = doc.AddTable(grid.RowCount(), grid.ColCount());
        for (int r = 0; r < grid.RowCount(); ++r)
            for (int c = 0; c < grid.ColCount(); ++c)
                doc.Cell(t, r + 1, c + 1, Cell(grid, c, r) + QChar('\r'), r == 0 ? 11 : 9, r == 0);
        doc.Append(QStringLiteral(" \r"));
    });
}

QString TDM::ExportGridToWord(const QTableView& grid, const QString& title) {
    return ExportGridToWord(GridOfView(grid), title);
}

QString TDM::ExportArrayToWord(rp::TKV_GetXY& array, const QString& title, int copyMode) {
    return RunWordExport(title, [&](TWordDocument& doc) {
        const TRange range = RangeOf(array, copyMode);
        doc.Append(title + QChar('\r'));
        doc.Append(QStringLiteral(" \r"));
        const int n = array.Count();
        QTextTable* t = doc.AddTable(n + 1, 3);
        doc.Cell(t, 1, 1, tr("№"), 11, true);
        doc.Cell(t, 1, 2, QStringLiteral("X"), 11, true);
        doc.Cell(t, 1, 3, QStringLiteral("Y"), 11, true);
        int row = 1;
        for (int i = 0; i < n; ++i) {
            const double x = array.GetX(i);
            if (!range.Contains(x)) continue;
            ++row;
            doc.Cell(t, row, 1, QString::number(i + 1), 9, false);
            doc.Cell(t, row, 2, FormatFixed(x, 4, 8), 9, false);
            doc.Cell(t, row, 3, FormatFixed(array.GetY(i), 4, 8), 9, false);
            doc.Append(QStringLiteral(" \r"));
        }
        doc.Append(QStringLiteral(" \r"));
    });
}

QString TDM::ExportMemoToWord(const QStringList& lines, const QString& title) {
    return RunWordExport(title, [&](TWordDocument& doc) {
        doc.Append(title + QChar('\r'));
        for (const QString& line : lines) doc.Append(line + QChar('\r'));
    });
}

QString TDM::ExportMemoToWord(const QPlainTextEdit& memo, const QString& title) {
    return ExportMemoToWord(TextLines(memo.toPlainText()), title);
}

// ---- Excel -----------------------------------------------------------------------------------

QString TDM::ExportDataSetToExcel(IExportDataSet& dataSet) {
    return RunExcelExport([&](TExcelBook& book) {
        TWidths widths;
        const int fields = dataSet.FieldCount();
        QStringList headers;
        for (int i = 0; i < fields; ++i) {
            headers << dataSet.DisplayLabel(i);
            book.String(0, i, headers.last());
            widths.Note(i, headers.last());
        }
        int r = 1;
        {
            TKeepPosition keep(dataSet);
            dataSet.First();
            for (; !dataSet.Eof(); ++r) {
                for (int i = 0; i < fields; ++i) {
                    const QString text = dataSet.FieldText(i);
                    book.Text(r, i, text);
                    widths.Note(i, text);
                }
                dataSet.Next();
            }
        }
        book.AutoFormat(r - 1, 4, headers);
        widths.Apply(book);
    });
}

QString TDM::ExportGridToExcel(const rp::TStringGrid& grid, const QString& /*title*/) {
    // The cells row by row from A1, grid row 0 as the header row, formatted as the dataset
    // export formats its table.
    return RunExcelExport([&](TExcelBook& book) {
        TWidths widths;
        QStringList headers;
        for (int c = 0; c < grid.ColCount(); ++c) headers << Cell(grid, c, 0);
        for (int r = 0; r < grid.RowCount(); ++r)
            for (int c = 0; c < grid.ColCount(); ++c) {
                const QString text = Cell(grid, c, r);
                if (r == 0)
                    book.String(r, c, text);
                else
                    book.Text(r, c, text);
                widths.Note(c, text);
            }
        if (grid.RowCount() > 0 && grid.ColCount() > 0)
            book.AutoFormat(grid.RowCount() - 1, grid.ColCount() - 1, headers);
        widths.Apply(book);
    });
}

QString TDM::ExportGridToExcel(const QTableView& grid, const QString& title) {
    return ExportGridToExcel(GridOfView(grid), title);
}

QString TDM::ExportArrayToExcel(rp::TKV_GetXY& array, const QString& /*title*/, int copyMode) {
    return RunExcelExport([&](TExcelBook& book) {
        const QStringList headers = {QStringLiteral("N"), QStringLiteral("X"), QStringLiteral("Y")};
        for (int c = 0; c < 3; ++c) book.String(0, c, headers[c]);
        const TRange range = RangeOf(array, copyMode);
        const int n = array.Count();
        int r = 1;
        for (int i = 0; i < n; ++i) {
            const double x = array.GetX(i);
            if (!range.Contains(x)) continue;
            book.Number(r, 0, i);
            book.Number(r, 1, x);
            book.Number(r, 2, array.GetY(i));
            ++r;
        }
        book.AutoFormat(r - 1, 4, headers);
        book.FitColumn(0, 6);
        book.FitColumn(1, 14);
        book.FitColumn(2, 14);
    });
}

// ---- printing --------------------------------------------------------------------------------

namespace {

QString ExpandTabs(const QString& line) {
    if (!line.contains(QChar('\t'))) return line;
    QString out;
    for (QChar ch : line) {
        if (ch == QChar('\t'))
            out += QString(8 - out.size() % 8, QChar(' '));
        else
            out += ch;
    }
    return out;
}

// Each line as one printed line, top to bottom, a new page when one is full.
void PrintLines(QPrinter& printer, const QStringList& lines, const QFont& font) {
    QPainter p;
    if (!p.begin(&printer))
        throw rp::Error(ToStdString(
            QCoreApplication::translate("UDM_Export", "Не удалось начать печать на принтере %1")
                .arg(printer.printerName())));
    QFont f = font;
    if (f.pointSizeF() <= 0) f.setPointSizeF(std::max(1, f.pixelSize()) * 72.0 / 96.0);
    p.setFont(f);
    const QFontMetrics fm(f, &printer);
    const int height = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    int y = fm.ascent();
    for (const QString& line : lines) {
        if (y + fm.descent() > height && y > fm.ascent()) {
            printer.newPage();
            y = fm.ascent();
        }
        p.drawText(0, y, ExpandTabs(line));
        y += fm.lineSpacing();
    }
    p.end();
}

std::unique_ptr<QPrinter>& PrinterInstance() {
    static std::unique_ptr<QPrinter> printer;
    return printer;
}

}  // namespace

QPrinter& TDM::Printer() {
    auto& p = PrinterInstance();
    if (!p) p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *p;
}

bool TDM::PrintMemo(const QStringList& lines, const QFont& font) {
    QPrinter& printer = Printer();
    if (!Prompts().ChoosePrinter(printer, QString())) return false;
    PrintLines(printer, lines, font);
    return true;
}

bool TDM::PrintMemo(const QPlainTextEdit& memo) {
    return PrintMemo(TextLines(memo.toPlainText()), memo.font());
}

QString TDM::ExportFolder() const {
    const QString& f = ExportFolderSetting();
    if (!f.isEmpty()) return f;
    // The first report's dialog opens in the user's documents.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

void TDM::SetExportFolder(const QString& folder) {
    ExportFolderSetting() = folder;
}

// ---- the main window's export commands -------------------------------------------------------

void ExportCommand(TMainForm& m, bool word) {
    TKVFormCommon* active = m.ActiveChild();
    if (!active) {
        Prompts().ShowMessage(QCoreApplication::translate("UDM_Export", kNoWindow));
        return;
    }
    if (auto* w = dynamic_cast<IOfficeExportWindow*>(active)) {
        if (word)
            w->ExportToWord();
        else
            w->ExportToExcel();
        return;
    }
    rp::TKV_GetXY* array = nullptr;
    QString caption;
    int mode = rp::cmWhole;
    if (m.AskArray(
            word ? QCoreApplication::translate("UDM_Export", "Выбор массива для экспорта в Word")
                 : QCoreApplication::translate("UDM_Export", "Выбор массива для экспорта в Excel"),
            false, caption, mode, array) != 1)
        return;
    if (word)
        DM().ExportArrayToWord(*array, caption, mode);
    else
        DM().ExportArrayToExcel(*array, caption, mode);
}

}  // namespace rpgui
