// The peak result window base: its layout and texts, the hand-over of an array by copy mode,
// the table commands (.tf4 save and load, office exports, the notices), the memo commands
// and the mouse read-out over its chart.

#include <QAction>
#include <QCheckBox>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "MainWindowTest.h"
#include "ScriptedPrompts.h"
#include "UserTexts.h"
#include "core/common/FileUtil.h"
#include "core/common/TextCodec.h"
#include "gui/peaks/UCalcMax.h"
#include "gui/shell/Application.h"
#include "gui/shell/Frame.h"
#include "gui/shell/QtText.h"
#include "gui/shell/UDM.h"
#include "gui/widgets/ChartExport.h"
#include "gui/widgets/KVChart.h"
#include "gui/widgets/KVStringGrid.h"

using rpgui::TFCalcMax;
using rpgui::TMainForm;

namespace {

// Runs the external unzip tool with -p, which writes the named archive entry to standard output,
// and returns those bytes. The wait lasts at most 30 s. Neither a timeout nor an exit code is
// reported, so an entry that cannot be read shows up as missing text in the caller's own content
// checks.
QByteArray Unzip(const QString& file, const QString& entry) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, entry});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

// Points x = 0 … n − 1, y = 10·x + 5.
void FillLine(rp::TKV_GetXY& a, int n) {
    for (int i = 0; i < n; ++i) a.AddXY(i, 10.0 * i + 5);
}

}  // namespace

// Qt Test runs each private slot as a test of its own; a slot whose name ends in _data fills the
// table of rows for the slot it is named after. The tests drive the window by triggering its
// actions. Answers for dialogs are queued in prompts before the trigger, and the texts and calls
// that prompts recorded are compared afterwards.
class TestCalcMax : public MainWindowTest {
    Q_OBJECT
  public:
    TestCalcMax() : MainWindowTest(1200, 800) {}

