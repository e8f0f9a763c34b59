/*
 * Walks a cursor p_ towards e_, the end of the text held now, and turns what it passes into
 * numbers or lines. The reads call Refill when the cursor meets e_, so p_ == e_ means the end of
 * the text only after a Refill has failed. SkipSeparators and ReadLine keep line_ in step with the
 * cursor, and ThrowInvalid puts that line into its message.
 */
#include "core/files/TextScan.h"

#include <charconv>
#include <string>

#include "core/common/Error.h"
#include "core/common/Language.h"
#include "core/files/ColumnText.h"
#include "core/files/NumberScan.h"
#include "core/files/TextChunks.h"

namespace rp {

const char* const kInvalidNumericInput = "Invalid numeric input";

namespace {

// Blanks, tabs, line breaks and the other control characters separate numbers.
inline bool IsSeparator(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

bool ParseTextNumber(std::string_view run, double& out) {
    const char* b = run.data();
    const char* e = b + run.size();
    if (b == e) return false;
    double v = 0;
    // The scan must stop exactly at the end: "12x" stops at the x and is refused, with out left
    // unchanged.
    if (ScanNumber(b, e, v) != e) return false;
    out = v;
    return true;
}

bool ParseTextInteger(std::string_view run, long long& out) {
    const char* b = run.data();
    const char* e = b + run.size();
    // std::from_chars takes a minus sign but no plus, so the plus is passed over here; a lone "+"
    // then fails as empty.
    if (b < e && *b == '+') ++b;
    if (b == e) return false;
    auto r = std::from_chars(b, e, out);
    // A value too large for long long sets r.ec and is refused as well.
    return r.ec == std::errc() && r.ptr == e;
}

TextScanner::TextScanner(std::string_view text) : p_(text.data()), e_(text.data() + text.size()) {
    // A UTF-8 byte-order mark is no part of the first line.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        p_ += 3;
}

// The empty range makes the first read fetch a piece.
TextScanner::TextScanner(TTextChunks& chunks, std::string fileName)
    : p_(nullptr), e_(nullptr), chunks_(&chunks), fileName_(std::move(fileName)), detailed_(true) {}

void TextScanner::ThrowInvalid(std::string_view run, bool atEnd) const {
    if (!detailed_) throw InOutError(kInvalidNumericInput);
    if (atEnd) throw InOutError(InvalidNumericInputAt(fileName_, line_) + Tr(", конец файла"));
    throw InOutError(InvalidNumericInputAt(fileName_, line_, run));
}

void TextScanner::CountBreak() {
    // CR LF counts once, at its LF; a CR counts only when no LF follows it.
    if (*p_ == '\n' || (*p_ == '\r' && (p_ + 1 == e_ || p_[1] != '\n'))) ++line_;
}

bool TextScanner::Refill() {
    if (!chunks_) return false;
    std::string_view piece = chunks_->Next();
    if (piece.empty()) {
        if (chunks_->LineTooLong())
            throw Error(Tr("Файл \"%1\": строка длиннее %2 МБ — такие файлы не читаются", fileName_,
                           chunks_->MaxLineBytes() >> 20));
        // Dropping the source makes every later Refill return false without asking it again.
        chunks_ = nullptr;
        p_ = e_ = nullptr;
        return false;
    }
    p_ = piece.data();
    e_ = piece.data() + piece.size();
    return true;
}

void TextScanner::SkipSeparators() {
    while (true) {
        while (p_ < e_ && IsSeparator(*p_)) {
            CountBreak();
            ++p_;
        }
        // A new piece may itself begin with separators, so the loop goes round again.
        if (p_ < e_ || !Refill()) return;
    }
}

bool TextScanner::AtEndIgnoringBlanks() {
    SkipSeparators();
    return p_ == e_;
}

std::string_view TextScanner::NextRun() {
    SkipSeparators();
    const char* b = p_;
    while (p_ < e_ && !IsSeparator(*p_)) ++p_;
    return std::string_view(b, static_cast<size_t>(p_ - b));
}

double TextScanner::ReadReal(bool* atEnd) {
    SkipSeparators();
    if (atEnd) *atEnd = p_ == e_;
    if (p_ == e_) return 0;
    double v = 0;
    const char* t = ScanNumber(p_, e_, v);
    if (!t || (t != e_ && !IsSeparator(*t))) {
        // The message needs the whole run, not just the part the scan accepted.
        const char* b = p_;
        while (p_ < e_ && !IsSeparator(*p_)) ++p_;
        ThrowInvalid(std::string_view(b, static_cast<size_t>(p_ - b)));
    }
    p_ = t;
    return v;
}

long long TextScanner::ReadInteger(bool* atEnd) {
    std::string_view run = NextRun();
    if (atEnd) *atEnd = run.empty();
    if (run.empty()) return 0;
    long long v = 0;
    if (!ParseTextInteger(run, v)) ThrowInvalid(run);
    return v;
}

double TextScanner::ReadRequiredReal() {
    bool end = false;
    double v = ReadReal(&end);
    if (end) ThrowInvalid({}, true);
    return v;
}

long long TextScanner::ReadRequiredInteger() {
    bool end = false;
    long long v = ReadInteger(&end);
    if (end) ThrowInvalid({}, true);
    return v;
}

std::string_view TextScanner::ReadLine() {
    // At the end of the text the result is an empty line, just as for a blank one; AtEnd tells
    // them apart.
    if (p_ == e_) Refill();
    const char* b = p_;
    while (p_ < e_ && *p_ != '\r' && *p_ != '\n') ++p_;
    std::string_view line(b, static_cast<size_t>(p_ - b));
    if (p_ < e_) ++line_;
    if (p_ < e_ && *p_ == '\r') ++p_;
    if (p_ < e_ && *p_ == '\n') ++p_;
    return line;
}

}  // namespace rp
