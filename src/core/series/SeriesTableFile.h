#pragma once
// The table of a series run on disk while the run goes on: written first with its header (and,
// for a run continued after a kill, the rows it keeps), then one line per fitted pattern, each
// in one write as it comes. A run killed at any moment leaves its rows so far; only a write cut
// short by the kill itself can leave a last line without its line end, and the table's reader
// for a continued run drops such a line (RowsToResume). A reader that looks while a row is
// written may likewise meet its line unfinished: a line is complete once it has its line end.
//
//     rp::TSeriesTableFile table("series.csv", rp::SeriesCsvHeader(columns));
//     table.Append(rp::SeriesCsvLine(row, columns));   // as each row comes
//     table.Close();                                  // on the disk
#include <string>

namespace rp {

class TSeriesTableFile {
  public:
    // Replaces or creates the file with `start` as a save does (core/common/AtomicSave.h, with
    // the same refusals), then holds it open to append. rp::InOutError naming the file.
    TSeriesTableFile(const std::string& path, const std::string& start);
    ~TSeriesTableFile();  // closes (without waiting for the disk)
    TSeriesTableFile(const TSeriesTableFile&) = delete;
    TSeriesTableFile& operator=(const TSeriesTableFile&) = delete;

    // Appends `line` (a whole row with its line end) in one write; rp::InOutError when the
    // file system takes it only in part or not at all (a full disk).
    void Append(const std::string& line);
    // Waits until the table is on the disk, then closes it; rp::InOutError on failure.
    void Close();

  private:
    [[noreturn]] void Fail(int error) const;

    std::string FPath;
    int FFd = -1;
};

}  // namespace rp
