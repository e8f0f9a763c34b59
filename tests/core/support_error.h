#pragma once
// The message a core operation raises, for tests of failures:
//
//     EXPECT_EQ(ErrorText([&] { LoadByExtension(a, path); }), "Invalid numeric input");
//     EXPECT_EQ(ErrorText([&] { a.AddXY(1, 2); }), kNoError);
//
// A failure must be an rp::Error (its text is what the user sees); anything else thrown fails
// the test, and its text is returned all the same.
#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "core/common/Error.h"

inline const std::string kNoError = "(no error)";

template <class F>
std::string ErrorText(F&& f) {
    try {
        f();
    } catch (const rp::Error& e) {
        return e.what();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "not an rp::Error: " << e.what();
        return e.what();
    }
    return kNoError;
}
