#pragma once
// rp::Error and its kinds: the exception every core failure raises, its text the user's
// message.
#include <stdexcept>
#include <string>

namespace rp {

// Every failure of a core operation raises this (or a descendant); what() is the text the
// user sees in the error box.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A text that does not parse as a number (the standard conversion error of typed input).
class ConvertError : public Error {
  public:
    using Error::Error;
};

// Input/output failure of a file reader or writer, e.g. "Invalid numeric input".
class InOutError : public Error {
  public:
    using Error::Error;
};

}  // namespace rp
