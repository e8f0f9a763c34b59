// The dataset cursor over a record set: definitions, navigation, editing with its events,
// bookmarks, the rows views read without moving, and its errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/files/UKV_DDataSet.h"
#include "core/files/max2data.h"
#include "support_error.h"
#include "support_tolerance.h"
#include "test_binary_support.h"

using namespace rp;

namespace {

// Records every event of a dataset in order.
struct EventLog {
    // Event names since the last Take, oldest first.
    std::vector<std::string> names;
    // Sets every handler, replacing one assigned earlier. The handlers capture the address of this
    // log, so a copy of it would receive nothing.
    void Attach(TKV_DDataSet& ds) {
        // A factory: called with a name, it returns the handler that records that name. Keeping
        // the bare pointer is enough because the names are string literals.
        auto rec = [this](const char* n) {
            return [this, n](TKV_DDataSet&) { names.push_back(n); };
        };
        ds.BeforeOpen = rec("BeforeOpen");
        ds.AfterOpen = rec("AfterOpen");
        ds.BeforeClose = rec("BeforeClose");
        ds.AfterClose = rec("AfterClose");
        ds.BeforeInsert = rec("BeforeInsert");
        ds.AfterInsert = rec("AfterInsert");
        ds.BeforeEdit = rec("BeforeEdit");
        ds.AfterEdit = rec("AfterEdit");
        ds.BeforePost = rec("BeforePost");
        ds.AfterPost = rec("AfterPost");
        ds.BeforeCancel = rec("BeforeCancel");
        ds.AfterCancel = rec("AfterCancel");
        ds.BeforeDelete = rec("BeforeDelete");
        ds.AfterDelete = rec("AfterDelete");
        ds.BeforeScroll = rec("BeforeScroll");
        ds.AfterScroll = rec("AfterScroll");
        ds.OnNewRecord = rec("OnNewRecord");
    }
    // Joins the names with blanks and empties the log, so an expectation covers just the events
    // since the previous call, and an empty string means that none ran.
    std::string Take() {
        std::string s;
        for (const auto& n : names) s += (s.empty() ? "" : " ") + n;
        names.clear();
        return s;
    }
};

// Counts the notifications by kind, so that tests can check how many a step sends without
// depending on their order.
struct Listener : IDataSetListener {
    int active = 0, changed = 0, scrolled = 0, editing = 0, record = 0, update = 0;
    // Stands for a control with unsaved input: it may write into the dataset when UpdateData asks
    // for it. Left empty, the request is just counted.
    std::function<void(TKV_DDataSet&)> onUpdate;
    void ActiveChanged(TKV_DDataSet&) override { ++active; }
    void DataSetChanged(TKV_DDataSet&) override { ++changed; }
    void DataSetScrolled(TKV_DDataSet&) override { ++scrolled; }
    void EditingChanged(TKV_DDataSet&) override { ++editing; }
    void RecordChanged(TKV_DDataSet&, TField*) override { ++record; }
    void UpdateData(TKV_DDataSet& ds) override {
        ++update;
        if (onUpdate) onUpdate(ds);
    }
};

// Reads one 32-bit column from the file itself, so a test sees what was really written and not
// what the dataset holds in memory. The record count is the 16-bit word at byte 4 and the records
// follow the 32-byte header. With a stride of 16 and offset 4, record 1 is read at 32 + 16 + 4 =
// 52. The offsets 0, 4, 8 and 12 are WAVE, INTENS, MULT and TMP of a .da3 record.
std::vector<long long> Column(const std::string& path, size_t offset, size_t stride) {
    std::string b = binsupport::ReadBytes(path);
    unsigned n = binsupport::U16At(b, 4);
    std::vector<long long> out;
    for (unsigned i = 0; i < n; ++i) out.push_back(binsupport::I32At(b, 32 + i * stride + offset));
    return out;
}

}  // namespace

