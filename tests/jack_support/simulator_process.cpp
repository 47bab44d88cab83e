#include "simulator_process.h"

namespace {
// The prompt before each command; a reply ends with a line break before it.
constexpr const char* Prompt = "> ";
}

SimulatorProcess::SimulatorProcess() : m_process(KORVANE_SIM_PROGRAM, {})
{
    m_process.ReadUntil(Prompt, std::chrono::seconds(10));
}

SimulatorProcess::~SimulatorProcess()
{
    try {
        m_process.WriteLine("quit");
    } catch (const std::exception&) {
        // It has ended already.
    }
}

std::string SimulatorProcess::Command(const std::string& line, std::chrono::milliseconds timeout)
{
    m_process.WriteLine(line);
    std::string reply = m_process.ReadUntil(Prompt, timeout);
    while (!reply.empty() && reply.back() == '\n')
        reply.pop_back();
    return reply;
}
