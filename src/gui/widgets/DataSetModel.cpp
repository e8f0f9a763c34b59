/*
 * Connects a rp::TKV_DDataSet to Qt: a data source that passes on navigation and editing commands,
 * a table model with its grid, a link that fills a chart series, and an adapter for export.
 * Source, model and link register as listeners of the data set and unregister when it is replaced
 * or they are destroyed. The current row is shared state: the grid moves it when another row is
 * selected and follows it when it changes, with FSyncing stopping the echo. Typed text goes
 * through ApplyText to the field once the record is in edit mode.
 */
#include "gui/widgets/DataSetModel.h"
#include "gui/shell/QtText.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

#include "core/files/DataWindowRules.h"
#include "core/model/Series.h"
#include "gui/shell/PromptService.h"

namespace rpgui {

namespace {

// A new record counts as being edited, so typing into it needs no further Edit.
bool IsEditingState(const rp::TKV_DDataSet& ds) {
    return ds.State() == rp::dsEdit || ds.State() == rp::dsInsert;
}

// Whether a field may be typed into: not read-only itself nor through its definition.
bool FieldWritable(const rp::TKV_DDataSet& ds, const rp::TField& f) {
    if (f.ReadOnly) return false;
    // Field numbers count from 1 while the definitions count from 0: field 3 looks at defs[2]. A
    // field numbered 0 or less is judged by its own flag alone.
    if (f.FieldNo() > 0) {
        const rp::TFieldDefs& defs = ds.FieldDefs();
        const size_t i = size_t(f.FieldNo() - 1);
        if (i < defs.size() && defs[i].ReadOnly) return false;
    }
    return true;
}

}  // namespace

// ---- data source -------------------------------------------------------------------------

TKVDataSource::TKVDataSource(rp::TKV_DDataSet* ds, QObject* parent) : TDataSource(parent) {
    setObjectName(QStringLiteral("DS"));
    SetDataSet(ds);
}

TKVDataSource::~TKVDataSource() {
    // Without this a data set that lives longer would go on calling a destroyed listener.
    if (FDataSet) FDataSet->RemoveListener(this);
}

void TKVDataSource::SetDataSet(rp::TKV_DDataSet* ds) {
    // Besides saving a needless signal, this keeps the object from being registered twice with one
    // data set.
    if (ds == FDataSet) return;
    if (FDataSet) FDataSet->RemoveListener(this);
    FDataSet = ds;
    if (ds) ds->AddListener(this);
    emit ActiveStateChanged();
}

// The commands below go through here and so throw without a data set, whereas the state queries
// simply answer for an absent one.
rp::TKV_DDataSet& TKVDataSource::DS() const {
    if (!FDataSet) throw rp::DatabaseError(tr("Набор данных не задан").toStdString());
    return *FDataSet;
}

bool TKVDataSource::IsActive() const {
    return FDataSet && FDataSet->Active();
}
// Without a data set both IsBof and IsEof are true: there is nowhere to move in either direction.
bool TKVDataSource::IsBof() const {
    return !FDataSet || FDataSet->Bof();
}
bool TKVDataSource::IsEof() const {
    return !FDataSet || FDataSet->Eof();
}
bool TKVDataSource::CanModify() const {
    return FDataSet && FDataSet->CanModify();
}
bool TKVDataSource::IsEditing() const {
    return FDataSet && IsEditingState(*FDataSet);
}

void TKVDataSource::First() {
    DS().First();
}
void TKVDataSource::Prior() {
    DS().Prior();
}
void TKVDataSource::Next() {
    DS().Next();
}
void TKVDataSource::Last() {
    DS().Last();
}
void TKVDataSource::Insert() {
    DS().Insert();
}
void TKVDataSource::Delete() {
    DS().Delete();
}
void TKVDataSource::Edit() {
    DS().Edit();
}
void TKVDataSource::Post() {
    DS().Post();
}
void TKVDataSource::Cancel() {
    DS().Cancel();
}
void TKVDataSource::Refresh() {
    DS().Refresh();
}

// ---- table model ---------------------------------------------------------------------------

TDataSetModel::TDataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

TDataSetModel::~TDataSetModel() {
    if (FDataSet) FDataSet->RemoveListener(this);
}

// The listener is moved over before Rebind, which reads columns, fields and current row from the
// new data set.
void TDataSetModel::SetDataSet(rp::TKV_DDataSet* ds) {
    if (ds == FDataSet) return;
    if (FDataSet) FDataSet->RemoveListener(this);
    FDataSet = ds;
    if (ds) ds->AddListener(this);
    Rebind();
}

void TDataSetModel::SetColumns(const std::vector<TGridColumn>& columns) {
    FDeclared = columns;
    Rebind();
}

// Rebuilds the columns and their field pointers within one model reset. Declared columns take
// precedence; without them each visible field gets a column with no title or color of its own.
// Pointers are looked up only while the data set is active, so after it closes the columns remain
// but hold no field.
void TDataSetModel::Rebind() {
    beginResetModel();
    FColumns.clear();
    FFields.clear();
    if (!FDeclared.empty()) {
        FColumns = FDeclared;
    } else if (FDataSet) {
        for (int i = 0; i < FDataSet->FieldCount(); ++i) {
            const rp::TField& f = FDataSet->Fields(i);
            if (f.Visible) FColumns.push_back({ToQString(f.FieldName), QString(), QColor()});
        }
    }
    // FFields runs parallel to FColumns. A name that is not found still adds a null, otherwise the
    // later columns would show the wrong fields.
    for (const TGridColumn& c : FColumns) {
        rp::TField* f = FDataSet && FDataSet->Active()
                            ? FDataSet->FindField(c.fieldName.toStdString())
                            : nullptr;
        FFields.push_back(f);
    }
    FLastCurrent = FDataSet ? FDataSet->CurrentRow() : -1;
    endResetModel();
    // Sent only after the reset has ended, because the grid answers by asking the model for its
    // rows and indexes.
    emit CurrentRowChanged(FLastCurrent);
}

rp::TField* TDataSetModel::ColumnField(int column) const {
    if (column < 0 || size_t(column) >= FFields.size()) return nullptr;
    return FFields[size_t(column)];
}

// Looks the field up by name when no pointer is held, as while the data set is inactive, so that
// titles and column widths can be worked out then too.
rp::TField* TDataSetModel::DeclaredField(int column) const {
    if (rp::TField* f = ColumnField(column)) return f;
    if (!FDataSet || column < 0 || size_t(column) >= FColumns.size()) return nullptr;
    return FDataSet->FindField(FColumns[size_t(column)].fieldName.toStdString());
}

// The declared title comes first, then the field's display label, then the bare field name; a
// column out of range has an empty title.
QString TDataSetModel::ColumnTitle(int column) const {
    if (column < 0 || size_t(column) >= FColumns.size()) return QString();
    const TGridColumn& c = FColumns[size_t(column)];
    if (!c.title.isEmpty()) return c.title;
    if (rp::TField* f = DeclaredField(column)) return ToQString(f->GetDisplayLabel());
    return c.fieldName;
}

// Names are compared without regard to case, and the first match wins; -1 means no such column.
int TDataSetModel::ColumnOfField(const QString& fieldName) const {
    for (size_t i = 0; i < FColumns.size(); ++i)
        if (FColumns[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

// A valid parent means a cell, and cells of a flat table have no child rows.
int TDataSetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !FDataSet || !FDataSet->Active()) return 0;
    return FDataSet->RowCount();
}

int TDataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(FColumns.size());
}

// Keeps the lowest and highest row read and the number of reads since the last reset, with -1 for
// no row yet. Reading two cells of row 7 and one of row 3 gives a range of 3 to 7 and 3 reads, as
// cells are counted, not rows.
void TDataSetModel::NoteRead(int row) const {
    ++FReads;
    if (FMinRow < 0 || row < FMinRow) FMinRow = row;
    if (row > FMaxRow) FMaxRow = row;
}

void TDataSetModel::ResetReadStats() {
    FMinRow = FMaxRow = -1;
    FReads = 0;
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !FDataSet || !FDataSet->Active()) return QVariant();
    rp::TField* f = ColumnField(index.column());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: {
            // A column without a field and a row past the end show empty text and are not counted
            // as reads.
            if (!f || index.row() >= FDataSet->RowCount()) return QString();
            NoteRead(index.row());
            try {
                return ToQString(FDataSet->RowText(index.row(), *f));
            } catch (const std::exception&) {
                return QString();  // a row that cannot be read shows empty cells
            }
        }
        case Qt::BackgroundRole: {
            const QColor& c = FColumns[size_t(index.column())].color;
            return c.isValid() ? QVariant(c) : QVariant();
        }
        // On a column with a color of its own the text is black, so it does not depend on the
        // palette, which knows nothing of that background.
        case Qt::ForegroundRole: {
            const QColor& c = FColumns[size_t(index.column())].color;
            return c.isValid() ? QVariant(QColor(Qt::black)) : QVariant();
        }
        case Qt::TextAlignmentRole:
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return QVariant();
    }
}

