// The office exports of the data module, read back from the files they write: the document's
// paragraphs and table cells with their font size and weight (content.xml of the .odt), the
// workbook's cells and table (the sheet, shared strings and table parts of the .xlsx); memo
// printing into a PDF; the main window's export commands.
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <memory>

#include "MainWindowTest.h"
#include "ScriptedModal.h"
#include "ScriptedPrompts.h"
#include "core/common/Error.h"
#include "gui/shell/Application.h"
#include "gui/shell/Frame.h"
#include "gui/shell/UDM.h"
#include "gui/shell/UDM_Export.h"
#include "gui/shell/USelectData.h"

using rpgui::DM;

namespace {

// Runs "unzip -p", which writes one archive entry to standard output, and returns those bytes. An
// entry the archive lacks gives empty output; ReadXlsx uses this to tell a workbook without a
// table. initTestCase checks beforehand that the program is installed.
QByteArray Unzip(const QString& file, const QString& entry) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, entry});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

// ---- the document ---------------------------------------------------------------------------

struct Para {
    // Joined from the runs of one paragraph, with tabs, line breaks and coded spaces turned back
    // into characters.
    QString text;
    bool bold = false;
    double size = 0;  // of the first run with text (0 = none)
};
// One block of the document body in reading order: either a paragraph, kept in para, or a table,
// kept in rows while para stays empty.
struct Item {
    bool table = false;
    Para para;
    // One Para for each paragraph met in a row, so an index is a column number as long as every
    // cell holds exactly one paragraph.
    QList<QList<Para>> rows;  // of a table
};

// The two text properties the tests compare, stored under the style name that a span refers to.
struct Style {
    bool bold = false;
    double size = 0;
};

// Reads content.xml in one pass. Styles are collected first, because the format puts them before
// the body; the body's paragraphs then look theirs up by name through the enclosing span.
// Top-level paragraphs and outermost tables become items, while paragraphs inside a table go to
// the current row.
QList<Item> ReadOdt(const QString& file) {
    const QByteArray xml = Unzip(file, QStringLiteral("content.xml"));
    QMap<QString, Style> styles;
    QList<Item> items;
    QXmlStreamReader r(xml);
    QString styleName;
    // Where text goes at the moment: null outside a paragraph, otherwise the last item's paragraph
    // or cellPara. It points into a list that may move when it grows, so it is used only until the
    // paragraph ends, before another item is appended.
    Para* para = nullptr;
    Para cellPara;
    // Set while an outermost table is open. Nothing is appended to items during that time, since
    // cell paragraphs go to cellPara, so the pointer into the list stays valid.
    Item* table = nullptr;
    int tableDepth = 0;
    QList<QString> spanStyles;
    auto addText = [&](const QString& t) {
        if (!para) return;
        // The first text that is not empty fixes the size and weight of the whole paragraph, taken
        // from the innermost open span. Once size is above 0, later runs only add their text. A
        // style without a size leaves it 0, so the next run is looked up again.
        if (!t.isEmpty() && para->size == 0) {
            const QString s = spanStyles.isEmpty() ? QString() : spanStyles.last();
            para->bold = styles.value(s).bold;
            para->size = styles.value(s).size;
        }
        para->text += t;
    };
    while (!r.atEnd()) {
        r.readNext();
        const QString n = r.qualifiedName().toString();
        if (r.isStartElement()) {
            if (n == "style:style") styleName = r.attributes().value("style:name").toString();
            if (n == "style:text-properties") {
                Style s;
                s.bold = r.attributes().value("fo:font-weight") == QStringLiteral("bold");
                QString size = r.attributes().value("fo:font-size").toString();
                // The unit is cut off before the conversion: "11pt" becomes 11.0. A missing
                // attribute gives an empty string and so 0, which counts as no size.
                s.size = size.remove("pt").toDouble();
                styles[styleName] = s;
            }
            if (n == "table:table") {
                // Only the outermost table makes an item. The depth counter keeps a nested table
                // from starting a new one, and its end from closing the outer table early.
                if (tableDepth++ == 0) {
                    items.append(Item());
                    items.last().table = true;
                    table = &items.last();
                }
            }
            if (n == "table:table-row" && table) table->rows.append(QList<Para>());
            if (n == "text:p") {
                if (table) {
                    // Starts from a fresh Para, as the same variable serves each cell in turn and
                    // would otherwise carry over the text and size of the cell before.
                    cellPara = Para();
                    para = &cellPara;
                } else {
                    items.append(Item());
                    para = &items.last().para;
                }
            }
            if (n == "text:span") spanStyles << r.attributes().value("text:style-name").toString();
            // The format writes repeated or leading spaces as an element with a count. text:c="3"
            // gives three spaces; without the attribute toInt returns 0 and qMax makes it the
            // single space the element then means.
            if (n == "text:s")
                addText(QString(qMax(1, r.attributes().value("text:c").toInt()), ' '));
            if (n == "text:line-break") addText(QStringLiteral("\n"));
            if (n == "text:tab") addText(QStringLiteral("\t"));
        } else if (r.isEndElement()) {
            if (n == "text:span") spanStyles.removeLast();
            if (n == "text:p") {
                // The cell is copied into its row only now, when its text is complete. An empty
                // paragraph is added as well, so blank cells keep their column.
                if (table) table->rows.last().append(cellPara);
                para = nullptr;
            }
            if (n == "table:table" && --tableDepth == 0) table = nullptr;
        } else if (r.isCharacters() && !r.isWhitespace()) {
            // Characters outside a paragraph are dropped by addText, as para is null there.
            addText(r.text().toString());
        } else if (r.isCharacters() && para && !spanStyles.isEmpty()) {
            addText(r.text().toString());
        }
    }
    return items;
}

