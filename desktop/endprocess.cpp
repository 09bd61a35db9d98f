#include "desktop/endprocess.h"

#include <cstdlib>

namespace desktop {

namespace {

std::function<void()>& EndHook() {
    static std::function<void()> end;
    return end;
}

} // namespace

void EndProcess() {
    if (EndHook())
        EndHook()();
    else
        std::_Exit(EXIT_SUCCESS);
}

void SetEndProcess(std::function<void()> end) {
    EndHook() = std::move(end);
}

} // namespace desktop
