#include "cli/output.h"

#include "cli/programname.h"

#include <cerrno>
#include <cstring>
#include <stdio_ext.h>
#include <string>

namespace cli {

CheckedOutput::CheckedOutput(std::FILE* file) : file_(file), stream_(this) {}

int CheckedOutput::overflow(int c) {
    if (c == traits_type::eof())
        return traits_type::not_eof(c);
    if (std::fputc(c, file_) == EOF) {
        Failed();
        return traits_type::eof();
    }
    return c;
}

std::streamsize CheckedOutput::xsputn(const char* text, std::streamsize size) {
    const std::size_t written = std::fwrite(text, 1, static_cast<std::size_t>(size), file_);
    if (written < static_cast<std::size_t>(size))
        Failed();
    return static_cast<std::streamsize>(written);
}

int CheckedOutput::sync() {
    if (std::fflush(file_) == 0)
        return 0;
    Failed();
    return -1;
}

// The first reason is the one to tell: later writes to a broken file only fail again.
void CheckedOutput::Failed() {
    if (!failed_)
        error_ = errno;
    failed_ = true;
}

int CheckedOutput::Close(int status, std::ostream& err) {
    const bool pending = __fpending(file_) != 0;
    const bool earlier = failed_ || std::ferror(file_) != 0 || !stream_;
    errno = 0;
    if (std::fclose(file_) != 0 && (earlier || pending || errno != EBADF) && !failed_) {
        failed_ = true;
        error_ = errno;
    }
    failed_ = failed_ || earlier;
    if (!failed_)
        return status;
    std::string problem = "write error";
    if (error_ != 0)
        problem += std::string(": ") + std::strerror(error_);
    err << ErrorLine(problem) << std::flush;
    return 1;
}

} // namespace cli
