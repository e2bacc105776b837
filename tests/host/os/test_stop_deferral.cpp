#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "host/os/stop_deferral.h"

namespace zuna::os {
namespace {

char readByte(int fd) {
    char c = 0;
    return read(fd, &c, 1) == 1 ? c : '\0';
}

// A child asks itself to stop (as Ctrl-Z does) inside the deferral: it goes on to the end of the
// deferral and stops there; continued, it finishes.
TEST(TerminalStopDeferral, AStopFromTheTerminalWaitsForTheEnd) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        // A stop from the terminal as an interactive shell's job gets it: the default action, and
        // a process group that is not orphaned (the kernel discards SIGTSTP in an orphaned one, as
        // under a background runner).
        signal(SIGTSTP, SIG_DFL);
        setpgid(0, 0);
        {
            TerminalStopDeferral held;
            raise(SIGTSTP);
            (void)!write(pipeFds[1], "h", 1);  // still running inside
        }
        (void)!write(pipeFds[1], "e", 1);  // only once continued
        _exit(0);
    }
    close(pipeFds[1]);
    EXPECT_EQ(readByte(pipeFds[0]), 'h');
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
    kill(child, SIGCONT);
    EXPECT_EQ(readByte(pipeFds[0]), 'e');
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(pipeFds[0]);
}

}  // namespace
}  // namespace zuna::os
