#include "engine/HeapTrim.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rh {

void returnFreedMemory() {
#if defined(__GLIBC__)
    // Trims every arena, the store's threads' too, not only the top of the main heap.
    malloc_trim(0);
#endif
}

}  // namespace rh
