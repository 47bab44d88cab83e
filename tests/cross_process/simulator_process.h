#pragma once
// korvane-sim as a child process on JACK, driven through its terminal interface over pipes.
// Test thread only.

#include <chrono>
#include <string>
#include <sys/types.h>

class SimulatorProcess {
public:
    // Starts the program with QS_RTMIDI_API=jack and waits for its first prompt; throws
    // std::runtime_error when it does not come up.
    SimulatorProcess();
    // Sends quit and waits for the end; kills the program when it does not end in time.
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    // One command line; returns its reply without the prompt. Throws std::runtime_error when no
    // reply comes within the time-out.
    std::string Command(const std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    std::string ReadUntilPrompt(std::chrono::milliseconds timeout);

    pid_t m_pid = -1;
    int m_toSimulator = -1;
    int m_fromSimulator = -1;
};
