/*
 * Runs a series fit on one worker thread and hands its results to the GUI thread as queued calls
 * on this object. Start launches the thread; fitted rows and progress steps are posted while it
 * works, and End is posted once the fit has returned or thrown, then emits Finished. FCancel and
 * FProgress are atomic because both threads use them, whereas FRunning and FDialog are touched
 * only by the code that runs on the GUI thread.
 */
#include "gui/series/SeriesRun.h"

#include <QMetaObject>
#include <QProgressDialog>
#include <QWidget>
#include <exception>

#include "core/common/Progress.h"
#include "core/series/SeriesFiles.h"

namespace rpgui {

namespace {

constexpr int kSteps = 1000;  // of the progress bar

}  // namespace

TSeriesRun::TSeriesRun(QWidget* owner) : QObject(owner), FOwner(owner) {
    qRegisterMetaType<rp::TSeriesRow>("rp::TSeriesRow");
}

// The flag is set before the join, otherwise the destructor would wait for the whole series. The
// join also keeps the worker from using this object after it is gone.
TSeriesRun::~TSeriesRun() {
    FCancel = true;
    Join();
}

void TSeriesRun::Join() {
    if (FThread.joinable()) FThread.join();
}

void TSeriesRun::Start(std::vector<std::string> files, rp::TFitModel start,
                       rp::TSeriesFitOptions options, rp::TSeriesPlan plan) {
    if (FRunning) return;
    // Assigning to a std::thread that is still joinable terminates the program, so an old one is
    // joined first.
    Join();
    FRunning = true;
    FCancel = false;
    FProgress = 0;
    if (!FDialog) {
        FDialog = new QProgressDialog(tr("Подгонка серии профилей..."), tr("Прервать"), 0, kSteps,
                                      FOwner);
        FDialog->setWindowTitle(tr("Серия профилей"));
        FDialog->setWindowModality(Qt::WindowModal);
        FDialog->setMinimumDuration(500);
        FDialog->setAutoClose(false);
        FDialog->setAutoReset(false);
        connect(FDialog, &QProgressDialog::canceled, this, [this] { Cancel(); });
    }
    // Clears a cancel left from the previous run, since the dialog is reused.
    FDialog->reset();
    FDialog->setValue(0);

    // The worker owns its inputs, so the caller may change its own files and options meanwhile.
    FThread = std::thread([this, files = std::move(files), start = std::move(start),
                           options = std::move(options), plan]() {
        bool cancelled = false;
        QString error;
        try {
            rp::FitSeries(
                files, start, options, plan,
                [](rp::TKV_GetXY& xy, const std::string& file) { rp::LoadSeriesPattern(xy, file); },
                [this](const rp::TSeriesRow& row) {
                    QMetaObject::invokeMethod(
                        this, [this, row] { emit RowFitted(row); }, Qt::QueuedConnection);
                },
                [this, shown = -1](double fraction) mutable {
                    FProgress = fraction;
                    // The bar moves in steps of 1/kSteps: no more events than that.
                    const int step = static_cast<int>(fraction * kSteps);
                    if (step == shown) return !FCancel.load();
                    shown = step;
                    QMetaObject::invokeMethod(
                        this,
                        [this, step] {
                            // After Cancel the bar stays hidden (a value would show it again).
                            if (FDialog && FRunning && !FCancel.load()) FDialog->setValue(step);
                        },
                        Qt::QueuedConnection);
                    return !FCancel.load();
                });
        } catch (const rp::Cancelled&) {
            cancelled = true;
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        // Posted after a failure or a cancel too, otherwise FRunning would stay true and no
        // further run could start.
        QMetaObject::invokeMethod(
            this, [this, cancelled, error] { End(cancelled, error); }, Qt::QueuedConnection);
    });
}

void TSeriesRun::End(bool cancelled, const QString& error) {
    Join();
    FRunning = false;
    if (FDialog) {
        // The dialog neither closes nor resets by itself (its bar keeps the run's steps), so
        // it goes here, however the run ended.
        FDialog->reset();
        FDialog->hide();
    }
    // Emitted last: the thread is joined and FRunning is false, so a handler may call Start again
    // at once.
    emit Finished(cancelled, error);
}

}  // namespace rpgui
