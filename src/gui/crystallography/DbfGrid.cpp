/*
 * Connects a rp::TDbfCursor to Qt. TDbfDataSource forwards navigation and editing calls to the
 * cursor and turns its notifications into signals; TDbfTableModel presents its rows and fields to
 * views; TDbfGrid keeps the view's current cell and the cursor's record together in both
 * directions. Data source and model each register as a listener under their own address and do not
 * own the cursor. It must outlive them or be detached first with SetCursor(nullptr).
 */
#include "gui/crystallography/DbfGrid.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>
#include <QScrollBar>
#include <algorithm>

#include "gui/shell/NumberFormat.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/QtText.h"

namespace rpgui {

// ---- data source ---------------------------------------------------------------------------

TDbfDataSource::TDbfDataSource(rp::TDbfCursor* cursor, QObject* parent) : TDataSource(parent) {
    SetCursor(cursor);
}

TDbfDataSource::~TDbfDataSource() {
    // The listener's lambdas capture this, so it has to be removed before the object goes away.
    SetCursor(nullptr);
}

void TDbfDataSource::SetCursor(rp::TDbfCursor* cursor) {
    if (FCursor == cursor) return;
    if (FCursor) FCursor->RemoveListener(this);
    FCursor = cursor;
    if (FCursor) {
        rp::TDbfCursor::Listener l;
        l.ActiveChanged = [this] { emit ActiveStateChanged(); };
        l.DataChanged = [this] { emit DataChanged(); };
        // A move to another record is reported as a data change too, since the current record's
        // data are then different.
        l.Scrolled = [this] { emit DataChanged(); };
        l.EditingChanged = [this] { emit EditingStateChanged(); };
        FCursor->AddListener(this, std::move(l));
    }
    emit ActiveStateChanged();
}

rp::TDbfCursor& TDbfDataSource::C() const {
    // Stands in when no cursor is set, so the forwarding methods below need no null check. One
    // object is shared by all data sources.
    static rp::TDbfCursor closed;
    return FCursor ? *FCursor : closed;
}

bool TDbfDataSource::IsActive() const {
    return FCursor && FCursor->Active();
}
bool TDbfDataSource::IsBof() const {
    return C().Bof();
}
bool TDbfDataSource::IsEof() const {
    return C().Eof();
}
bool TDbfDataSource::CanModify() const {
    return C().CanModify();
}
bool TDbfDataSource::IsEditing() const {
    return C().IsEditing();
}
void TDbfDataSource::First() {
    C().First();
}
void TDbfDataSource::Prior() {
    C().Prior();
}
void TDbfDataSource::Next() {
    C().Next();
}
void TDbfDataSource::Last() {
    C().Last();
}
void TDbfDataSource::Insert() {
    C().Insert();
}
void TDbfDataSource::Delete() {
    C().Delete();
}
void TDbfDataSource::Edit() {
    C().Edit();
}
void TDbfDataSource::Post() {
    C().Post();
}
void TDbfDataSource::Cancel() {
    C().Cancel();
}
void TDbfDataSource::Refresh() {
    C().Refresh();
}

// ---- table model ---------------------------------------------------------------------------

TDbfTableModel::TDbfTableModel(QObject* parent) : QAbstractTableModel(parent) {}

TDbfTableModel::~TDbfTableModel() {
    SetCursor(nullptr);
}

void TDbfTableModel::SetCursor(rp::TDbfCursor* cursor) {
    if (FCursor == cursor) return;
    if (FCursor) FCursor->RemoveListener(this);
    FCursor = cursor;
    if (FCursor) {
        rp::TDbfCursor::Listener l;
        l.ActiveChanged = [this] { Reset(); };
        l.DataChanged = [this] { Reset(); };
        // Only the current row is announced here; the cells stay as they are. The grid answers
        // with FollowCursor.
        l.Scrolled = [this] { emit CurrentRowChanged(FCursor->RecNo()); };
        l.EditingChanged = [this] {
            // The edit mark lives in the vertical header, so starting or ending an edit repaints
            // the row labels and leaves the cells alone.
            if (FRows > 0) emit headerDataChanged(Qt::Vertical, 0, FRows - 1);
        };
        l.RowChanged = [this](int row) {
            // FRows is the count last announced to the views; a row outside it must not be
            // reported to them before Reset has brought the count up to date.
            if (row >= 0 && row < FRows && FColumns > 0) {
                emit dataChanged(index(row, 0), index(row, FColumns - 1));
                emit headerDataChanged(Qt::Vertical, row, row);
            }
        };
        FCursor->AddListener(this, std::move(l));
    }
    Reset();
}

// Brings the rows and columns up to date: rows added or removed at the end are announced as
// such (a view keeps its current cell), anything else resets the model.
void TDbfTableModel::Reset() {
    const bool active = FCursor && FCursor->Active();
    const int rows = active ? FCursor->RowCount() : 0;
    const int columns = active ? FCursor->FieldCount() : 0;
    // A different number of columns resets the whole model, and modelReset makes the grid fit its
    // columns again. A change in rows alone does not, so column widths set by the user survive it.
    if (columns != FColumns) {
        beginResetModel();
        FRows = rows;
        FColumns = columns;
        endResetModel();
    } else {
        if (rows > FRows) {
            // FRows changes between the begin and end calls because views may ask for rowCount in
            // both and expect the old, then the new value. Going from 5 to 7 rows announces 5..6
            // as inserted; going from 5 to 3 announces 3..4 as removed.
            beginInsertRows(QModelIndex(), FRows, rows - 1);
            FRows = rows;
            endInsertRows();
        } else if (rows < FRows) {
            beginRemoveRows(QModelIndex(), rows, FRows - 1);
            FRows = rows;
            endRemoveRows();
        }
        if (FRows > 0 && FColumns > 0) {
            // Rows are added and removed at the end only, whatever record really came or went, so
            // the contents of all the rows are announced as changed.
            emit dataChanged(index(0, 0), index(FRows - 1, FColumns - 1));
            emit headerDataChanged(Qt::Vertical, 0, FRows - 1);
        }
    }
    // Sent last, when the counts are right: FollowCursor ignores a row outside rowCount. Without
    // an active cursor the row is -1.
    emit CurrentRowChanged(active ? FCursor->RecNo() : -1);
}

int TDbfTableModel::rowCount(const QModelIndex& parent) const {
    // In a flat table the cells have no children, so a valid parent gets 0, as Qt expects of table
    // models.
    return parent.isValid() ? 0 : FRows;
}

int TDbfTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FColumns;
}

