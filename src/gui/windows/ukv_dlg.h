#pragma once
// The file dialogs of the data windows: an open dialog (TOpenKvornDataDialog) and a save
// dialog (TSaveKvornDataDialog) with a preview pane that draws the profile of the file under
// the cursor, read through the dataset cursor (fields X and Y) of the binary profile kinds.
//
//     rpgui::TOpenKvornDataDialog OKVD;
//     OKVD.Filter = QStringLiteral("*.da3|*.da3");   // "description|mask|..."
//     OKVD.DefaultExt = QStringLiteral("da3");
//     OKVD.Title = QStringLiteral("Открытие файла");
//     if (OKVD.Execute()) Load(OKVD.FileName);
//
// Execute runs the prompt service's file dialog (shell/PromptService.h) and, through its
// customize hook, places the preview pane to the right of the stock controls of the Qt
// dialog; tests that install scripted prompts choose the file without any dialog. With
// OldStyleDialog set the dialog runs without the pane.
//
// The pane follows the dialog's current file: a name that is not an existing file, or a file
// the record set cannot read, leaves it empty without a message. The preview's dataset is
// closed again when the dialog closes, so no file stays open after Execute.
#include <QFrame>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "core/files/UKV_DDataSet.h"
#include "core/model/Series.h"
#include "gui/shell/PromptService.h"
#include "gui/widgets/KVChart.h"

class QFileDialog;

namespace rpgui {

class TDBChartLink;

class TOpenKvornDataDialog : public QObject {
    Q_OBJECT
  public:
    explicit TOpenKvornDataDialog(QObject* owner = nullptr);
    ~TOpenKvornDataDialog() override;

    // ---- settings ----------------------------------------------------------------------
    QString Filter = QStringLiteral("*.s2d|*.s2d|*.da3|*.da3");
    int FilterIndex = 1;  // 1-based; the entry chosen after Execute
    // Appended to a typed name without extension; "da3", ".da3" and "*.da3" all mean da3.
    QString DefaultExt;
    QString Title;
    QString InitialDir;
    QString FileName;  // preset before, the chosen name after Execute
    bool OldStyleDialog = false;

    // Runs the dialog; true when the user confirmed a file name (then FileName holds it).
    virtual bool Execute();
    // The options Execute hands to the prompt service (with the preview hook unless
    // OldStyleDialog is set).
    FileDialogOptions Options();

    // ---- the preview ---------------------------------------------------------------------
    // Places the preview pane (PicturePanel with PictureLabel and PaintPanel holding DBChart1)
    // to the right of the dialog's stock controls and follows its current file.
    void AttachPreview(QFileDialog& dialog);
    // What the pane does when the dialog's current file changes.
    void SelectionChange(const QString& fileName);
    // Closes the preview's dataset and empties the chart (also when the dialog closes).
    void ClosePreview();

    QWidget* PicturePanel() const { return FPicturePanel; }
    QLabel* PictureLabel() const { return FPictureLabel; }
    QFrame* PaintPanel() const { return FPaintPanel; }
    TKVChart* DBChart1() const { return FChart; }
    rp::TKV_DDataSet& DataSet() { return FDataSet; }
    rp::TKV_Series& Series1() { return FSeries; }

  protected:
    virtual bool IsSaveDialog() const { return false; }

  private:
    rp::TKV_DDataSet FDataSet;
    rp::TKV_Series FSeries;
    std::unique_ptr<TDBChartLink> FLink;
    QPointer<QWidget> FPicturePanel;
    QPointer<QLabel> FPictureLabel;
    QPointer<QFrame> FPaintPanel;
    QPointer<TKVChart> FChart;
};

// The same dialog run as a save dialog (it asks before replacing an existing file).
class TSaveKvornDataDialog : public TOpenKvornDataDialog {
    Q_OBJECT
  public:
    using TOpenKvornDataDialog::TOpenKvornDataDialog;

  protected:
    bool IsSaveDialog() const override { return true; }
};

}  // namespace rpgui
