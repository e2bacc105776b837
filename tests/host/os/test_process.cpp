#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "host/os/process.h"
#include "temp_dir.h"
#include "testutil.h"

namespace zuna {
namespace {

// Waits up to ten seconds for a condition that another process brings about.
template <typename F>
bool Eventually(F done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A line of /proc/<pid>/status ("SigBlk:\t0000000000000000"), "" when the process is gone.
std::string StatusLine(int64_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, field.size() + 1, field + ":") == 0) return line;
    return std::string();
}

TEST(StartDetached, ArgumentsArriveAsTheBytesTheyAre) {
    test::TempDir dir;
    const std::string from = dir.file("from");
    test::WriteFile(from, "picture");
    // Not UTF-8, with blanks and a shell's favourite characters: one argument each, unchanged.
    const std::string to = dir.file("bad \xff\xfe $(x) ; 'q\".gif");
    int64_t pid = 0;
    ASSERT_TRUE(os::StartDetached("cp", {from, to}, pid)) << "found in PATH";
    EXPECT_GT(pid, 0);
    EXPECT_TRUE(Eventually([&] { return test::ReadFile(to) == "picture"; }));
    // Not a child of ours: nothing to wait for, no zombie left behind.
    EXPECT_EQ(::waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(StartDetached, TheNewProcessBlocksNoSignal) {
    sigset_t term, old;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &term, &old), 0);
    int64_t pid = 0;
    const bool started = os::StartDetached("/bin/sleep", {"30"}, pid);
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ASSERT_TRUE(started);
    EXPECT_EQ(StatusLine(pid, "SigBlk"), "SigBlk:\t0000000000000000");
    // Another session: a hang-up of our terminal does not reach it.
    EXPECT_NE(::getsid(static_cast<pid_t>(pid)), ::getsid(0));
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGTERM), 0);
    EXPECT_TRUE(Eventually([&] {
        const std::string state = StatusLine(pid, "State");
        return state.empty() || state.find('Z') != std::string::npos;
    }));
}

TEST(StartDetached, WhatCannotRunIsReportedAndGivesNoId) {
    test::TempDir dir;
    const std::string plain = dir.file("plain");
    test::WriteFile(plain, "#!/bin/sh\n");  // not executable
    for (const std::string& program :
         {std::string(), dir.file("missing"), plain, dir.path(), std::string("zuna-no-such")}) {
        int64_t pid = -1;
        EXPECT_FALSE(os::StartDetached(program, {"x"}, pid)) << program;
        EXPECT_EQ(pid, 0) << program;
    }
}

}  // namespace
}  // namespace zuna
