// Undo and redo of a dataset's edits: each step is written back to the file, the file's
// records after every undo are those before the change, and redo brings the change back.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/files/DataSetUndo.h"
#include "core/files/UKV_DDataSet.h"
#include "test_binary_support.h"

using namespace rp;

namespace {

// The records of a .da3 file as they are on disk: WAVE, INTENS, MULT and the fourth field.
using Records = std::vector<std::array<long long, 4>>;

Records Read(const std::string& path) {
    const std::string b = binsupport::ReadBytes(path);
    const unsigned n = binsupport::U16At(b, 4);
    Records out;
    for (unsigned i = 0; i < n; ++i) {
        std::array<long long, 4> r{};
        for (size_t f = 0; f < 4; ++f) r[f] = binsupport::I32At(b, 32 + i * 16 + f * 4);
        out.push_back(r);
    }
    return out;
}

struct Fixture {
    binsupport::ScratchDir dir;
    std::string path = binsupport::CopyFixture(dir, "three.da3");
    TKV_DDataSet ds;
    Fixture() {
        ds.FileName = path;
        ds.Open();
    }
};

}  // namespace

TEST(DataSetUndo, EachStepGoesBackAndForthInTheFile) {
    Fixture f;
    TDataSetUndo undo(f.ds);
    int changes = 0;
    undo.OnChanged = [&] { ++changes; };
    std::vector<Records> states{Read(f.path)};

    f.ds.SetRecNo(1);  // an edit of record 2
    f.ds.Edit();
    f.ds.FieldByName("INTENS").SetAsInteger(6000);
    f.ds.Post();
    states.push_back(Read(f.path));
    f.ds.First();  // an insertion before record 1
    f.ds.Insert();
    for (const char* name : {"WAVE", "INTENS", "MULT"}) f.ds.FieldByName(name).SetAsInteger(7);
    f.ds.Post();
    states.push_back(Read(f.path));
    f.ds.Last();  // the deletion of the last record
    f.ds.Delete();
    states.push_back(Read(f.path));
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(undo.UndoText(), "удаление записи 4");
    EXPECT_FALSE(undo.CanRedo());

    const std::vector<std::string> texts = {"удаление записи 4", "вставку записи 1",
                                            "изменение записи 2"};
    for (size_t k = 0; k < 3; ++k) {
        ASSERT_TRUE(undo.CanUndo());
        EXPECT_EQ(undo.UndoText(), texts[k]);
        undo.Undo();
        EXPECT_EQ(Read(f.path), states[2 - k]) << "after undo " << k + 1;
        EXPECT_EQ(f.ds.RecordCount(), static_cast<int>(states[2 - k].size()));
    }
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_EQ(f.ds.FieldByName("INTENS").AsInteger(), 4500);  // the cursor on the record undone
    for (size_t k = 0; k < 3; ++k) {
        ASSERT_TRUE(undo.CanRedo());
        EXPECT_EQ(undo.RedoText(), texts[2 - k]);
        undo.Redo();
        EXPECT_EQ(Read(f.path), states[k + 1]) << "after redo " << k + 1;
    }
    EXPECT_FALSE(undo.CanRedo());

    // The same file opened again holds what the last step left.
    TKV_DDataSet fresh;
    fresh.FileName = f.path;
    fresh.Open();
    EXPECT_EQ(fresh.RecordCount(), 3);
    EXPECT_EQ(fresh.FieldByName("WAVE").AsInteger(), 7);
}

TEST(DataSetUndo, PendingEditsNewChangesAndNoChanges) {
    Fixture f;
    TDataSetUndo undo(f.ds);
    const Records start = Read(f.path);
    // Undo while a record is being edited drops the edit: nothing reached the file.
    f.ds.Edit();
    f.ds.FieldByName("WAVE").SetAsInteger(1);
    EXPECT_TRUE(undo.CanUndo());
    EXPECT_EQ(undo.UndoText(), "правку записи");
    undo.Undo();
    EXPECT_EQ(f.ds.State(), dsBrowse);
    EXPECT_EQ(Read(f.path), start);
    EXPECT_FALSE(undo.CanUndo());

    // A post that writes what was there is no step.
    f.ds.Edit();
    f.ds.FieldByName("WAVE").SetAsInteger(f.ds.FieldByName("WAVE").AsInteger());
    f.ds.Post();
    EXPECT_FALSE(undo.CanUndo());

    // A new change after an undo drops what could have been redone.
    f.ds.Edit();
    f.ds.FieldByName("WAVE").SetAsInteger(2);
    f.ds.Post();
    undo.Undo();
    EXPECT_TRUE(undo.CanRedo());
    // Redo while a record is being edited neither writes that edit nor replaces it.
    f.ds.Edit();
    f.ds.FieldByName("WAVE").SetAsInteger(3);
    const Records undone = Read(f.path);
    EXPECT_FALSE(undo.CanRedo());
    undo.Redo();
    EXPECT_EQ(f.ds.State(), dsEdit);
    EXPECT_EQ(Read(f.path), undone);
    f.ds.Post();
    EXPECT_FALSE(undo.CanRedo());
    undo.Clear();
    EXPECT_FALSE(undo.CanUndo());

    // Once the stack is gone the dataset writes without a journal.
    {
        TDataSetUndo other(f.ds);
        EXPECT_NE(f.ds.Journal(), nullptr);
    }
    EXPECT_EQ(f.ds.Journal(), nullptr);
}

TEST(DataSetUndo, EveryRecordDeletedAndBroughtBack) {
    Fixture f;
    TDataSetUndo undo(f.ds);
    while (f.ds.RecordCount() > 0) f.ds.Delete();
    EXPECT_TRUE(f.ds.IsEmpty());
    undo.Undo();
    undo.Undo();
    undo.Undo();
    binsupport::ScratchDir other;
    EXPECT_EQ(Read(f.path), Read(binsupport::CopyFixture(other, "three.da3")));
    // Writing values back needs a browsing dataset and a record that exists.
    f.ds.Edit();
    EXPECT_THROW(f.ds.WriteRecordValues(0, {}), DatabaseError);
    f.ds.Cancel();
    EXPECT_THROW(f.ds.DeleteRecordAt(3), DatabaseError);
    EXPECT_THROW(f.ds.InsertRecordValues(5, {}), DatabaseError);
}
