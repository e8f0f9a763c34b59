#pragma once
// The data-aware pieces over the dataset cursor rp::TKV_DDataSet (files/UKV_DDataSet.h):
//
//   TKVDataSource   the data source of a navigator bar (widgets/KVDBNavigator.h) over the cursor
//   TDataSetModel   a table model: one column per grid column (a field of the dataset), one
//                   row per record (plus the new row while inserting); it reads only the rows
//                   a view asks for, so a grid over 65 000 records scrolls without reading them
//   TDBGrid         the grid: a table view over the model whose current row is the dataset's
//                   current record; typing edits the record, leaving the row posts it
//   TDBChartLink    fills a series from two fields of the dataset whenever its records change
//                   (a new record joins the chart when it is posted)
//   TDataSetExport  the dataset as the office exports read it (shell/UDM_Export.h)
//
//     rp::TKV_DDataSet KVD;                 // declared fields, FileName, events
//     auto* DS = new rpgui::TKVDataSource(&KVD, this);
//     nav->SetDataSource(DS);
//     auto* grid = new rpgui::TDBGrid(this);
//     grid->Model()->SetColumns({{"WAVE", "2Teta*1000", QColor(Qt::white)}, {"INTENS"}});
//     grid->Model()->SetDataSet(&KVD);
//     rpgui::TDBChartLink link(&KVD, &Series1, "X", "Y");
//
// Each piece listens to the dataset; the dataset must outlive them, or they must be unbound
// first (SetDataSet(nullptr)) — a window that owns both unbinds them in its destructor.
#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <vector>

#include "core/files/UKV_DDataSet.h"
#include "gui/shell/UDM_Export.h"
#include "gui/widgets/KVDBNavigator.h"

namespace rp {
class TKV_Series;
}

namespace rpgui {

// ---- data source for the navigator -------------------------------------------------------

class TKVDataSource : public TDataSource, private rp::IDataSetListener {
    Q_OBJECT
  public:
    explicit TKVDataSource(rp::TKV_DDataSet* ds = nullptr, QObject* parent = nullptr);
    ~TKVDataSource() override;

    void SetDataSet(rp::TKV_DDataSet* ds);
    rp::TKV_DDataSet* DataSet() const { return FDataSet; }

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
    void ActiveChanged(rp::TKV_DDataSet&) override { emit ActiveStateChanged(); }
    void DataSetChanged(rp::TKV_DDataSet&) override { emit DataChanged(); }
    void DataSetScrolled(rp::TKV_DDataSet&) override { emit DataChanged(); }
    void EditingChanged(rp::TKV_DDataSet&) override { emit EditingStateChanged(); }
    rp::TKV_DDataSet& DS() const;

    rp::TKV_DDataSet* FDataSet = nullptr;
};

// ---- table model ---------------------------------------------------------------------------

// A column of a grid: the field it shows, its title (empty: the field's display label) and
// its cell colour (invalid: the view's base colour).
struct TGridColumn {
    QString fieldName;
    QString title;
    QColor color;
};

class TDataSetModel : public QAbstractTableModel, private rp::IDataSetListener {
    Q_OBJECT
  public:
    explicit TDataSetModel(QObject* parent = nullptr);
    ~TDataSetModel() override;

    void SetDataSet(rp::TKV_DDataSet* ds);
    rp::TKV_DDataSet* DataSet() const { return FDataSet; }
    // The columns shown; without any, every visible field of the dataset in field order.
    void SetColumns(const std::vector<TGridColumn>& columns);
    // The field of a column (null while the dataset is closed or lacks it).
    rp::TField* ColumnField(int column) const;
    // The field a column names, also while the dataset is closed (declared fields).
    rp::TField* DeclaredField(int column) const;
    QString ColumnTitle(int column) const;
    // The column that shows a field (-1 when none does).
    int ColumnOfField(const QString& fieldName) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Diagnostics: the lowest and highest row read since ResetReadStats, and how many reads.
    void ResetReadStats();
    int MinRowRead() const { return FMinRow; }
    int MaxRowRead() const { return FMaxRow; }
    int RowReads() const { return FReads; }