bool TDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !FDataSet || !FDataSet->Active()) return false;
    rp::TField* f = ColumnField(index.column());
    if (!f) return false;
    const QString text = value.toString();
    // The text the cell shows already (an editor left without typing): nothing to change.
    if (index.row() < FDataSet->RowCount() && ToQString(FDataSet->RowText(index.row(), *f)) == text)
        return false;
    // No dataChanged is emitted here; RecordChanged does that when the data set reports the new
    // text. An error makes the result false.
    return RunGuarded([&] { ApplyText(index, text); });
}

// The order of steps matters: the record must be current before edit mode starts, and edit mode
// must be on before the field takes text. The move is skipped on the current row, so an edit under
// way there continues. Errors are left to the caller: setData guards the call, CommitOpenEditor
// lets them through.
void TDataSetModel::ApplyText(const QModelIndex& index, const QString& text) {
    rp::TField* f = ColumnField(index.column());
    if (!FDataSet || !f) return;
    rp::TKV_DDataSet& ds = *FDataSet;
    if (index.row() != ds.CurrentRow()) ds.SetRecNo(index.row());
    if (!IsEditingState(ds)) ds.Edit();
    f->SetText(text.toStdString());
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    rp::TField* f = ColumnField(index.column());
    // TDBGrid::edit tests this same flag before it puts a record into edit mode, so a read-only
    // cell never starts an edit.
    if (f && FDataSet && FDataSet->CanModify() && FieldWritable(*FDataSet, *f))
        fl |= Qt::ItemIsEditable;
    return fl;
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole) return ColumnTitle(section);
        return QVariant();
    }
    if (role == Qt::DisplayRole) {
        // The row indicator: current record, record being edited, new record.
        if (!FDataSet || section != FDataSet->CurrentRow()) return QString();
        // The sign depends on the state as well as the row, which is why EditingChanged repaints
        // the header although no record moved.
        switch (FDataSet->State()) {
            case rp::dsEdit:
                return QStringLiteral("I");
            case rp::dsInsert:
                return QStringLiteral("*");
            default:
                return QString(QChar(0x25B6));
        }
    }
    if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignCenter);
    return QVariant();
}

