/*
 * Starts a program with two pipes, one to its standard input and one from the output chosen by the
 * caller, and talks to it in text. WriteLine sends a line; ReadUntil and ReadToEnd collect output
 * in m_unread, which keeps what arrived beyond a terminator for the next read. WaitForExit, Kill
 * and the destructor share m_exited, which records that the process has been waited for and that
 * its id must not be used again.
 */
#include "child_process.h"

#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <unistd.h>

extern char** environ;

namespace {

std::vector<std::string> ChildEnvironment()
{
    std::vector<std::string> environment;
    // An inherited QS_RTMIDI_API is left out, so the value added below is the only one; rfind from
    // position 0 matches only at the start of the entry.
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::string(*entry).rfind("QS_RTMIDI_API=", 0) != 0)
            environment.emplace_back(*entry);
    environment.emplace_back("QS_RTMIDI_API=jack");
    return environment;
}

// The pointers lead into the caller's strings, which must stay alive and unchanged while they are
// used. The closing null marks the end of the list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments, Reads reads)
{
    // A child that died must fail the test, not end it through a write into its pipe.
    std::signal(SIGPIPE, SIG_IGN);
    int input[2];
    int output[2];
    if (pipe(input) != 0)
        throw std::runtime_error("no pipe for " + program);
    if (pipe(output) != 0) {
        close(input[0]);
        close(input[1]);
        throw std::runtime_error("no pipe for " + program);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], reads == Reads::StandardError ? STDERR_FILENO : STDOUT_FILENO);
    // The child must not hold the test's ends: with its own copy of the write end open, it would
    // never see the end of its input.
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::vector<std::string> argumentTexts{program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = ChildEnvironment();
    const int spawned = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, Pointers(argumentTexts).data(),
                                    Pointers(environment).data());
    posix_spawn_file_actions_destroy(&actions);
    // The test gives up the child's ends as well; if it kept the write end of the output, read
    // would never report that the child had ended.
    close(input[0]);
    close(output[1]);
    m_input = input[1];
    m_output = output[0];
    // The destructor does not run when a constructor throws, so the remaining pipe ends are closed
    // here.
    if (spawned != 0) {
        m_pid = -1;
        close(m_input);
        close(m_output);
        throw std::runtime_error(program + " could not be started");
    }
}

ChildProcess::~ChildProcess()
{
    // Closing the input comes first, since that is what tells the program to end. The output stays
    // open until the process is gone, so its last writes still find a reader.
    close(m_input);
    // -1 also stands for an end by a signal, so m_exited decides whether there is still a process
    // to kill.
    if (WaitForExit(std::chrono::seconds(5)) == -1 && !m_exited) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &m_status, 0);
    }
    close(m_output);
}

void ChildProcess::WriteLine(const std::string& line)
{
    const std::string text = line + "\n";
    if (write(m_input, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("the child takes no input: " + line);
}

std::string ChildProcess::ReadUntil(const std::string& terminator, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::size_t found;
    // With "> " as terminator and "a> b" received, the call returns "a" and leaves "b" for the
    // next one.
    while ((found = m_unread.find(terminator)) == std::string::npos) {
        // Worked out again on each pass, so output that trickles in cannot stretch the time-out.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{m_output, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            throw std::runtime_error("no \"" + terminator + "\" in time; the child said: " + m_unread);
        char chunk[256];
        const ssize_t got = read(m_output, chunk, sizeof chunk);
        if (got <= 0)
            throw std::runtime_error("the child ended before \"" + terminator + "\"; it said: " + m_unread);
        m_unread.append(chunk, static_cast<std::size_t>(got));
    }
    std::string text = m_unread.substr(0, found);
    m_unread.erase(0, found + terminator.size());
    return text;
}

std::string ChildProcess::ReadToEnd(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{m_output, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            break;
        char chunk[256];
        const ssize_t got = read(m_output, chunk, sizeof chunk);
        if (got <= 0)
            break;
        m_unread.append(chunk, static_cast<std::size_t>(got));
    }
    // Time-out and end of output both lead here; the caller gets what has come so far and m_unread
    // is left empty.
    return std::exchange(m_unread, std::string());
}

int ChildProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!m_exited) {
        const pid_t ended = waitpid(m_pid, &m_status, WNOHANG);
        if (ended == m_pid || ended < 0) {
            m_exited = true;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A process ended by a signal has no exit status, so after Kill this gives -1.
    return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
}

void ChildProcess::Kill()
{
    // Once waited for, the process id may belong to another process, so no signal is sent.
    if (m_exited)
        return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, &m_status, 0);
    m_exited = true;
}
