/*
 * Sums the kernel's private page counts for this process; a file that cannot be opened gives no
 * lines, hence 0.
 */
#include "private_memory.h"

#include <fstream>
#include <sstream>
#include <string>

namespace bench {

double PrivateMiB()
{
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string line;
    double kib = 0;
    while (std::getline(rollup, line)) {
        // Searching from position 0 matches only at the line's start.
        if (line.rfind("Private_Clean:", 0) == 0 || line.rfind("Private_Dirty:", 0) == 0) {
            std::istringstream fields(line.substr(line.find(':') + 1));
            double value = 0;
            fields >> value;
            kib += value;
        }
    }
    return kib / 1024.0;
}

} // namespace bench
