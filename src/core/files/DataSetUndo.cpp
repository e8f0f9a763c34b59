/*
 * Keeps two stacks of commands, one to undo and one to redo, built from the changes the dataset
 * reports through its journal. Each command holds a record index and copies of field values, and
 * replays itself on the dataset. Undo and Redo move the top command from one stack to the other.
 * Indexes are positions at the time of the change, so commands fit only when replayed in strict
 * stack order.
 */
#include "core/files/DataSetUndo.h"
#include "core/common/Language.h"

namespace rp {

namespace {

std::string RecordNo(int index) {
    return std::to_string(index + 1);
}

// Holds both value sets, so either direction rewrites the whole record at its index without
// reading the current one.
class TEditCommand : public TDataSetCommand {
  public:
    explicit TEditCommand(const TRecordChange& c)
        : FIndex(c.index), FBefore(c.before), FAfter(c.after) {}
    void Undo(TKV_DDataSet& ds) const override { ds.WriteRecordValues(FIndex, FBefore); }
    void Redo(TKV_DDataSet& ds) const override { ds.WriteRecordValues(FIndex, FAfter); }
    std::string Text() const override { return Tr("изменение записи %1", RecordNo(FIndex)); }

  private:
    int FIndex;
    std::vector<TVariant> FBefore, FAfter;
};

class TInsertCommand : public TDataSetCommand {
  public:
    explicit TInsertCommand(const TRecordChange& c) : FIndex(c.index), FValues(c.after) {}
    void Undo(TKV_DDataSet& ds) const override { ds.DeleteRecordAt(FIndex); }
    void Redo(TKV_DDataSet& ds) const override { ds.InsertRecordValues(FIndex, FValues); }
    std::string Text() const override { return Tr("вставку записи %1", RecordNo(FIndex)); }

  private:
    int FIndex;
    std::vector<TVariant> FValues;
};

// Mirror of the insert command: it keeps the values from before the deletion, since the record is
// gone from the dataset by the time of an undo.
class TDeleteCommand : public TDataSetCommand {
  public:
    explicit TDeleteCommand(const TRecordChange& c) : FIndex(c.index), FValues(c.before) {}
    void Undo(TKV_DDataSet& ds) const override { ds.InsertRecordValues(FIndex, FValues); }
    void Redo(TKV_DDataSet& ds) const override { ds.DeleteRecordAt(FIndex); }
    std::string Text() const override { return Tr("удаление записи %1", RecordNo(FIndex)); }

  private:
    int FIndex;
    std::vector<TVariant> FValues;
};

}  // namespace

std::unique_ptr<TDataSetCommand> TDataSetCommand::Of(const TRecordChange& change) {
    switch (change.kind) {
        case TRecordChange::Edited:
            return std::make_unique<TEditCommand>(change);
        case TRecordChange::Inserted:
            return std::make_unique<TInsertCommand>(change);
        case TRecordChange::Deleted:
            return std::make_unique<TDeleteCommand>(change);
    }
    return nullptr;
}

TDataSetUndo::TDataSetUndo(TKV_DDataSet& ds) : FDataSet(ds) {
    FDataSet.SetJournal(this);
}

TDataSetUndo::~TDataSetUndo() {
    // Detaches only while this object is still the journal, so a journal set later by someone else
    // keeps working.
    if (FDataSet.Journal() == this) FDataSet.SetJournal(nullptr);
}

bool TDataSetUndo::CanUndo() const {
    const TDataSetState s = FDataSet.State();
    // A pending edit or insert counts as a step of its own, even with an empty stack.
    return !FUndo.empty() || s == dsEdit || s == dsInsert;
}

std::string TDataSetUndo::UndoText() const {
    const TDataSetState s = FDataSet.State();
    if (s == dsEdit || s == dsInsert) return Tr("правку записи");
    return FUndo.empty() ? std::string() : FUndo.back()->Text();
}

std::string TDataSetUndo::RedoText() const {
    return CanRedo() ? FRedo.back()->Text() : std::string();
}

void TDataSetUndo::Undo() {
    // A record being edited has not reached the file: dropping the edit is the undo.
    if (FDataSet.State() == dsEdit || FDataSet.State() == dsInsert) {
        FDataSet.Cancel();
        Changed();
        return;
    }
    if (FUndo.empty()) return;
    // The command runs before either stack changes: if it throws, it is still on top of FUndo and
    // can be retried.
    FUndo.back()->Undo(FDataSet);
    FRedo.push_back(std::move(FUndo.back()));
    FUndo.pop_back();
    Changed();
}

bool TDataSetUndo::CanRedo() const {
    return !FRedo.empty() && FDataSet.State() != dsEdit && FDataSet.State() != dsInsert;
}

void TDataSetUndo::Redo() {
    // A record being edited is a new change: it is neither written nor replaced here.
    if (!CanRedo()) return;
    FRedo.back()->Redo(FDataSet);
    FUndo.push_back(std::move(FRedo.back()));
    FRedo.pop_back();
    Changed();
}

void TDataSetUndo::Clear() {
    if (FUndo.empty() && FRedo.empty()) return;
    FUndo.clear();
    FRedo.clear();
    Changed();
}

void TDataSetUndo::Written(const TRecordChange& change) {
    FUndo.push_back(TDataSetCommand::Of(change));
    // The 1001st step drops the oldest one, which can then no longer be undone.
    if (FUndo.size() > kMaxSteps) FUndo.erase(FUndo.begin());
    // Commands waiting for redo hold indexes from before this change; after an insertion at 2, a
    // redone deletion at 4 would hit another record.
    FRedo.clear();
    Changed();
}

void TDataSetUndo::Changed() {
    if (OnChanged) OnChanged();
}

}  // namespace rp