// Opening or closing changes which field pointers may be held, so the columns are bound again and
// not just the rows reset.
void TDataSetModel::ActiveChanged(rp::TKV_DDataSet&) {
    Rebind();
}

// Any number of rows may have come or gone, so the whole model is reset while the columns stay.
// The reset takes away the view's current cell; the signal at the end lets the grid set it again.
void TDataSetModel::DataSetChanged(rp::TKV_DDataSet&) {
    beginResetModel();
    endResetModel();
    FLastCurrent = FDataSet ? FDataSet->CurrentRow() : -1;
    emit CurrentRowChanged(FLastCurrent);
}

void TDataSetModel::DataSetScrolled(rp::TKV_DDataSet& ds) {
    const int now = ds.CurrentRow();
    const int old = FLastCurrent;
    // Stored before the signals go out, so a handler that moves the record once more finds the
    // right previous row.
    FLastCurrent = now;
    const int rows = rowCount();
    // The row just left may no longer exist, for instance after the last record was removed, hence
    // the check against the present row count.
    if (old >= 0 && old < rows) emit headerDataChanged(Qt::Vertical, old, old);
    if (now >= 0 && now < rows) emit headerDataChanged(Qt::Vertical, now, now);
    emit CurrentRowChanged(now);
}

void TDataSetModel::EditingChanged(rp::TKV_DDataSet& ds) {
    // The rows themselves change with the records (DataSetChanged); here only the indicator.
    const int now = ds.CurrentRow();
    if (now >= 0 && now < rowCount()) emit headerDataChanged(Qt::Vertical, now, now);
}