// The texts of the paragraphs outside tables, with "[table]" in the place of each table.
QStringList Outline(const QList<Item>& items) {
    QStringList out;
    for (const Item& i : items) out << (i.table ? QStringLiteral("[table]") : i.para.text);
    return out;
}

// The result points into the list passed in, so callers keep that list in a named variable for as
// long as they use the table. Null when there is no table.
const Item* FirstTable(const QList<Item>& items) {
    for (const Item& i : items)
        if (i.table) return &i;
    return nullptr;
}

// Reduces a row to plain strings, so that one QCOMPARE covers both the cell count and the texts.
QStringList RowTexts(const QList<Para>& row) {
    QStringList out;
    for (const Para& p : row) out << p.text;
    return out;
}

// ---- the workbook ---------------------------------------------------------------------------

struct Book {
    // Cells without a stored value have no entry, so contains() tells an empty cell from a filled
    // one.
    QMap<QString, QString> cells;  // "A1" -> text or number as stored
    // True when the cell's type attribute is missing or "n", the two ways the format marks a
    // number.
    QMap<QString, bool> isNumber;
    QString tableRef;  // "A1:C4", empty without a table
    QString tableStyle;
};

// Reads the shared strings first, because text cells in the sheet hold only an index into them;
// then the cells of the first sheet, and last the table part, if there is one.
Book ReadXlsx(const QString& file) {
    Book b;
    QStringList shared;
    {
        QXmlStreamReader r(Unzip(file, QStringLiteral("xl/sharedStrings.xml")));
        QString cur;
        // Limits the collected characters to those inside a "t" element, leaving out white space
        // between elements.
        bool inT = false;
        while (!r.atEnd()) {
            r.readNext();
            // One string may be split into several "t" runs. They are joined in cur from the start
            // of "si" to its end, so each "si" adds exactly one entry and the indexes stay in
            // step.
            if (r.isStartElement() && r.name() == QStringLiteral("si")) cur.clear();
            if (r.isStartElement() && r.name() == QStringLiteral("t")) inT = true;
            if (r.isEndElement() && r.name() == QStringLiteral("t")) inT = false;
            if (r.isCharacters() && inT) cur += r.text().toString();
            if (r.isEndElement() && r.name() == QStringLiteral("si")) shared << cur;
        }
    }
    QXmlStreamReader r(Unzip(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref, type;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QStringLiteral("c")) {
            // Both values are kept until the cell's "v" element arrives, which carries neither the
            // address nor the type itself.
            ref = r.attributes().value("r").toString();
            type = r.attributes().value("t").toString();
        }
        if (r.isStartElement() && r.name() == QStringLiteral("v")) {
            const QString v = r.readElementText();
            b.isNumber[ref] = type.isEmpty() || type == QStringLiteral("n");
            // Type "s" means the value is an index: "0" stands for the first shared string. Other
            // values are kept as the file spells them, so a number shows a decimal point here and
            // not the comma of the user's locale.
            b.cells[ref] = type == QStringLiteral("s") ? shared.value(v.toInt()) : v;
        }
    }
    const QByteArray table = Unzip(file, QStringLiteral("xl/tables/table1.xml"));
    if (!table.isEmpty()) {
        QXmlStreamReader t(table);
        while (!t.atEnd()) {
            t.readNext();
            if (t.isStartElement() && t.name() == QStringLiteral("table"))
                b.tableRef = t.attributes().value("ref").toString();
            if (t.isStartElement() && t.name() == QStringLiteral("tableStyleInfo"))
                b.tableStyle = t.attributes().value("name").toString();
        }
    }
    return b;
}

// ---- fixtures -------------------------------------------------------------------------------

// A dataset of `records` × the given labels; the text of field f of record r is
// "r<r>f<f>" unless `texts` gives the records.
class TFakeDataSet : public rpgui::IExportDataSet {
  public:
    QStringList labels;
    QList<QStringList> texts;
    int records = 0;
    int position = 0;
    int failAt = -1;  // FieldText throws on this record

    int FieldCount() const override { return int(labels.size()); }
    QString DisplayLabel(int f) const override { return labels[f]; }
    // Filled texts take precedence, and records is then ignored.
    int RecordCount() const override { return texts.isEmpty() ? records : int(texts.size()); }
    QString FieldText(int f) const override {
        // The check is made on reading a field, not on moving, so the export fails in the middle
        // of its walk. The default of -1 matches no record, as positions start at 0.
        if (position == failAt) throw rp::InOutError("Invalid numeric input");
        if (!texts.isEmpty()) return texts[position][f];
        return QStringLiteral("r%1f%2").arg(position).arg(f);
    }
    void First() override { position = 0; }
    // Moves without a limit; a reader has to ask Eof, which turns true once position equals the
    // record count.
    void Next() override { ++position; }
    bool Eof() const override { return position >= RecordCount(); }
    long long Position() const override { return position; }
    void SetPosition(long long p) override { position = int(p); }
};

// Supplies just the visible X range, from lo to hi, which the chart copy mode uses to choose
// points. The vertical axis is fixed at 0 to 1 and ignores changes.
class TFakeChart : public rp::IChart {
  public:
    double lo = 0, hi = 0;
    double BottomMin() const override { return lo; }
    double BottomMax() const override { return hi; }
    double LeftMin() const override { return 0; }
    double LeftMax() const override { return 1; }
    void SetBottomMin(double v) override { lo = v; }
    void SetBottomMax(double v) override { hi = v; }
    void SetLeftMin(double) override {}
    void SetLeftMax(double) override {}
    void Repaint() override {}
};

