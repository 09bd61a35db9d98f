#include "ui/looks.h"

#include <QApplication>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// A message box open as the look turns to higher contrast: the box is dressed for it, its button ringed.
void TurnDarkBesideABox() {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Box"), QStringLiteral("Text"), QMessageBox::Ok);
    box.show();
    ui::Looks::Instance().Set(ui::Look::HighContrastDark);
    box.button(QMessageBox::Ok)->setFocus();
    box.button(QMessageBox::Ok)->repaint();
    ASSERT_EQ(QApplication::palette().color(QPalette::Window), QColor(Qt::black));
}

// The look belongs to the application object: a program that makes a second one after the first is gone,
// as these tests do, starts it in the written look, and nothing of the first outlives it or is used again.
TEST(LooksTest, EachApplicationStartsInTheWrittenLook) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    char name[] = "ostrel";
    char* argv[] = {name, nullptr};
    int argc = 1;
    QPointer<ui::Looks> first;
    {
        QApplication app(argc, argv);
        TurnDarkBesideABox();
        first = &ui::Looks::Instance();
    }
    EXPECT_TRUE(first.isNull()) << "the look outlived its application";
    QApplication app(argc, argv);
    EXPECT_EQ(ui::Looks::Current(), ui::Look::Written);
    EXPECT_NE(&ui::Looks::Instance(), first.data());
    TurnDarkBesideABox();
}

} // namespace
