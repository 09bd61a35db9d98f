// Standard output closed as a command-line tool closes it, on files that fail as a user's do: a full
// disk, a reader gone away, a descriptor that is not open.

#include "cli/output.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

struct Closed {
    int status;
    std::string err;
};

// Writes `text` as the command line does, a flush after the answer, and closes the file.
Closed WriteAndClose(std::FILE* file, const std::string& text, int status = 0) {
    cli::CheckedOutput out(file);
    out.Stream() << text << std::flush;
    std::ostringstream err;
    const int closed = out.Close(status, err);
    return {closed, err.str()};
}

std::FILE* OnClosedDescriptor() {
    const int fd = dup(STDOUT_FILENO);
    std::FILE* file = fdopen(fd, "w");
    close(fd);
    return file;
}

// A pipe whose reader has gone, written with SIGPIPE ignored, as a shell or a service may start a program.
class BrokenPipe : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(pipe(ends_), 0);
        close(ends_[0]);
        previous_ = std::signal(SIGPIPE, SIG_IGN);
    }
    void TearDown() override { std::signal(SIGPIPE, previous_); }

    int ends_[2] = {-1, -1};
    void (*previous_)(int) = SIG_DFL;
};

} // namespace

TEST(OutputTest, AFailedWriteIsReportedWithItsReason) {
    const std::string answer = "133Mhz bus will run at the following speeds\nPCI 1/2 = 66\n";
    const auto full = [] {
        return std::fopen("/dev/full", "w");
    };
    // Each file is opened only when its case runs: a descriptor closed earlier would be reused.
    const struct {
        const char* what;
        std::FILE* (*open)();
        std::string text;
        std::string err;
    } cases[] = {
        {"a full device", full, answer, "ostrel: write error: No space left on device\n"},
        {"more than a buffer holds", full, std::string(100000, 'x'),
         "ostrel: write error: No space left on device\n"},
        {"a closed descriptor", OnClosedDescriptor, answer, "ostrel: write error: Bad file descriptor\n"},
    };
    for (const auto& c : cases) {
        std::FILE* file = c.open();
        ASSERT_NE(file, nullptr) << c.what;
        const Closed closed = WriteAndClose(file, c.text);
        EXPECT_EQ(closed.status, 1) << c.what;
        EXPECT_EQ(closed.err, c.err) << c.what;
    }
}

TEST(OutputTest, WhatArrivesKeepsTheStatusAndSaysNothing) {
    for (const int status : {0, 1, 2}) {
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        const int fd = dup(fileno(file));
        const Closed closed = WriteAndClose(file, "CPU x4.5 = 598.5 Mhz\n", status);
        EXPECT_EQ(closed.status, status);
        EXPECT_EQ(closed.err, "");
        char read[64] = {};
        EXPECT_EQ(pread(fd, read, sizeof read - 1, 0), 21);
        EXPECT_STREQ(read, "CPU x4.5 = 598.5 Mhz\n");
        close(fd);
    }
}

TEST(OutputTest, OutputClosedBeforeTheStartIsNoFailureWhenNothingIsWritten) {
    const Closed closed = WriteAndClose(OnClosedDescriptor(), "", 2);
    EXPECT_EQ(closed.status, 2);
    EXPECT_EQ(closed.err, "");
}

TEST_F(BrokenPipe, AReaderGoneIsAWriteErrorWhenSigpipeIsIgnored) {
    const Closed closed = WriteAndClose(fdopen(ends_[1], "w"), "PCI 1/2 = 66\n");
    EXPECT_EQ(closed.status, 1);
    EXPECT_EQ(closed.err, "ostrel: write error: Broken pipe\n");
}
