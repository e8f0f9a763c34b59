// The three digitizing methods on arbitrary small pictures with arbitrary settings (colour
// range, column range, calibration), and the transfer of the profile into an array.
//
// Input: width, height, two colours (three bytes each), the range item, the switches, the
// four reference positions (two bytes each), four reference values (one byte each, scaled),
// then one palette index per pixel.
#include <cmath>

#include "FuzzSupport.h"
#include "core/digitizing/Digitizers.h"
#include "core/digitizing/ImageWindowRules.h"
#include "core/model/UKV_GetXY.h"

using namespace rp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rpfuzz::Bytes in(data, size);
    const int w = in.Byte() % 33, h = in.Byte() % 33;
    TGraphWinSettings s;
    const int r1 = in.Byte(), g1 = in.Byte(), b1 = in.Byte();
    const int r2 = in.Byte(), g2 = in.Byte(), b2 = in.Byte();
    s.StartColor = PixelColor(r1, g1, b1);
    s.EndColor = PixelColor(r2, g2, b2);
    s.rgd = in.Byte() % 4;
    const int flags = in.Byte();
    s.CBX = flags & 1;
    s.CBY = flags & 2;
    const bool allPoints = flags & 4;
    s.RGM = (flags >> 3) & 3;
    // The spin edits' range (0 ... 10000): mostly inside the picture, sometimes far outside.
    auto pos = [&] { return flags & 0x80 ? in.Word() % 10001 : in.Word() % 40; };
    s.ntl = pos();
    s.ntr = pos();
    s.ntv = pos();
    s.ntn = pos();
    auto value = [&] { return (static_cast<int>(in.Byte()) - 128) * (flags & 0x40 ? 1e6 : 0.25); };
    s.lce = value();
    s.rce = value();
    s.vce = value();
    s.nce = value();

    RgbImage picture;
    if (!rpfuzz::Reported([&] { picture = RgbImage(w, h); })) return 0;
    const TPixelColor palette[4] = {kWhite, kBlack, s.StartColor, s.EndColor};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t b = in.Byte();
            picture.SetPixel(x, y, b < 200 ? palette[b % 4] : PixelColor(b, b * 7, b * 13));
        }

    for (const TDigitizerInfo& info : Digitizers()) {
        TDigitizedProfile p;
        if (!rpfuzz::Reported([&] { p = Digitize(info.Method, picture, s, allPoints); })) continue;
        rpfuzz::Require(p.X.size() == p.Y.size(), "a position for every value");
        rpfuzz::Require(p.Count() <= static_cast<size_t>(w) * static_cast<size_t>(h) + w,
                        "no more points than pixels");
        TKV_GetXYBuffer a;
        a.AddXY(1, 1);
        StoreProfile(p, a);
        rpfuzz::Require(a.Count() == static_cast<int>(p.Count()), "the array holds the profile");
    }

    // Clicks anywhere (inside and outside the picture) only change the settings.
    TGraphWinSettings t = s;
    PictureMouseDown(t, picture, s.ntl - 4, s.ntv - 4, flags & 8, flags & 16, flags & 32);
    rpfuzz::Require(t.ntl >= kReferencePositionMin && t.ntl <= kReferencePositionMax,
                    "an Alt-click keeps the reference range");
    return 0;
}