TEST(DataSetOpen, DefinitionsFieldsAndPosition) {
    TKV_DDataSet ds;
    ds.FileName = binsupport::Fixture("three.da3");
    ds.Open();
    ASSERT_TRUE(ds.Active());
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.RecNo(), 0);
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());

    // The four stored columns come first, then the two computed ones, which are read-only. TMP is
    // hidden: it has a definition but gets no default field, hence five fields for six definitions
    // further down.
    struct {
        const char* name;
        TFieldType type;
        int size, precision;
        bool hidden, readOnly;
    } defs[] = {{"WAVE", ftInteger, 0, 0, false, false}, {"INTENS", ftInteger, 0, 0, false, false},
                {"MULT", ftInteger, 0, 0, false, false}, {"TMP", ftInteger, 0, 0, true, false},
                {"X", ftBCD, 5, 12, false, true},        {"Y", ftBCD, 5, 12, false, true}};
    // Stops the test on a wrong count, because the loop below indexes six entries.
    ASSERT_EQ(ds.FieldDefs().size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const TFieldDef& d = ds.FieldDefs()[i];
        EXPECT_EQ(d.Name, defs[i].name);
        EXPECT_EQ(d.DataType, defs[i].type) << d.Name;
        EXPECT_EQ(d.Size, defs[i].size) << d.Name;
        EXPECT_EQ(d.Precision, defs[i].precision) << d.Name;
        EXPECT_EQ(d.Hidden, defs[i].hidden) << d.Name;
        EXPECT_EQ(d.ReadOnly, defs[i].readOnly) << d.Name;
        // Field numbers start at 1, the vector at 0.
        EXPECT_EQ(d.FieldNo, static_cast<int>(i) + 1);
    }
    std::string header;
    for (const TFieldDef& d : ds.HeaderFieldDefs()) header += d.Name + " ";
    EXPECT_EQ(header, "CS VER Size ANOD U OPT CSUM WMIN WMAX IMAX TIME PSI FI REZ1 REZERV OFFSD ");
    // Entry 3 is ANOD, a single byte in the file that is presented as a small integer.
    EXPECT_EQ(ds.HeaderFieldDefs()[3].DataType, ftSmallint);
    EXPECT_EQ(ds.HeaderValue("Size").AsInteger(), 3);

    // Default fields: one per visible definition.
    ASSERT_EQ(ds.FieldCount(), 5);
    EXPECT_EQ(ds.FindField("TMP"), nullptr);
    EXPECT_EQ(ds.FieldByName("wave").AsInteger(), 25000);  // names are case-insensitive
    // Y comes from the stored columns: 4000 * 10 / 1000 = 40 here, and 5000 * 1000 / 1000 = 5000
    // in the last record. X is WAVE / 1000, so 25000 reads as 25.
    EXPECT_DOUBLE_EQ(ds.FieldByName("Y").AsFloat(), 40.0);
    EXPECT_EQ(ds.FieldByName("X").AsString(), "25");
    ds.Next();
    EXPECT_EQ(ds.FieldByName("X").DisplayText(), "25,1");
    ds.Last();
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_TRUE(ds.Eof());
    ds.Next();  // already at the end
    EXPECT_EQ(ds.RecNo(), 2);
    ds.Close();
    // Default fields live as long as the set is open; a TField pointer taken from it must not be
    // used after Close.
    EXPECT_EQ(ds.FieldCount(), 0);
    EXPECT_EQ(ds.RecordSet(), nullptr);
}

