#pragma once
// TDM: the application data module, created first at start-up and kept for the whole run
// (rpgui::DM()). It is the single home of the shared file dialogs, the save-by-extension
// dispatch, the .tf4 tables, the office exports, memo printing, the anode table and the
// image list. Each of those lives in its own source file (UDM_<topic>.cpp) and adds its
// declarations to the matching section below; the data module itself keeps no state that
// the sections must share, so a section can forward straight to core functions.
//
//     rpgui::DM().Image(rpgui::TDM::imgArray);  // pictures of the image list
//     rpgui::Prompts() ...                       // dialogs go through the prompt service
#include <QIcon>
#include <QObject>
#include <QString>
#include <QStringList>

class QFont;
class QPlainTextEdit;
class QPrinter;
class QTableView;

namespace rp {
class TKV_GetXY;
class TStringGrid;
struct TFileDialogDesc;
}  // namespace rp

namespace rpgui {

class IExportDataSet;

class TDM : public QObject {
    Q_OBJECT
  public:
    // Creates the data module (start-up, tests); a second call returns the existing one.
    static TDM& Create();
    // Destroys it (end of the run, tests).
    static void Destroy();
    static bool Exists();

    // ---- image list -----------------------------------------------------------------------
    // Indexes used by the shell's dialogs (selection tree: arrays, windows, active window).
    enum TImageIndex { imgArray = 22, imgWindow = 27, imgActiveWindow = 28 };
    QIcon Image(int index) const;
    // Pictures by name (the names of the main window's commands, e.g. "ActionOpen").
    QIcon Picture(const QString& name) const;

    // ---- profile file dialogs and save-by-extension (UDM_Files.cpp) ----------------------
    // The dialogs themselves are data of the core (files/FileDialogs.h: rp::Open_Import(),
    // rp::SD(), rp::SaveTable(), ...). ExecuteFileDialog runs one through the prompt service;
    // a chosen name whose extension is shorter than 2 characters gets the extension of the
    // selected filter entry. Empty on Cancel.
    QString ExecuteFileDialog(const rp::TFileDialogDesc& dialog);
    // Writes an array by the extension of the file name (rp::SaveByExtension); raises on error.
    void SaveByExtension(const rp::TKV_GetXY& array, const QString& fileName);
    // The profile save dialog (rp::SD()), then SaveByExtension; false on Cancel.
    bool SaveArrayAs(const rp::TKV_GetXY& array);

    // ---- .tf4 result tables (UDM_Tables.cpp) ---------------------------------------------
    // A window copies its table widget to and from an rp::TStringGrid (files/Tf4Table.h;
    // cell (column, row), row 0 and column 0 the headers). Options: the rp::TTableOption bits.
    // The dialog SaveTable, then the .tf4 writer; false on Cancel.
    bool SaveTableFile(const rp::TStringGrid& grid, const QString& title, int options);
    // The dialog OpenTable, then the .tf4 reader (rows r0 ... maxRow); false on Cancel.
    bool LoadTableFile(rp::TStringGrid& grid, int options, int maxRow);

    // ---- anode table (UDM_Anodes.cpp) ------------------------------------------------------
    // The table and its lookups are in the core: files/Anodes.h (rp::Anodes(),
    // rp::GetLalfa1(Z), rp::GetLalfa2(Z)).

    // ---- Word and Excel exports, memo printing (UDM_Export.cpp) ----------------------------
    // An .odt document or .xlsx workbook where the user says (a save dialog opened in
    // ExportFolder()), then opened if the user wants; each returns the file written (empty
    // when none). See shell/UDM_Export.h.
    QString ExportDataSetToWord(IExportDataSet& dataSet, const QString& title);
    QString ExportDataSetToExcel(IExportDataSet& dataSet);
    QString ExportGridToWord(const rp::TStringGrid& grid, const QString& title);
    QString ExportGridToWord(const QTableView& grid, const QString& title);
    QString ExportGridToExcel(const rp::TStringGrid& grid, const QString& title);
    QString ExportGridToExcel(const QTableView& grid, const QString& title);
    // copyMode: rp::cmFragment = the array's fragment, rp::cmChart = its chart's bottom-axis
    // range, any other value = the whole array.
    QString ExportArrayToWord(rp::TKV_GetXY& array, const QString& title, int copyMode);
    QString ExportArrayToExcel(rp::TKV_GetXY& array, const QString& title, int copyMode);
    QString ExportMemoToWord(const QPlainTextEdit& memo, const QString& title);
    QString ExportMemoToWord(const QStringList& lines, const QString& title);
    // The printer dialog, then the lines on the printer in the memo's font; true = printed.
    bool PrintMemo(const QPlainTextEdit& memo);
    bool PrintMemo(const QStringList& lines, const QFont& font);
    // The printer of the print dialog (its settings are kept between uses).
    QPrinter& Printer();
    // The folder the exports' save dialog opens in: the last one chosen in this run (the
    // user's documents folder at first).
    QString ExportFolder() const;
    void SetExportFolder(const QString& folder);

  private:
    TDM();
    ~TDM() override;
    // Filling at creation (anode table and the like): each section adds its call here.
    void DataModuleCreate();
};

// The data module (created by TDM::Create at start-up).
TDM& DM();

}  // namespace rpgui
