#pragma once
// Saves that replace a file only once the new content is safely on disk, and that cannot be
// turned against the user in a shared folder.
//
//     rp::SaveFileAtomically("/data/p.tf1", bytes);   // replace or create
//     rp::SaveFileAtomically(path, [&](std::ostream& out) { out << ...; });
//     rp::SaveNewFile("/reports/Книга.xlsx", bytes);   // an export: only a name not yet taken
//
// The content goes to a temporary file created exclusively in the target's folder (an
// unnamed O_TMPFILE where the file system has it, otherwise a hidden name with a random part
// created with O_EXCL), is flushed to disk, and only then takes the target's name; the folder
// is flushed after the rename. A replaced file keeps its mode and, where the saver may set
// them, its owner and group. A save refuses, with a message naming the file and leaving it
// as it was:
//   - a target that is not a regular file (folder, device, FIFO, socket);
//   - a target the saver may not write (no write permission, or no write bit at all);
//   - a symbolic link that the kernel's protected-links rule would not follow: a link in a
//     sticky world-writable folder owned by neither the saver nor the folder's owner;
//   - likewise a file in such a folder owned by neither (the protected-regular rule): another
//     user planted it, and the saved file would keep that user as its owner, so the save is
//     refused (the message says so and names the way on: another name or folder), even for
//     root.
// Other symbolic links are followed (the file they lead to is replaced and the link stays).
// A named temporary left by a save that was killed is removed by the next save into that
// folder (each save holds a lock on its temporary, so only abandoned ones are taken).
#include <functional>
#include <ostream>
#include <string>

namespace rp {

// Replaces (or creates) the file. `write` fills the stream; any exception it raises is passed
// on after the temporary file is removed. A failure raises rp::InOutError naming the file.
void SaveFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write);
void SaveFileAtomically(const std::string& path, const std::string& bytes);

// Creates a file that must not exist yet: any entry of that name (a file, a folder, a symbolic
// link even when it leads nowhere) makes it fail with rp::InOutError naming the file, and the
// entry is left as it was. Exports use it, so they never write through a planted link.
void SaveNewFile(const std::string& path, const std::string& bytes);

// Whether the folder entry `name` has the form of this program's temporary files.
bool IsSaveTemporaryName(const std::string& name);

// For tests: false makes saves use named temporaries even where O_TMPFILE works (the path
// taken on file systems without it). Returns the previous setting.
bool UseUnnamedTemporaries(bool use);

}  // namespace rp
