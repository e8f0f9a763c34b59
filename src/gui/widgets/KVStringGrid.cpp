/*
 * Presents a QTableWidget as a string grid addressed by column and row, in which row 0 is the
 * horizontal header and row r from 1 on is table row r - 1. SetCell stores a text twice, as given
 * and with unified line breaks for display, and Cell returns the given form. Columns widen to the
 * texts put in them. At most one fixed column is supported, and ApplyFixedColumn restyles it after
 * the calls that resize, clear or refill the grid.
 */
#include "gui/widgets/KVStringGrid.h"

#include <QHeaderView>
#include <algorithm>

namespace rpgui {

namespace {

constexpr int kDefaultColWidth = 72;
// Item role that holds the text exactly as given, beside the displayed text.
constexpr int kRawText = Qt::UserRole + 1;

// The text as shown: line breaks of any kind become one line break.
QString Shown(const QString& raw) {
    QString s = raw;
    // The pair has to go first: replacing single \r before it would turn one \r\n into two line
    // breaks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar('\r'), QChar('\n'));
    return s;
}

// Room beside a cell's text: the item's margins, the grid line and a little air.
constexpr int kTextRoom = 14;

// The text a cell was given; an edit by the user replaces it.
QString RawOf(const QTableWidgetItem* item) {
    if (!item) return QString();
    const QVariant raw = item->data(kRawText);
    if (raw.isValid() && Shown(raw.toString()) == item->text()) return raw.toString();
    return item->text();
}

}  // namespace

TKVStringGrid::TKVStringGrid(QWidget* parent) : QTableWidget(parent) {
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultSectionSize(kDefaultColWidth);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    setWordWrap(false);
    setShowGrid(true);
    setCornerButtonEnabled(false);
    SetColCount(5);
    SetRowCount(5);
    SetEditing(false);
    SetRowSelect(false);
    // What the user types shows whole as well.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        WidenColumnToText(*this, it->column(), it->text(), it->font());
    });
}

void TKVStringGrid::SetColCount(int n) {
    setColumnCount(n < 0 ? 0 : n);
    // A column without a header text shows an empty header (not a column number).
    for (int c = 0; c < columnCount(); ++c)
        if (!horizontalHeaderItem(c)) setHorizontalHeaderItem(c, new QTableWidgetItem);
    ApplyFixedColumn();
}

// n includes the header row, so 5 gives four table rows, and both 1 and 0 leave none.
void TKVStringGrid::SetRowCount(int n) {
    setRowCount(n < 1 ? 0 : n - 1);
    ApplyFixedColumn();
}

void TKVStringGrid::SetFixedCols(int n) {
    // Any positive count becomes 1, since only column 0 can be styled as fixed.
    FFixedCols = n > 0 ? 1 : 0;
    ApplyFixedColumn();
}

QString TKVStringGrid::Cell(int col, int row) const {
    if (col < 0 || col >= columnCount() || row < 0 || row >= RowCount()) return QString();
    return RawOf(row == 0 ? horizontalHeaderItem(col) : item(row - 1, col));
}

// Negative positions are ignored, while positions past the end grow the grid: SetCell(7, 9) on a 5
// by 5 grid makes it 8 columns by 10 rows, header included.
void TKVStringGrid::SetCell(int col, int row, const QString& text) {
    if (col < 0 || row < 0) return;
    if (col >= columnCount()) SetColCount(col + 1);
    if (row >= RowCount()) SetRowCount(row + 1);
    if (row == 0) {
        QTableWidgetItem* h = horizontalHeaderItem(col);
        if (!h) {
            h = new QTableWidgetItem;
            setHorizontalHeaderItem(col, h);
        }
        h->setData(kRawText, text);
        h->setText(Shown(text));
        // A header is readable from the start: its column is at least as wide as its text.
        WidenColumnToText(*this, col, Shown(text), horizontalHeader()->font());
        return;
    }
    QTableWidgetItem* it = item(row - 1, col);
    if (!it) {
        it = new QTableWidgetItem;
        if (col == 0 && FFixedCols > 0) StyleFixedItem(it);
        setItem(row - 1, col, it);
    }
    it->setData(kRawText, text);
    it->setText(Shown(text));
    // A number is never cut: its column widens to it (and stays as wide).
    WidenColumnToText(*this, col, it->text(), it->font());
}