  private:
    // The new window is handed to the main window as a child, and no test deletes it.
    // closingFreesTheWindow checks that closing its subwindow destroys it.
    TFCalcMax* NewWindow() {
        auto* w = new TFCalcMax;
        main->AddChild(w);
        return w;
    }
    // A window whose table holds a header row, a label column and two rows of numbers.
    TFCalcMax* WindowWithTable() {
        TFCalcMax* w = NewWindow();
        w->setWindowTitle(QStringLiteral("Пик 111"));
        w->SG->SetColCount(3);
        w->SG->SetRowCount(3);
        // The texts are picked for the save and load tests: one header holds a line break, one row
        // label holds a blank, and the numbers use a decimal comma. The array is indexed by row
        // then column, while SetCell takes the column first.
        const char* cells[3][3] = {{"Вариант", "Положение\r\nПика", "Интенсив."},
                                   {"По графику", "38,12345", "1520,00"},
                                   {"Парабола", "38,12001", "1498,50"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) w->SG->SetCell(c, r, QString::fromUtf8(cells[r][c]));
        return w;
    }

  private slots:
    void layoutAndTexts() {
        TFCalcMax* w = NewWindow();
        // The profile array, offered to the array selection.
        QCOMPARE(w->XY.Caption(), std::string("Массив данных"));
        // The comparison is of pointers, so the window has to offer its own XY member and not a
        // copy of it.
        QCOMPARE(w->OfferedArrays(), std::vector<rp::TKV_GetXY*>{&w->XY});
        QCOMPARE(w->PageControl1->currentWidget(), w->TSResults);
        QCOMPARE(UserTexts(w), (QStringList{
                                   "window: FCalcMax",
                                   "tab: График",
                                   "tab: Опции",
                                   "tab: Результаты",
                                   "tool: ABMP — Копировать график в буфер обмена как рисунок",
                                   "tool: AEMF — Копировать график в буфер обмена как векторный "
                                   "рисунок",
                                   "tool: AWMF — Копировать график в буфер обмена как векторный "
                                   "рисунок",
                                   "tool: AGSave — Сохранить график в файле",
                                   "tool: Печать графика — Печать графика с предпросмотром",
                                   "check: В пределах графика",
                                   "tool: Результаты в WORD",
                                   "tool: Печать результатов",
                                   "tool: Сохранить результаты",
                                   "tool: Стереть результаты",
                                   "tool: Обновить — Обновить табличку",
                                   "tool: Печать — Печатать табличку",
                                   "tool: Экспорт в Word — Экспорт таблицы в  MS Word",
                                   "tool: Экспорт в Excel",
                                   "tool: Загрузить табличку — Загрузить табличку из файла",
                                   "tool: Сохранить табличку — Сохранить табличку в файл",
                                   "tool: Сохранить как файл Excel",
                               }));
        // The menus merged into the main menu.
        QList<QMenu*> menus;
        for (const auto& m : w->MergeMenus()) menus << m.menu;
        // MenuTexts gives one line for a menu and then its commands, indented by two blanks. List
        // equality makes the order of menus and commands part of the check.
        QCOMPARE(MenuTexts(menus),
                 (QStringList{"menu: Максимум", "  Обновить", "  Печать", "  Экспорт в Word",
                              "  Экспорт в Excel", "menu: График", "  ABMP", "  AEMF", "  AWMF",
                              "  AGSave", "menu: Результаты", "  Результаты в WORD",
                              "  Печать результатов", "  Сохранить результаты",
                              "  Стереть результаты"}));
    }

    void setDataAppliesTheCopyMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<double>>("xs");
        // The source has ten points, x = 0 … 9, with its fragment set to 2 … 4 and its chart
        // showing 4.5 … 7.5. The fragment row expects both end points to be kept. The two partial
        // ranges share no point, so a mix-up of the modes cannot pass.
        QTest::newRow("whole") << int(rp::cmWhole) << QList<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        QTest::newRow("fragment") << int(rp::cmFragment) << QList<double>{2, 3, 4};
        QTest::newRow("chart") << int(rp::cmChart) << QList<double>{5, 6, 7};
        // A mode of 7 has to give the same ten points as cmWhole.
        QTest::newRow("other") << 7 << QList<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    }
    void setDataAppliesTheCopyMode() {
        QFETCH(int, mode);
        QFETCH(QList<double>, xs);
        // The source: an array shown by another window's chart.
        TFCalcMax* source = NewWindow();
        FillLine(source->XY, 10);
        source->XY.SetXMin(2);
        source->XY.SetXMax(4);
        // The limits lie between points: 5, 6 and 7 fall inside 4.5 … 7.5, while 4 and 8 do not.
        source->Chart1->SetBottomRange(4.5, 7.5);
        TFCalcMax* w = NewWindow();
        FillLine(w->XY, 3);  // replaced
        // SetData has to drop the three points put in above. If it appended, the whole mode would
        // give 13 values beginning 0, 1, 2, 0 and the comparison with xs would fail.
        w->SetData(source->XY, QStringLiteral("Профиль 1"), mode);
        QCOMPARE(w->Chart1->Title(), QStringLiteral("Профиль 1"));
        QList<double> got;
        for (int i = 0; i < w->XY.Count(); ++i) {
            got << w->XY.GetX(i);
            // FillLine ties y to x, so each copied pair can be checked without knowing its index
            // in the source.
            QCOMPARE(w->XY.GetY(i), 10 * w->XY.GetX(i) + 5);
        }
        QCOMPARE(got, xs);
    }

