/*
 * Runs xylib and turns what it reads into the program's own types. Each call looks up the format,
 * takes one lock shared by the whole process, switches the thread to the "C" number format and
 * only then lets xylib check or parse. ReadXylibBytes tests the first bytes before it loads, and
 * Convert copies everything out, so the result does not depend on xylib's data set. Exceptions
 * from xylib become an Error naming the file, or a plain false in XylibRecognises.
 */
#include "core/instrument/XylibFiles.h"

#include <locale.h>
#include <xylib/xylib.h>
#include <clocale>

#include <cmath>
#include <memory>
#include <mutex>
#include <new>
#include <sstream>

#include "core/common/Error.h"
#include "core/common/Language.h"

namespace rp {

namespace {

// The "C" numeric locale on this thread while xylib parses numbers (strtod), restored after.
class TCNumericLocale {
  public:
    TCNumericLocale() {
        // In a locale with a decimal comma strtod would read "1.5" as 1. uselocale changes this
        // thread only, where setlocale would change the whole process. If newlocale fails, FC
        // stays null and the thread keeps its locale.
        FC = ::newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
        if (FC) FOld = ::uselocale(FC);
    }
    ~TCNumericLocale() {
        // The old locale must be back in place before FC is freed, as a locale in use must not be
        // freed.
        if (FC) {
            ::uselocale(FOld);
            ::freelocale(FC);
        }
    }
    // A copy would free the same locale a second time.
    TCNumericLocale(const TCNumericLocale&) = delete;
    TCNumericLocale& operator=(const TCNumericLocale&) = delete;

  private:
    locale_t FC = static_cast<locale_t>(0);
    locale_t FOld = static_cast<locale_t>(0);
};

// xylib keeps state in static buffers (its string reader among them): one file at a time.
std::mutex& XylibMutex() {
    // Made on first use; C++ guarantees that threads arriving together still get one mutex.
    static std::mutex m;
    return m;
}

// Gives null for an unknown format name, which callers must test before use.
const xylib::FormatInfo* Info(const std::string& format) {
    return static_cast<const xylib::FormatInfo*>(xylib_get_format_by_name(format.c_str()));
}

void CopyMeta(const xylib::MetaData& from, TMetaList& to) {
    for (size_t i = 0; i < from.size(); ++i) {
        const std::string& key = from.get_key(i);
        to.emplace_back(key, from.get(key));
    }
}

TProfileFile Convert(const xylib::DataSet& ds) {
    TProfileFile out;
    CopyMeta(ds.meta, out.Meta);
    for (int b = 0; b < ds.get_block_count(); ++b) {
        const xylib::Block* blk = ds.get_block(b);
        TProfileBlock block;
        block.Name = blk->get_name();
        CopyMeta(blk->meta, block.Meta);
        int n = blk->get_point_count();
        if (n < 0) n = 0;  // every column a generator: no points of its own
        // Columns are taken from 1, because xylib's column 0 is only the generated point index.
        for (int c = 1; c <= blk->get_column_count(); ++c) {
            const xylib::Column& col = blk->get_column(c);
            // Every column of a block gets the same n values. One that xylib holds as start and
            // step is written out: 10 with step 0.02 becomes 10, 10.02, 10.04.
            std::vector<double> values(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) values[static_cast<size_t>(i)] = col.get_value(i);
            block.Columns.push_back(std::move(values));
            block.ColumnNames.push_back(col.get_name());
        }
        out.Blocks.push_back(std::move(block));
    }
    return out;
}

std::string Describe(const std::string& format) {
    std::string d = XylibDescription(format);
    return d.empty() ? format : d;
}

}  // namespace

std::string OtherKindAdvice() {
    return Tr(
        "Если это файл другого вида, прочитайте его как файл этого вида: дайте ему "
        "расширение этого вида или подайте на стандартный ввод с --format "
        "(rprofile-cli info - --format uxd < файл)");
}

std::string XylibDescription(const std::string& format) {
    const xylib::FormatInfo* fi = Info(format);
    return fi && fi->desc ? fi->desc : "";
}

bool XylibRecognises(const std::string& format, std::string_view head) {
    const xylib::FormatInfo* fi = Info(format);
    if (!fi) return false;
    // The locale object is made after the lock, so it is undone first and the lock is released
    // last.
    std::lock_guard<std::mutex> lock(XylibMutex());
    TCNumericLocale c;
    std::istringstream in{std::string(head)};
    try {
        return xylib::check_format(fi, in, nullptr);
    } catch (const std::exception&) {
        return false;
    }
}

TProfileFile ReadXylibBytes(const std::string& bytes, const std::string& name,
                            const std::string& format, std::string* detail) {
    const xylib::FormatInfo* fi = Info(format);
    if (!fi) throw Error(Tr("Нет чтения формата %1 (файл \"%2\")", format, name));
    std::lock_guard<std::mutex> lock(XylibMutex());
    TCNumericLocale c;
    {
        // The check uses up a stream of its own; load_string later starts again from the first
        // byte.
        std::istringstream probe(bytes);
        std::string version;
        bool fits = false;
        try {
            // If this throws, `fits` stays false and the file is refused with the same message as
            // a mismatch.
            fits = xylib::check_format(fi, probe, &version);
        } catch (const std::exception&) {
        }
        if (!fits)
            throw Error(Tr("Файл \"%1\" не похож на файл формата %2: не те первые байты. %3", name,
                           Describe(format), OtherKindAdvice()));
        // Set before loading, so the caller has the version even when the load then fails.
        if (detail) *detail = version;
    }
    try {
        // The pointer owns the data set and frees it also when Convert throws.
        std::unique_ptr<xylib::DataSet> ds(xylib::load_string(bytes, format));
        return Convert(*ds);
    } catch (const std::bad_alloc&) {
        // bad_alloc is itself a std::exception, so its handler has to stand before the general one
        // to be reached.
        throw Error(
            Tr("Не удалось прочитать файл \"%1\" (%2): не хватает памяти", name, Describe(format)));
    } catch (const std::exception& e) {
        throw Error(
            Tr("Не удалось прочитать файл \"%1\" (%2): %3", name, Describe(format), e.what()));
    }
}

}  // namespace rp
