#pragma once
// Long work of a window on a worker thread: a busy cursor at once, a progress dialog with
// Cancel when the work takes longer than a moment, and the result applied by the caller on
// the GUI thread only when the work ended normally (Cancel keeps the previous results).
//
//     Result r;
//     if (!rpgui::RunBusy(this, QStringLiteral("Оцифровка картинки..."),
//                         [&](const rp::TProgressSink& progress) { r = Compute(copy, progress); }))
//         return;     // cancelled, or another run of this window is going on
//     Apply(r);       // on the GUI thread
//
// The work reads and writes copies (never a window's arrays, which are bound to charts and
// repaint them). An exception it raises is raised again by RunBusy on the GUI thread, except
// rp::Cancelled, which is the Cancel. Work that never calls its progress sink can still be
// cancelled: RunBusy then waits for it to end and drops its result. One run at a time per
// window: while it lasts, the dialog is modal.
#include <QString>
#include <functional>

#include "core/common/Progress.h"

class QWidget;

namespace rpgui {

bool RunBusy(QWidget* owner, const QString& label,
             const std::function<void(const rp::TProgressSink& progress)>& work);

// The time a work may take before its progress dialog shows (milliseconds).
constexpr int kBusyDialogDelayMs = 150;

}  // namespace rpgui
