#pragma once
// korvane-sim as a child process on JACK, driven through its terminal interface.
// Test thread only.

#include "child_process.h"

class SimulatorProcess {
public:
    // Starts the program and waits for its first prompt; throws std::runtime_error when it does
    // not come up.
    SimulatorProcess();
    // Ends the simulator with quit.
    ~SimulatorProcess();

    // One command line; returns its reply. Throws std::runtime_error when none comes in time.
    std::string Command(const std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // The program is killed: its ports vanish with it, as an instrument's own USB ports do when
    // it is switched off or unplugged.
    void Kill() { m_process.Kill(); }

private:
    ChildProcess m_process;
};
