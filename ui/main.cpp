#include "cli/commandline.h"
#include "cli/environment.h"
#include "cli/output.h"
#include "cli/programname.h"
#include "windows.h"

#include <dlfcn.h>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

namespace {

// The windows' library, by the path from the program's own folder that the build gives: the program may
// have been started through a link, or from a prefix of the user's own.
std::filesystem::path WindowsLibrary() {
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed)
        return {};
    return (program.parent_path() / OSTREL_WINDOWS).lexically_normal();
}

// A missing, unreadable or broken library is told in one line, where the loader itself would end the
// process at the first call into it.
int OpenWindowsFromLibrary(int argc, char** argv) {
    const std::filesystem::path library = WindowsLibrary();
    if (library.empty()) {
        std::cerr << ui::ErrorLine("cannot load the windows: the program's own path is unknown");
        return 1;
    }
    void* const loaded = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* const entry = loaded ? dlsym(loaded, openWindowsName) : nullptr;
    if (!entry) {
        const char* const why = dlerror();
        std::cerr << ui::ErrorLine(std::string("cannot load the windows: ") +
                                   (why ? why : library.string() + " has no entry"));
        return 1;
    }
    return reinterpret_cast<decltype(&OpenWindows)>(entry)(argc, argv);
}

} // namespace

int main(int argc, char* argv[]) {
    ui::PreferUtf8Locale();
    ui::KeepQtOffThePortal();
    {
        QStringList words;
        for (const std::string& argument : ui::ArgumentsForQt(argc, argv))
            words.append(QString::fromLocal8Bit(argument));
        ui::CheckedOutput out(stdout);
        if (const auto status = ui::AnswerCommandLine(words, out.Stream(), std::cerr))
            return out.Close(*status, std::cerr);
    }
    return OpenWindowsFromLibrary(argc, argv);
}
