// The .kvp model reader over the INI module: any text as a model file, the model grid it
// names, the model curve on that grid, and the model written back and read again.
#include "FuzzSupport.h"
#include "core/common/IniFile.h"
#include "core/fitting/Kvp.h"
#include "core/fitting/ModelProfile.h"

using namespace rp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const char sep = size > 0 && (data[0] & 1) ? '.' : ',';
    TIniFile ini;
    if (!rpfuzz::Reported([&] { ini = TIniFile::FromBytes(bytes, "model.kvp"); })) return 0;
    (void)ini.ReadSections();

    TProfileModel model;
    TKvpGrid grid;
    TKvpLoadReport r;
    if (!rpfuzz::Reported([&] { r = ReadKvp(ini, model, false, grid, sep); })) return 0;
    rpfuzz::Require(r.Loaded == model.Count(), "every loaded element is in the model");
    rpfuzz::Require(r.Messages.size() <= 21, "the report stays short");

    TModelGrid g;
    if (rpfuzz::Reported([&] { g = ParseKvpGrid(grid, sep); }) && g.Count <= 4096) {
        TKV_GetXYBuffer curve, residual, measured;
        measured.AddXY(g.X1, 1);
        measured.AddXY(g.X1 + 1, 2);
        rpfuzz::Reported([&] { RefreshModel(model, g, &measured, curve, residual); });
        rpfuzz::Reported([&] { (void)model.Labels(); });
    }
    for (int i = 0; i < model.Count(); ++i) (void)ParamLines(model.Func(i), sep);

    // Written into the same text and read again: the same elements.
    rpfuzz::Reported([&] {
        WriteKvp(ini, model, grid, sep);
        const TIniFile back = TIniFile::FromBytes(ini.Bytes());
        TProfileModel again;
        TKvpGrid grid2;
        ReadKvp(back, again, false, grid2, sep);
        rpfuzz::Require(again.Count() == model.Count(), "a written model reads back whole");
        for (int i = 0; i < model.Count(); ++i)
            rpfuzz::Require(again.Func(i).Kind() == model.Func(i).Kind(), "kinds survive");
    });
    return 0;
}
