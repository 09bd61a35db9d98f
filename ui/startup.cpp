#include "ui/startup.h"

#include "accessible.h"
#include "cli/programname.h"
#include "desktop/placement.h"
#include "form.h"
#include "frmnote.h"
#include "style.h"
#include "ui/desktoplook.h"
#include "ui/desktopname.h"
#include "ui/frmmain.h"

#include <QApplication>
#include <QFont>

namespace ui {

void Prepare(QApplication& app) {
    QApplication::setApplicationName(ProgramName());
    QApplication::setApplicationVersion(QStringLiteral(OSTREL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(OSTREL_APP_ID));
    QApplication::setStyle(new Style);
    app.setFont(SansSerif(8.25));
    InstallAccessibility();
    FollowDesktopLook();
}

void Start() {
    // The calculator is centred with its frame as it is built, which may be while the notice is on screen;
    // the window manager tells the frame before any window opens.
    desktop::AskFrame(frmMain::Flags, [] {
        auto* note = new frmNote;
        // The calculator opens once the notice has been passed, before the notice closes.
        QObject::connect(note, &frmNote::passed, [] {
            auto* calculator = new frmMain;
            calculator->setAttribute(Qt::WA_DeleteOnClose);
            calculator->show();
        });
        if (!note->Load())
            note->show();
    });
}

} // namespace ui
