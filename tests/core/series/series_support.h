#pragma once
// Generated series for the series tests: one Gaussian line (the shape's own constant 0.6931)
// drifting in position and width over the patterns, with Gaussian noise of a fixed seed.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/common/Error.h"
#include "core/fitting/DecomposeTable.h"
#include "core/model/UKV_GetXY.h"

namespace series_test {

struct Truth {
    double position, height, fwhm;
};

inline Truth TruthAt(size_t i) {
    return {43.0 + 0.02 * static_cast<double>(i), 1000.0, 0.30 + 0.004 * static_cast<double>(i)};
}

// Normal deviates from a small generator of our own, so the numbers do not depend on the
// standard library's distributions.
class Noise {
  public:
    explicit Noise(uint64_t seed) : s_(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
    double Uniform() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 7;
        s_ ^= s_ << 17;
        return (static_cast<double>(s_ >> 11) + 0.5) / 9007199254740992.0;
    }
    double Normal() {
        const double u = Uniform(), v = Uniform();
        return std::sqrt(-2 * std::log(u)) * std::cos(6.283185307179586 * v);
    }

  private:
    uint64_t s_;
};

// Pattern i on 42 .. 45 in steps of 0.01 (301 points) with noise of the given deviation.
inline void Pattern(size_t i, double noise, std::vector<double>& x, std::vector<double>& y) {
    const Truth t = TruthAt(i);
    Noise n(1000 + i);
    x.clear();
    y.clear();
    for (int j = 0; j <= 300; ++j) {
        const double xv = 42.0 + 0.01 * j, d = xv - t.position;
        const double h = t.fwhm / 2;
        x.push_back(xv);
        y.push_back(t.height * std::exp(-0.6931 / (h * h) * d * d) + noise * n.Normal());
    }
}

// The start of the fits: one Gaussian near the line of the first pattern.
inline rp::TFitModel StartNearTruth() {
    return rp::ModelFromLineTable("start\r\n 43.03 900 0.34", "gauss", "start.tf4");
}

// The loader of the generated series: file "pN" is pattern N with noise 5; "bad" files fail
// to read.
inline void LoadGenerated(rp::TKV_GetXY& xy, const std::string& file) {
    if (file.rfind("bad", 0) == 0) throw rp::Error("Invalid numeric input");
    std::vector<double> x, y;
    Pattern(std::stoul(file.substr(1)), 5.0, x, y);
    for (size_t i = 0; i < x.size(); ++i) xy.AddXY(x[i], y[i]);
}

}  // namespace series_test
