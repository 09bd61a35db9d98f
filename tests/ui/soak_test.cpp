#include "ui/frmmain.h"
#include "uitest.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <unistd.h>

namespace {

// Resident memory of this process in bytes.
long ResidentBytes() {
    long size = 0;
    long resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return -1;
    const int read = std::fscanf(statm, "%ld %ld", &size, &resident);
    std::fclose(statm);
    return read == 2 ? resident * ::sysconf(_SC_PAGESIZE) : -1;
}

// A sanitizer's allocator keeps freed blocks in quarantine, so resident memory says nothing there;
// LeakSanitizer checks the same rounds instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool residentMeaningful = false;
#else
constexpr bool residentMeaningful = true;
#endif

constexpr int rounds = 10000;

using SoakTest = UiTest;

} // namespace

// A long session of type, Calculate, a multiplier, Up and DN, with the window repainted after each step:
// once the caches are warm, memory stays where it was.
TEST_F(SoakTest, ManyRoundsKeepMemoryFlat) {
    UseLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    auto* main = new ui::frmMain;
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    auto* txtBus = Find<QLineEdit>(main, "txtBus");
    auto* lstMult = Find<QListWidget>(main, "lstMult");
    auto* cmdCalc = Find<QPushButton>(main, "cmdCalc");
    auto* Up = Find<QPushButton>(main, "Up");
    auto* DN = Find<QPushButton>(main, "DN");
    auto* lblSpd = Find<QLabel>(main, "lblSpd");
    ASSERT_TRUE(txtBus && lstMult && cmdCalc && Up && DN && lblSpd);

    long warm = 0;
    for (int round = 1; round <= rounds; ++round) {
        const int bus = 66 + round % 900;
        const QString busText = QString::number(bus);
        txtBus->setFocus();
        QTest::keyClick(txtBus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(txtBus, busText);
        QTest::mouseClick(cmdCalc, Qt::LeftButton, {}, QPoint(30, 12));
        QCoreApplication::processEvents();

        const int row = round % 17;
        ASSERT_EQ(17, lstMult->count()) << "round " << round;
        QListWidgetItem* item = lstMult->item(row);
        lstMult->scrollToItem(item);
        QTest::mouseClick(lstMult->viewport(), Qt::LeftButton, {}, lstMult->visualItemRect(item).center());
        // A whole bus times 3 + row / 2: twice the speed is a whole number.
        const int twice = bus * (6 + row);
        const QString speed = QString::number(twice / 2) + (twice % 2 ? QStringLiteral(".5") : QString());
        ASSERT_EQ(speed, lblSpd->text()) << "round " << round;
        QCoreApplication::processEvents();

        QTest::mouseClick(Up, Qt::LeftButton);
        QCoreApplication::processEvents();
        QTest::mouseClick(DN, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(busText, txtBus->text()) << "round " << round;

        if (round == 100)
            warm = ResidentBytes();
    }
    const long last = ResidentBytes();
    std::printf("resident after round 100: %.2f MiB, after round %d: %.2f MiB\n", warm / 1048576.0, rounds,
                last / 1048576.0);
    ASSERT_GT(warm, 0);
    if (residentMeaningful) {
        EXPECT_LE(last - warm, 1 << 20) << "grew by " << (last - warm) << " bytes";
    }
}