TEST(DataSetOpen, HundredRecordsAndMoves) {
    binsupport::ScratchDir dir;
    std::string path = dir.File("h.da3");
    TKV_GetXYBuffer xy;
    for (int i = 0; i < 100; ++i) xy.AddXY(20 + 0.01 * i, i);
    SaveToDA3(xy, path);
    TKV_DDataSet ds;
    ds.FileName = path;
    ds.Open();
    EXPECT_EQ(ds.RecordCount(), 100);
    ds.Last();
    EXPECT_EQ(ds.RecNo(), 99);
    // MoveBy returns the signed distance really moved. From record 89 a request for 50 gives 10,
    // stops at 99 and sets Eof; from the first record -1 gives 0 and sets Bof.
    EXPECT_EQ(ds.MoveBy(-10), -10);
    EXPECT_EQ(ds.RecNo(), 89);
    EXPECT_EQ(ds.MoveBy(50), 10);
    EXPECT_TRUE(ds.Eof());
    ds.SetRecNo(42);
    EXPECT_EQ(ds.RecNo(), 42);
    // Record 42 was saved with X = 20 + 0.01 * 42 = 20.42. The comparison is relative because the
    // value went through the integer WAVE.
    EXPECT_TRUE(NearRel(ds.FieldByName("X").AsFloat(), 20.42, 1e-12));
    ds.First();
    EXPECT_EQ(ds.MoveBy(-1), 0);
    EXPECT_TRUE(ds.Bof());
}

TEST(DataSetOpen, ErrorsNameTheDataSetOrTheFile) {
    binsupport::ScratchDir dir;
    // A folder with a data suffix gets past the choice by file type and fails later, on reading,
    // which is the case where the message has to name the path.
    std::filesystem::create_directory(dir.File("folder.da3"));
    struct {
        std::string file, name, expected;
    } cases[] = {
        {binsupport::Fixture("other.s2e"), "KVD", "KVD: Proram does not return a result set"},
        {dir.File("new.vp1"), "KVD", "KVD: Proram does not return a result set"},
        {dir.File("x.txt"), "", "Proram does not return a result set"},
    };
    // The prefix is the dataset's Name and a colon; with an empty Name the message stands alone,
    // without the colon.
    for (const auto& c : cases) {
        TKV_DDataSet ds;
        ds.Name = c.name;
        ds.FileName = c.file;
        EXPECT_EQ(ErrorText([&] { ds.Open(); }), c.expected);
        EXPECT_FALSE(ds.Active());
    }
    TKV_DDataSet ds;
    ds.Name = "KVD";
    ds.FileName = dir.File("folder.da3");
    std::string msg = ErrorText([&] { ds.Open(); });
    // rfind with start 0 can match nowhere but at the beginning, so this is a prefix test.
    EXPECT_EQ(msg.rfind("KVD: ", 0), 0u) << msg;
    EXPECT_NE(msg.find(ds.FileName), std::string::npos) << msg;

    // A declared data field with no definition of its name.
    TKV_DDataSet declared;
    declared.FileName = binsupport::Fixture("three.da3");
    declared.AddField(std::make_unique<TField>("NOPE", ftInteger));
    EXPECT_THROW(declared.Open(), DatabaseError);
    // A failure halfway through opening leaves the dataset closed, not half open.
    EXPECT_FALSE(declared.Active());
}

// How a data window starts a new file: open the missing file, append one record, post.
TEST(DataSetEdit, NewFileGetsItsFirstRecordOnPost) {
    binsupport::ScratchDir dir;
    std::string path = dir.File("new.da3");
    TKV_DDataSet ds;
    ds.FileName = path;
    double lastX = -1;
    // BeforeInsert still sees the old current record and AfterInsert already the new empty row, so
    // the last X has to be carried over in a variable. On an empty set it is 0 and WAVE becomes
    // (0.1 + 0) * 1000 = 100; the second insertion reads X = 0.1 and writes 200.
    ds.BeforeInsert = [&](TKV_DDataSet& d) {
        lastX = d.IsEmpty() ? 0 : d.FieldByName("X").AsFloat();
    };
    ds.AfterInsert = [&](TKV_DDataSet& d) {
        d.FieldByName("INTENS").SetAsInteger(1);
        d.FieldByName("WAVE").SetAsInteger(RoundToInt64((0.1 + lastX) * 1000));
        d.FieldByName("MULT").SetAsInteger(1000);
    };
    ds.Open();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(ds.RecNo(), -1);
    // Opening a missing file gives an empty set and does not create the file; that is left to the
    // first Post.
    EXPECT_FALSE(std::filesystem::exists(path));
    ds.Append();
    EXPECT_EQ(ds.State(), dsInsert);
    // RowCount includes the row being inserted, which is not in the file yet.
    EXPECT_EQ(ds.RowCount(), 1);
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName("WAVE").AsInteger(), 100);
    EXPECT_EQ(Column(path, 0, 16), (std::vector<long long>{100}));
    EXPECT_EQ(Column(path, 12, 16), (std::vector<long long>{1}));  // TMP from the layout
    ds.Insert();  // while the first record is current
    ds.Post();
    // Insert puts the new record ahead of the current one, so 200 precedes 100 although it was
    // written later.
    EXPECT_EQ(Column(path, 0, 16), (std::vector<long long>{200, 100}));
    EXPECT_EQ(ds.RecNo(), 0);
}

