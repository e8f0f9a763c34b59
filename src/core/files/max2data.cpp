#include "files/max2data.h"

#include "common/Error.h"

namespace rp {

void SaveToDA3(const TKV_GetXY&, const std::string&) {
    throw Error("not yet");
}
void SaveToDA1(const TKV_GetXY&, const std::string&) {
    throw Error("not yet");
}
void SaveToDA2(const TKV_GetXY&, const std::string&) {
    throw Error("not yet");
}
void SaveToS2D(const TKV_GetXY&, const std::string&) {
    throw Error("not yet");
}
void LoadFromDA3(TKV_GetXY&, const std::string&, bool) {
    throw Error("not yet");
}
void LoadBinaryProfile(TKV_GetXY&, const std::string&, bool) {
    throw Error("not yet");
}

}  // namespace rp
