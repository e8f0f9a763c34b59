#pragma once
// Undo and redo of the edits of a dataset whose changes go to its file at once: every posted
// record, inserted record and deleted record becomes a command that knows how to undo and
// redo itself through the dataset (each step is written back to the file at once).
//
//     rp::TDataSetUndo undo(dataSet);     // listens to the dataset from now on
//     ... the user edits, inserts and deletes records ...
//     if (undo.CanUndo()) undo.Undo();     // the record as it was, in the file too
//     if (undo.CanRedo()) undo.Redo();
//     undo.Clear();                        // another file was opened
//
// Undo while a record is being edited drops that edit (nothing of it reached the file); redo
// waits until no record is being edited (it never writes a pending edit); a new change after
// an undo drops what could be redone.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/files/UKV_DDataSet.h"

namespace rp {

// One change of the file that can go back and forth.
class TDataSetCommand {
  public:
    virtual ~TDataSetCommand() = default;
    virtual void Undo(TKV_DDataSet& ds) const = 0;
    virtual void Redo(TKV_DDataSet& ds) const = 0;
    // What the change was, as the menu says it after "Отменить" / "Повторить":
    // "изменение записи 3", "вставку записи 4", "удаление записи 5".
    virtual std::string Text() const = 0;
    // The command for a change the dataset wrote.
    static std::unique_ptr<TDataSetCommand> Of(const TRecordChange& change);
};

class TDataSetUndo : private IDataSetJournal {
  public:
    static constexpr size_t kMaxSteps = 1000;

    // Becomes the dataset's journal; the dataset must outlive it.
    explicit TDataSetUndo(TKV_DDataSet& ds);
    ~TDataSetUndo() override;
    TDataSetUndo(const TDataSetUndo&) = delete;
    TDataSetUndo& operator=(const TDataSetUndo&) = delete;

    bool CanUndo() const;
    bool CanRedo() const;
    // The text of the step Undo / Redo would take (empty when none).
    std::string UndoText() const;
    std::string RedoText() const;
    // A failure (a file that cannot be written) raises the dataset's error; the step stays
    // where it was, to be tried again.
    void Undo();
    void Redo();
    void Clear();

    // Called whenever what can be undone or redone changed.
    std::function<void()> OnChanged;

  private:
    void Written(const TRecordChange& change) override;
    void Changed();

    TKV_DDataSet& FDataSet;
    std::vector<std::unique_ptr<TDataSetCommand>> FUndo, FRedo;
};

}  // namespace rp
