#include "frmnote.h"

#include "accessible.h"
#include "cli/decimal.h"
#include "desktop/placement.h"
#include "form.h"
#include "guard.h"
#include "prefs/noticepref.h"
#include "shortcuts.h"
#include "ui/desktopname.h"
#include "ui/looks.h"
#include "widgets/boxatright.h"
#include "widgets/pictures.h"
#include "widgets/shape.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

namespace ui {

frmNote::frmNote() : Window(QAccessible::Dialog, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmNote"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("IMPORTANT"));
}

bool frmNote::Load() {
    // Whatever goes wrong while deciding, the notice is simply shown.
    try {
        if (prefs::ReadSkipNotice(cli::DecimalSeparator())) {
            HandOver();
            return true;
        }
    } catch (const std::exception&) {
    }
    // Only a notice that is going to be shown needs its elements.
    Build();
    return false;
}

void frmNote::Build() {
    setWindowIcon(widgets::WindowIcon(widgets::Picture::NoticeIcon, widgets::Picture::NoticeIconSmall));
    setFixedSize(Twips(0, 0, 3525, 2640).size());
    setAutoFillBackground(true);

    auto* heading =
        MakeLabel(this, "Label2", Twips(240, 120, 3015, 255), QStringLiteral("IMPORTANT - PLEASE READ"),
                  {.align = Qt::AlignHCenter, .font = SansSerif(8.25, true)});
    auto* message = MakeLabel(
        this, "Label1", Twips(240, 360, 3015, 1695),
        QStringLiteral(
            "The results you find in this program were tested on an Intel(r) CPU system and MAY show "
            "results that would differ from your system. The author assumes NO responsibility for any "
            "damages that MAY occur due to improper settings - be careful and reasonable so there most "
            "likely wont be any problems."),
        {});
    message->setFrameShape(QFrame::Box);
    message->setMargin(1);
    auto* frame = new widgets::Shape(this, "Shape1", Twips(0, 0, 3520, 2645), widgets::Shape::Fill::None, 3);

    chk = new widgets::BoxAtRight(QStringLiteral("Don't show at startup"), this);
    chk->setObjectName(QStringLiteral("chk"));
    chk->setGeometry(Twips(1560, 2280, 1815, 255));
    // The classic dialog font sets this text narrower than Liberation Sans does; its narrow cut keeps the
    // whole text beside the box.
    QFont narrow(QStringLiteral("Liberation Sans Narrow"));
    narrow.setPointSizeF(8.25);
    chk->setFont(narrow);

    Command1 = MakeButton(this, "Command1", Twips(120, 2250, 615, 300), QStringLiteral("OK"));
    connect(Command1, &QPushButton::clicked, this, Guard(this, [this] { Command1Click(); }));

    setTabOrder(Command1, chk);
    Command1->setFocus();
    SetReadingOrder(this, {heading, message, Command1, chk});

    // Every colour of the window, the window's own first.
    using P = Paint;
    using R = QPalette::ColorRole;
    const std::vector<Painted> colours{
        {this, R::Window, P::NoticeBack},           {heading, R::WindowText, P::NoticeHeading},
        {message, R::WindowText, P::NoticeMessage}, {frame, R::WindowText, P::NoticeFrame},
        {chk, R::WindowText, P::NoticeBoxCaption},  {chk, R::Window, P::NoticeBoxEdge},
        {chk, R::Base, P::NoticeBoxFace},           {chk, R::Text, P::NoticeBoxMark},
        {Command1, R::Button, P::NoticeButtonFace}, {Command1, R::ButtonText, P::ButtonCaption},
        {Command1, R::Window, P::NoticeButtonEdge},
    };
    Recolour(colours, Looks::Current());
    connect(&Looks::Instance(), &Looks::changed, this, [colours](Look look) { Recolour(colours, look); });
    // Closes the notice without recording the choice, as closing it any other way than by OK does.
    AddQuitKeys(this);
    desktop::CentreOnScreen(this);
}

void frmNote::Command1Click() {
    // The choice may be lost, nothing else: the calculator still opens.
    QString problem;
    try {
        prefs::WriteNoticePref(chk->isChecked() ? 1 : 0);
    } catch (const std::exception& error) {
        problem = QStringLiteral("Your choice could not be saved (%1).").arg(QString::fromUtf8(error.what()));
    } catch (...) {
        problem = QStringLiteral("Your choice could not be saved.");
    }
    if (!problem.isEmpty())
        QMessageBox::warning(this, ProgramName(), problem);
    HandOver();
}

void frmNote::HandOver() {
    emit passed();
    close();
}

} // namespace ui
