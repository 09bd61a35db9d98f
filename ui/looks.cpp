#include "ui/looks.h"

#include "widgets/focusring.h"
#include "widgets/pictures.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <optional>

namespace ui {

namespace {

// Set on a message box while it shows the signs of a higher-contrast look, and on its buttons, the
// picture the toolkit gave them.
constexpr const char* dressedProperty = "ostrelDressed";
constexpr const char* ownIconProperty = "ostrelOwnIcon";

// Rings a message box's button while it has the focus, after the style has drawn it. The style marks
// the focus only once the keyboard has moved it, in a colour made from the highlight, which in the
// higher-contrast looks is the face's own: the ring is the button text's colour, as in the windows.
class ButtonRing : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* button = qobject_cast<QPushButton*>(watched);
        if (event->type() != QEvent::Paint || !button || Looks::Current() == Look::Written)
            return false;
        // The button draws itself as ever; QObject's event() is public where the widget's is not.
        static_cast<QObject*>(button)->event(event);
        if (button->hasFocus()) {
            QPainter painter(button);
            DrawFocusRing(painter, button->rect().adjusted(2, 2, -2, -2),
                          button->palette().color(QPalette::ButtonText));
        }
        return true;
    }
};

// The one ring painter of every box's buttons, which lives as long as the look does.
QObject* Ring() {
    const QString name = QStringLiteral("boxButtonRing");
    Looks& looks = Looks::Instance();
    if (auto* ring = looks.findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return ring;
    auto* ring = new ButtonRing(&looks);
    ring->setObjectName(name);
    return ring;
}

std::optional<Mark> SignOf(QMessageBox::Icon icon) {
    switch (icon) {
    case QMessageBox::Warning:
    case QMessageBox::Critical:
        return Mark::Warning;
    case QMessageBox::Information:
    case QMessageBox::Question:
        return Mark::Information;
    case QMessageBox::NoIcon:
        break;
    }
    return std::nullopt;
}

// The toolkit's signs and button pictures are drawn in colours for a light grey face, and stand too
// little apart from the black or white of the higher-contrast looks. There a box shows its sign in
// the text colour, and its accepting button a return arrow in the button text colour; a button picture
// without such a redrawn form is left out. Every picture keeps its size, so nothing in the box moves.
// A box that never showed a higher-contrast look is left exactly as the toolkit made it.
void Dress(QMessageBox* box, Look look) {
    const bool written = look == Look::Written;
    if (written && !box->property(dressedProperty).toBool())
        return;
    box->setProperty(dressedProperty, !written);
    if (written) {
        box->setIcon(box->icon());
    } else if (const auto sign = SignOf(box->icon())) {
        // The sign goes into the label the box shows its icon in, by the name Qt gives it: the box's own
        // setIconPixmap would also forget which icon the box has, which its callers and assistive tools
        // read.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"))) {
            const int size = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
            label->setPixmap(MarkIcon(*sign, QColor::fromRgb(Colour(look, Paint::DialogText)))
                                 .pixmap(QSize(size, size), box->devicePixelRatio()));
        }
    }
    QObject* ring = Ring();
    for (QPushButton* button : box->findChildren<QPushButton*>()) {
        button->installEventFilter(ring);
        QVariant own = button->property(ownIconProperty);
        if (!own.isValid()) {
            own = QVariant::fromValue(button->icon());
            button->setProperty(ownIconProperty, own);
        }
        const QIcon ownIcon = own.value<QIcon>();
        if (written || ownIcon.isNull()) {
            button->setIcon(ownIcon);
        } else if (box->buttonRole(button) == QMessageBox::AcceptRole) {
            button->setIcon(
                MarkIcon(Mark::Accept, QColor::fromRgb(Colour(look, Paint::DialogButtonCaption))));
        } else {
            button->setIcon(QIcon());
        }
        button->update();
    }
}

// Dresses every message box as it opens, once a higher-contrast look has been asked for.
class BoxWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                Dress(box, Looks::Current());
        }
        return false;
    }
};

// Message boxes take their colours from the application, not from the window they belong to.
void ColourDialogs(Look look) {
    QPalette palette = QApplication::palette();
    const std::pair<QPalette::ColorRole, Paint> roles[] = {
        {QPalette::Window, Paint::DialogBack},          {QPalette::WindowText, Paint::DialogText},
        {QPalette::Button, Paint::DialogButtonFace},    {QPalette::ButtonText, Paint::DialogButtonCaption},
        {QPalette::Base, Paint::DialogFieldBack},       {QPalette::Text, Paint::DialogField},
        {QPalette::Highlight, Paint::DialogChosenBack}, {QPalette::HighlightedText, Paint::DialogChosen},
    };
    for (const auto& [role, paint] : roles) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, role, QColor::fromRgb(Colour(look, paint)));
    }
    QApplication::setPalette(palette);
    // A box already open does not always take a new application palette by itself.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            box->setPalette(palette);
            Dress(box, look);
        }
    }
}

} // namespace

Looks& Looks::Instance() {
    static QPointer<Looks> looks;
    if (!looks) {
        Q_ASSERT(QCoreApplication::instance());
        looks = new Looks(QCoreApplication::instance());
    }
    return *looks;
}

void Looks::Set(Look look) {
    if (look == current_)
        return;
    current_ = look;
    if (look != Look::Written && !watching_) {
        qApp->installEventFilter(new BoxWatch(this));
        watching_ = true;
    }
    ColourDialogs(look);
    emit changed(look);
}

} // namespace ui
