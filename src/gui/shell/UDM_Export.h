#pragma once
// Reports for the word processor and the spreadsheet, and printing of memo lines: the
// exports of the data module (declared in shell/UDM.h, section "Word and Excel exports").
//
// A Word export writes an OpenDocument text (.odt), an Excel export a workbook (.xlsx), where
// the user says: a save dialog of the prompt service opens in DM().ExportFolder() (the folder
// of the last report of this run, the user's documents at first) with a name made from the
// title that no file there has yet; the folder chosen is remembered. A file the user chose to
// replace is replaced only once the new one is written. Then a question says where the file
// is and opens it with the desktop's default program when the user wants (Yes by default).
// Where no program opens it, a message names the file, which stays where it was written.
// Every export returns the name of the file it wrote (empty when it wrote none: the dialog
// was cancelled, or the export failed).
//
//     rpgui::DM().ExportArrayToWord(XY, caption, rp::cmFragment);
//     rpgui::DM().ExportGridToWord(*SG, windowTitle());        // a QTableWidget / QTableView
//     rpgui::DM().ExportMemoToWord(*Memo1, windowTitle());
//     rpgui::DM().PrintMemo(*Memo1);                           // printer dialog, then print
//
//     // A dataset: wrap it in an IExportDataSet (TModelExportDataSet for a table model).
//     rpgui::TModelExportDataSet rows(*tableModel);
//     rpgui::DM().ExportDataSetToExcel(rows);
//
// Failures: a Word export shows the error's text in a message box and returns empty; an
// Excel export raises the error (the command's error box shows it); a dataset is always
// returned to the record it was on.
//
// A window that exports its own table when the main window's "Экспорт в Word" / "Экспорт в
// Excel" runs with it active (the data windows) derives from IOfficeExportWindow as well.
#include <QString>
#include <QStringList>

#include "core/files/Tf4Table.h"

class QAbstractItemModel;
class QTableView;

namespace rpgui {

// What the dataset exports read of a dataset: its fields (display labels and texts of the
// current record) and its records. The exports go to the first record, move on with Next
// until Eof, and return to the remembered record at the end, also after an error.
class IExportDataSet {
  public:
    virtual ~IExportDataSet() = default;
    virtual int FieldCount() const = 0;
    virtual QString DisplayLabel(int field) const = 0;
    virtual int RecordCount() const = 0;
    virtual QString FieldText(int field) const = 0;  // of the current record
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    // Position to return to (any value the dataset understands, e.g. the record number).
    virtual long long Position() const = 0;
    virtual void SetPosition(long long position) = 0;
};

// The rows of a table model as a dataset: columns are the fields (labels from the horizontal
// header), rows the records.
class TModelExportDataSet : public IExportDataSet {
  public:
    explicit TModelExportDataSet(const QAbstractItemModel& model) : FModel(model) {}
    int FieldCount() const override;
    QString DisplayLabel(int field) const override;
    int RecordCount() const override;
    QString FieldText(int field) const override;
    void First() override { FRow = 0; }
    void Next() override { ++FRow; }
    bool Eof() const override { return FRow >= RecordCount(); }
    long long Position() const override { return FRow; }
    void SetPosition(long long position) override { FRow = int(position); }

  private:
    const QAbstractItemModel& FModel;
    int FRow = 0;
};

// A document or processing window that has a table export of its own (the data windows).
class IOfficeExportWindow {
  public:
    virtual ~IOfficeExportWindow() = default;
    virtual void ExportToWord() = 0;
    virtual void ExportToExcel() = 0;
};

// The cells of a table as the user sees them: the visible horizontal header becomes row 0,
// a visible vertical header becomes column 0 (with an empty corner cell).
rp::TStringGrid GridOfView(const QTableView& view);
// The cells of a model; with `headers` its horizontal header labels become row 0.
rp::TStringGrid GridOfModel(const QAbstractItemModel& model, bool headers);

class TMainForm;
// "Экспорт в Word" (word) and "Экспорт в Excel": the active window's own export, or the
// chosen array.
void ExportCommand(TMainForm& mainForm, bool word);

}  // namespace rpgui