TEST(DataSetEdit, InsertShiftsTheRestAndRunsTheEventsInOrder) {
    binsupport::ScratchDir dir;
    std::string path = binsupport::CopyFixture(dir, "three.da3");
    TKV_DDataSet ds;
    ds.FileName = path;
    EventLog log;
    log.Attach(ds);
    ds.Open();
    EXPECT_EQ(log.Take(), "BeforeOpen AfterOpen");
    ds.Next();
    EXPECT_EQ(log.Take(), "BeforeScroll AfterScroll");
    ds.Insert();
    // An insertion is also a move of the cursor: the scroll events enclose OnNewRecord and
    // AfterInsert. Handlers that fill in defaults therefore run before AfterScroll, at which point
    // views may read the row.
    EXPECT_EQ(log.Take(), "BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll");
    EXPECT_EQ(ds.RecNo(), 1);
    // Until it is set, a field of the new row reads as null, although an unset column is written
    // with the values of the neighbouring record, as MULT shows below.
    EXPECT_TRUE(ds.FieldByName("WAVE").IsNull());
    ds.FieldByName("WAVE").SetAsInteger(25050);
    ds.FieldByName("INTENS").SetAsFloat(4200.5);  // halves to even
    ds.Post();
    EXPECT_EQ(log.Take(), "BeforePost AfterPost");
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(Column(path, 0, 16), (std::vector<long long>{25000, 25050, 25100, 25200}));
    EXPECT_EQ(Column(path, 4, 16), (std::vector<long long>{4000, 4200, 4500, 5000}));
    // MULT was not set: the new record keeps the values of the record it was inserted at.
    EXPECT_EQ(Column(path, 8, 16), (std::vector<long long>{10, 10, 10, 1000}));
    EXPECT_TRUE(NearRel(ds.FieldByName("X").AsFloat(), 25.05, 1e-12));
    EXPECT_TRUE(NearRel(ds.FieldByName("Y").AsFloat(), 42.0, 1e-12));

    ds.Delete();
    // Deleting scrolls too, because another record comes under the cursor: the position stays 1
    // and now means 25100.
    EXPECT_EQ(log.Take(), "BeforeDelete BeforeScroll AfterDelete AfterScroll");
    EXPECT_EQ(Column(path, 0, 16), (std::vector<long long>{25000, 25100, 25200}));
    EXPECT_EQ(ds.RecNo(), 1);
    ds.Close();
    EXPECT_EQ(log.Take(), "BeforeClose AfterClose");
}

