#pragma once
// An XY array kept in two plain vectors, not bound to a series: the tests' way through the
// per-point virtual operations of the code that reads series-bound arrays in bulk.
#include <vector>

#include "core/model/UKV_GetXY.h"

class PlainArray : public rp::TKV_GetXY {
  public:
    std::vector<double> xs, ys;
    int Count() const override { return static_cast<int>(xs.size()); }
    double GetChartXMax() const override { return 0; }
    double GetChartYMax() const override { return 0; }
    double GetChartXMin() const override { return 0; }
    double GetChartYMin() const override { return 0; }
    void SetChartXMax(double) override {}
    void SetChartYMax(double) override {}
    void SetChartXMin(double) override {}
    void SetChartYMin(double) override {}
    double GetY(int i) const override { return ys[static_cast<size_t>(i)]; }
    double GetX(int i) const override { return xs[static_cast<size_t>(i)]; }
    void SetY(int i, double v) override { ys[static_cast<size_t>(i)] = v; }
    void SetX(int i, double v) override { xs[static_cast<size_t>(i)] = v; }
    void AddXY(double x, double y) override {
        xs.push_back(x);
        ys.push_back(y);
    }
    void Clear() override {
        xs.clear();
        ys.clear();
    }
};
