/*
 * Builds a table window around the record cursor Table: a grid and a navigator both look at that
 * one cursor, the grid directly and the navigator through DataSource1. The constructor wires them
 * before the cursor has a store, and a descendant's Open supplies the store later. Leaving the
 * window or exporting first calls CheckBrowseMode on an active table, so an edit in progress is
 * settled before the rows are used. The destructor detaches both views, because Table dies before
 * them.
 */
#include "gui/crystallography/Ubase_edit.h"

#include <QFrame>
#include <QToolBar>
#include <QVBoxLayout>

#include "gui/crystallography/DbfGrid.h"
#include "gui/shell/NumberFormat.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/UDM.h"
#include "gui/widgets/KVDBNavigator.h"

namespace rpgui {

Tfbase_edit::Tfbase_edit(QWidget* parent) : TKVFormCommon(parent) {
    setObjectName(QStringLiteral("fbase_edit"));
    setWindowTitle(QStringLiteral("F"));
    SetHelpPage(QStringLiteral("linetable.html"));
    // The cursor takes the program's decimal separator here, before any view is attached to it.
    Table.Sep = DecimalSeparator();

    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar1 = new QToolBar(QStringLiteral("ToolBar1"), body);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setVisible(false);
    layout->addWidget(ToolBar1);
    Panel1 = new QFrame(body);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setVisible(false);
    layout->addWidget(Panel1);

    // The source holds a pointer to Table, as the grid does through SetCursor below, so moving the
    // cursor in one view concerns the other too. It must exist before BuildNavigator, which hands
    // it to the navigator.
    DataSource1 = new TDbfDataSource(&Table, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    layout->addWidget(BuildNavigator(body));

    Panel2 = new QFrame(body);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setVisible(false);
    layout->addWidget(Panel2);

    DBGrid1 = new TDbfGrid(body);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetCursor(&Table);
    layout->addWidget(DBGrid1, 1);

    SetCentralWidget(body);
    resize(640, 460);
}

// The record navigator with its hints and the export buttons.
QWidget* Tfbase_edit::BuildNavigator(QWidget* parent) {
    KVDBNavigator1 = new TKVDBNavigator(parent);
    KVDBNavigator1->setObjectName(QStringLiteral("KVDBNavigator1"));
    KVDBNavigator1->SetVisibleButtons(TKVDBNavigator::kDefaultButtons | NavButtonBit(nbUButton1) |
                                      NavButtonBit(nbUButton2) | NavButtonBit(nbUButton3));
    KVDBNavigator1->SetAligned(true);
    KVDBNavigator1->ECleanEnable = true;
    KVDBNavigator1->OldMode = true;
    KVDBNavigator1->SetGlyph(nbUButton1, DM().Picture(QStringLiteral("AWord")).pixmap(16, 16));
    KVDBNavigator1->SetGlyph(nbUButton2, DM().Picture(QStringLiteral("AExcel")).pixmap(16, 16));
    KVDBNavigator1->SetHints(TKVDBNavigator::RecordHints());
    KVDBNavigator1->OnUserDef1 = [this](TKVDBNavigator&, TDataSource&) {
        KVDBNavigator1UserDef1();
    };
    KVDBNavigator1->OnUserDef2 = [this](TKVDBNavigator&, TDataSource&) {
        KVDBNavigator1UserDef2();
    };
    KVDBNavigator1->OnUserDef3 = [this](TKVDBNavigator&, TDataSource&) {
        KVDBNavigator1UserDef3();
    };
    KVDBNavigator1->SetDataSource(DataSource1);
    return KVDBNavigator1;
}

Tfbase_edit::~Tfbase_edit() {
    // The grid and the data source are children of the window and die after Table.
    DBGrid1->SetCursor(nullptr);
    // QObject children are deleted in the QObject base destructor, after the members of this class
    // are gone; without these resets both views would keep a pointer to a dead cursor.
    DataSource1->SetCursor(nullptr);
}

bool Tfbase_edit::Open(const QString&) {
    return true;
}

// A record that cannot be posted makes CheckBrowseMode throw inside RunGuarded, whose false result
// keeps the window open.
bool Tfbase_edit::CanClose() {
    return RunGuarded([this] {
        if (Table.Active()) Table.CheckBrowseMode();
    });
}

// The pending edit is settled before the export adapter is built over the same cursor, so the
// document gets the posted values.
void Tfbase_edit::KVDBNavigator1UserDef1() {
    if (Table.Active()) Table.CheckBrowseMode();
    TDbfExportDataSet rows(Table);
    DM().ExportDataSetToWord(rows, windowTitle());
}

void Tfbase_edit::KVDBNavigator1UserDef2() {
    if (Table.Active()) Table.CheckBrowseMode();
    TDbfExportDataSet rows(Table);
    DM().ExportDataSetToExcel(rows);
}

void Tfbase_edit::KVDBNavigator1UserDef3() {}

}  // namespace rpgui