TEST(DataSetEdit, EditRewritesOnlyTheCurrentRecord) {
    binsupport::ScratchDir dir;
    std::string path = binsupport::CopyFixture(dir, "three.da3");
    // The image before the edit, against which the file is compared byte by byte after the post.
    std::string before = binsupport::ReadBytes(path);
    TKV_DDataSet ds;
    ds.FileName = path;
    ds.Open();
    ds.SetRecNo(1);
    ds.Edit();
    EXPECT_EQ(ds.State(), dsEdit);
    ds.FieldByName("INTENS").SetAsString("6000");
    EXPECT_DOUBLE_EQ(ds.FieldByName("Y").AsFloat(), 45.0);  // computed again on reading
    // While editing, the value from before the edit stays available beside the new one.
    EXPECT_EQ(ds.FieldByName("INTENS").OldValue().AsInteger(), 4500);
    ds.Post();
    std::string after = binsupport::ReadBytes(path);
    ASSERT_EQ(after.size(), before.size());
    // Record 1 starts at 32 + 16 = 48 and its INTENS takes bytes 52 to 55. Every byte outside
    // these four, header included, must be unchanged.
    for (size_t i = 0; i < after.size(); ++i)
        if (i < 48 + 4 || i >= 48 + 8) {
            EXPECT_EQ(after[i], before[i]) << "byte " << i;
        }
    EXPECT_EQ(binsupport::I32At(after, 52), 6000);
    // After the post Y follows the new count: 6000 * 10 / 1000 = 60.
    EXPECT_DOUBLE_EQ(ds.FieldByName("Y").AsFloat(), 60.0);

    // Edit, then cancel: nothing reaches the file.
    ds.Edit();
    ds.FieldByName("WAVE").SetAsInteger(1);
    ds.Cancel();
    EXPECT_EQ(binsupport::ReadBytes(path), after);
    EXPECT_EQ(ds.FieldByName("WAVE").AsInteger(), 25100);
    // Moving away from a modified row posts it.
    ds.Edit();
    ds.FieldByName("WAVE").SetAsInteger(25101);
    // Next posts the pending edit before it moves, so a caller who wants to discard the change
    // must call Cancel first.
    ds.Next();
    EXPECT_EQ(Column(path, 0, 16)[1], 25101);
    // An inserted row that was never changed is dropped when the cursor moves on.
    ds.Insert();
    ds.Prior();
    // The new row had no field set, so leaving it acts like a cancel and the file keeps its three
    // records.
    EXPECT_EQ(ds.RecordCount(), 3);
}

TEST(DataSetEdit, ComputedAndRangeChecks) {
    binsupport::ScratchDir dir;
    std::string path = binsupport::CopyFixture(dir, "point.s2d");
    TKV_DDataSet ds;
    ds.Name = "KVD";
    ds.FileName = path;
    ds.Open();
    // Counts per second of the record's exposure: 500 in 1000 ms.
    EXPECT_DOUBLE_EQ(ds.FieldByName("Y").AsFloat(), 500);
    EXPECT_THROW(ds.FieldByName("WAVE").SetAsInteger(1), DatabaseError);  // not editing
    // Edit mode comes first, so that the refusals below are due to the field or the value and not
    // to the state, as the one above is.
    ds.Edit();
    EXPECT_THROW(ds.FieldByName("X").SetAsFloat(1), DatabaseError);
    EXPECT_THROW(ds.FieldByName("Y").SetText("1"), DatabaseError);
    // POR1 takes 16 bits without a sign: 70000 is over the top, and 65535, set below, is the
    // largest value accepted. INTENS is a signed 32-bit number, which 3e9 exceeds.
    EXPECT_THROW(ds.FieldByName("POR1").SetAsInteger(70000), DatabaseError);
    EXPECT_THROW(ds.FieldByName("INTENS").SetAsFloat(3e9), DatabaseError);
    // Text that is no number raises a conversion error, a different type from the range errors, so
    // a caller has to handle both.
    EXPECT_THROW(ds.FieldByName("INTENS").SetAsString("abc"), ConvertError);
    ds.FieldByName("POR1").SetAsInteger(65535);
    ds.FieldByName("TIME").Clear();
    std::string msg = ErrorText([&] { ds.Post(); });
    EXPECT_EQ(msg, "KVD: Поле 'TIME' должно иметь значение");
    // A refused post keeps the edit open with its values, so the user can fill in the field and
    // post again, as the next lines do.
    EXPECT_EQ(ds.State(), dsEdit);
    ds.FieldByName("TIME").SetAsInteger(2000);
    ds.Post();
    // 500 counts in 2000 ms are 250 per second. It also shows that the refused assignments above
    // left INTENS as it was.
    EXPECT_TRUE(NearRel(ds.FieldByName("Y").AsFloat(), 250.0, 1e-5));
}

