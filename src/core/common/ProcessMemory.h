#pragma once
// How the program's processes hand memory back to the system. A processing step on a profile
// of a million points allocates and frees arrays of megabytes (a wavelet decomposition about
// 30 MB, a median smoothing 16 MB). By default the C library returns such memory at once
// (large blocks are mapped and unmapped, the top of the heap is trimmed past 16 MB), so the
// next step, or the same one re-run with a new parameter, faults every page in again and
// zeroes it: two thirds of the time of a wavelet transform of 10^6 points. KeepFreedMemory()
// serves blocks of up to 32 MB (four million doubles) from the heap and keeps up to 64 MB of
// freed memory at its top for the next step. Each thread that allocates has a heap of its own
// in the C library, and each keeps what it freed up to that bound: a process holds about as
// much as its threads needed at their peaks. Called once at the start of the workbench, the
// command-line tool and the benchmarks, before other threads start.
namespace rp {

void KeepFreedMemory();

}  // namespace rp
