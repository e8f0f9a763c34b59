#include "core/common/ProcessMemory.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rp {

void KeepFreedMemory() {
#if defined(__GLIBC__)
    // Both are set: setting either one alone stops the library's own adjustment of the other.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

}  // namespace rp
