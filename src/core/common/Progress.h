#pragma once
// Progress of long core computations (fits, division passes, long integrations).
//
// A computation that can take long takes an optional sink: it calls the sink now and then
// with the fraction done (0 … 1) and stops as soon as the sink returns false, by raising
// rp::Cancelled. What a cancelled computation leaves behind is said by each computation;
// callers that show results apply them only when the computation returned normally.
//
//     rp::TProgressSink sink = [&](double f) { bar.store(f); return !cancel.load(); };
//     fit.Fit(model, options, sink);   // may raise rp::Cancelled
//
// The sink is called on the thread that runs the computation; it must not touch the
// computation's objects.
#include <functional>

#include "core/common/Error.h"
#include "core/common/Language.h"

namespace rp {

using TProgressSink = std::function<bool(double fraction)>;

// The computation was stopped through its progress sink.
class Cancelled : public Error {
  public:
    Cancelled() : Error(Tr("Расчет прерван")) {}
};

// Calls the sink (when there is one) with the fraction clamped to 0 … 1; raises Cancelled
// when the sink asks to stop.
inline void ReportProgress(const TProgressSink& sink, double fraction) {
    if (!sink) return;
    if (!(fraction >= 0)) fraction = 0;  // also NaN
    if (fraction > 1) fraction = 1;
    if (!sink(fraction)) throw Cancelled();
}

}  // namespace rp