    // Writes a typed text into the field of a cell, as the grid's editor does (the dataset
    // moves to the row and goes into edit mode first); errors are raised.
    void ApplyText(const QModelIndex& index, const QString& text);
    // Called when the dataset is about to post: a view writes the text still being typed into
    // the fields (an error it raises aborts the post).
    std::function<void()> OnUpdateData;

  signals:
    // The dataset's current row changed (moved, or rows were replaced).
    void CurrentRowChanged(int row);

  private:
    void ActiveChanged(rp::TKV_DDataSet&) override;
    void DataSetChanged(rp::TKV_DDataSet&) override;
    void DataSetScrolled(rp::TKV_DDataSet&) override;
    void EditingChanged(rp::TKV_DDataSet&) override;
    void RecordChanged(rp::TKV_DDataSet&, rp::TField* field) override;
    void UpdateData(rp::TKV_DDataSet&) override {
        if (OnUpdateData) OnUpdateData();
    }
    void Rebind();
    void NoteRead(int row) const;

    rp::TKV_DDataSet* FDataSet = nullptr;
    std::vector<TGridColumn> FDeclared;  // as given
    std::vector<TGridColumn> FColumns;   // in effect
    std::vector<rp::TField*> FFields;    // per column, while active
    int FLastCurrent = -1;
    mutable int FMinRow = -1, FMaxRow = -1, FReads = 0;
};

// ---- grid ------------------------------------------------------------------------------------

class TDBGrid : public QTableView {
    Q_OBJECT
  public:
    explicit TDBGrid(QWidget* parent = nullptr);
    TDataSetModel* Model() const { return FModel; }
    // Column widths from the fields' display widths (in characters of the cell font).
    void FitColumns();
    // The width that shows every column (frame, indicator column and scroll bar included).
    int FullWidth() const;
    // Whether a cell editor is open with a text other than the one it started with.
    bool EditorChanged() const;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

  private:
    friend class TDBGridDelegate;
    void FollowDataSet(int row);
    // A cell being typed into when the dataset posts: its text goes into the field first
    // (an error aborts the post), then the editor closes.
    void CommitOpenEditor();
    TDataSetModel* FModel;
    QPointer<QWidget> FEditor;
    bool FSyncing = false;
};

// ---- data-bound series -------------------------------------------------------------------

class TDBChartLink : private rp::IDataSetListener {
  public:
    TDBChartLink(rp::TKV_DDataSet* ds, rp::TKV_Series* series, std::string xField,
                 std::string yField);
    ~TDBChartLink() override;
    TDBChartLink(const TDBChartLink&) = delete;
    TDBChartLink& operator=(const TDBChartLink&) = delete;

    void SetDataSet(rp::TKV_DDataSet* ds);
    // Reads the points again (also done on every change of the dataset's records).
    void Refill();
    int RefillCount() const { return FRefills; }

  private:
    void ActiveChanged(rp::TKV_DDataSet&) override { Refill(); }
    void DataSetChanged(rp::TKV_DDataSet& ds) override {
        // While a new record is open the file's records are those already drawn.
        if (ds.State() != rp::dsInsert) Refill();
    }

    rp::TKV_DDataSet* FDataSet;
    rp::TKV_Series* FSeries;
    std::string FX, FY;
    int FRefills = 0;
};

// ---- export ----------------------------------------------------------------------------------

// Every field of a dataset (hidden ones included, in field order, titled with their display
// labels) and its records, for the office exports. Positions are record numbers.
class TDataSetExport : public IExportDataSet {
  public:
    explicit TDataSetExport(rp::TKV_DDataSet& ds);
    int FieldCount() const override;
    QString DisplayLabel(int field) const override;
    int RecordCount() const override;
    QString FieldText(int field) const override;
    void First() override;
    void Next() override;
    bool Eof() const override;
    long long Position() const override;
    void SetPosition(long long position) override;

  private:
    rp::TKV_DDataSet& FDataSet;
};

}  // namespace rpgui
