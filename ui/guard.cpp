#include "guard.h"

#include "ui/desktopname.h"

#include <QMessageBox>
#include <QString>

namespace ui {

void ReportFailure(QWidget* window, const char* reason) noexcept {
    try {
        QString text = QStringLiteral("Sorry, that did not work.");
        if (reason && *reason)
            text += QStringLiteral(" (%1)").arg(QString::fromUtf8(reason));
        QMessageBox::warning(window, ProgramName(), text);
    } catch (...) {
        // Nothing is left to tell the user with; the window stays as it is.
    }
}

} // namespace ui
