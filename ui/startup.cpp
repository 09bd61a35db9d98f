#include "ui/startup.h"

#include "accessible.h"
#include "cli/programname.h"
#include "desktop/placement.h"
#include "form.h"
#include "frmnote.h"
#include "ui/desktoplook.h"
#include "ui/frmmain.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace ui {

void Prepare(QApplication& app) {
    QApplication::setApplicationName(ProgramName());
    QApplication::setApplicationVersion(QStringLiteral(OSTREL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(OSTREL_APP_ID));
    // Fusion draws every button face and list in the colours the windows give them, on every desktop.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setFont(SansSerif(8.25));
    InstallAccessibility();
    FollowDesktopLook();
}

void Start() {
    // The calculator is centred with its frame as it is built, which may be while the notice is on screen;
    // the window manager tells the frame before any window opens.
    AskFrame(frmMain::Flags, [] {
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