// Measures each line separately and takes the widest. With lines of 50 and 70 pixels the need is
// 70 + 14 = 84, so a column of 72 grows to 84 and one of 90 keeps its width.
void WidenColumnToText(QTableView& table, int column, const QString& text, const QFont& font) {
    const QFontMetrics fm(font);
    int need = 0;
    for (const QString& line : text.split(QChar('\n')))
        need = std::max(need, fm.horizontalAdvance(line) + kTextRoom);
    if (table.columnWidth(column) < need) table.setColumnWidth(column, need);
}

void TKVStringGrid::ClearCells() {
    clearContents();
    // Clearing deleted the items of the fixed column too, so they are created and styled again;
    // header texts survive.
    ApplyFixedColumn();
}

// Without a current cell currentRow() is -1, which gives 0 here, the header row.
int TKVStringGrid::Row() const {
    return currentRow() + 1;
}

int TKVStringGrid::Col() const {
    return currentColumn() < 0 ? 0 : currentColumn();
}

void TKVStringGrid::SetCurrentCell(int col, int row) {
    // The header row cannot become current, so row 0 is ignored like any position outside the
    // grid.
    if (row >= 1 && row < RowCount() && col >= 0 && col < ColCount()) setCurrentCell(row - 1, col);
}

void TKVStringGrid::SetEditing(bool on) {
    FEditing = on;
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
}

void TKVStringGrid::SetRowSelect(bool on) {
    FRowSelect = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setSelectionMode(on ? QAbstractItemView::SingleSelection
                        : QAbstractItemView::ContiguousSelection);
}

void TKVStringGrid::FitColumns() {
    // This can also narrow columns, hence the lower limit applied after it.
    resizeColumnsToContents();
    for (int c = 0; c < columnCount(); ++c)
        if (columnWidth(c) < kDefaultColWidth) setColumnWidth(c, kDefaultColWidth);
}

rp::TStringGrid TKVStringGrid::ToGrid() const {
    rp::TStringGrid g(ColCount(), RowCount());
    g.FixedRows = 1;
    g.FixedCols = FFixedCols;
    for (int r = 0; r < RowCount(); ++r)
        for (int c = 0; c < ColCount(); ++c) {
            // Cell gives the raw text, so original line breaks reach the copy.
            const QString s = Cell(c, r);
            if (!s.isEmpty()) g.SetCell(c, r, s.toStdString());
        }
    return g;
}

void TKVStringGrid::FromGrid(const rp::TStringGrid& grid) {
    // Set before the resizing and filling below, which style column 0 by this value.
    FFixedCols = grid.FixedCols > 0 ? 1 : 0;
    // Empty source cells are skipped further down, so old texts would remain without this.
    clearContents();
    SetColCount(grid.ColCount());
    SetRowCount(grid.RowCount() < 1 ? 1 : grid.RowCount());
    for (int c = 0; c < grid.ColCount(); ++c) {
        // Header texts are kept by an item of their own even when empty.
        SetCell(c, 0, QString::fromStdString(grid.Cell(c, 0)));
    }
    for (int r = 1; r < grid.RowCount(); ++r)
        for (int c = 0; c < grid.ColCount(); ++c) {
            const std::string s = grid.Cell(c, r);
            if (!s.empty()) SetCell(c, r, QString::fromStdString(s));
        }
    ApplyFixedColumn();
}

void TKVStringGrid::StyleFixedItem(QTableWidgetItem* it) const {
    // Enabled alone leaves the cell neither selectable nor editable.
    it->setFlags(Qt::ItemIsEnabled);
    it->setBackground(palette().button());
    it->setForeground(palette().buttonText());
}

void TKVStringGrid::ApplyFixedColumn() {
    if (columnCount() == 0) return;
    for (int r = 0; r < rowCount(); ++r) {
        QTableWidgetItem* it = item(r, 0);
        if (FFixedCols > 0) {
            if (!it) {
                it = new QTableWidgetItem;
                setItem(r, 0, it);
            }
            StyleFixedItem(it);
        } else if (it) {
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            // An empty variant removes the fixed colour, so the view's own colours apply again.
            it->setData(Qt::BackgroundRole, QVariant());
            it->setData(Qt::ForegroundRole, QVariant());
        }
    }
}

}  // namespace rpgui
