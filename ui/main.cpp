#include "cli/commandline.h"
#include "cli/environment.h"
#include "cli/output.h"
#include "cli/programname.h"
#include "windows.h"

#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <link.h>
#include <string>
#include <system_error>
#include <vector>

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

// The loader maps a library's parts from the file as its headers place them, and a file cut short, as a
// full disk leaves it, ends the process by SIGBUS at the first page past its end; the file is checked to
// hold every part first. Gives why not, or nothing.
std::string CutShort(const std::filesystem::path& library) {
    std::ifstream file(library, std::ios::binary);
    ElfW(Ehdr) header{};
    if (!file.read(reinterpret_cast<char*>(&header), sizeof header))
        return {}; // the loader says what it is better
    std::error_code failed;
    const auto size = std::filesystem::file_size(library, failed);
    if (failed || header.e_phentsize != sizeof(ElfW(Phdr)))
        return {};
    const std::string cut = library.string() + ": the file is cut short";
    if (header.e_phoff + std::uint64_t{header.e_phnum} * sizeof(ElfW(Phdr)) > size)
        return cut;
    std::vector<ElfW(Phdr)> parts(header.e_phnum);
    file.seekg(static_cast<std::streamoff>(header.e_phoff));
    if (!file.read(reinterpret_cast<char*>(parts.data()),
                   static_cast<std::streamsize>(parts.size() * sizeof(ElfW(Phdr)))))
        return cut;
    for (const auto& part : parts) {
        if (part.p_type == PT_LOAD && part.p_offset + part.p_filesz > size)
            return cut;
    }
    return {};
}

// A missing, unreadable or broken library is told in one line, where the loader itself would end the
// process at the first call into it.
int OpenWindowsFromLibrary(int argc, char** argv) {
    const std::filesystem::path library = WindowsLibrary();
    if (library.empty()) {
        std::cerr << cli::ErrorLine("cannot load the windows: the program's own path is unknown");
        return 1;
    }
    if (const std::string cut = CutShort(library); !cut.empty()) {
        std::cerr << cli::ErrorLine("cannot load the windows: " + cut);
        return 1;
    }
    // Lazily, as the loader maps libraries before main: the library itself is linked to bind all its
    // references at once, while RTLD_NOW would also bind every function of fontconfig, freetype, xcb and
    // the rest below it, which they leave to their first calls.
    void* const loaded = dlopen(library.c_str(), RTLD_LAZY | RTLD_LOCAL);
    void* const entry = loaded ? dlsym(loaded, openWindowsName) : nullptr;
    if (!entry) {
        const char* const why = dlerror();
        std::cerr << cli::ErrorLine(std::string("cannot load the windows: ") +
                                    (why ? why : library.string() + " has no entry"));
        return 1;
    }
    return reinterpret_cast<decltype(&OpenWindows)>(entry)(argc, argv);
}

} // namespace

int main(int argc, char* argv[]) {
    cli::PreferUtf8Locale();
    cli::KeepQtOffThePortal();
    {
        QStringList words;
        for (const std::string& argument : cli::ArgumentsForQt(argc, argv))
            words.append(QString::fromLocal8Bit(argument));
        cli::CheckedOutput out(stdout);
        if (const auto status = cli::AnswerCommandLine(words, out.Stream(), std::cerr))
            return out.Close(*status, std::cerr);
    }
    return OpenWindowsFromLibrary(argc, argv);
}
