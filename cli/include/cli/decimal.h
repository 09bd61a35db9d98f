#pragma once

#include <string>

namespace cli {

// The decimal separator the user's locale writes numbers with, for the windows and for the command line
// alike. It needs no application object.
std::string DecimalSeparator();

} // namespace cli
