#include "model/UKV_GetXY.h"

namespace rp {

// Parameter stepping and increments of profile functions. Filled in with the profile
// functions; arrays have no parameters.

void TKV_GetXY_Main::StepParam(int /*i*/) {}

void TKV_GetXY_Main::EstimateSteps(TKV_GetXY& /*residual*/, bool /*apply*/, double /*scale*/) {}

std::string TKV_GetXY_Main::KindName() const { return "Неизвестный тип данных"; }

}  // namespace rp