TEST(DataSetEdit, RequiredFieldsAndSetsThatCannotChange) {
    binsupport::ScratchDir dir;
    std::string path = binsupport::CopyFixture(dir, "three.da3");
    TKV_DDataSet ds;
    ds.Name = "KVD";
    ds.FileName = path;
    // Fields are declared before Open, and AddField returns the field so that it can be set up in
    // place. Required turns an unset column of a new record into an error where it would otherwise
    // take its neighbour's value.
    ds.AddField(std::make_unique<TField>("WAVE", ftInteger)).Required = true;
    ds.AddField(std::make_unique<TField>("MULT", ftInteger)).Required = true;
    ds.Open();
    ds.Insert();
    ds.FieldByName("WAVE").SetAsInteger(1);
    EXPECT_EQ(ErrorText([&] { ds.Post(); }), "KVD: Поле 'MULT' должно иметь значение");
    EXPECT_EQ(ds.State(), dsInsert);

    // The pending insertion is dropped and the set closed before Natural changes, since the set is
    // built from that setting on opening.
    ds.Cancel();
    ds.Close();
    ds.Natural = false;  // physical values: a set that cannot be changed
    ds.Open();
    EXPECT_FALSE(ds.CanModify());
    EXPECT_THROW(ds.Edit(), DatabaseError);
    EXPECT_THROW(ds.Insert(), DatabaseError);
    EXPECT_DOUBLE_EQ(ds.FieldByName("WAVE").AsFloat(), 25);  // the physical value, as an integer
}

TEST(DataSetEdit, FailedWritesReachTheCaller) {
    binsupport::ScratchDir dir;
    std::string path = dir.File("full.da3");
    // An existing file of zero bytes opens as an empty set, like a missing one.
    binsupport::WriteBytes(path, "");
    TKV_DDataSet ds;
    ds.FileName = path;
    ds.Open();
    // Placed after the opening, so that the growth of the file on Post is what fails. The limit
    // holds for the whole process until this object goes out of scope at the end of the test.
    binsupport::FileWritesFail full;
    ds.Append();
    ds.FieldByName("WAVE").SetAsInteger(1);
    // With no OnPostError handler the write error itself reaches the caller, naming the file.
    std::string msg = ErrorText([&] { ds.Post(); });
    EXPECT_NE(msg.find(path), std::string::npos) << msg;
    EXPECT_EQ(ds.State(), dsInsert);  // the row is still there to retry or cancel
    int calls = 0;
    // The handler answers retry on calls 1 and 2 and abort on call 3, so one Post makes three
    // attempts. After an abort the caller gets AbortError in place of the write error, since the
    // handler has already seen that one.
    ds.OnPostError = [&](TKV_DDataSet&, const Error&, TDataAction& a) {
        a = ++calls < 3 ? daRetry : daAbort;
    };
    EXPECT_THROW(ds.Post(), AbortError);
    EXPECT_EQ(calls, 3);
}

