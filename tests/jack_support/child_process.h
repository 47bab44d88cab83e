#pragma once
// A program of the build run as a child process, for the tests across processes: its standard
// input and output are pipes of the test, and it reaches MIDI ports over JACK (QS_RTMIDI_API=jack).
// Test thread only.

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

class ChildProcess {
public:
    // Which of the program's outputs ReadUntil reads; the other one is the test's own.
    enum class Reads { StandardOutput, StandardError };

    // Throws std::runtime_error when the program cannot be started.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 Reads reads = Reads::StandardOutput);
    // Closes its input (a program that reads it ends) and waits a while for its end; kills it
    // when it does not end in time.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Throws std::runtime_error when the program takes no more input.
    void WriteLine(const std::string& line);
    // What the program writes up to and without `terminator`. Throws std::runtime_error, with what
    // came so far, when the program ends first or the time-out passes.
    std::string ReadUntil(const std::string& terminator, std::chrono::milliseconds timeout);
    // Everything the program writes from now until it ends (after Kill, say), or until the time-out.
    std::string ReadToEnd(std::chrono::milliseconds timeout);
    // The exit status once it has ended by itself within the time-out; -1 otherwise.
    int WaitForExit(std::chrono::milliseconds timeout);
    // Ends it at once (SIGKILL), as a crash or a pulled plug would, and waits for its end.
    void Kill();

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    std::string m_unread;
    bool m_exited = false;
    int m_status = -1;
};
