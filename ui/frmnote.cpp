#include "frmnote.h"

#include "elements.h"
#include "guard.h"
#include "prefs/noticepref.h"
#include "shortcuts.h"
#include "ui/frmmain.h"
#include "ui/pictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLocale>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// Lays out a check box as one rectangle: the text starts at its left edge, the box stands at its right
// edge, and the whole rectangle takes the click. Assistive tools ask the style for the clickable area
// too, so they report the same rectangle.
class BoxAtRightStyle : public QProxyStyle {
public:
    // Without a base a proxy style takes the desktop's style, which need not be the one the rest of the
    // program draws with; the base is a copy of the program's own.
    BoxAtRightStyle() : QProxyStyle(QApplication::style()->name()) {}

    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override {
        const QRect whole = option->rect;
        const int boxWidth = pixelMetric(PM_IndicatorWidth, option, widget);
        const int boxHeight = pixelMetric(PM_IndicatorHeight, option, widget);
        const int spacing = pixelMetric(PM_CheckBoxLabelSpacing, option, widget);
        const QRect box(whole.right() + 1 - boxWidth, whole.top() + (whole.height() - boxHeight) / 2,
                        boxWidth, boxHeight);
        const QRect contents(whole.left(), whole.top(), qMax(0, box.left() - spacing - whole.left()),
                             whole.height());
        switch (element) {
        case SE_CheckBoxIndicator:
            return box;
        case SE_CheckBoxContents:
            return contents;
        case SE_CheckBoxClickRect:
            return whole;
        case SE_CheckBoxFocusRect:
            if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
                const QRect text = option->fontMetrics.boundingRect(
                    contents, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, button->text);
                return text.adjusted(-1, -1, 1, 1).intersected(whole);
            }
            return contents;
        default:
            return QProxyStyle::subElementRect(element, option, widget);
        }
    }
};

// A check box drawn with its text at the left edge and its box at the right edge of its rectangle.
class BoxAtRight : public QCheckBox {
public:
    BoxAtRight(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
        auto* style = new BoxAtRightStyle;
        style->setParent(this);
        setStyle(style);
    }

protected:
    // Qt's common check box drawing places the parts itself; draw them where the style puts them.
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // The parts look the same with and without the focus; a ring in the text's colour around the
        // text marks it, where the style's own mark would be a dim tint on the black.
        const bool focused = option.state & QStyle::State_HasFocus;
        option.state &= ~QStyle::State_HasFocus;
        QStyleOptionButton part = option;
        part.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
        painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, part);
        part.rect = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
        painter.drawControl(QStyle::CE_CheckBoxLabel, part);
        if (focused)
            ui::DrawFocusRing(painter, style()->subElementRect(QStyle::SE_CheckBoxFocusRect, &option, this),
                              option.palette.color(QPalette::WindowText));
    }
};

} // namespace

frmNote::frmNote(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmNote"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("IMPORTANT"));
}

bool frmNote::Load() {
    // Whatever goes wrong while deciding, the notice is simply shown.
    try {
        if (prefs::ReadSkipNotice(QLocale().decimalPoint().toStdString())) {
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
    using ui::Twips;

    setWindowIcon(ui::WindowIcon(ui::Picture::NoticeIcon, ui::Picture::NoticeIconSmall));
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

    chk = new BoxAtRight(QStringLiteral("Don't show at startup"), this);
    chk->setObjectName(QStringLiteral("chk"));
    chk->setGeometry(Twips(1560, 2280, 1815, 255));
    // The classic dialog font sets this text narrower than Liberation Sans does; its narrow cut keeps the
    // whole text beside the box.
    QFont narrow(QStringLiteral("Liberation Sans Narrow"));
    narrow.setPointSizeF(8.25);
    chk->setFont(narrow);
    ui::SetColour(chk, QPalette::WindowText, Qt::white);
    ui::SetColour(chk, QPalette::Window, Qt::black);

    Command1 = ui::MakeButton(this, "Command1", Twips(120, 2250, 615, 300), QStringLiteral("OK"));
    ui::SetColour(Command1, QPalette::Button, Qt::white);
    connect(Command1, &QPushButton::clicked, this, ui::Guard(this, [this] { Command1Click(); }));

    setTabOrder(Command1, chk);
    Command1->setFocus();
    // Closes the notice without recording the choice, as closing it any other way than by OK does.
    ui::AddQuitKeys(this);
    ui::CentreOnScreen(this);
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
        QMessageBox::warning(this, QStringLiteral("Ostrel"), problem);
    HandOver();
}

void frmNote::HandOver() {
    auto* calculator = new frmMain;
    calculator->setAttribute(Qt::WA_DeleteOnClose);
    calculator->show();
    close();
}
