// Field values of DBF tables, the record cursor and the look-ups and notes of the line table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/common/Error.h"
#include "core/common/Language.h"
#include "core/crystallography/DbfTable.h"
#include "core/crystallography/LineTable.h"
#include "support_error.h"
#include "support_scratch.h"

using rp::TDbfCursor;
using rp::TDbfFieldDesc;
using rp::TDbfMemoryStore;

namespace {

// The four values are name, type letter, width and decimals, as the refusal texts show: ENERGY
// prints as "N 10.4" and Z as "N 3". The tests share these constants, so a changed width moves the
// limits they check.
const TDbfFieldDesc kElement{"ELEMENT", 'C', 2, 0};
const TDbfFieldDesc kZ{"Z", 'N', 3, 0};
const TDbfFieldDesc kEnergy{"ENERGY", 'N', 10, 4};
const TDbfFieldDesc kOk{"OK", 'L', 1, 0};
const TDbfFieldDesc kDate{"MEASURED", 'D', 8, 0};
const TDbfFieldDesc kMemo{"NOTES", 'M', 10, 0};

// Gives each caller its own four records by value, so edits in one test do not reach another. The
// tests rely on the row numbers: 0 and 1 are Cu, 2 is Fe and already marked deleted by the second
// argument, 3 is W.
TDbfMemoryStore Lines() {
    TDbfMemoryStore s({kElement, kZ, {"LINE", 'C', 4, 0}, kEnergy});
    s.AddRecord({"Cu", "29", "Ka1", "8.0478"});
    s.AddRecord({"Cu", "29", "Kb1", "8.9053"});
    s.AddRecord({"Fe", "26", "Ka1", "6.4039"}, true);
    s.AddRecord({"W", "74", "La1", "8.3976"});
    return s;
}

}  // namespace

