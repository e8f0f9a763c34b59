/*
 * Compares doubles and vectors of doubles with one tolerance that is absolute for small values and
 * relative for large ones, returning a gtest result that names the differing values.
 */
#pragma once
// Floating-point comparison helpers shared by the core tests.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Relative-or-absolute closeness: |a - b| <= tol * max(1, |a|, |b|).
inline ::testing::AssertionResult NearRel(double a, double b, double tol) {
    // The floor of 1 keeps the tolerance usable near zero: with tol 1e-6, values around 2000 may
    // differ by 0.002, those below 1 by 1e-6.
    double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
    if (std::fabs(a - b) <= tol * scale) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b << " (tol " << tol << ")";
}

inline ::testing::AssertionResult VectorsNear(const std::vector<double>& a,
                                              const std::vector<double>& b, double tol) {
    // The loop indexes b by the length of a, so sizes must match first.
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes " << a.size() << " vs " << b.size();
    for (size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i] - b[i]) > tol * std::max({1.0, std::fabs(a[i]), std::fabs(b[i])}))
            return ::testing::AssertionFailure()
                   << "at " << i << ": " << a[i] << " vs " << b[i] << " (tol " << tol << ")";
    return ::testing::AssertionSuccess();
}
