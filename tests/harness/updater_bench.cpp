/*
 * Gives each test its own settings folder by redirecting XDG_CONFIG_HOME, and puts the old value
 * back afterwards. Port settings are written and read here as plain text lines, without the
 * application's own profile code.
 */
#include "harness/updater_bench.h"

#include "mfc/profile_file.h"
#include "res/updater_resources.h"
#include "window/resources.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace harness {

namespace {
constexpr const char* SettingsKey = "Local AppWizard-Generated Applications";
constexpr const char* ApplicationName = "QuellinStudio";
std::atomic<int> g_sandboxCount{0};
} // namespace

SettingsSandbox::SettingsSandbox()
{
    // The process id separates test programs running at once, the counter separates sandboxes
    // within one.
    m_folder = std::filesystem::temp_directory_path() /
               ("quellin-settings-" + std::to_string(getpid()) + "-" + std::to_string(g_sandboxCount++));
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    if (const char* previous = std::getenv("XDG_CONFIG_HOME")) {
        // Copied, because the setenv below may invalidate the pointer from getenv.
        m_previous = previous;
        m_hadPrevious = true;
    }
    setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
}

SettingsSandbox::~SettingsSandbox()
{
    if (m_hadPrevious)
        setenv("XDG_CONFIG_HOME", m_previous.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::filesystem::path SettingsSandbox::SettingsFile() const
{
    return m_folder / SettingsKey / (std::string(ApplicationName) + ".ini");
}

void SettingsSandbox::WritePorts(int inPort, int outPort)
{
    std::filesystem::create_directories(SettingsFile().parent_path());
    std::ofstream file(SettingsFile());
    file << "[Midi]\noutPort=" << outPort << "\ninPort=" << inPort << "\n";
}

namespace {
int ReadSaved(const std::filesystem::path& file, const std::string& entry)
{
    std::ifstream in(file);
    std::string line;
    // The name must start the line and be followed by "=". A value saved as unsigned also reads
    // back signed: 4294967295 becomes -1.
    while (std::getline(in, line))
        if (line.rfind(entry + "=", 0) == 0)
            return static_cast<int>(static_cast<std::int32_t>(std::stoll(line.substr(entry.size() + 1))));
    return -2;
}
} // namespace

int SettingsSandbox::SavedInPort() const { return ReadSaved(SettingsFile(), "inPort"); }
int SettingsSandbox::SavedOutPort() const { return ReadSaved(SettingsFile(), "outPort"); }

// The sandbox is the first member, so the redirection is in place before the application object is
// constructed.
UpdaterBench::UpdaterBench()
{
    window::SetApplicationModule(&UpdaterResources());
    app.SetApplicationName(ApplicationName);
}

UpdaterBench::~UpdaterBench() = default;

} // namespace harness
