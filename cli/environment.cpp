#include "cli/environment.h"

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <string>
#include <strings.h>

namespace cli {

namespace {

bool Utf8(const char* encoding) {
    return strcasecmp(encoding, "UTF-8") == 0 || strcasecmp(encoding, "utf8") == 0;
}

// The same locale with the encoding UTF-8, as Qt forms it: without encoding and variant ("de_DE@euro").
// The C library's portable locale has "C.UTF-8".
std::string Utf8Form(std::string name) {
    if (name == "C" || name == "POSIX")
        return "C.UTF-8";
    name = name.substr(0, name.find_first_of(".@"));
    return name + ".UTF-8";
}

} // namespace

void PreferUtf8Locale() {
    // The user's locale is only looked at here: the process stays in the C library's "C" locale until Qt
    // sets its own, as it was before, whatever the encoding.
    std::string form;
    if (std::setlocale(LC_ALL, "") && !Utf8(nl_langinfo(CODESET))) {
        const std::string utf8 = Utf8Form(std::setlocale(LC_CTYPE, nullptr));
        if (std::setlocale(LC_CTYPE, utf8.c_str()))
            form = utf8;
    }
    std::setlocale(LC_ALL, "C");
    if (form.empty())
        return;
    // The variable that chose the character encoding, in the C library's order.
    const char* chosenBy = "LC_CTYPE";
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            chosenBy = variable;
            break;
        }
    }
    setenv(chosenBy, form.c_str(), 1);
}

void KeepQtOffThePortal() {
    setenv("QT_NO_XDG_DESKTOP_PORTAL", "1", 0);
}

} // namespace cli
