#pragma once

// The entry of the windows' library, which the program loads once its command line asks for a window.
// Opens the display and the first window with the whole command line, the program's name first, and runs
// them to the end; gives the exit status.
extern "C" __attribute__((visibility("default"))) int OpenWindows(int argc, char** argv);

// The name the program looks the entry up by.
inline constexpr const char* openWindowsName = "OpenWindows";