TEST(DataSetEdit, DeleteTheOnlyRecordAndAnEmptySet) {
    binsupport::ScratchDir dir;
    std::string path = dir.File("one.da3");
    SaveToDA3(TKV_GetXYBuffer({25}, {40}), path);
    TKV_DDataSet ds;
    ds.Name = "KVD";
    ds.FileName = path;
    ds.Open();
    ds.Delete();
    EXPECT_TRUE(ds.IsEmpty());
    // An empty set is at its beginning and its end at once and has no current record, hence
    // position -1. Its fields can still be read and give null, so callers need not test for
    // emptiness first.
    EXPECT_TRUE(ds.Bof());
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), -1);
    EXPECT_TRUE(ds.FieldByName("WAVE").IsNull());
    // The file keeps its length: 32 bytes of header and the 16 of the deleted record. Its size
    // therefore does not tell how many records are valid; the count in the header does.
    EXPECT_EQ(binsupport::ReadBytes(path).size(), 48u);
    EXPECT_THROW(ds.Delete(), DatabaseError);
    ds.Edit();  // on an empty set: an insertion
    EXPECT_EQ(ds.State(), dsInsert);
}

TEST(DataSetBookmarks, GotoValidAndCompare) {
    TKV_DDataSet ds;
    ds.FileName = binsupport::Fixture("three.da3");
    ds.Open();
    ds.Last();
    TBookmark b2 = ds.GetBookmark();
    ds.First();
    TBookmark b0 = ds.GetBookmark();
    EXPECT_TRUE(ds.BookmarkValid(b2));
    EXPECT_FALSE(ds.BookmarkValid(TBookmark()));
    // A copy of a real bookmark whose last part, the position, is changed to 7, past the three
    // records. Validity thus depends on the current set and not just on the form of the bookmark.
    TBookmark beyond = b2;
    beyond.back() = TVariant(7);
    EXPECT_FALSE(ds.BookmarkValid(beyond));
    ds.GotoBookmark(b2);
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.FieldByName("MULT").AsInteger(), 1000);
    // An empty bookmark sorts after a real one and equals another empty one; real ones compare by
    // position.
    struct {
        TBookmark a, b;
        int expected;
    } cases[] = {{{}, {}, 0}, {b0, {}, -1}, {{}, b0, 1}, {b0, b2, -1}, {b2, b0, 1}, {b2, b2, 0}};
    for (const auto& c : cases) EXPECT_EQ(ds.CompareBookmarks(c.a, c.b), c.expected);
}