// Five points X = 10, 20, 30, 40, 50 with Y = 100.5 · (i + 1); fragment [15, 45] holds points
// 1 to 3.
std::unique_ptr<rp::TKV_GetXYBuffer> FivePoints() {
    auto a = std::make_unique<rp::TKV_GetXYBuffer>("Массив данных");
    for (int i = 0; i < 5; ++i) a->AddXY(10.0 * (i + 1), 100.5 * (i + 1));
    // The limits lie between points, at 15 and 45, so X = 20, 30 and 40 are inside while 10 and 50
    // are outside.
    a->SetXMin(15);
    a->SetXMax(45);
    return a;
}

// A prompt service whose desktop has no program for the files.
class TNoProgramPrompts : public ScriptedPrompts {
  public:
    bool OpenExternal(const QString& fileName) override {
        // The call still goes to the base class so that it is recorded and can be counted; only
        // the result is turned into a failure.
        ScriptedPrompts::OpenExternal(fileName);
        return false;
    }
};

// A window that exports its own table.
class TTableWindow : public rpgui::TKVFormCommon, public rpgui::IOfficeExportWindow {
    Q_OBJECT
  public:
    QStringList calls;
    void ExportToWord() override { calls << QStringLiteral("Word"); }
    void ExportToExcel() override { calls << QStringLiteral("Excel"); }
};

// Has no export of its own, only a registered array, so the main window must ask which array to
// export. The points are (20, 0), (21, 5), (22, 10) and (23, 15).
class TArrayWindow : public rpgui::TKVFormCommon {
    Q_OBJECT
  public:
    rp::TKV_GetXYBuffer XY{"Массив данных"};
    TArrayWindow() {
        setWindowTitle(QStringLiteral("profile.da3"));
        for (int i = 0; i < 4; ++i) XY.AddXY(20 + i, 5 * i);
        // Makes the array known to the window; exportCommands later finds it in the selection
        // dialog by this same address.
        RegisterArray(&XY);
    }
};

}  // namespace

class TestExport : public MainWindowTest {
    Q_OBJECT
  public:
    TestExport() : MainWindowTest(900, 600) {}

  private:
    QString Folder() const { return Path(QStringLiteral("export")); }
    QStringList FilesWritten() const { return QDir(Folder()).entryList(QDir::Files, QDir::Name); }
    // The question after a report was saved.
    static QString SavedQuestion(const QString& file) {
        return QStringLiteral("Документ сохранён в файле %1.\n\nОткрыть его?")
            .arg(QDir::toNativeSeparators(file));
    }

