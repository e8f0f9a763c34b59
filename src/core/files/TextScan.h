#pragma once
// Reading of numbers and lines from text files kept in memory: the free format of the text
// profile files (numbers separated by blanks, tabs and line breaks, a point as the decimal
// separator) and line-wise reading. Shared by the profile readers and the table reader.
#include <string>
#include <string_view>

namespace rp {

class TextScanner {
  public:
    explicit TextScanner(std::string_view text);

    // True when only blanks and line breaks remain (the blanks are skipped).
    bool AtEndIgnoringBlanks();
    bool AtEnd() const { return p_ == e_; }

    // Free-format real: skips blanks, tabs and line breaks, takes the run up to the next of
    // them and reads it as a number. At the very end of the text the number reads as 0 (and
    // `atEnd`, when given, is set). A run that is not a number raises
    // InOutError("Invalid numeric input").
    double ReadReal(bool* atEnd = nullptr);
    long long ReadInteger(bool* atEnd = nullptr);
    // As ReadReal, but the end of the text raises InOutError("Invalid numeric input") too:
    // for numbers that a file must contain.
    double ReadRequiredReal();
    long long ReadRequiredInteger();

    // The rest of the current line without its break (CR LF, LF or CR), moving past it.
    std::string_view ReadLine();
    // Moves past the end of the current line.
    void SkipLine() { ReadLine(); }

  private:
    std::string_view NextRun();
    const char* p_;
    const char* e_;
};

// Parses a whole run as a number of the text files: [+|-] digits [. digits] [(E|e) [+|-]
// digits], at least one mantissa digit. Underflow reads as 0; overflow is not a number.
bool ParseTextNumber(std::string_view run, double& out);
bool ParseTextInteger(std::string_view run, long long& out);

// The message of a free-format read that met something other than a number.
extern const char* const kInvalidNumericInput;

}  // namespace rp
