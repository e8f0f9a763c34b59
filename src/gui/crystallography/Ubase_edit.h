#pragma once
// Tfbase_edit: an MDI child window that shows one table in a grid under a record navigator
// bar (first, prior, next, last, insert, delete, edit, post, cancel, refresh and three user
// buttons: export to Word, export to Excel, and one that does nothing). The table is the
// record cursor Table; a descendant binds it to a store in its Open (Tfdbf_edit: a DBF file).
//
//     auto* w = new rpgui::Tfdbf_edit;
//     if (w->Open("system/lineall.dbf")) rpgui::MainForm()->AddChild(w); else delete w;
//
// The tool bar ToolBar1 and the panels Panel1 and Panel2 are places for descendants; they
// stay hidden while empty. Closing the window posts a modified record first (a record that
// cannot be posted keeps the window open with the error shown).
#include <QString>

#include "core/crystallography/DbfTable.h"
#include "gui/shell/uKVFormCommon.h"

class QFrame;
class QToolBar;

namespace rpgui {

class TDbfDataSource;
class TDbfGrid;
class TKVDBNavigator;

class Tfbase_edit : public TKVFormCommon {
    Q_OBJECT
  public:
    explicit Tfbase_edit(QWidget* parent = nullptr);
    ~Tfbase_edit() override;

    // Opens the table named `fileName`; true when it is shown. The base opens nothing.
    virtual bool Open(const QString& fileName);

    bool CanClose() override;

    // The navigator's user buttons: the table to a word-processor document titled with the
    // window caption, to a spreadsheet, and nothing.
    void KVDBNavigator1UserDef1();
    void KVDBNavigator1UserDef2();
    void KVDBNavigator1UserDef3();

    rp::TDbfCursor Table;
    QToolBar* ToolBar1 = nullptr;
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    TKVDBNavigator* KVDBNavigator1 = nullptr;
    TDbfGrid* DBGrid1 = nullptr;
    TDbfDataSource* DataSource1 = nullptr;

  private:
    QWidget* BuildNavigator(QWidget* parent);  // a step of the constructor
};

}  // namespace rpgui
