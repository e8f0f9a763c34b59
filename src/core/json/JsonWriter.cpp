#include "core/json/JsonWriter.h"

#include <ostream>

namespace rp {

std::string JsonText(const TJson& j) {
    // A NaN or an infinity is written as null by the library itself.
    return j.dump(-1, ' ', false, TJson::error_handler_t::replace);
}

void PrintJson(std::ostream& out, const TJson& j) {
    out << JsonText(j) << '\n';
}

TJson ParseJsonText(const std::string& text) {
    TJson j = TJson::parse(text, nullptr, false);
    return j.is_discarded() ? TJson() : j;
}

TJson JsonNumbers(const std::vector<double>& v) {
    TJson a = TJson::array();
    for (double x : v) a.push_back(x);
    return a;
}

TJson JsonTexts(const std::vector<std::string>& v) {
    TJson a = TJson::array();
    for (const std::string& s : v) a.push_back(s);
    return a;
}

}  // namespace rp
