#include "../../ui/looks.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// The look belongs to the application object: a program that makes a second one after the first is gone,
// as these tests do, starts it in the written look, and nothing of the first outlives it.
TEST(LooksTest, EachApplicationStartsInTheWrittenLook) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    char name[] = "ostrel";
    char* argv[] = {name, nullptr};
    int argc = 1;
    QPointer<ui::Looks> first;
    {
        QApplication app(argc, argv);
        ui::Looks::Instance().Set(ui::Look::HighContrastDark);
        first = &ui::Looks::Instance();
        ASSERT_EQ(QApplication::palette().color(QPalette::Window), QColor(Qt::black));
    }
    EXPECT_TRUE(first.isNull()) << "the look outlived its application";
    QApplication app(argc, argv);
    EXPECT_EQ(ui::Looks::Current(), ui::Look::Written);
    EXPECT_NE(&ui::Looks::Instance(), first.data());
}

} // namespace
