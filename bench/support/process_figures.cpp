/*
 * Takes each figure afresh from the kernel and keeps no state, so callers subtract two readings.
 */
#include "support/process_figures.h"

#include <ctime>
#include <fstream>
#include <stdexcept>
#include <string>

namespace bench {

double ResidentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        // Skips the value, so the next word read is a key again.
        status.ignore(4096, '\n');
    }
    throw std::runtime_error("VmRSS not found in /proc/self/status");
}

std::chrono::duration<double> ProcessCpuTime()
{
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    // Dividing by 1e9 keeps the fraction: 2 s and 500,000,000 ns give 2.5.
    return std::chrono::duration<double>(time.tv_sec + time.tv_nsec / 1e9);
}

} // namespace bench