    void noticesOfTheCommandsWithoutAction() {
        TFCalcMax* w = NewWindow();
        const struct {
            QAction* a;
            const char* text;
        } cases[] = {
            {w->ARefresh, "Опция отключена"},
            {w->APrint, "функция не реализована!"},
            {w->AMSave, "Опция отключена"},
        };
        for (const auto& c : cases) {
            // The record is cleared for each case, since Texts() has to hold the notice of this
            // command alone.
            prompts->Clear();
            c.a->trigger();
            QCOMPARE(prompts->Texts(), QStringList{QString::fromUtf8(c.text)});
        }
        // "AGSave": the picture save dialog; cancelled, nothing more.
        prompts->Clear();
        // The answer is queued before the trigger because the command asks for it while trigger()
        // is still running.
        prompts->QueueFileCancel();
        w->AGSave->trigger();
        QVERIFY(prompts->Texts().isEmpty());
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::SaveFile).size(), 1);
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::SaveFile)[0].file.filter,
                 rpgui::TChartExport::PictureFilter());
        // "Сохранить как файл Excel": the Excel save dialog; cancelled, nothing more.
        prompts->Clear();
        prompts->QueueFileCancel();
        w->AExcelFile->trigger();
        const auto saves = prompts->CallsOf(ScriptedPrompts::CallKind::SaveFile);
        QCOMPARE(saves.size(), 1);
        QCOMPARE(saves[0].file.filter, QStringLiteral("Excel (*.xls)|*.xls"));
        QVERIFY(prompts->Texts().isEmpty());
        // Confirmed: the notice, and no file.
        prompts->QueueFile(Path("book.xls"));
        // The record was not cleared after the cancelled run. The cancelled run left no text, so
        // the single notice compared next comes from this confirmed one.
        w->AExcelFile->trigger();
        QCOMPARE(prompts->Texts(), QStringList{QStringLiteral("Отключено!!")});
        QVERIFY(!QFile::exists(Path("book.xls")));
    }

    void tableSaveWritesEveryCellAsText() {
        TFCalcMax* w = WindowWithTable();
        // The name is given without an extension, and the file is read back below as table.tf4, so
        // the save has to add the extension of the chosen filter.
        prompts->QueueFile(Path("table"), 1);  // "Text format 4 (*.tf4)"
        w->ATSave->trigger();
        QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));
        const auto saves = prompts->CallsOf(ScriptedPrompts::CallKind::SaveFile);
        QCOMPARE(saves.size(), 1);
        QCOMPARE(saves[0].file.title, QStringLiteral("Сохранение таблички"));
        // Title line without a break, every row (header included) from its break and on one
        // line, every cell after one blank, in Windows-1251.
        const std::string expected = rp::Utf8ToCp1251(
            "Пик 111"
            "\r\n Вариант Положение Пика Интенсив."
            "\r\n По графику 38,12345 1520,00"
            "\r\n Парабола 38,12001 1498,50");
        // The raw bytes are compared, so the encoding and the row breaks count too. A break stands
        // before each row and none after the last, and the CR LF inside the header cell must have
        // become one blank.
        const std::string bytes = rp::ReadWholeFile(rpgui::ToFileName(Path("table.tf4")));
        QCOMPARE(QByteArray::fromStdString(bytes), QByteArray::fromStdString(expected));

        // The saved table loads back into an emptied window: labels and numbers in place.
        const QStringList before = {w->SG->Cell(0, 1), w->SG->Cell(1, 1), w->SG->Cell(2, 2)};
        // Clearing starts at row 1 and leaves the header row. The load is expected to keep the
        // window's own headers, so nothing would bring a cleared one back.
        for (int r = 1; r < w->SG->RowCount(); ++r)
            for (int c = 0; c < w->SG->ColCount(); ++c) w->SG->SetCell(c, r, QString());
        prompts->QueueFile(Path("table.tf4"));
        w->ATLoad->trigger();
        QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));
        QCOMPARE(w->SG->RowCount(), 3);
        QCOMPARE(w->SG->Cell(1, 0), QStringLiteral("Положение\r\nПика"));  // the window's own
        // The label returns whole although it contains a blank. The numbers return with six
        // decimals, so "38,12345" is expected as "38,123450" and not as the text that was saved.
        QCOMPARE(
            QStringList({w->SG->Cell(0, 1), w->SG->Cell(1, 1), w->SG->Cell(2, 2)}),
            QStringList({before[0], QStringLiteral("38,123450"), QStringLiteral("1498,500000")}));
    }

    void tableLoadKeepsHeadersAndAtMostTwentyRows() {
        TFCalcMax* w = WindowWithTable();
        // 30 data lines of two numbers each.
        QByteArray file = "some title";
        for (int i = 1; i <= 30; ++i)
            file += "\r\n " + QByteArray::number(i) + ".5 " + QByteArray::number(i * 100);
        QFile f(Path("rows.tf4"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        prompts->QueueFile(Path("rows.tf4"));
        w->ATLoad->trigger();
        QVERIFY2(prompts->Texts().isEmpty(), qPrintable(prompts->Texts().join("; ")));
        const auto opens = prompts->CallsOf(ScriptedPrompts::CallKind::OpenFile);
        QCOMPARE(opens.size(), 1);
        QCOMPARE(opens[0].file.title, QStringLiteral("Выбор файла с табличкой"));
        QCOMPARE(w->SG->RowCount(), 21);  // the header row and rows 1 … 20
        QCOMPARE(w->SG->Cell(1, 0), QStringLiteral("Положение\r\nПика"));
        // The lines have no label, yet their first number lands in column 1. Column 0 stays
        // reserved for labels, which the check of FixedCols below confirms.
        QCOMPARE(w->SG->Cell(1, 1), QStringLiteral("1,500000"));
        QCOMPARE(w->SG->Cell(2, 1), QStringLiteral("100,000000"));
        QCOMPARE(w->SG->Cell(1, 20), QStringLiteral("20,500000"));
        QCOMPARE(w->SG->Cell(2, 20), QStringLiteral("2000,000000"));
        QCOMPARE(w->SG->FixedCols(), 1);
        // Cancel leaves the table alone.
        prompts->QueueFileCancel();
        w->ATLoad->trigger();
        QCOMPARE(w->SG->RowCount(), 21);
    }

    void tableLoadOfBadTextShowsTheReaderMessage() {
        TFCalcMax* w = WindowWithTable();
        QFile f(Path("bad.tf4"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The second data line breaks off at "x". The third, " 4 5", is valid but comes after the
        // fault, so it must not reach the table.
        f.write("title\r\n 1.5 2\r\n 3 x\r\n 4 5");
        f.close();
        prompts->QueueFile(Path("bad.tf4"));
        w->ATLoad->trigger();
        QCOMPARE(prompts->Texts(), QStringList{QStringLiteral("Invalid numeric input")});
        // The row read before the fault stays, the header too.
        QCOMPARE(w->SG->RowCount(), 2);
        // Of the three rows the window had, the header and the line " 1.5 2" are left, which makes
        // a row count of 2.
        QCOMPARE(w->SG->Cell(1, 1), QStringLiteral("1,500000"));
        QCOMPARE(w->SG->Cell(2, 0), QStringLiteral("Интенсив."));
    }

    void tableAndMemoToOfficeFiles() {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty(),
                 "unzip is needed to read the files back");
        TFCalcMax* w = WindowWithTable();
        w->AddMemoLines({QStringLiteral("A=1,00000  B=2,00000"), QStringLiteral("вторая строка")});
        // Each report saved under the name proposed, then opened.
        prompts->AcceptProposedSaves();
        // One Yes for each of the three reports, answering the question whether to open it. The
        // opening is then recorded as a call of kind External.
        for (int i = 0; i < 3; ++i) prompts->QueueAnswer(rpgui::Answer::Yes);
        w->AWord->trigger();
        w->AExcel->trigger();
        w->AMWord->trigger();
        // The calls come in the order of the triggers: index 0 is the table for Word, 1 the table
        // for Excel, 2 the memo. Their text is the path of the saved file, which Unzip then reads.
        const auto opened = prompts->CallsOf(ScriptedPrompts::CallKind::External);
        QCOMPARE(opened.size(), 3);
        const QString grid = QString::fromUtf8(Unzip(opened[0].text, "content.xml"));
        for (const char* s : {"Пик 111", "Вариант", "По графику", "38,12345", "1498,50"})
            QVERIFY2(grid.contains(QString::fromUtf8(s)), s);
        QVERIFY(opened[1].text.endsWith(QStringLiteral(".xlsx")));
        // An .xlsx workbook can keep cell texts in a shared string table apart from the sheet, so
        // the label is looked for in that entry.
        const QString strings = QString::fromUtf8(Unzip(opened[1].text, "xl/sharedStrings.xml"));
        QVERIFY(strings.contains(QStringLiteral("Парабола")));
        const QString memo = QString::fromUtf8(Unzip(opened[2].text, "content.xml"));
        QVERIFY(memo.contains(QStringLiteral("Пик 111")));
        QVERIFY(memo.contains(QStringLiteral("вторая строка")));
        // Printing the memo asks for the printer; cancelled, nothing is printed.
        w->AMPrint->trigger();
        QCOMPARE(prompts->CallsOf(ScriptedPrompts::CallKind::Printer).size(), 1);
    }

    void memoClearAsksFirst() {
        TFCalcMax* w = NewWindow();
        w->AddMemoLines({QStringLiteral("строка 1"), QStringLiteral("строка 2")});
        // The refused run comes first, so that the same two lines can show that No keeps the memo
        // and Yes empties it.
        prompts->QueueAnswer(rpgui::Answer::No);
        w->AMClear->trigger();
        QCOMPARE(prompts->Texts(), QStringList{QStringLiteral("Очистить протокол?")});
        QCOMPARE(prompts->Calls()[0].buttons, rpgui::ButtonsYesNo);
        QCOMPARE(w->Memo1->toPlainText(), QStringLiteral("строка 1\nстрока 2"));
        prompts->QueueAnswer(rpgui::Answer::Yes);
        w->AMClear->trigger();
        QVERIFY(w->Memo1->toPlainText().isEmpty());
    }

    void readOutUsesTheLastSeries() {
        TFCalcMax* w = NewWindow();
        rpgui::TChartMouse m;
        m.inPlot = false;
        // Outside the plot and without points, the read-out leaves out the cursor coordinates and
        // gives the index as -1 with zero values.
        QCOMPARE(w->ReadOut(m), QStringLiteral("  N=-1  X=0,0000  Y=0,0000"));
        FillLine(w->XY, 5);
        // A second series: the read-out takes its points, then the profile at that index named
        // as its curve.
        rp::TKV_Series extra("extra");
        extra.AddXY(0.5, 2.25);
        extra.AddXY(2.5, 7.125);
        w->Chart1->AddSeries(&extra);
        m.inPlot = true;
        m.x = 2.25;
        m.y = 3.5;
        // The cursor at 2.25 is 1.75 from the first point of extra and 0.25 from the second, which
        // gives N=1. The profile is then read at the same index and not at the same x: its point 1
        // has y = 10·1 + 5 = 15.
        QCOMPARE(w->ReadOut(m),
                 QStringLiteral("(X=2,25, Y=3,5)  N=1  X=2,5000  Y=7,1250  Данные=15"));
        // Beyond 100 axis units: no point.
        m.x = 300;
        // The nearest point, 2.5, is 297.5 away. With no index found, the profile value is shown
        // as -1 too.
        QVERIFY(w->ReadOut(m).endsWith(QStringLiteral("  N=-1  X=0,0000  Y=0,0000  Данные=-1")));
        // The chart was given the address of a local object, so the series has to leave the chart
        // before extra goes out of scope.
        w->Chart1->RemoveSeries(&extra);
    }

    void mouseReadOutReachesTheStatusBar() {
        TFCalcMax* w = NewWindow();
        FillLine(w->XY, 5);
        // The window opens on the results page, as layoutAndTexts checks, so the graph page has to
        // be brought forward before its canvas can take mouse moves.
        w->PageControl1->setCurrentWidget(w->TSGraph);
        w->Chart1->Repaint();
        QTest::qWait(50);
        // The wait before this lets the chart lay out its axes, on which the conversion to pixels
        // depends. The point 3.1 is nearest to x = 3 with y = 35; the cursor's own ordinate of 20
        // has no part in the choice.
        const QPoint at = w->Chart1->AxesToPixel(QPointF(3.1, 20)).toPoint();
        QTest::mouseMove(w->Chart1->Canvas(), at);
        QVERIFY2(w->Chart1->Hint().endsWith(QStringLiteral("  N=3  X=3,0000  Y=35,0000")),
                 qPrintable(w->Chart1->Hint()));
        // Only the start of the abscissa is compared, because rounding to a whole pixel moves the
        // cursor a little away from 3.1.
        QVERIFY(w->Chart1->Hint().startsWith(QStringLiteral("(X=3,")));
        QVERIFY(main->StatusPanelText(3).contains(QStringLiteral("N=3")));
    }

    void closingFreesTheWindow() {
        // A QPointer turns null when its object is destroyed, so it can be asked after the close
        // without touching freed memory.
        QPointer<TFCalcMax> w = NewWindow();
        main->MdiArea()->activeSubWindow()->close();
        // The window may be deleted later from the event loop, so the check is repeated for a
        // while instead of being made once.
        QTRY_VERIFY(w.isNull());
    }
};

// QTEST_MAIN supplies main() with an application object and runs the slots. The .moc file is
// included after it because the Q_OBJECT class is declared in this .cpp, so its generated code has
// to be compiled here.
QTEST_MAIN(TestCalcMax)
#include "test_calcmax.moc"
