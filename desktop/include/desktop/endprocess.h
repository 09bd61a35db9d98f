#pragma once

#include <functional>

namespace desktop {

// Ends the process at once, closing no window and running no further handler.
void EndProcess();

// Replaces what EndProcess does, so that a test can watch the program end; nullptr restores it.
void SetEndProcess(std::function<void()> end);

} // namespace desktop
