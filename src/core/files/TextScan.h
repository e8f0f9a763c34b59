#pragma once
// Reading of numbers and lines from text files kept in memory: the free format of the text
// profile files (numbers separated by blanks, tabs and line breaks, a point as the decimal
// separator) and line-wise reading. Shared by the profile readers and the table reader.
//
// Over a file the scanner pulls the text in pieces of whole lines (TTextChunks), so it holds
// a bounded part of the file at a time; numbers and lines never cross a piece.
#include <string>
#include <string_view>

namespace rp {

class TTextChunks;

class TextScanner {
  public:
    explicit TextScanner(std::string_view text);
    // Pulls its text from `chunks` (which must outlive the scanner); its messages name
    // `fileName`, the line and the text. A line too long for the pieces raises rp::Error.
    TextScanner(TTextChunks& chunks, std::string fileName);

    // True when only blanks and line breaks remain (the blanks are skipped).
    bool AtEndIgnoringBlanks();
    bool AtEnd() { return p_ == e_ && !Refill(); }

    // Free-format real: skips blanks, tabs and line breaks, takes the run up to the next of
    // them and reads it as a number. At the very end of the text the number reads as 0 (and
    // `atEnd`, when given, is set). A run that is not a number raises InOutError("Invalid
    // numeric input"); over a file, the message goes on with the file, the line and the run.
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
    // At the end of the piece: takes the next one; false at the end of the text.
    bool Refill();
    void SkipSeparators();
    void CountBreak();
    [[noreturn]] void ThrowInvalid(std::string_view run, bool atEnd = false) const;
    const char* p_;
    const char* e_;
    TTextChunks* chunks_ = nullptr;
    std::string fileName_;
    size_t line_ = 1;        // of the position p_
    bool detailed_ = false;  // messages name the file, the line and the text
};

// Parses a whole run as a number of the text files: [+|-] digits [. digits] [(E|e) [+|-]
// digits], at least one mantissa digit (files/NumberScan.h). Underflow reads as 0; overflow is
// not a number.
bool ParseTextNumber(std::string_view run, double& out);
bool ParseTextInteger(std::string_view run, long long& out);

// The message of a free-format read that met something other than a number.
extern const char* const kInvalidNumericInput;

}  // namespace rp
