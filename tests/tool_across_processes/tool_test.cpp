// The whole tool and the simulator program in two processes on JACK: the tool (headless renderer,
// rtmidi driver) finds and identifies the instrument, writes a complete backup equal to the
// simulator's memory, and restores it after the memory was changed; and it outlives the
// simulator's end, finding the instrument again once a new simulator brings its ports back.

#include "child_process.h"
#include "jack_server.h"
#include "simulator_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<unsigned char>;

Bytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

TEST(ToolAcrossProcesses, FindsIdentifiesBacksUpAndRestoresTheSimulator)
{
    if (!JackServerRunning())
        GTEST_SKIP() << "No JACK server answers; scripts/test starts one (jackd -d dummy).";
    // The process id keeps the folders of runs at the same time apart.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("quellin-tool-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path backup = folder / "backup.kv512bak";
    // Returns the simulator's memory as file bytes. The reply is awaited before the file is read,
    // since the save happens in the other process.
    auto memory = [&](SimulatorProcess& simulator, const std::string& name) {
        EXPECT_EQ(simulator.Command("save " + (folder / name).string()), "ok");
        return ReadFile(folder / name);
    };

    {
        SimulatorProcess simulator;
        ASSERT_EQ(simulator.Command("on"), "ok");
        ChildProcess tool(QUELLIN_HEADLESS_PROGRAM, {backup.string()});

        EXPECT_EQ(tool.ReadUntil("\n", 30s),
                  "found: Found Korvane: rev1.2, Firmware v1.7, Serial: 1A2B-3C4D-5E6F-7A8B-9CAD-BECF");
        // The tool prints this line only after it has found the instrument again, so the backup
        // file can be read now.
        ASSERT_EQ(tool.ReadUntil("\n", 60s), "backup written");
        const Bytes written = ReadFile(backup);
        EXPECT_EQ(written, memory(simulator, "before.kv512bak"));

        ASSERT_EQ(simulator.Command("fill 2"), "ok");
        // The memory must really differ, or a restore that did nothing would pass the comparison
        // below.
        ASSERT_NE(memory(simulator, "changed.kv512bak"), written);
        // The instrument accepts dump messages only while Write is held, so this must come before
        // the restore.
        ASSERT_EQ(simulator.Command("hold"), "ok");
        tool.WriteLine("restore");
        ASSERT_EQ(tool.ReadUntil("\n", 120s), "restore complete");
        EXPECT_EQ(memory(simulator, "after.kv512bak"), written);
        ASSERT_EQ(simulator.Command("release"), "ok");
        // After the restore the tool closes its own dialog, so no command to quit is sent; an
        // exception during its run would give exit code 1.
        EXPECT_EQ(tool.WaitForExit(10s), 0);
    }
    std::filesystem::remove_all(folder);
}

TEST(ToolAcrossProcesses, OutlivesTheSimulatorsEndAndFindsItAgainWhenItsPortsAreBack)
{
    if (!JackServerRunning())
        GTEST_SKIP() << "No JACK server answers; scripts/test starts one (jackd -d dummy).";
    const std::string found = "Found Korvane: rev1.2, Firmware v1.7, Serial: 1A2B-3C4D-5E6F-7A8B-9CAD-BECF";
    auto simulator = std::make_unique<SimulatorProcess>();
    ASSERT_EQ(simulator->Command("on"), "ok");
    ChildProcess tool(QUELLIN_HEADLESS_PROGRAM, {"--replug"});
    ASSERT_EQ(tool.ReadUntil("\n", 30s), "found: " + found);

    // Killed, as an instrument with its own USB port is switched off: its ports vanish.
    simulator->Kill();
    simulator.reset();
    ASSERT_EQ(tool.ReadUntil("\n", 20s), "waiting with no port chosen");

    // The same names come back, from a new process.
    simulator = std::make_unique<SimulatorProcess>();
    ASSERT_EQ(simulator->Command("on"), "ok");
    EXPECT_EQ(tool.ReadUntil("\n", 30s), "found again: " + found);
    EXPECT_EQ(tool.WaitForExit(10s), 0);
}

} // namespace