QVariant TDbfTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !FCursor || !FCursor->Active() || index.row() >= FRows ||
        index.column() >= FColumns)
        return {};
    const int row = index.row(), col = index.column();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // The editor starts from the same text as the cell shows, which lets setData recognise
            // an unchanged value by comparing the two.
            return ToQString(FCursor->DisplayText(row, col));
        case Qt::TextAlignmentRole:
            if (FCursor->Field(col).Type() == rp::TDbfFieldType::Numeric)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            if (FCursor->IsDeleted(row)) return QColor(Qt::gray);
            return {};
        case Qt::FontRole:
            if (FCursor->IsDeleted(row)) {
                QFont f;
                f.setStrikeOut(true);
                return f;
            }
            return {};
        case Qt::ToolTipRole:
            if (FCursor->IsDeleted(row)) return tr("Запись помечена как удаленная");
            return {};
        default:
            return {};
    }
}

bool TDbfTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !FCursor || !FCursor->Active()) return false;
    const int col = index.column();
    const QString text = value.toString();
    if (FCursor->RecNo() == index.row() && !FCursor->IsEditing() &&
        text == ToQString(FCursor->DisplayText(index.row(), col)))
        return true;  // nothing was changed: the record is not put in edit mode
    return RunGuarded([&] {
        // SetCellText names only the column and works on the cursor's current record, so the
        // cursor must be moved to the edited row first.
        if (FCursor->RecNo() != index.row()) FCursor->SetRecNo(index.row());
        FCursor->SetCellText(col, text.toStdString());
    });
}

Qt::ItemFlags TDbfTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A cell is editable only when both the cursor and the field allow it; other cells can still
    // be selected.
    if (index.isValid() && FCursor && FCursor->Active() && FCursor->CanModify() &&
        index.column() < FColumns && FCursor->Field(index.column()).Editable())
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TDbfTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (!FCursor || !FCursor->Active()) return {};
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= FColumns) return {};
        if (role == Qt::DisplayRole) return ToQString(FCursor->Field(section).Name);
        if (role == Qt::ToolTipRole) return ToQString(FCursor->Field(section).Describe());
        return {};
    }
    if (role != Qt::DisplayRole || section < 0 || section >= FRows) return {};
    // Tested before the edit mark, so a new row keeps its "*" while it is being edited. Other rows
    // are numbered from 1: section 0 shows "1".
    if (FCursor->IsNewRow(section)) return QStringLiteral("*");
    if (section == FCursor->RecNo() && FCursor->IsEditing()) return QStringLiteral("✎");
    return QString::number(section + 1);
}

// ---- grid ----------------------------------------------------------------------------------

TDbfGrid::TDbfGrid(QWidget* parent) : QTableView(parent), FModel(new TDbfTableModel(this)) {
    setModel(FModel);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    // The model reports cursor moves through this signal; the way back, from the view to the
    // cursor, is currentChanged.
    connect(FModel, &TDbfTableModel::CurrentRowChanged, this,
            [this](int row) { FollowCursor(row); });
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] { FitColumns(); });
}

