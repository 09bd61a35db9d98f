#include "frmnote.h"

#include "elements.h"
#include "frmmain.h"
#include "pictures.h"
#include "prefs/noticepref.h"

#include <QCheckBox>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

frmNote::frmNote(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    using ui::Twips;

    setObjectName(QStringLiteral("frmNote"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("IMPORTANT"));
    setWindowIcon(
        ui::WindowIcon(QStringLiteral(":/icons/notice.xpm"), QStringLiteral(":/icons/notice16.xpm")));
    setFixedSize(Twips(0, 0, 3525, 2640).size());
    ui::SetColour(this, QPalette::Window, Qt::black);
    setAutoFillBackground(true);

    ui::MakeLabel(this, "Label2", Twips(240, 120, 3015, 255), QStringLiteral("IMPORTANT - PLEASE READ"),
                  {.text = Qt::red, .align = Qt::AlignHCenter, .font = ui::SansSerif(8.25, true)});
    auto* message = ui::MakeLabel(
        this, "Label1", Twips(240, 360, 3015, 1695),
        QStringLiteral(
            "The results you find in this program were tested on an Intel(r) CPU system and MAY show "
            "results that would differ from your system. The author assumes NO responsibility for any "
            "damages that MAY occur due to improper settings - be careful and reasonable so there most "
            "likely wont be any problems."),
        {.text = Qt::green});
    message->setFrameShape(QFrame::Box);
    message->setMargin(1);
    new ui::Shape(this, "Shape1", Twips(0, 0, 3520, 2645), std::nullopt, QColor(0xC0, 0xFF, 0xFF), 3);

    chk = new QCheckBox(QStringLiteral("Don't show at startup"), this);
    chk->setObjectName(QStringLiteral("chk"));
    chk->setGeometry(Twips(1560, 2280, 1815, 255));
    chk->setLayoutDirection(Qt::RightToLeft); // the box stands to the right of its text
    // The classic dialog font sets this text narrower than Liberation Sans does; its narrow cut keeps the
    // whole text beside the box.
    QFont narrow(QStringLiteral("Liberation Sans Narrow"));
    narrow.setPointSizeF(8.25);
    chk->setFont(narrow);
    ui::SetColour(chk, QPalette::WindowText, Qt::white);
    ui::SetColour(chk, QPalette::Window, Qt::black);

    Command1 = ui::MakeButton(this, "Command1", Twips(120, 2250, 615, 300), QStringLiteral("OK"));
    ui::SetColour(Command1, QPalette::Button, Qt::white);
    connect(Command1, &QPushButton::clicked, this, &frmNote::Command1Click);

    setTabOrder(Command1, chk);
    Command1->setFocus();
    ui::CentreOnScreen(this);
}

void frmNote::Load() {
    // Whatever goes wrong while deciding, the notice is simply shown.
    try {
        if (!prefs::ReadSkipNotice(QLocale().decimalPoint().toStdString()))
            return;
        HandOver();
    } catch (const std::exception&) {
    }
}

void frmNote::Command1Click() {
    try {
        prefs::WriteNoticePref(chk->isChecked() ? 1 : 0);
    } catch (const prefs::FileError& error) {
        // The choice is lost, nothing else: the calculator still opens.
        QMessageBox::warning(
            this, QStringLiteral("Ostrel"),
            QStringLiteral("Your choice could not be saved (%1).").arg(QString::fromUtf8(error.what())));
    }
    HandOver();
}

void frmNote::HandOver() {
    auto* calculator = new frmMain;
    calculator->setAttribute(Qt::WA_DeleteOnClose);
    calculator->show();
    handedOver_ = true;
    close();
}
