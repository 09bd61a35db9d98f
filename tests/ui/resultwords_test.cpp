#include "calculatortest.h"
#include "cli/commandline.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <sstream>

namespace {

QString Heading(const char* bus) {
    return QString::fromLatin1(bus) + QStringLiteral("Mhz bus will run at the following speeds with the "
                                                     "corresponding multipliers (select multiplier):");
}

// One result as a person finds it: the label's text, what a screen reader says the label is and its line
// in the copied text (empty: left out).
struct Told {
    const char* element;
    QString shown;
    QString description;
    QString line;
};

class ResultWordsTest : public MainWindowTest {};

} // namespace

// Every result's label, its spoken description and its copied line name the same bus and divider, and the
// copy and `--bus` hold the same lines in the same order. What is announced after a calculation is heard
// in the screen reader test.
TEST_F(ResultWordsTest, EachResultIsShownSpokenAndCopiedAlike) {
    const struct {
        const char* what;
        const char* typed;
        std::size_t warnings;
        std::vector<Told> told; // in the order of the copied lines
    } cases[] = {
        {"133 MHz, 4.5 chosen",
         "133",
         0,
         {{"l1", Heading("133"), "", Heading("133")},
          {"lblPCI", "1/2 = 66", "PCI bus at 1/2", "PCI 1/2 = 66"},
          {"lblpci2", "1/3 = 44", "PCI bus at 1/3", "PCI 1/3 = 44"},
          {"lblpci3", "1/4 = 33", "PCI bus at 1/4", "PCI 1/4 = 33"},
          {"AGP", "1/1 = 133", "AGP bus at 1/1", "AGP 1/1 = 133"},
          {"AGP2", "2/3 = 88", "AGP bus at 2/3", "AGP 2/3 = 88"},
          {"AGP3", "1/2 = 66", "AGP bus at 1/2", "AGP 1/2 = 66"},
          {"lblSpd", "598.5", "CPU speed in MHz", "CPU x4.5 = 598.5 Mhz"}}},
        {"40000 MHz: the AGP results overflow and are left out, not shifted",
         "4e4",
         2,
         {{"l1", Heading("40000"), "", Heading("40000")},
          {"lblPCI", "1/2 = 20000", "PCI bus at 1/2", "PCI 1/2 = 20000"},
          {"lblpci2", "1/3 = 13200", "PCI bus at 1/3", "PCI 1/3 = 13200"},
          {"lblpci3", "1/4 = 10000", "PCI bus at 1/4", "PCI 1/4 = 10000"},
          {"AGP", "", "AGP bus at 1/1", ""},
          {"AGP2", "", "AGP bus at 2/3", ""},
          {"AGP3", "", "AGP bus at 1/2", ""},
          {"lblSpd", "180000", "CPU speed in MHz", "CPU x4.5 = 180000 Mhz"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        Activate();
        Type(QString::fromLatin1(c.typed));
        QTest::keyClick(cmdCalc, Qt::Key_Space);
        ClickItem(3);
        // Calculating again chooses 4.5 again.
        QTest::mouseClick(cmdCalc, Qt::LeftButton);
        EXPECT_EQ(c.warnings, boxes.Take().size());

        // The warning box took the activation with it.
        Activate();
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(main->focusWidget(), Qt::Key_C, Qt::ControlModifier);
        const QStringList copied = QGuiApplication::clipboard()->text().split(u'\n');

        QStringList lines;
        for (const Told& t : c.told) {
            SCOPED_TRACE(t.element);
            auto* label = Find<QLabel>(main, t.element);
            ASSERT_NE(nullptr, label);
            EXPECT_EQ(t.shown, label->text());
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(label);
            ASSERT_NE(nullptr, face);
            EXPECT_EQ(t.description, face->text(QAccessible::Description));
            if (!t.line.isEmpty()) {
                EXPECT_EQ(t.line, copied.value(lines.size()));
                lines.append(t.line);
            }
        }
        EXPECT_EQ(lines.join(u'\n') + u'\n', copied.join(u'\n'));

        // The command line prints the same lines; without a multiplier, all but the CPU speed.
        std::ostringstream out;
        std::ostringstream err;
        cli::AnswerCommandLine(
            {QStringLiteral("ostrel"), QStringLiteral("--bus"), QString::fromLatin1(c.typed)}, out, err);
        EXPECT_EQ((lines.mid(0, lines.size() - 1).join(u'\n') + u'\n').toStdString(), out.str());

        CloseAllWindows();
    }
}

// The copy holds the CPU line only while a multiplier is chosen, whatever the speed's label still shows.
TEST_F(ResultWordsTest, MultiplierTakenBackLeavesTheCpuLineOut) {
    Open();
    Activate();
    Type(QStringLiteral("133"));
    QTest::keyClick(cmdCalc, Qt::Key_Space);
    ClickItem(3);
    QListWidgetItem* chosen = lstMult->item(3);
    const QPoint at = lstMult->visualItemRect(chosen).center();
    QTest::mouseClick(lstMult->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    ASSERT_TRUE(lstMult->selectedItems().isEmpty());
    EXPECT_EQ(QStringLiteral("598.5"), lblSpd->text());

    QTest::keyClick(main->focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Heading("133") + QStringLiteral("\nPCI 1/2 = 66\nPCI 1/3 = 44\nPCI 1/4 = 33\nAGP 1/1 = 133\n"
                                              "AGP 2/3 = 88\nAGP 1/2 = 66\n"),
              QGuiApplication::clipboard()->text());

    // Chosen again, it is copied again.
    ClickItem(3);
    QTest::keyClick(main->focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith(QStringLiteral("\nCPU x4.5 = 598.5 Mhz\n")));
    CloseAllWindows();
}