  private slots:
    void initTestCase() {
        MainWindowTest::initTestCase();
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty(),
                 "unzip is needed to read the files back");
    }
    // Every save dialog of these tests takes the name it proposes in the export folder.
    void init() {
        MainWindowTest::init();
        QVERIFY(QDir().mkpath(Folder()));
        prompts->AcceptProposedSaves();
    }

    // ---- word-processor document -------------------------------------------------------

    void datasetToWord() {
        TFakeDataSet ds;
        ds.labels = {"WAVE", "INTENS", "MULT", "X"};
        ds.records = 100;
        ds.position = 37;
        prompts->QueueAnswer(rpgui::Answer::Yes);  // open it
        const QString file = DM().ExportDataSetToWord(ds, QStringLiteral("faz_an.da3"));
        QVERIFY(QFile::exists(file));
        QVERIFY(file.endsWith(QStringLiteral(".odt")));
        QCOMPARE(ds.position, 37);  // back on the record it was on
        // Saved where the dialog said, then opened with the default program as asked.
        QCOMPARE(prompts->Texts(), QStringList{SavedQuestion(file)});
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::Question)[0].defaultButton,
                 rpgui::Answer::Yes);
        const auto ext = prompts->CallsOf(ScriptedPrompts::CallKind::External);
        QCOMPARE(ext.size(), 1);
        QCOMPARE(ext[0].text, file);

        const QList<Item> doc = ReadOdt(file);
        QCOMPARE(Outline(doc), QStringList({"faz_an.da3", " ", "[table]", " ", ""}));
        const Item* t = FirstTable(doc);
        QCOMPARE(t->rows.size(), 101);
        QCOMPARE(RowTexts(t->rows[0]), QStringList({"WAVE", "INTENS", "MULT", "X"}));
        for (const Para& p : t->rows[0]) {
            QVERIFY(p.bold);
            QCOMPARE(p.size, 11.0);
        }
        QCOMPARE(RowTexts(t->rows[1]), QStringList({"r0f0", "r0f1", "r0f2", "r0f3"}));
        QCOMPARE(RowTexts(t->rows[100]), QStringList({"r99f0", "r99f1", "r99f2", "r99f3"}));
        QVERIFY(!t->rows[100][3].bold);
        QCOMPARE(t->rows[100][3].size, 9.0);
    }

    // An error during the export: its text in a message box, no document, the dataset back
    // on its record.
    void datasetToWordFails() {
        TFakeDataSet ds;
        ds.labels = {"A", "B"};
        ds.records = 10;
        ds.position = 4;
        // Lies behind the starting record 4, so records 0 to 5 have been read when the error comes
        // and both the restored position and the missing file mean something.
        ds.failAt = 6;
        QVERIFY(DM().ExportDataSetToWord(ds, QStringLiteral("t")).isEmpty());
        QCOMPARE(prompts->Texts(), QStringList({"Invalid numeric input"}));
        QCOMPARE(prompts->Calls()[0].msgKind, rpgui::MsgKind::Plain);
        QCOMPARE(ds.position, 4);
        QVERIFY(FilesWritten().isEmpty());
    }

    // The edge case of five points with a fragment holding points 1 to 3, and the other
    // copy modes.
    void arrayToWord_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("withChart");
        QTest::addColumn<QStringList>("numbers");  // column 1 of the filled rows
        // The numbers are places in the whole array counted from 1, not renumbered for the chosen
        // part: X = 20, 30 and 40 are points 2, 3 and 4.
        QTest::newRow("fragment") << int(rp::cmFragment) << false << QStringList({"2", "3", "4"});
        QTest::newRow("whole") << int(rp::cmWhole) << false
                               << QStringList({"1", "2", "3", "4", "5"});
        // The chart shows 25 to 50, which takes X = 30, 40 and 50. The upper limit belongs to the
        // range, as the point lying exactly on it is written.
        QTest::newRow("chart range") << int(rp::cmChart) << true << QStringList({"3", "4", "5"});
        QTest::newRow("chart mode without a chart: the fragment")
            << int(rp::cmChart) << false << QStringList({"2", "3", "4"});
    }
    void arrayToWord() {
        QFETCH(int, mode);
        QFETCH(bool, withChart);
        QFETCH(QStringList, numbers);
        auto a = FivePoints();
        TFakeChart chart;
        chart.lo = 25;
        chart.hi = 50;
        if (withChart) a->SetLink_Chart(&chart);
        const QString file = DM().ExportArrayToWord(*a, QStringLiteral("Массив данных"), mode);
        const QList<Item> doc = ReadOdt(file);
        // One blank paragraph per point written, then the closing one.
        QStringList outline = {"Массив данных", " ", "[table]"};
        // The loop runs once more than there are numbers: three points give four blank paragraphs,
        // and the empty one that ends the document follows.
        for (int i = 0; i <= numbers.size(); ++i) outline << " ";
        outline << "";
        QCOMPARE(Outline(doc), outline);
        const Item* t = FirstTable(doc);
        // The table is sized for the whole array, a header and five points, whichever mode is
        // used. The filled rows come first.
        QCOMPARE(t->rows.size(), 6);
        QCOMPARE(RowTexts(t->rows[0]), QStringList({"№", "X", "Y"}));
        QVERIFY(t->rows[0][0].bold && t->rows[0][0].size == 11.0);
        for (int r = 1; r < 6; ++r) {
            if (r <= numbers.size()) {
                // Back from the printed number to the index in FivePoints. Number 2 gives i = 1,
                // so the row must read 2, "20,0000" and "201,0000". The expected X has a fixed
                // comma, so the test needs a locale with a decimal comma.
                const int i = numbers[r - 1].toInt() - 1;
                QCOMPARE(RowTexts(t->rows[r]),
                         QStringList({numbers[r - 1], QStringLiteral("%1,0000").arg(10 * (i + 1)),
                                      QLocale().toString(100.5 * (i + 1), 'f', 4)}));
                QVERIFY(!t->rows[r][1].bold && t->rows[r][1].size == 9.0);
            } else {
                QCOMPARE(RowTexts(t->rows[r]), QStringList({"", "", ""}));  // left empty
            }
        }
    }

    // Numbers: 4 decimals after rounding to 8 significant digits.
    void arrayNumbersInWord() {
        rp::TKV_GetXYBuffer a("n");
        a.AddXY(123.456789, 98765.4321);
        a.AddXY(0.000123456789, -1.5);
        const Item* t = nullptr;
        const QList<Item> doc = ReadOdt(DM().ExportArrayToWord(a, "n", rp::cmWhole));
        t = FirstTable(doc);
        QVERIFY(t);
        // The point added second comes first, as rows follow ascending X. 0.000123456789 keeps
        // only 0,0001 in four decimals.
        QCOMPARE(RowTexts(t->rows[1]), QStringList({"1", "0,0001", "-1,5000"}));
        // Rounding to 8 digits comes first: 98765.4321 turns into 98765.432 and prints as
        // 98765,4320, not 98765,4321. 123.456789 turns into 123.45679 and then 123,4568.
        QCOMPARE(RowTexts(t->rows[2]), QStringList({"2", "123,4568", "98765,4320"}));
    }

    void gridToWord() {
        rp::TStringGrid g(3, 3);
        const char* cells[3][3] = {{"", "h", "FWHM"}, {"1", "31,2", "0,12"}, {"2", "45,1", ""}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) g.SetCell(c, r, cells[r][c]);
        const QList<Item> doc = ReadOdt(DM().ExportGridToWord(g, QStringLiteral("Одиночный")));
        QCOMPARE(Outline(doc), QStringList({"Одиночный", " ", "[table]", " ", ""}));
        QVERIFY(doc[0].para.bold);  // the title: size 12, bold
        QCOMPARE(doc[0].para.size, 12.0);
        const Item* t = FirstTable(doc);
        QCOMPARE(t->rows.size(), 3);
        QCOMPARE(RowTexts(t->rows[0]), QStringList({"", "h", "FWHM"}));
        QVERIFY(t->rows[0][1].bold && t->rows[0][1].size == 11.0);
        QCOMPARE(RowTexts(t->rows[2]), QStringList({"2", "45,1", ""}));
        QVERIFY(!t->rows[1][1].bold && t->rows[1][1].size == 9.0);
    }

    // A table widget exports what the user sees: its own header titles become row 1.
    void gridOfTableWidget() {
        // Two of the four cells get no item; they must come out as empty texts and not shift the
        // others.
        QTableWidget w(2, 2);
        w.setItem(0, 0, new QTableWidgetItem("a"));
        w.setItem(1, 1, new QTableWidgetItem("d"));
        rp::TStringGrid plain = rpgui::GridOfView(w);  // default numbered headers: not titles
        QCOMPARE(plain.RowCount(), 2);
        QCOMPARE(plain.ColCount(), 2);
        QCOMPARE(plain.Cell(0, 0), std::string("a"));
        w.setHorizontalHeaderLabels({"X", "Y"});
        const Item* t = nullptr;
        const QList<Item> doc = ReadOdt(DM().ExportGridToWord(w, "g"));
        t = FirstTable(doc);
        QCOMPARE(t->rows.size(), 3);
        QCOMPARE(RowTexts(t->rows[0]), QStringList({"X", "Y"}));
        QCOMPARE(RowTexts(t->rows[1]), QStringList({"a", ""}));
        QCOMPARE(RowTexts(t->rows[2]), QStringList({"", "d"}));
        w.horizontalHeader()->hide();
        // With its header hidden, the widget shows no titles, so the extra first row is gone
        // although the labels are still set.
        QCOMPARE(rpgui::GridOfView(w).RowCount(), 2);
    }

    void memoToWord() {
        QPlainTextEdit memo;
        memo.setPlainText(QStringLiteral("Сглаживание: 5 точек\n\tшаг 0,02\n\n"));
        const QList<Item> doc = ReadOdt(DM().ExportMemoToWord(memo, QString()));
        // An empty title gives an empty first paragraph; a final line break adds no line.
        QCOMPARE(Outline(doc), QStringList({"", "Сглаживание: 5 точек", "\tшаг 0,02", "", ""}));
    }

    // Without a program for the document the message names the file, which stays written.
    void noProgramForTheDocument() {
        prompts.reset();
        auto noProgram = std::make_unique<TNoProgramPrompts>();
        noProgram->AcceptProposedSaves();
        noProgram->QueueAnswer(rpgui::Answer::Yes);  // open the document
        noProgram->QueueAnswer(rpgui::Answer::No);   // not its folder
        noProgram->QueueAnswer(rpgui::Answer::Yes);  // open the workbook
        auto a = FivePoints();
        const QString file = DM().ExportArrayToWord(*a, "x", rp::cmWhole);
        const QString book = DM().ExportArrayToExcel(*a, "x", rp::cmWhole);
        QVERIFY(QFile::exists(file) && QFile::exists(book));
        const QStringList texts = noProgram->Texts();
        QCOMPARE(texts.size(), 4);
        QCOMPARE(texts[0], SavedQuestion(file));
        QVERIFY(texts[1].startsWith(QStringLiteral("Возможно, Word не установлен.\n")));
        QVERIFY(texts[1].contains(QDir::toNativeSeparators(file)));
        QCOMPARE(texts[2], QStringLiteral("Книга сохранена в файле %1.\n\nОткрыть её?")
                               .arg(QDir::toNativeSeparators(book)));
        QVERIFY(texts[3].startsWith(QStringLiteral("Возможно, Excel не установлен.\n")));
        QVERIFY(texts[3].contains(QDir::toNativeSeparators(book)));
        // The export worked: the message informs (no error icon), says where the file is and
        // offers its folder; No opens nothing more.
        QList<ScriptedPrompts::Call> questions;
        for (const auto& q : noProgram->CallsOf(ScriptedPrompts::CallKind::Question))
            if (q.msgKind == rpgui::MsgKind::Information) questions << q;
        QCOMPARE(questions.size(), 2);
        for (const auto& q : questions) {
            QCOMPARE(q.msgKind, rpgui::MsgKind::Information);
            QCOMPARE(q.buttons, rpgui::ButtonsYesNo);
            QVERIFY(q.text.endsWith(QStringLiteral("Открыть папку с файлом?")));
        }
        QCOMPARE(noProgram->CallsOf(ScriptedPrompts::CallKind::External).size(), 2);
        // Yes opens the folder of the file.
        noProgram->Clear();
        noProgram->QueueAnswer(rpgui::Answer::Yes);
        noProgram->QueueAnswer(rpgui::Answer::Yes);
        const QString again = DM().ExportArrayToWord(*a, "x", rp::cmWhole);
        const auto opened = noProgram->CallsOf(ScriptedPrompts::CallKind::External);
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[1].text, QFileInfo(again).absolutePath());
        noProgram.reset();
        prompts = std::make_unique<ScriptedPrompts>();
    }

    // The names proposed come from the title and are names no file has yet.
    void fileNames() {
        rp::TKV_GetXYBuffer a("n");
        a.AddXY(1, 2);
        const QString t = QStringLiteral("C:\\data\\faz*an.da3");
        const QString f1 = DM().ExportArrayToWord(a, t, rp::cmWhole);
        const QString f2 = DM().ExportArrayToWord(a, t, rp::cmWhole);
        const QString f3 = DM().ExportMemoToWord(QStringList(), QString());
        // Only the part after the last backslash is used, and the "*", which is not allowed in
        // Windows file names, becomes "_". For the second export the counter goes before the
        // extension.
        QCOMPARE(QFileInfo(f1).fileName(), QStringLiteral("faz_an.da3.odt"));
        QCOMPARE(QFileInfo(f2).fileName(), QStringLiteral("faz_an.da3 (2).odt"));
        // Both the title and the memo are empty here, so a default name is used and a document is
        // still written.
        QCOMPARE(QFileInfo(f3).fileName(), QStringLiteral("Документ.odt"));
        QCOMPARE(QFileInfo(f1).absolutePath(), QFileInfo(Folder()).absoluteFilePath());

        // A link planted at the next names, leading nowhere: the exports take other names and
        // nothing is written where the links lead.
        const QString nowhere = Path(QStringLiteral("planted"));
        QVERIFY(QFile::link(nowhere, QDir(Folder()).filePath(QStringLiteral("Книга.xlsx"))));
        QVERIFY(QFile::link(nowhere, QDir(Folder()).filePath(QStringLiteral("t.odt"))));
        // Workbooks are named "Книга" whatever the title is, so the link at that name pushes the
        // export to (2).
        QCOMPARE(QFileInfo(DM().ExportArrayToExcel(a, t, rp::cmWhole)).fileName(),
                 QStringLiteral("Книга (2).xlsx"));
        QCOMPARE(QFileInfo(DM().ExportArrayToWord(a, "t", rp::cmWhole)).fileName(),
                 QStringLiteral("t (2).odt"));
        QVERIFY(!QFileInfo::exists(nowhere));
    }

    // The report goes where the user says: the dialog's folder is that of the last report, a
    // name without extension gets the report's, a file chosen again is replaced (the dialog
    // asked), Cancel writes nothing and says nothing, and No to the question opens nothing.
    void whereTheUserSays() {
        auto a = FivePoints();
        QVERIFY(QDir().mkpath(Path("reports")));
        prompts->QueueFile(Path("reports/march"));
        const QString file = DM().ExportArrayToWord(*a, "x", rp::cmWhole);
        QCOMPARE(file, QFileInfo(Path("reports/march.odt")).absoluteFilePath());
        QVERIFY(QFile::exists(file));
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::External).size(), 0);
        const auto first = prompts->CallsOf(ScriptedPrompts::CallKind::SaveFile)[0].file;
        QCOMPARE(first.title, QStringLiteral("Экспорт в Word"));
        QCOMPARE(first.filter, QStringLiteral("Документ OpenDocument (*.odt)|*.odt"));
        QCOMPARE(first.fileName, QDir(Folder()).filePath(QStringLiteral("x.odt")));
        QVERIFY(first.confirmOverwrite);

        const QString book = DM().ExportArrayToExcel(*a, "x", rp::cmWhole);
        const auto second = prompts->CallsOf(ScriptedPrompts::CallKind::SaveFile)[1].file;
        QCOMPARE(second.initialDir, QFileInfo(file).absolutePath());
        QCOMPARE(second.filter, QStringLiteral("Книга Excel (*.xlsx)|*.xlsx"));
        QCOMPARE(book, QFileInfo(Path("reports/Книга.xlsx")).absoluteFilePath());

        // The same file again, with other points: replaced.
        a->SetY(0, 7);
        prompts->QueueFile(file);
        QCOMPARE(DM().ExportArrayToWord(*a, "x", rp::cmWhole), file);
        QCOMPARE(RowTexts(FirstTable(ReadOdt(file))->rows[1])[2], QLocale().toString(7.0, 'f', 4));
        QCOMPARE(QDir(Path("reports")).entryList(QDir::Files).size(), 2);

        prompts->Clear();
        prompts->QueueFileCancel();
        prompts->QueueFileCancel();
        QVERIFY(DM().ExportArrayToWord(*a, "y", rp::cmWhole).isEmpty());
        QVERIFY(DM().ExportArrayToExcel(*a, "y", rp::cmWhole).isEmpty());
        QVERIFY(prompts->Texts().isEmpty());
        QCOMPARE(QDir(Path("reports")).entryList(QDir::Files).size(), 2);
        QVERIFY(FilesWritten().isEmpty());
    }

    // A folder that cannot be written: Word says so in a message box, Excel raises.
    void unwritableFolder() {
        // A plain file stands where the parent folder would have to be, so "file/sub" cannot be
        // created, whatever rights the user running the test has.
        QFile blocker(Path("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        DM().SetExportFolder(Path("file/sub"));
        auto a = FivePoints();
        QVERIFY(DM().ExportArrayToWord(*a, "x", rp::cmWhole).isEmpty());
        QCOMPARE(prompts->Texts().size(), 1);
        QVERIFY(prompts->Texts()[0].contains(Path("file/sub")));
        QVERIFY_THROWS_EXCEPTION(rp::Error, DM().ExportArrayToExcel(*a, "x", rp::cmWhole));
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::External).size(), 0);
    }

    // ---- workbook --------------------------------------------------------------------------

    // Five points, the fragment holding points 1 to 3: rows 2 to 4 with the indexes 1, 2, 3.
    void arrayToExcel() {
        auto a = FivePoints();
        a->SetY(2, 0.1 + 0.2);                     // written with at most 15 significant digits
        prompts->QueueAnswer(rpgui::Answer::Yes);  // open it
        const QString file = DM().ExportArrayToExcel(*a, "ignored", rp::cmFragment);
        QVERIFY(file.endsWith(QStringLiteral(".xlsx")));
        QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("Книга.xlsx"));
        const Book b = ReadXlsx(file);
        QCOMPARE(b.cells["A1"], QStringLiteral("N"));
        QCOMPARE(b.cells["B1"], QStringLiteral("X"));
        QCOMPARE(b.cells["C1"], QStringLiteral("Y"));
        QCOMPARE(b.cells["A2"], QStringLiteral("1"));
        QCOMPARE(b.cells["A3"], QStringLiteral("2"));
        QCOMPARE(b.cells["A4"], QStringLiteral("3"));
        QCOMPARE(b.cells["B2"], QStringLiteral("20"));
        QCOMPARE(b.cells["C2"], QStringLiteral("201"));
        QCOMPARE(b.cells["C3"], QStringLiteral("0.3"));
        QVERIFY(b.isNumber["B4"]);
        QVERIFY(!b.cells.contains("A5"));
        QVERIFY(!b.cells.contains("D1"));
        // The table format over the filled columns of rows 1 to 4.
        QCOMPARE(b.tableRef, QStringLiteral("A1:C4"));
        QCOMPARE(b.tableStyle, QStringLiteral("TableStyleLight1"));
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::External).size(), 1);
        // No temporary file is left beside the workbook.
        QCOMPARE(FilesWritten(), QStringList({"Книга.xlsx"}));
    }

    // A range without points: the header row only, no table.
    void arrayToExcelEmptyRange() {
        auto a = FivePoints();
        a->SetXMin(100);
        a->SetXMax(200);
        const Book b = ReadXlsx(DM().ExportArrayToExcel(*a, "", rp::cmFragment));
        // The three cells are the headings N, X and Y.
        QCOMPARE(b.cells.size(), 3);
        QVERIFY(b.tableRef.isEmpty());
    }

    void datasetToExcel() {
        TFakeDataSet ds;
        ds.labels = {"WAVE", "INTENS", "MULT", "X", "Y"};
        // The texts use a decimal comma, as a user sees them, and mix numbers, an empty field and
        // a word to cover the three ways a field can be stored.
        ds.texts = {{"3100", "1530", "1", "31,25", "1530,5"}, {"3102", "", "1", "31,27", "Cu"}};
        ds.position = 1;
        const Book b = ReadXlsx(DM().ExportDataSetToExcel(ds));
        QCOMPARE(ds.position, 1);
        QCOMPARE(b.cells["A1"], QStringLiteral("WAVE"));
        QCOMPARE(b.cells["E1"], QStringLiteral("Y"));
        QCOMPARE(b.cells["D2"], QStringLiteral("31.25"));  // a number text becomes the number
        QVERIFY(b.isNumber["D2"]);
        QCOMPARE(b.cells["E3"], QStringLiteral("Cu"));  // any other text stays text
        QVERIFY(!b.isNumber["E3"]);
        QVERIFY(!b.cells.contains("B3"));
        // Five columns by a header and two records. The range takes in B3 even though that cell is
        // empty.
        QCOMPARE(b.tableRef, QStringLiteral("A1:E3"));
    }

    // Errors of an Excel export reach the caller; the dataset is returned to its record and
    // no file is left.
    void datasetToExcelFails() {
        TFakeDataSet ds;
        ds.labels = {"A"};
        ds.records = 5;
        ds.position = 2;
        ds.failAt = 3;
        // Unlike the Word export, which shows the text itself and returns an empty name, this one
        // lets the error through with its own type.
        QVERIFY_THROWS_EXCEPTION(rp::InOutError, DM().ExportDataSetToExcel(ds));
        QCOMPARE(ds.position, 2);
        QVERIFY(FilesWritten().isEmpty());
    }

    // The cells of a grid row by row from A1, grid row 0 as the table's header row.
    void gridToExcel() {
        rp::TStringGrid g(3, 3);
        const char* cells[3][3] = {{"N", "2θ", "I"}, {"1", "31,2", "0,12"}, {"2", "45,1", "n/a"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) g.SetCell(c, r, cells[r][c]);
        const Book b = ReadXlsx(DM().ExportGridToExcel(g, QStringLiteral("t")));
        QCOMPARE(b.cells["B1"], QStringLiteral("2θ"));
        QCOMPARE(b.cells["B2"], QStringLiteral("31.2"));
        QCOMPARE(b.cells["C3"], QStringLiteral("n/a"));
        QCOMPARE(b.tableRef, QStringLiteral("A1:C3"));

        // A header with a line break (as the single-maximum table has) is one wrapped cell.
        g.SetCell(1, 0, "Положение\r\nПика");
        g.SetCell(2, 1, "a\rb");
        const QString file = DM().ExportGridToExcel(g, QStringLiteral("t"));
        const Book wrapped = ReadXlsx(file);
        QCOMPARE(wrapped.cells["B1"], QStringLiteral("Положение\nПика"));
        QCOMPARE(wrapped.cells["C2"], QStringLiteral("a\nb"));
        const QByteArray styles = Unzip(file, QStringLiteral("xl/styles.xml"));
        QVERIFY(styles.contains("wrapText=\"1\""));
        QVERIFY(!Unzip(file, QStringLiteral("xl/sharedStrings.xml")).contains("_x000D_"));
        // The table part repeats the header texts as its column names, so it is checked for the
        // escape as well as the shared strings.
        QVERIFY(!Unzip(file, QStringLiteral("xl/tables/table1.xml")).contains("_x000D_"));
    }

    // ---- printing ----------------------------------------------------------------------------

    void printMemo() {
        QPlainTextEdit memo;
        QStringList lines;
        // Enough lines to need more than one page at 10 points, and each one numbered, so a line
        // lost or doubled at a page break shows in the comparison.
        for (int i = 1; i <= 150; ++i) lines << QStringLiteral("Строка %1 протокола").arg(i);
        memo.setPlainText(lines.join('\n'));
        QFont f(QStringLiteral("DejaVu Sans Mono"));
        f.setPointSize(10);
        memo.setFont(f);
        const QString pdf = Path("memo.pdf");
        // Sends the output to a file, so the test needs no real printer and can read the result
        // back.
        DM().Printer().setOutputFormat(QPrinter::PdfFormat);
        DM().Printer().setOutputFileName(pdf);

        // Cancel in the printer dialog prints nothing.
        QVERIFY(!DM().PrintMemo(memo));
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::Printer).size(), 1);

        prompts->QueuePrinter(true);
        QVERIFY(DM().PrintMemo(memo));
        QVERIFY(QFile::exists(pdf));
        // Skips only the reading back; the checks on the cancelled dialog and on the written file
        // have already been made.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext is not installed: the printed text is not read back");
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QStringList printed;
        // The layout option pads lines to keep the page margins, so they are trimmed. Dropping
        // blank lines loses nothing, as the memo has none.
        for (const QString& l : text.split('\n'))
            if (!l.trimmed().isEmpty()) printed << l.trimmed();
        QCOMPARE(printed, lines);               // each line one printed line, in order
        // pdftotext ends each page with a form feed, so two of them mean at least two pages.
        QVERIFY(text.count(QChar('\f')) >= 2);  // more than one page
    }

    // ---- the main window's commands --------------------------------------------------------

    void exportCommands() {
        // No window.
        main->Execute("AWord");
        main->Execute("AExcel");
        QCOMPARE(prompts->Texts(),
                 QStringList({"Нет  окна  с  данными !!!", "Нет  окна  с  данными !!!"}));
        QVERIFY(FilesWritten().isEmpty());
        prompts->Clear();

        // A window with a table export of its own gets the command.
        auto* table = new TTableWindow;
        main->AddChild(table);
        main->Execute("AWord");
        main->Execute("AExcel");
        QCOMPARE(table->calls, QStringList({"Word", "Excel"}));

        // Any other window: an array is asked for and exported.
        auto* w = new TArrayWindow;
        main->AddChild(w);
        // The table window is still open, so this makes sure the following commands go to the
        // array window.
        QCOMPARE(main->ActiveChild(), w);
        ScriptedModal modal;
        // One handler for each dialog, used in order: Word, Excel, then a plain cancel. An
        // unexpected kind of form is cancelled, so the test fails in its later checks and does not
        // crash on a null pointer.
        modal.Queue([&](rpgui::TKVFormCommon& f) {
            auto* d = qobject_cast<rpgui::TFSelectData*>(&f);
            if (!d) return int(rpgui::mrCancel);
            // QCOMPARE leaves the enclosing function with a plain return on failure, which does
            // not compile in a lambda that returns int. The inner lambda returns nothing, so the
            // check can stand there.
            [&] {
                QCOMPARE(d->windowTitle(), QStringLiteral("Выбор массива для экспорта в Word"));
            }();
            d->TV->setCurrentItem(d->NodeOf(&w->XY));
            return int(rpgui::mrOk);
        });
        modal.Queue([&](rpgui::TKVFormCommon& f) {
            auto* d = qobject_cast<rpgui::TFSelectData*>(&f);
            if (!d) return int(rpgui::mrCancel);
            [&] {
                QCOMPARE(d->windowTitle(), QStringLiteral("Выбор массива для экспорта в Excel"));
            }();
            d->TV->setCurrentItem(d->NodeOf(&w->XY));
            return int(rpgui::mrOk);
        });
        modal.QueueResult(rpgui::mrCancel);
        main->Execute("AWord");
        main->Execute("AExcel");
        main->Execute("AWord");  // cancelled: nothing written
        // Each of the three commands opened a dialog; a command that exported without asking would
        // leave one queued.
        QCOMPARE(modal.Pending(), 0);
        // A single document shows that the cancelled command wrote nothing, as a second one would
        // appear with "(2)". Its name comes from the array's title and not from the window's,
        // "profile.da3".
        QCOMPARE(FilesWritten(), QStringList({"Книга.xlsx", "Массив данных.odt"}));
        const QList<Item> doc = ReadOdt(QDir(Folder()).filePath("Массив данных.odt"));
        QCOMPARE(doc[0].para.text, QStringLiteral("Массив данных"));
        // The header and the four points.
        QCOMPARE(FirstTable(doc)->rows.size(), 5);
        // Row 1 holds the headings, so row 5 is the fourth point, X = 20 + 3.
        QCOMPARE(ReadXlsx(QDir(Folder()).filePath("Книга.xlsx")).cells["B5"], QStringLiteral("23"));
    }

    // The reports' dialogs and questions speak the language of the run, also after reports of a
    // run in the other language.
    void reportsInTheLanguageOfTheRun() {
        RestartIn(rp::TLanguage::English);
        DM().SetExportFolder(Folder());
        prompts->AcceptProposedSaves();
        auto a = FivePoints();
        prompts->QueueAnswer(rpgui::Answer::No);
        prompts->QueueAnswer(rpgui::Answer::No);
        const QString doc = DM().ExportArrayToWord(*a, "x", rp::cmWhole);
        const QString book = DM().ExportArrayToExcel(*a, "x", rp::cmWhole);
        const auto saves = prompts->CallsOf(ScriptedPrompts::CallKind::SaveFile);
        QCOMPARE(saves.size(), 2);
        QCOMPARE(saves[0].file.title, QStringLiteral("Export to Word"));
        QCOMPARE(saves[1].file.filter, QStringLiteral("Excel workbook (*.xlsx)|*.xlsx"));
        QVERIFY(book.endsWith(QStringLiteral("/Workbook.xlsx")));
        QCOMPARE(prompts->Texts()[0],
                 QStringLiteral("The document is saved in the file %1.\n\nOpen it?")
                     .arg(QDir::toNativeSeparators(doc)));
        RestartIn(rp::TLanguage::Russian);
    }
};

// Supplies main with the application object that widgets need. The moc output is included after it
// because the classes with Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(TestExport)
#include "test_export.moc"