TEST(DbfValues, TypedTextsAreStoredInTheFieldsForm) {
    struct Case {
        TDbfFieldDesc field;
        const char* typed;
        const char* stored;
    };
    // The separator passed below is a comma, yet a point is read as well. Numbers are trimmed and
    // rounded to the field's decimals: 8.04784 becomes 8.0478 and 28,6 becomes 29 where there are
    // none. A tiny negative that rounds to zero loses its minus sign.
    const Case cases[] = {
        {kEnergy, "8,0478", "8.0478"},
        {kEnergy, " 8.04784 ", "8.0478"},
        {kEnergy, "-0,00001", "0.0000"},
        {kEnergy, "1e2", "100.0000"},
        {kEnergy, "", ""},
        {kZ, "29", "29"},
        {kZ, "28,6", "29"},
        {kZ, "-99", "-99"},
        {kElement, "Cu", "Cu"},
        {kElement, " Ж ", "Ж"},
        {kOk, "t", "T"},
        {kOk, "Нет", "F"},
        {kOk, "", ""},
        {kDate, "05.01.2024", "20240105"},
        {kDate, "2024-02-29", "20240229"},
        {kDate, "20231231", "20231231"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rp::DbfNormalizeValue(c.field, c.typed, ','), c.stored)
            << c.field.Name << " <- '" << c.typed << "'";
}

TEST(DbfValues, ValuesThatDoNotFitAreRefusedWithTheFieldNamed) {
    struct Case {
        TDbfFieldDesc field;
        const char* typed;
        const char* inMessage;
    };
    // Width is judged on the finished text: 1234567 with four decimals is 1234567.0000, twelve
    // characters against ten. 1000 needs four against three. 29 February is refused for 2023,
    // which is no leap year, though the same day of 2024 is accepted above.
    const Case cases[] = {
        {kZ, "1000", "Z (N 3)"},
        {kEnergy, "1234567", "ENERGY (N 10.4)"},
        {kElement, "Cuu", "ELEMENT (C 2)"},
        {kElement, "Ka\u03b1", "Windows-1251"},  // α has no place in the code page
        {kOk, "может быть", "OK (L 1)"},
        {kDate, "2023-02-29", "MEASURED (D 8)"},
        {kMemo, "x", "NOTES (M 10)"},
    };
    for (const Case& c : cases) {
        try {
            rp::DbfNormalizeValue(c.field, c.typed, ',');
            // A non-fatal failure, so the remaining cases still run after a value is wrongly
            // accepted.
            ADD_FAILURE() << c.typed << " accepted";
        } catch (const rp::Error& e) {
            // Looks for a fragment, so the wording around the field's name and form may change
            // freely.
            EXPECT_NE(std::string(e.what()).find(c.inMessage), std::string::npos) << e.what();
        }
    }
    // Text with a stray letter is no number at all, and it is told apart from a number that is too
    // wide by the exception type.
    EXPECT_THROW(rp::DbfNormalizeValue(kEnergy, "8,0x", ','), rp::ConvertError);
    // A UTF-8 table counts bytes: two Cyrillic letters take four.
    EXPECT_THROW(rp::DbfNormalizeValue(kElement, "Жж", ',', rp::TDbfCodePage::Utf8), rp::Error);
    // Without a code page argument a Cyrillic letter takes one byte, so the same two letters
    // exactly fill the width of 2.
    EXPECT_EQ(rp::DbfNormalizeValue(kElement, "Жж", ','), "Жж");
}

TEST(DbfValues, DisplayTextUsesTheUsersSeparatorAndDayMonthYear) {
    EXPECT_EQ(rp::DbfDisplayText(kEnergy, "8.0478", ','), "8,0478");
    EXPECT_EQ(rp::DbfDisplayText(kEnergy, "8.0478", '.'), "8.0478");
    // Text in a numeric field that cannot be read as a number passes through untouched.
    EXPECT_EQ(rp::DbfDisplayText(kEnergy, "*****", ','), "*****");
    EXPECT_EQ(rp::DbfDisplayText(kDate, "20240105", ','), "05.01.2024");
    // The point is swapped in numeric fields, not in character ones.
    EXPECT_EQ(rp::DbfDisplayText(kElement, "a.b", ','), "a.b");
}

TEST(DbfCursor, OpensOnTheFirstRecordAndMoves) {
    TDbfMemoryStore s = Lines();
    TDbfCursor c;
    EXPECT_FALSE(c.Active());
    c.SetStore(&s);
    EXPECT_EQ(c.State(), TDbfCursor::dsBrowse);
    EXPECT_EQ(c.RecNo(), 0);
    EXPECT_TRUE(c.Bof());
    EXPECT_FALSE(c.Eof());
    c.Last();
    EXPECT_EQ(c.RecNo(), 3);
    // Eof holds while the cursor stands on the last record, not one step past it; Next from there
    // stays put.
    EXPECT_TRUE(c.Eof());
    c.Next();
    EXPECT_EQ(c.RecNo(), 3);
    c.Prior();
    EXPECT_EQ(c.RecNo(), 2);
    // Prior stops on the record marked deleted: the cursor shows such rows instead of skipping
    // them.
    EXPECT_TRUE(c.IsDeleted(2));
    EXPECT_EQ(c.DisplayText(0, 3), "8,0478");
    EXPECT_EQ(c.FieldIndex("energy"), 3);
    EXPECT_EQ(c.FieldIndex("none"), -1);

    // With no records both ends hold at once and the position is -1, so Delete has nothing to act
    // on and throws.
    TDbfMemoryStore empty({kElement});
    c.SetStore(&empty);
    EXPECT_EQ(c.RecNo(), -1);
    EXPECT_TRUE(c.Bof() && c.Eof());
    EXPECT_THROW(c.Delete(), rp::Error);
}

TEST(DbfCursor, EditPostCancelAndLeavingTheRow) {
    TDbfMemoryStore s = Lines();
    TDbfCursor c;
    int rowsChanged = 0, editing = 0;
    // The address of rowsChanged serves as the key under which the listener is later removed. The
    // fourth callback is counted on changes of the editing state, the fifth on changes of one row.
    c.AddListener(&rowsChanged, {{}, {}, {}, [&] { ++editing; }, [&](int) { ++rowsChanged; }});
    c.SetStore(&s);
    // Cleared after SetStore, so the count below covers the edit alone.
    editing = 0;

    // Typing in browse mode starts editing; the store changes only on Post.
    c.SetCellText(3, "8,05");
    EXPECT_EQ(c.State(), TDbfCursor::dsEdit);
    EXPECT_EQ(c.CellText(0, 3), "8.0500");
    EXPECT_EQ(s.Value(0, 3), "8.0478");
    EXPECT_EQ(rowsChanged, 1);
    c.Post();
    EXPECT_EQ(c.State(), TDbfCursor::dsBrowse);
    EXPECT_EQ(s.Value(0, 3), "8.0500");
    // One notification on entering the edit and one on leaving it through Post.
    EXPECT_EQ(editing, 2);

    // Cancel restores the stored text.
    c.SetCellText(0, "Ni");
    c.Cancel();
    EXPECT_EQ(c.CellText(0, 0), "Cu");
    // Still the single write of the earlier Post; the cancelled text did not reach the store.
    EXPECT_EQ(s.Writes(), 1);

    // Moving away posts a modified row, and drops an unmodified one without writing.
    c.SetCellText(2, "Kb3");
    c.Next();
    EXPECT_EQ(s.Value(0, 2), "Kb3");
    EXPECT_EQ(c.RecNo(), 1);
    // An edit opened without typing: the move on to row 2 closes it and the write count stays at
    // 2.
    c.Edit();
    c.Next();
    EXPECT_EQ(c.State(), TDbfCursor::dsBrowse);
    EXPECT_EQ(s.Writes(), 2);

    // A value that does not fit leaves the row as it was, still in browse mode.
    EXPECT_THROW(c.SetCellText(1, "1000"), rp::Error);
    EXPECT_EQ(c.State(), TDbfCursor::dsBrowse);
    // Two moves from row 0 have brought the cursor to Fe, whose number 26 must survive the refused
    // text.
    EXPECT_EQ(c.CellText(2, 1), "26");
    // The callbacks hold references to the two counters, which were declared after the cursor and
    // so are destroyed before it.
    c.RemoveListener(&rowsChanged);
}

TEST(DbfCursor, InsertAppendsAtTheEndAndCancelReturns) {
    TDbfMemoryStore s = Lines();
    TDbfCursor c;
    c.SetStore(&s);
    c.SetRecNo(1);
    c.Insert();
    EXPECT_EQ(c.State(), TDbfCursor::dsInsert);
    // The unsaved row is counted and takes the index after the last record, here 4, wherever the
    // cursor stood. Cancel goes back to row 1, which the cursor has to remember.
    EXPECT_EQ(c.RowCount(), 5);
    EXPECT_EQ(c.RecNo(), 4);
    EXPECT_TRUE(c.IsNewRow(4));
    c.Cancel();
    EXPECT_EQ(c.RowCount(), 4);
    EXPECT_EQ(c.RecNo(), 1);

    c.Insert();
    c.SetCellText(0, "Mo");
    c.SetCellText(1, "42");
    c.SetCellText(3, "17,4793");
    c.Post();
    // Fatal on a mismatch, because the checks after it read record 4.
    ASSERT_EQ(s.RecordCount(), 5);
    EXPECT_EQ(s.Value(4, 0), "Mo");
    EXPECT_EQ(s.Value(4, 2), "");
    EXPECT_EQ(s.Value(4, 3), "17.4793");
    EXPECT_EQ(c.RecNo(), 4);

    // An insert left without typing anything adds nothing.
    c.Insert();
    c.First();
    EXPECT_EQ(s.RecordCount(), 5);
    EXPECT_EQ(c.RecNo(), 0);
    // Delete while inserting drops the new row.
    c.Insert();
    // The row being inserted is discarded, so no stored record gets a deletion mark and the count
    // returns to five.
    c.Delete();
    EXPECT_EQ(c.RowCount(), 5);
}

TEST(DbfCursor, DeleteMarksTheRecordAndReadOnlyTablesRefuseChanges) {
    TDbfMemoryStore s = Lines();
    TDbfCursor c;
    c.SetStore(&s);
    c.SetRecNo(3);
    c.Delete();
    EXPECT_TRUE(s.IsDeleted(3));
    // Deleting sets a mark and keeps the record in place, so the row numbers do not shift.
    EXPECT_EQ(c.RowCount(), 4);

    TDbfMemoryStore ro = Lines();
    ro.ReadOnly = true;
    c.SetStore(&ro);
    EXPECT_FALSE(c.CanModify());
    EXPECT_THROW(c.Edit(), rp::Error);
    EXPECT_THROW(c.Insert(), rp::Error);
    EXPECT_THROW(c.Delete(), rp::Error);
    // Typing in browse mode would start an edit, so it has to be refused just as Edit is.
    EXPECT_THROW(c.SetCellText(0, "Ni"), rp::Error);
    EXPECT_EQ(c.State(), TDbfCursor::dsBrowse);

    // The refusals in the interface language.
    rp::SetInterfaceLanguage(rp::TLanguage::English);
    const std::string edit = ErrorText([&] { c.Edit(); });
    const std::string insert = ErrorText([&] { c.Insert(); });
    const std::string remove = ErrorText([&] { c.Delete(); });
    // Writes to the store directly, past the cursor: the store refuses by itself, with the same
    // text.
    const std::string write = ErrorText([&] { ro.WriteRecord(0, {"Ni", "28", "Ka1", "7.4782"}); });
    c.SetStore(nullptr);
    const std::string closed = ErrorText([&] { c.Edit(); });
    // The language is set apart from any cursor or store and would carry over to later tests, some
    // of which expect Russian messages. It is put back before the texts are compared.
    rp::SetInterfaceLanguage(rp::TLanguage::Russian);
    for (const std::string& m : {edit, insert, remove, write})
        EXPECT_EQ(m, "The table is open for reading only");
    EXPECT_EQ(closed, "The table is not open");
}

TEST(LineTable, RecordsOfAnElementBySymbolOrNumber) {
    TDbfMemoryStore s = Lines();
    EXPECT_EQ(rp::LineRecords(s, "cu"), (std::vector<int>{0, 1}));
    EXPECT_EQ(rp::LineRecords(s, "74"), (std::vector<int>{3}));
    EXPECT_EQ(rp::LineRecords(s, "Fe"), std::vector<int>{});  // marked deleted
    // With no element asked for, the records come back without the deleted row 2.
    EXPECT_EQ(rp::LineRecords(s, ""), (std::vector<int>{0, 1, 3}));
    // A table lacking the element's fields is an error, not an empty result.
    TDbfMemoryStore other({kEnergy});
    EXPECT_THROW(rp::LineRecords(other, "Cu"), rp::Error);
}

TEST(LineTable, OnlyTheFoldersGivenAreSearched) {
    namespace fs = std::filesystem;
    const ScratchDir scratch;
    const fs::path& root = scratch.Path();
    fs::create_directories(root / "b" / "system");
    // The temporary stream is closed at the end of the statement, so the file is on disk before
    // the search.
    std::ofstream(root / "b" / "system" / "lineall.dbf") << "x";
    // A table in the working folder is found only where "." is one of the folders.
    fs::create_directories(root / "work" / "system");
    std::ofstream(root / "work" / "system" / "lineall.dbf") << "planted";
    const fs::path was = fs::current_path();
    fs::current_path(root / "work");
    const std::vector<std::string> folders{"", (root / "a").string(), (root / "b").string()};
    // Three folders give two candidates, and the path under a is among them although that folder
    // was not created: the list is built without checking that the files exist. FindSystemFile
    // then takes the first that does.
    const auto candidates = rp::SystemFileCandidates(rp::kLineTableFile, folders);
    EXPECT_EQ(candidates,
              (std::vector<std::string>{(root / "a" / "system" / "lineall.dbf").string(),
                                        (root / "b" / "system" / "lineall.dbf").string()}));
    EXPECT_EQ(rp::FindSystemFile(rp::kLineTableFile, folders),
              (root / "b" / "system" / "lineall.dbf").string());
    EXPECT_EQ(rp::FindSystemFile(rp::kLineTableFile, {(root / "a").string()}), "");
    // The window names the current folder itself.
    EXPECT_EQ(rp::FindSystemFile(rp::kLineTableFile, {".", (root / "b").string()}),
              "system/lineall.dbf");
    // The working folder belongs to the whole process, so it is put back for later tests and
    // before the scratch folder goes out of scope.
    fs::current_path(was);
}

// The notes of the line table are shown in the interface language and stay as stored: the
// shown note typed back changes nothing, another text is stored as typed; a note the catalogue
// does not hold is shown as it is, and a table without NOTE shows every field as stored.
TEST(LineTable, NotesAreShownInTheInterfaceLanguage) {
    // The destructor restores Russian even when an exception or a fatal check leaves the test
    // early.
    struct Language {
        explicit Language(rp::TLanguage l) { rp::SetInterfaceLanguage(l); }
        ~Language() { rp::SetInterfaceLanguage(rp::TLanguage::Russian); }
    } english(rp::TLanguage::English);
    // The field name is in lower case here, and its notes are translated all the same.
    TDbfMemoryStore s({kElement, {"LINE", 'C', 4, 0}, {"note", 'C', 30, 0}});
    s.AddRecord({"Cu", "Ka", "среднее Ka1 и Ka2"});
    s.AddRecord({"Cu", "Kb1", "Kb1, Kb3 не разрешены"});
    s.AddRecord({"W", "La1", "своя заметка"});
    TDbfCursor c;
    // Called before a store is set, and still in force after the store is replaced at the end.
    rp::ShowLineNotes(c);
    c.SetStore(&s);
    EXPECT_EQ(c.DisplayText(0, 2), "mean of Ka1 and Ka2");
    EXPECT_EQ(c.DisplayText(1, 2), "Kb1, Kb3 not resolved");
    EXPECT_EQ(c.DisplayText(2, 2), "своя заметка");
    EXPECT_EQ(c.DisplayText(0, 0), "Cu");
    // CellText gives the stored text, DisplayText the translated one.
    EXPECT_EQ(c.CellText(0, 2), "среднее Ka1 и Ka2");

    c.SetCellText(2, "mean of Ka1 and Ka2");
    // The typed English note is turned back into its stored Russian form, which equals the present
    // value, so nothing counts as changed.
    EXPECT_FALSE(c.Modified());
    c.Post();
    EXPECT_EQ(s.Value(0, 2), "среднее Ka1 и Ka2");
    c.SetRecNo(1);
    c.SetCellText(2, "resolved after all");
    c.Post();
    EXPECT_EQ(s.Value(1, 2), "resolved after all");
    EXPECT_EQ(c.DisplayText(1, 2), "resolved after all");

    // The same record now reads in Russian: the translation is made when the text is asked for,
    // not when the table is opened.
    rp::SetInterfaceLanguage(rp::TLanguage::Russian);
    EXPECT_EQ(c.DisplayText(0, 2), "среднее Ka1 и Ka2");
    TDbfMemoryStore plain = Lines();
    c.SetStore(&plain);
    EXPECT_EQ(c.DisplayText(0, 2), "Ka1");  // LINE, the third field here
}
