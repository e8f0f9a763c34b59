// The .tf4 table reader: options, row limit and column count from the input, then the
// writer on the grid it filled (cells as texts and as numbers) and the reader again.
//
// Input: one byte of options, one byte of the row limit, one byte of the column count, one
// byte choosing the decimal separator, then the file's bytes.
#include "FuzzSupport.h"
#include "core/common/Error.h"
#include "core/files/Tf4Table.h"

using namespace rp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rpfuzz::Bytes in(data, size);
    const int options = in.Byte() & 7;
    const int maxRow = static_cast<int>(in.Byte()) - 2;
    const int cols = in.Byte() % 12;
    const char sep = in.Byte() & 1 ? ',' : '.';
    const std::string bytes(in.Rest());

    TStringGrid grid(cols, 3);
    if (cols > 0) grid.SetCell(0, 0, "header");
    const bool ok = rpfuzz::Reported([&] { ReadTableFile(grid, bytes, options, maxRow, sep); });
    const int r0 = options & toSkipRow0 ? 1 : 0;
    rpfuzz::Require(grid.RowCount() >= 0 && grid.RowCount() <= std::max(maxRow + 1, 3),
                    "the rows stay within the limit");
    rpfuzz::Require(grid.ColCount() == cols, "the reader never adds columns");
    if (!ok) return 0;
    // What was read writes back and reads again to the same grid.
    const int readRows = grid.RowCount();
    std::string text;
    if (!rpfuzz::Reported([&] { text = FormatTableFile(grid, "title", options & 3, sep); })) {
        return 0;
    }
    rpfuzz::Reported([&] { (void)FormatTableFile(grid, "title", (options & 3) | 8, sep); });
    if (options & toSkipCol0) return 0;  // column 0 then holds no number
    TStringGrid again(cols, 3);
    if (r0 == 0 && rpfuzz::Reported([&] { ReadTableFile(again, text, options, maxRow, sep); }))
        rpfuzz::Require(again.RowCount() == readRows || readRows <= r0,
                        "a written table reads back with every row");
    return 0;
}
