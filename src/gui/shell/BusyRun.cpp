/*
 * Runs a function on a worker thread while the caller waits on the GUI thread, at first blocked
 * for a short moment, then in a local event loop behind a progress dialog. Both threads meet in
 * one TBusyState: the worker stores its progress and its end there, the dialog stores the cancel
 * request. RunBusy joins the worker before it returns a result, so the caller can then read what
 * the work wrote without locking.
 */
#include "gui/shell/BusyRun.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QSet>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "gui/shell/PromptService.h"

namespace rpgui {

namespace {

// What the worker and the GUI thread share; it lives as long as either needs it.
struct TBusyState {
    // The two atomics may be used without the mutex; done is read and written only under it.
    std::atomic<bool> cancel{false};
    std::atomic<int> permille{0};
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr error;
};

// Owners with a run in progress. The set has no lock, so it must be touched on the GUI thread
// only; a null owner takes a place like any other.
QSet<const QWidget*>& Running() {
    static QSet<const QWidget*> owners;
    return owners;
}

// Restores the cursor and the owner's place in the running set however RunBusy ends.
struct TBusyScope {
    const QWidget* owner;
    explicit TBusyScope(const QWidget* o) : owner(o) {
        Running().insert(owner);
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
    ~TBusyScope() {
        QApplication::restoreOverrideCursor();
        Running().remove(owner);
    }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;
};

}  // namespace

bool RunBusy(QWidget* owner, const QString& label,
             const std::function<void(const rp::TProgressSink& progress)>& work) {
    if (Running().contains(owner)) {
        Prompts().ShowMessage(
            QCoreApplication::translate("BusyRun", "Расчет в этом окне уже идет"));
        return false;
    }
    TBusyScope scope(owner);
    auto state = std::make_shared<TBusyState>();
    // Turns a fraction into thousandths, so 0.25 becomes 250 on the dialog's scale of 0 to 1000,
    // and returns false once Cancel was pressed.
    const rp::TProgressSink sink = [state](double f) {
        state->permille = int(f * 1000);
        return !state->cancel.load();
    };
    std::thread worker([state, work, sink] {
        try {
            work(sink);
        } catch (...) {
            // An exception leaving a thread function would terminate the program, so it is kept
            // here and raised again after the join.
            state->error = std::current_exception();
        }
        std::lock_guard<std::mutex> lock(state->mutex);
        state->done = true;
        state->ended.notify_all();
    });

    // A quick work ends before anything shows but the busy cursor.
    bool done = false;
    {
        std::unique_lock<std::mutex> lock(state->mutex);
        // Checking done covers a worker that ended before the wait began as well as spurious
        // wake-ups.
        done = state->ended.wait_for(lock, std::chrono::milliseconds(kBusyDialogDelayMs),
                                     [&] { return state->done; });
    }
    if (!done) {
        QWidget* parent = owner ? owner->window() : nullptr;
        QProgressDialog dialog(label, QCoreApplication::translate("BusyRun", "Отмена"), 0, 1000,
                               parent);
        dialog.setObjectName(QStringLiteral("BusyDialog"));
        dialog.setWindowTitle(QApplication::applicationDisplayName());
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setMinimumDuration(0);
        // Progress may reach 1000 before the work has ended, so the dialog must not reset or close
        // itself then; the poll timer ends the loop when done is set.
        dialog.setAutoClose(false);
        dialog.setAutoReset(false);
        dialog.setValue(0);
        QEventLoop loop;
        QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
            state->cancel = true;
            dialog.setLabelText(QCoreApplication::translate("BusyRun", "Расчет прерывается..."));
            dialog.setCancelButton(nullptr);
        });
        QTimer poll;
        poll.setInterval(30);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (state->done) {
                loop.quit();
                return;
            }
            if (!state->cancel) dialog.setValue(state->permille.load());
        });
        poll.start();
        dialog.show();
        loop.exec(QEventLoop::DialogExec);
    }
    worker.join();
    if (state->error) {
        try {
            std::rethrow_exception(state->error);
        } catch (const rp::Cancelled&) {
            return false;
        }
    }
    // Work that ran to its end without noticing Cancel still counts as cancelled.
    return !state->cancel;
}

}  // namespace rpgui
