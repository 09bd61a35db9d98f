#include "cli/decimal.h"

#include <QLocale>

namespace cli {

std::string DecimalSeparator() {
    // The default locale is the system's, unless the program has set another.
    return QLocale().decimalPoint().toStdString();
}

} // namespace cli
