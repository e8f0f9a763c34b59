#pragma once
// TSeriesRun: a series fit (rp::FitSeries) on a worker thread, with a progress dialog and
// Cancel. The rows reach the window on the GUI thread as they are fitted (RowFitted), then
// Finished says how the run ended. Cancel stops the run after the evaluation in progress; the
// rows handed over so far stay valid results.
//
//     auto* run = new rpgui::TSeriesRun(this);
//     connect(run, &rpgui::TSeriesRun::RowFitted, this, [this](const rp::TSeriesRow& r) {...});
//     connect(run, &rpgui::TSeriesRun::Finished, this, [this](bool cancelled, QString error)
//     {...}); run->Start(files, start, options, plan);
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/series/SeriesFit.h"

class QProgressDialog;
class QWidget;

namespace rpgui {

class TSeriesRun : public QObject {
    Q_OBJECT
  public:
    explicit TSeriesRun(QWidget* owner);
    ~TSeriesRun() override;  // cancels a run in progress and waits for it

    // Starts a run (nothing when one is running); returns at once. The progress dialog shows
    // when the run takes more than a moment.
    void Start(std::vector<std::string> files, rp::TFitModel start, rp::TSeriesFitOptions options,
               rp::TSeriesPlan plan);
    bool Running() const { return FRunning; }
    // Asks the run to stop (the progress dialog's Cancel does the same).
    void Cancel() { FCancel = true; }
    // The fraction done, 0 … 1 (of the last run when none is running).
    double Progress() const { return FProgress.load(); }
    // The progress dialog (made by the first Start): shown while a run takes long, hidden as
    // soon as the run ends or Cancel is pressed.
    QProgressDialog* ProgressDialog() const { return FDialog; }

  signals:
    void RowFitted(const rp::TSeriesRow& row);
    // The run ended: cancelled by the user, or with an error (empty when it went through).
    void Finished(bool cancelled, const QString& error);

  private:
    void Join();
    void End(bool cancelled, const QString& error);

    QPointer<QWidget> FOwner;
    QProgressDialog* FDialog = nullptr;
    std::thread FThread;
    std::atomic<bool> FCancel{false};
    std::atomic<double> FProgress{0};
    bool FRunning = false;
};

}  // namespace rpgui
