/*
 * Starts an Xvfb server on the first call to TheScreen and opens one FLTK renderer on it. The
 * server reports its display number through a pipe; that number goes into DISPLAY, and only then
 * is the renderer opened. A failure at either step becomes the text in the returned Screen, whose
 * renderer stays null.
 */
#include "virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace desktop {

namespace {

class Xvfb {
public:
    Xvfb()
    {
        int channel[2];
        if (pipe(channel) != 0) {
            failure = "no pipe for Xvfb";
            return;
        }
        std::string fd = std::to_string(channel[1]);
        m_pid = fork();
        if (m_pid == 0) {
            // The server ends with the test program, however the program ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(channel[0]);
            int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        // The parent has to give up its write end: while it stayed open, a server that exits
        // without writing would give no end of file, and the poll below would wait out its full
        // time.
        close(channel[1]);
        if (m_pid < 0) {
            close(channel[0]);
            failure = "Xvfb could not be started";
            return;
        }
        std::string number;
        pollfd waiting{channel[0], POLLIN, 0};
        char c = 0;
        // The time limit of 15 s applies to each byte, not to the whole number. The digits 9, 9
        // and a newline give the display ":99"; a timeout or end of file before the first digit
        // leaves the number empty.
        while (poll(&waiting, 1, 15000) == 1 && read(channel[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(channel[0]);
        if (number.empty()) {
            failure = "Xvfb could not be started (is the xvfb package installed?)";
            return;
        }
        display = ":" + number;
        setenv("DISPLAY", display.c_str(), 1);
    }
    ~Xvfb()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

    std::string display;
    std::string failure;

private:
    pid_t m_pid = -1;
};

} // namespace

Screen& TheScreen()
{
    // The order of these statics matters: they are destroyed in reverse, so the renderer goes
    // before the server it is connected to.
    static Xvfb server;
    static std::unique_ptr<fltk_ui::FltkRenderer> renderer;
    static Screen screen = [] {
        Screen made;
        if (!server.failure.empty()) {
            made.failure = server.failure;
            return made;
        }
        std::string error;
        renderer = fltk_ui::FltkRenderer::Open(error);
        if (!renderer)
            made.failure = "no X server: " + error;
        made.renderer = renderer.get();
        return made;
    }();
    return screen;
}

} // namespace desktop
