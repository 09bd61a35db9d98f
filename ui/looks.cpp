#include "ui/looks.h"

#include <QApplication>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>

namespace ui {

namespace {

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
            // The box asks the style for its sign as it is given one; its buttons' pictures follow the
            // look as they are painted.
            if (box->icon() != QMessageBox::NoIcon)
                box->setIcon(box->icon());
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
    ColourDialogs(look);
    emit changed(look);
}

} // namespace ui