void TDataSetModel::RecordChanged(rp::TKV_DDataSet& ds, rp::TField*) {
    const int row = ds.CurrentRow();
    // The whole row is refreshed whichever field changed, so cells whose text depends on another
    // field are redrawn too.
    if (row >= 0 && row < rowCount() && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// ---- grid ------------------------------------------------------------------------------------

// The grid's delegate: remembers the editor it opened, so that a post can take its text.
class TDBGridDelegate : public QStyledItemDelegate {
  public:
    explicit TDBGridDelegate(TDBGrid* grid) : QStyledItemDelegate(grid), FGrid(grid) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* e = QStyledItemDelegate::createEditor(parent, option, index);
        // The grid holds this in a guarded pointer, which becomes null by itself when the view
        // deletes the editor.
        FGrid->FEditor = e;
        return e;
    }

  private:
    TDBGrid* FGrid;
};

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), FModel(new TDataSetModel(this)) {
    setModel(FModel);
    setItemDelegate(new TDBGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setAlternatingRowColors(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(20);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    connect(FModel, &TDataSetModel::CurrentRowChanged, this,
            [this](int row) { FollowDataSet(row); });
    // Gives the model a way to fetch text still sitting in an open cell editor, which the field
    // does not know about yet.
    FModel->OnUpdateData = [this] { CommitOpenEditor(); };
}

// Each column gets the wider of its text and its title. Text is measured as a run of zeros plus 8
// pixels: with digits 7 pixels wide and a display width of 12 that is 92. A field counts for at
// least 3 characters, and a column without a field for 10.
void TDBGrid::FitColumns() {
    const QFont f = font();
    const QFontMetrics fm(f);
    QFont hf = horizontalHeader()->font();
    // Titles are measured in bold, the wider form, so they fit even where the header is drawn
    // bold.
    hf.setBold(true);
    const QFontMetrics hm(hf);
    verticalHeader()->setDefaultSectionSize(fm.height() + 6);
    for (int c = 0; c < FModel->columnCount(); ++c) {
        int chars = 10;
        if (rp::TField* fld = FModel->DeclaredField(c)) chars = std::max(3, fld->DisplayWidth);
        const int text = fm.horizontalAdvance(QLatin1Char('0')) * chars + 8;
        const int title = hm.horizontalAdvance(FModel->ColumnTitle(c)) + 12;
        setColumnWidth(c, std::max(text, title));
    }
}

// The scroll bar counts by its size hint even while hidden, so a window of this width has room for
// it when it appears.
int TDBGrid::FullWidth() const {
    int w = 2 * frameWidth() + verticalHeader()->width() + verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < FModel->columnCount(); ++c) w += columnWidth(c);
    return w;
}

bool TDBGrid::EditorChanged() const {
    if (state() != QAbstractItemView::EditingState || !FEditor) return false;
    const auto* line = qobject_cast<const QLineEdit*>(FEditor.data());
    // The comparison is with the text the model gives now, so a text changed and typed back counts
    // as unchanged. An editor that is not a QLineEdit is reported as unchanged.
    return line && line->text() != FModel->data(currentIndex(), Qt::EditRole).toString();
}

bool TDBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Typing into a cell puts its record into edit mode at once (the navigator's post and
    // cancel follow); a record that cannot be edited opens no editor.
    rp::TKV_DDataSet* ds = FModel->DataSet();
    // The view also calls this for events that open no editor. Working out first whether one would
    // open keeps a mere click or move from putting the record into edit mode.
    const bool opens = trigger != QAbstractItemView::NoEditTriggers && (editTriggers() & trigger) &&
                       index.isValid() && (FModel->flags(index) & Qt::ItemIsEditable);
    if (opens && ds && ds->Active() && !IsEditingState(*ds) && !RunGuarded([&] {
            if (index.row() != ds->CurrentRow()) ds->SetRecNo(index.row());
            ds->Edit();
        }))
        return false;
    return QTableView::edit(index, trigger, event);
}

void TDBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableView::closeEditor(editor, hint);
    // Escape in the cell: a record in which nothing was changed leaves edit mode too.
    rp::TKV_DDataSet* ds = FModel->DataSet();
    // A new record is in dsInsert and is not dropped here, nor is a record with changes; another
    // Escape, with no editor open, reaches keyPressEvent, which cancels either.
    if (hint == QAbstractItemDelegate::RevertModelCache && ds && ds->State() == rp::dsEdit &&
        !ds->Modified())
        RunGuarded([&] { ds->Cancel(); });
}