void TDbfGrid::SetCursor(rp::TDbfCursor* cursor) {
    FModel->SetCursor(cursor);
    // A new cursor with the same number of columns causes no model reset, so the widths have to be
    // fitted here as well.
    FitColumns();
}

void TDbfGrid::FitColumns() {
    const QFontMetrics fm(font());
    verticalHeader()->setDefaultSectionSize(fm.height() + 6);
    rp::TDbfCursor* c = FModel->Cursor();
    for (int col = 0; col < FModel->columnCount(); ++col) {
        // Field widths are held between 3 and 40 characters. With a digit 8 pixels wide, a field
        // of 100 gets 8 * 40 + 14 = 334 pixels, and one of 2 gets 8 * 3 + 14 = 38, unless its
        // title needs more.
        const int chars = c && c->Active() ? std::clamp(c->Field(col).Width, 3, 40) : 10;
        QFont hf = horizontalHeader()->font();
        // The title is measured in bold, so it also fits where the header is drawn that way.
        hf.setBold(true);
        const int title =
            QFontMetrics(hf).horizontalAdvance(FModel->headerData(col, Qt::Horizontal).toString()) +
            18;
        setColumnWidth(col, std::max(fm.horizontalAdvance(QLatin1Char('0')) * chars + 14, title));
    }
}

int TDbfGrid::ContentWidth() const {
    int w = 2 * frameWidth() + verticalHeader()->sizeHint().width() +
            verticalScrollBar()->sizeHint().width();
    for (int col = 0; col < FModel->columnCount(); ++col) w += columnWidth(col);
    return w;
}

void TDbfGrid::FollowCursor(int row) {
    // setCurrentIndex calls currentChanged before it returns; the flag keeps that call from
    // sending the move back to the cursor.
    FSyncing = true;
    if (row >= 0 && row < FModel->rowCount() && FModel->columnCount() > 0) {
        // The column is kept while the row follows. With no current cell the column is -1 and
        // becomes 0.
        const int col = std::clamp(currentIndex().column(), 0, FModel->columnCount() - 1);
        const QModelIndex idx = FModel->index(row, col);
        if (currentIndex() != idx)
            selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
        scrollTo(idx);
    }
    FSyncing = false;
}

void TDbfGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    rp::TDbfCursor* c = FModel->Cursor();
    // Moves within the same row, such as stepping between fields, do not touch the cursor, so they
    // do not disturb a record being edited.
    if (FSyncing || !current.isValid() || !c || !c->Active() || current.row() == c->RecNo()) return;
    const bool ok = RunGuarded([&] { c->SetRecNo(current.row()); });
    // When the cursor did not reach the chosen row, the selection goes back to the row where the
    // cursor stands, so the two never point at different records.
    if (!ok || c->RecNo() != current.row()) FollowCursor(c->RecNo());
}

void TDbfGrid::keyPressEvent(QKeyEvent* e) {
    rp::TDbfCursor* c = FModel->Cursor();
    // While a cell editor is open, all keys go to the base class, so Escape or Insert there cannot
    // cancel or add a whole record.
    if (c && c->Active() && state() != QAbstractItemView::EditingState) {
        const bool ctrl = e->modifiers() & Qt::ControlModifier;
        if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::NoModifier) {
            RunGuarded([&] { c->Insert(); });
            return;
        }
        if (e->key() == Qt::Key_Delete && ctrl) {
            RunGuarded([&] {
                if (c->RowCount() > 0 &&
                    Prompts().AskOkCancel(QStringLiteral("Delete record?"), MsgKind::Confirmation,
                                          Answer::Cancel))
                    c->Delete();
            });
            return;
        }
        // Escape is taken only while the record is being edited; otherwise it reaches the base
        // class.
        if (e->key() == Qt::Key_Escape && c->IsEditing()) {
            RunGuarded([&] { c->Cancel(); });
            return;
        }
        // Needs the browse state: during an insert or edit, Down on the last row is ordinary
        // navigation and adds no further record.
        if (e->key() == Qt::Key_Down && e->modifiers() == Qt::NoModifier &&
            c->State() == rp::TDbfCursor::dsBrowse && c->CanModify() &&
            c->RecNo() == c->RowCount() - 1) {
            // Down from the last row appends a record, as in a table of records.
            RunGuarded([&] { c->Insert(); });
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

// ---- export --------------------------------------------------------------------------------

QString TDbfExportDataSet::DisplayLabel(int field) const {
    return ToQString(FCursor.Field(field).Name);
}

QString TDbfExportDataSet::FieldText(int field) const {
    // The row is FRow, not the cursor's RecNo, so reading a text does not depend on the current
    // record.
    return ToQString(FCursor.DisplayText(FRow, field));
}

}  // namespace rpgui
