#pragma once
// The data-aware pieces over the record cursor of a DBF table (rp::TDbfCursor):
//
//   TDbfDataSource     the data source of a navigator bar (widgets/KVDBNavigator.h)
//   TDbfTableModel     one column per field (titled with its name), one row per record, and
//                      the new row at the end while inserting; records marked deleted are
//                      drawn grey and struck through
//   TDbfGrid           a table view whose current row is the cursor's current record:
//                      typing edits the record, Enter keeps the value, leaving the row posts it
//   TDbfExportDataSet  the table as the office exports read it (shell/UDM_Export.h)
//
//     rp::TDbfCursor table;
//     auto* ds = new rpgui::TDbfDataSource(&table, this);
//     navigator->SetDataSource(ds);
//     auto* grid = new rpgui::TDbfGrid(this);
//     grid->SetCursor(&table);
//
// The cursor must outlive them, or they must be unbound first (SetCursor(nullptr)).
#include <QAbstractTableModel>
#include <QTableView>

#include "core/crystallography/DbfTable.h"
#include "gui/shell/UDM_Export.h"
#include "gui/widgets/KVDBNavigator.h"

namespace rpgui {

class TDbfDataSource : public TDataSource {
    Q_OBJECT
  public:
    explicit TDbfDataSource(rp::TDbfCursor* cursor = nullptr, QObject* parent = nullptr);
    ~TDbfDataSource() override;
    void SetCursor(rp::TDbfCursor* cursor);
    rp::TDbfCursor* Cursor() const { return FCursor; }

    bool IsActive() const override;
    bool IsBof() const override;
    bool IsEof() const override;
    bool CanModify() const override;
    bool IsEditing() const override;

    void First() override;
    void Prior() override;
    void Next() override;
    void Last() override;
    void Insert() override;
    void Delete() override;
    void Edit() override;
    void Post() override;
    void Cancel() override;
    void Refresh() override;

  private:
    rp::TDbfCursor& C() const;
    rp::TDbfCursor* FCursor = nullptr;
};

class TDbfTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit TDbfTableModel(QObject* parent = nullptr);
    ~TDbfTableModel() override;
    void SetCursor(rp::TDbfCursor* cursor);
    rp::TDbfCursor* Cursor() const { return FCursor; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Writes the typed text into the field of the current record (the row must be current);
    // a value that does not fit is shown in the error box and refused.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  signals:
    // The cursor's current row changed (moved, or the rows were replaced).
    void CurrentRowChanged(int row);

  private:
    void Reset();
    rp::TDbfCursor* FCursor = nullptr;
    int FRows = 0, FColumns = 0;
};

class TDbfGrid : public QTableView {
    Q_OBJECT
  public:
    explicit TDbfGrid(QWidget* parent = nullptr);
    void SetCursor(rp::TDbfCursor* cursor);
    TDbfTableModel* Model() const { return FModel; }
    // Column widths from the fields' widths (in characters of the cell font).
    void FitColumns();
    // The width that shows every column beside the row numbers and the vertical scroll bar.
    int ContentWidth() const;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

  private:
    void FollowCursor(int row);
    TDbfTableModel* FModel;
    bool FSyncing = false;
};

// Every field and record of the table (records marked deleted included, as shown); the
// cursor is not moved.
class TDbfExportDataSet : public IExportDataSet {
  public:
    explicit TDbfExportDataSet(const rp::TDbfCursor& cursor) : FCursor(cursor) {}
    int FieldCount() const override { return FCursor.FieldCount(); }
    QString DisplayLabel(int field) const override;
    int RecordCount() const override { return FCursor.RecordCount(); }
    QString FieldText(int field) const override;
    void First() override { FRow = 0; }
    void Next() override { ++FRow; }
    bool Eof() const override { return FRow >= RecordCount(); }
    long long Position() const override { return FRow; }
    void SetPosition(long long position) override { FRow = int(position); }

  private:
    const rp::TDbfCursor& FCursor;
    int FRow = 0;
};

}  // namespace rpgui