void TDBGrid::CommitOpenEditor() {
    if (state() != QAbstractItemView::EditingState || !FEditor) return;
    auto* line = qobject_cast<QLineEdit*>(FEditor.data());
    if (!line) return;
    // Cell and text are taken while the editor is still open, as closing it ends the edit they
    // belong to.
    const QModelIndex idx = currentIndex();
    const QString text = line->text();
    QPointer<QWidget> editor = FEditor;
    // Cleared before closing, so a nested call finds no editor and returns at once.
    FEditor = nullptr;
    // The editor goes first: its text is now the field's (or the error aborts the post).
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    // Called directly and not through setData, whose guard would catch the error; this way it
    // reaches the code that asked for the text.
    FModel->ApplyText(idx, text);
}

// Moves the grid's current cell to the data set's row and keeps the column. While FSyncing is set,
// currentChanged does not send the move back to the data set. A row outside the table, such as -1,
// leaves the current cell alone.
void TDBGrid::FollowDataSet(int row) {
    FSyncing = true;
    if (row >= 0 && row < FModel->rowCount()) {
        // After a reset there is no current cell and its column is -1, so the first column is
        // taken. With no columns at all the index below comes out invalid and is skipped.
        const int col = std::max(0, currentIndex().column());
        const QModelIndex idx = FModel->index(row, std::min(col, FModel->columnCount() - 1));
        if (idx.isValid()) {
            if (currentIndex() != idx)
                selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
            scrollTo(idx);
        }
    }
    FSyncing = false;
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    rp::TKV_DDataSet* ds = FModel->DataSet();
    if (FSyncing || !current.isValid() || !ds || !ds->Active()) return;
    // A move between cells of one record leaves the data set alone, so an edit in progress goes on
    // across the row.
    if (current.row() == ds->CurrentRow()) return;
    int target = current.row();
    const bool ok = RunGuarded([&] {
        if (ds->State() == rp::dsInsert) {
            // Leaving the new row posts it (or drops it when nothing was typed); the rows
            // below it move up again when it is dropped.
            const int insertAt = ds->CurrentRow();
            const int before = ds->RecordCount();
            // If posting fails, the exception ends the guarded block before SetRecNo, and the grid
            // is put back below.
            ds->CheckBrowseMode();
            // An unchanged count means the new row was dropped. With the new row at 3 and a click
            // on row 6, the record clicked is now at row 5; a click on row 1, above it, needs no
            // correction.
            if (ds->RecordCount() == before && target > insertAt) --target;
        }
        ds->SetRecNo(target);
    });
    // When the move failed or ended on another row than the one clicked, the grid returns to where
    // the data set really stands.
    if (!ok || ds->CurrentRow() != current.row()) FollowDataSet(ds->CurrentRow());
}

