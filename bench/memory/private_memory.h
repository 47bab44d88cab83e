#pragma once
// The process's private memory: what it alone holds, without the pages it shares with others
// (a JACK server's segment, the libraries), from /proc/self/smaps_rollup.

namespace bench {

// Private_Clean + Private_Dirty, in MiB; 0 when the kernel does not report them.
double PrivateMiB();

} // namespace bench
