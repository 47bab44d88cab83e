#pragma once
// Counts the allocations (operator new) made on the calling thread, for tests of paths that must
// not allocate once warm. The test program's operator new is replaced for this.

#include <cstddef>

namespace winmm_test {

std::size_t AllocationsOnThisThread();

} // namespace winmm_test