void TDBGrid::keyPressEvent(QKeyEvent* e) {
    rp::TKV_DDataSet* ds = FModel->DataSet();
    // The record keys apply only while no cell editor is open; during typing they belong to the
    // editor.
    if (ds && ds->Active() && state() != QAbstractItemView::EditingState) {
        const bool ctrl = e->modifiers() & Qt::ControlModifier;
        if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::NoModifier) {
            RunGuarded([&] { ds->Insert(); });
            return;
        }
        // The key is used up even when there is no row to delete or the user declines. Cancel is
        // passed as the default answer.
        if (e->key() == Qt::Key_Delete && ctrl) {
            RunGuarded([&] {
                if (ds->RowCount() > 0 &&
                    Prompts().AskOkCancel(QStringLiteral("Delete record?"), MsgKind::Confirmation,
                                          Answer::Cancel))
                    ds->Delete();
            });
            return;
        }
        if (e->key() == Qt::Key_Escape && IsEditingState(*ds)) {
            RunGuarded([&] { ds->Cancel(); });
            return;
        }
        // Browse state is required, so Down on a new row that is not yet posted goes to the view
        // and does not append another.
        if (e->key() == Qt::Key_Down && e->modifiers() == Qt::NoModifier &&
            ds->State() == rp::dsBrowse && ds->CanModify() &&
            ds->CurrentRow() == ds->RowCount() - 1) {
            // Down from the last row appends a record, as in a table of records.
            RunGuarded([&] { ds->Append(); });
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

// ---- data-bound series -------------------------------------------------------------------

TDBChartLink::TDBChartLink(rp::TKV_DDataSet* ds, rp::TKV_Series* series, std::string xField,
                           std::string yField)
    : FDataSet(nullptr), FSeries(series), FX(std::move(xField)), FY(std::move(yField)) {
    // Comes after the members are set, because it ends in Refill, which needs the series and both
    // field names.
    SetDataSet(ds);
}

TDBChartLink::~TDBChartLink() {
    if (FDataSet) FDataSet->RemoveListener(this);
}

// The same data set is not skipped here: it is registered anew and the series filled again, so the
// call also serves as a forced refresh.
void TDBChartLink::SetDataSet(rp::TKV_DDataSet* ds) {
    if (FDataSet) FDataSet->RemoveListener(this);
    FDataSet = ds;
    if (ds) ds->AddListener(this);
    Refill();
}

void TDBChartLink::Refill() {
    if (!FSeries) return;
    // Counts attempts, including those that end with a cleared series; without a series nothing is
    // done or counted.
    ++FRefills;
    if (!FDataSet) {
        FSeries->Clear();
        return;
    }
    // The exception ends here, so records that cannot be read do not interrupt whoever set off the
    // refill.
    try {
        rp::FillSeriesFromDataSet(*FDataSet, FX, FY, *FSeries);
    } catch (const std::exception&) {
        FSeries->Clear();  // records that cannot be read draw nothing
    }
}

// ---- export ----------------------------------------------------------------------------------

TDataSetExport::TDataSetExport(rp::TKV_DDataSet& ds) : FDataSet(ds) {}

int TDataSetExport::FieldCount() const {
    return FDataSet.FieldCount();
}

QString TDataSetExport::DisplayLabel(int field) const {
    return ToQString(FDataSet.Fields(field).GetDisplayLabel());
}

int TDataSetExport::RecordCount() const {
    return FDataSet.RecordCount();
}

// Reads the current record only, so an export has to step through the records with First, Next and
// Eof.
QString TDataSetExport::FieldText(int field) const {
    return ToQString(FDataSet.Fields(field).DisplayText());
}

// This moves the data set's own current record, and grids bound to it follow. An export can keep
// Position beforehand and give it to SetPosition when done.
void TDataSetExport::First() {
    FDataSet.First();
}

void TDataSetExport::Next() {
    FDataSet.Next();
}

bool TDataSetExport::Eof() const {
    return FDataSet.Eof();
}

long long TDataSetExport::Position() const {
    return FDataSet.RecNo();
}

void TDataSetExport::SetPosition(long long position) {
    // A negative position, or a data set that has been closed since, leaves the current record as
    // it is.
    if (position >= 0 && FDataSet.Active()) FDataSet.SetRecNo(int(position));
}

}  // namespace rpgui
