/*
 * Runs korvane-sim as a child process and talks to it over two pipes, one to its standard input
 * and one from its standard output. The constructor starts it and waits for the first prompt. Each
 * command is then one line written, followed by reading up to the next prompt, so a reply is used
 * up before the next command and the two sides stay in step. Failures and timeouts on the way are
 * thrown as exceptions. The destructor asks the simulator to quit and kills it if it does not end
 * in time.
 */
#include "simulator_process.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// ReadUntilPrompt compares and cuts exactly 2 characters, so its numbers must change with the
// length of this text.
constexpr const char* Prompt = "> ";

// Drops an inherited setting before adding its own, so the child finds the name once and always
// with the value jack.
std::vector<std::string> ChildEnvironment()
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::string(*entry).rfind("QS_RTMIDI_API=", 0) != 0)
            environment.emplace_back(*entry);
    environment.emplace_back("QS_RTMIDI_API=jack");
    return environment;
}

} // namespace

SimulatorProcess::SimulatorProcess()
{
    // A simulator that died must fail the test, not end it through a write into its pipe.
    std::signal(SIGPIPE, SIG_IGN);
    // In each pair, index 0 is the end to read and index 1 the end to write.
    int input[2];
    int output[2];
    if (pipe(input) != 0 || pipe(output) != 0)
        throw std::runtime_error("no pipes for korvane-sim");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    // The child must not keep these ends. With the writing end of its own input open, it would
    // never see that input end when this side closes it.
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::vector<std::string> environment = ChildEnvironment();
    // Holds pointers into the strings of `environment`, which must therefore stay unchanged until
    // the spawn. The null pointer marks the end of the list.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    char program[] = KORVANE_SIM_PROGRAM;
    char* argv[] = {program, nullptr};
    const int spawned = posix_spawn(&m_pid, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // These ends belong to the child. If output[1] stayed open here, a read would not report the
    // end of the output after the simulator has died.
    close(input[0]);
    close(output[1]);
    m_toSimulator = input[1];
    m_fromSimulator = output[0];
    if (spawned != 0) {
        m_pid = -1;
        throw std::runtime_error("korvane-sim could not be started");
    }
    ReadUntilPrompt(std::chrono::seconds(10));
}

SimulatorProcess::~SimulatorProcess()
{
    if (m_toSimulator >= 0) {
        // The result of the write is dropped on purpose: a simulator that is already gone cannot
        // take the line, and closing the pipe ends its input anyway.
        const std::string quit = "quit\n";
        (void)!write(m_toSimulator, quit.data(), quit.size());
        close(m_toSimulator);
    }
    if (m_pid > 0) {
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Zero means still running; any other result ends the loop. After the kill a blocking wait
        // collects the process, so that no zombie is left.
        while (waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (m_fromSimulator >= 0)
        close(m_fromSimulator);
}

std::string SimulatorProcess::Command(const std::string& line, std::chrono::milliseconds timeout)
{
    const std::string text = line + "\n";
    if (write(m_toSimulator, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("korvane-sim does not take commands");
    return ReadUntilPrompt(timeout);
}

std::string SimulatorProcess::ReadUntilPrompt(std::chrono::milliseconds timeout)
{
    // One deadline for the whole reply, so output that trickles in cannot extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string reply;
    // The size is tested first because with fewer than 2 characters the subtraction would wrap and
    // compare would throw.
    while (reply.size() < 2 || reply.compare(reply.size() - 2, 2, Prompt) != 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{m_fromSimulator, POLLIN, 0};
        // The time left is tested before poll, which would wait without limit on a negative
        // timeout.
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            throw std::runtime_error("korvane-sim gave no prompt; it said: " + reply);
        char chunk[256];
        const ssize_t got = read(m_fromSimulator, chunk, sizeof chunk);
        if (got <= 0)
            throw std::runtime_error("korvane-sim ended; it said: " + reply);
        reply.append(chunk, static_cast<std::size_t>(got));
    }
    // Cuts the prompt and then the line ends before it: "ok\n> " becomes "ok".
    reply.resize(reply.size() - 2);
    while (!reply.empty() && reply.back() == '\n')
        reply.pop_back();
    return reply;
}
