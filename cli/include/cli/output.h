#pragma once

#include <cstdio>
#include <ostream>
#include <streambuf>

namespace cli {

// A stream onto a C file that remembers why writing to it first failed, and closes the file as a
// command-line tool must: output that did not arrive is a failure, reported like any other.
class CheckedOutput : private std::streambuf {
public:
    explicit CheckedOutput(std::FILE* file);
    CheckedOutput(const CheckedOutput&) = delete;
    CheckedOutput& operator=(const CheckedOutput&) = delete;

    std::ostream& Stream() { return stream_; }

    // Closes the file. When anything written was lost, or closing it fails, says
    // "ostrel: write error: REASON" on `err` and gives 1; otherwise gives `status`. A file that was closed
    // before the program started and was never written to is no failure.
    int Close(int status, std::ostream& err);

private:
    int overflow(int c) override;
    std::streamsize xsputn(const char* text, std::streamsize size) override;
    int sync() override;
    void Failed();

    std::FILE* file_;
    std::ostream stream_;
    bool failed_ = false;
    int error_ = 0;
};

} // namespace cli
