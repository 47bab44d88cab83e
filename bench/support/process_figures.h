#pragma once
// What the process costs, read from the kernel: resident memory and CPU time of all its threads.

#include <chrono>

namespace bench {

// Resident set size of this process in MiB (VmRSS of /proc/self/status).
double ResidentMiB();
// CPU time used so far by every thread of this process.
std::chrono::duration<double> ProcessCpuTime();

} // namespace bench