// Views read any row without moving the cursor; while inserting, the new row sits at the
// insertion point and the records after it one row further down.
TEST(DataSetRows, ReadWithoutMovingAndCalculatedText) {
    binsupport::ScratchDir dir;
    std::string path = binsupport::CopyFixture(dir, "three.da3");
    TKV_DDataSet ds;
    ds.FileName = path;
    ds.DecimalSeparator = ',';
    // A calculated field with no column in the file. Its two handlers translate between the text
    // shown in degrees and WAVE in thousandths: 25200 is shown as "25,200", and "25,05" typed in
    // is stored as 25050.
    TField& wave2 = ds.AddField(std::make_unique<TField>("Wave2", ftInteger, fkCalculated));
    wave2.DisplayLabel = "2Teta";
    // The handler asks the dataset for WAVE by name. During RowText that lookup has to answer for
    // the requested row, not the one under the cursor, or row 2 would show the text of row 0.
    wave2.OnGetText = [](TField& f, bool) {
        return FormatFixed(f.DataSet()->FieldByName("WAVE").AsInteger() / 1000.0, 3, 8, ',');
    };
    wave2.OnSetText = [](TField& f, const std::string& text) {
        f.DataSet()->FieldByName("WAVE").SetAsInteger(RoundToInt64(ParseNumber(text) * 1000));
    };
    TField& wave = ds.AddField(std::make_unique<TField>("WAVE", ftInteger));
    TField& y = ds.AddField(std::make_unique<TField>("Y", ftBCD));
    TField& half = ds.AddField(std::make_unique<TField>("HALF", ftBCD, fkCalculated));
    // Runs for rows read from a distance as well: row 2 has Y = 5000, which makes its HALF 2500
    // while the cursor is on row 0.
    ds.OnCalcFields = [](TKV_DDataSet& d) {
        d.FieldByName("HALF").SetAsFloat(d.FieldByName("Y").AsFloat() / 2);
    };
    EventLog log;
    log.Attach(ds);
    ds.Open();
    // Discards the events of opening, so that the later check sees those of the row reads alone.
    log.Take();
    // Declared fields replace the default ones: MULT and X have no field here, though the file
    // holds the data for both.
    ASSERT_EQ(ds.FieldCount(), 4);
    EXPECT_EQ(ds.RowText(2, wave2), "25,200");
    EXPECT_EQ(ds.RowValue(1, wave).AsInteger(), 25100);
    EXPECT_DOUBLE_EQ(ds.RowValue(2, half).AsFloat(), 2500);
    EXPECT_EQ(ds.RowText(1, y), "45");
    // A row past the last one reads as null and raises no error.
    EXPECT_TRUE(ds.RowValue(3, wave).IsNull());
    EXPECT_EQ(ds.RecNo(), 0);
    EXPECT_EQ(log.Take(), "");  // no scrolling

    ds.SetRecNo(1);
    ds.Insert();
    // Setting the text of the calculated field changes WAVE through OnSetText, which is why row 1
    // reads 25050 below.
    wave2.SetText("25,05");
    EXPECT_EQ(ds.RowCount(), 4);
    EXPECT_TRUE(ds.RowIsNew(1));
    EXPECT_EQ(ds.RowValue(0, wave).AsInteger(), 25000);
    EXPECT_EQ(ds.RowValue(1, wave).AsInteger(), 25050);
    // The stored record 1 is shown as row 2 while the new row holds its place. After the cancel it
    // is row 1 again and the cursor is back on it.
    EXPECT_EQ(ds.RowValue(2, wave).AsInteger(), 25100);
    EXPECT_EQ(ds.RowText(1, wave2), "25,050");
    ds.Cancel();
    EXPECT_EQ(ds.RowCount(), 3);
    EXPECT_EQ(ds.RecNo(), 1);
    ds.Edit();
    wave.SetAsInteger(1);
    EXPECT_EQ(ds.RowValue(1, wave).AsInteger(), 1);  // the row being edited shows the edit
    ds.Cancel();
    EXPECT_EQ(ds.RowValue(1, wave).AsInteger(), 25100);
}

TEST(DataSetListeners, NotificationsFollowTheCursor) {
    binsupport::ScratchDir dir;
    std::string path = binsupport::CopyFixture(dir, "three.da3");
    TKV_DDataSet ds;
    ds.FileName = path;
    Listener l;
    // A grid editor holding typed text writes it when the dataset asks before posting.
    l.onUpdate = [](TKV_DDataSet& d) {
        if (d.State() == dsEdit) d.FieldByName("INTENS").SetAsInteger(7777);
    };
    // The dataset keeps the address given here. The listener is declared later and so destroyed
    // earlier than the dataset, which is why it is removed before the test ends.
    ds.AddListener(&l);
    ds.Open();
    EXPECT_EQ(l.active, 1);
    ds.Next();
    ds.Last();
    // One notification per move of the cursor, whatever its length; the opening adds none.
    EXPECT_EQ(l.scrolled, 2);
    ds.Edit();
    EXPECT_EQ(l.editing, 1);
    EXPECT_EQ(l.record, 1);
    ds.Post();
    // Post asks for pending input before it writes, so the 7777 set inside UpdateData still goes
    // into this record. Asked any later, the typed text would miss the file.
    EXPECT_EQ(l.update, 1);
    // Counts both ends of the edit, entering and leaving it.
    EXPECT_EQ(l.editing, 2);
    // A lower bound, because the number of refreshes a post sends is not part of what is promised
    // here.
    EXPECT_GE(l.changed, 1);
    EXPECT_EQ(Column(path, 4, 16)[2], 7777);
    ds.RemoveListener(&l);
    ds.Close();
    // The close happens after the removal, so the count stays at the one from opening.
    EXPECT_EQ(l.active, 1);
}
