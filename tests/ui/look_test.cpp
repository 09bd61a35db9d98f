#include "layout.h"
#include "ui/frmmain.h"
#include "ui/startup.h"
#include "uitest.h"

#include <QBitmap>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <iterator>
#include <set>
#include <vector>

namespace {

// Both windows open side by side: the notice as the program starts it, the calculator on its own.
class LookTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ui::Start();
        note = Window("frmNote");
        ASSERT_NE(nullptr, note);
        main = new ui::frmMain;
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(note));
    }

    QWidget* WindowNamed(const char* name) const {
        return QString::fromLatin1(name) == "frmMain" ? main : note;
    }

    // The elements of a window from the bottom of the stacking order to the top.
    static QStringList Stack(QWidget* window) {
        QStringList names;
        for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            names << child->objectName();
        return names;
    }

    // Pixels inside `area` of `image` whose channels lie within `slack` of `colour`'s.
    static int Count(const QImage& image, QRect area, QRgb colour, int slack = 0) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                count += qAbs(qRed(p) - qRed(colour)) <= slack && qAbs(qGreen(p) - qGreen(colour)) <= slack &&
                         qAbs(qBlue(p) - qBlue(colour)) <= slack;
            }
        return count;
    }

    QWidget* main = nullptr;
    QWidget* note = nullptr;
};

enum Style { Plain = 0, Bold = 1, Underline = 2 };

// The font, text colour and alignment of a text.
struct TextLook {
    const char* window;
    const char* name;
    const char* family;
    double points;
    int pixels;
    int style;
    QRgb colour; // text colour
    Qt::Alignment align;
};

// Every label of both windows.
const TextLook labelTexts[] = {
    // Liberation Sans stands in for the classic dialog font and for Arial: it has Arial's metrics.
    {"frmMain", "Label7", "Liberation Sans", 6.75, 9, Plain, 0xE0E0E0, Qt::AlignLeft},
    {"frmMain", "Label6", "Liberation Sans", 6.75, 9, Plain, 0x808080, Qt::AlignHCenter},
    {"frmMain", "Label5", "Liberation Sans", 6.75, 9, Plain, 0x000000, Qt::AlignLeft},
    {"frmMain", "Label4", "Liberation Sans", 8.25, 11, Underline, 0xFFFFFF, Qt::AlignLeft},
    {"frmMain", "AGP", "Liberation Sans", 8.25, 11, Plain, 0x400000, Qt::AlignHCenter},
    {"frmMain", "AGP3", "Liberation Sans", 8.25, 11, Plain, 0x400000, Qt::AlignHCenter},
    {"frmMain", "AGP2", "Liberation Sans", 8.25, 11, Plain, 0x400000, Qt::AlignHCenter},
    {"frmMain", "lblpci2", "Liberation Sans", 8.25, 11, Plain, 0x400000, Qt::AlignHCenter},
    {"frmMain", "lblpci3", "Liberation Sans", 8.25, 11, Plain, 0x400000, Qt::AlignHCenter},
    {"frmMain", "Label3", "Liberation Sans", 8.25, 11, Plain, 0x404000, Qt::AlignLeft},
    {"frmMain", "lblSpd", "Liberation Sans", 18, 24, Plain, 0x404000, Qt::AlignRight},
    {"frmMain", "lblPCI", "Liberation Sans", 8.25, 11, Plain, 0x400000, Qt::AlignHCenter},
    {"frmMain", "Label2", "Liberation Sans", 8.25, 11, Underline, 0x404040, Qt::AlignLeft},
    {"frmMain", "Label1", "Liberation Sans", 8.25, 11, Underline, 0x404040, Qt::AlignLeft},
    {"frmMain", "l1", "Liberation Sans", 8.25, 11, Plain, 0x000000, Qt::AlignLeft},
    {"frmNote", "Label2", "Liberation Sans", 8.25, 11, Bold, 0xFF0000, Qt::AlignHCenter},
    {"frmNote", "Label1", "Liberation Sans", 8.25, 11, Plain, 0x00FF00, Qt::AlignLeft},
};

// The texts of the elements that take input.
const TextLook inputTexts[] = {
    {"frmMain", "txtBus", "Liberation Sans", 24, 32, Plain, 0xFFE0C0, Qt::AlignHCenter},
    {"frmMain", "cmdCalc", "Liberation Sans", 8.25, 11, Plain, 0x000000, {}},
    {"frmMain", "cmdExit", "Liberation Sans", 8.25, 11, Plain, 0x000000, {}},
    {"frmNote", "Command1", "Liberation Sans", 8.25, 11, Plain, 0x000000, {}},
    // A narrow cut keeps the whole text beside the box.
    {"frmNote", "chk", "Liberation Sans Narrow", 8.25, 11, Plain, 0xFFFFFF, {}},
};

} // namespace

// Every element of both windows, in logical pixels, listed from the bottom of each window's stack to the
// top: the place, the size and the stacking order are checked together.
TEST_F(LookTest, EveryElementHasItsPlaceSizeAndLayer) {
    EXPECT_EQ(QSize(323, 250), main->size());
    EXPECT_EQ(QSize(235, 176), note->size());
    QStringList expectedMain;
    QStringList expectedNote;
    for (const auto& c : layout) {
        QWidget* element = Find<QWidget>(WindowNamed(c.window), c.name);
        if (!element)
            continue;
        EXPECT_EQ(c.pixels, element->geometry()) << c.window << ' ' << c.name;
        EXPECT_TRUE(element->isVisible()) << c.window << ' ' << c.name;
        (QString::fromLatin1(c.window) == "frmMain" ? expectedMain : expectedNote)
            << QString::fromLatin1(c.name);
    }
    // Nothing more, nothing less, and in this order.
    EXPECT_EQ(expectedMain, Stack(main));
    EXPECT_EQ(expectedNote, Stack(note));
}

// Font, text colour and alignment of every text of both windows. Sizes are also read back in pixels
// from the font actually found, at the 96 dots per inch of the test screens.
TEST_F(LookTest, EveryTextHasItsFontColourAndAlignment) {
    std::set<QString> checked;
    std::vector<TextLook> cases(std::begin(labelTexts), std::end(labelTexts));
    cases.insert(cases.end(), std::begin(inputTexts), std::end(inputTexts));
    for (const auto& c : cases) {
        auto* element = Find<QWidget>(WindowNamed(c.window), c.name);
        if (!element)
            continue;
        SCOPED_TRACE(std::string(c.window) + ' ' + c.name);
        const QFont font = element->font();
        EXPECT_EQ(QString::fromLatin1(c.family), font.family());
        EXPECT_DOUBLE_EQ(c.points, font.pointSizeF());
        EXPECT_EQ(c.pixels, QFontInfo(font).pixelSize());
        EXPECT_EQ(bool(c.style & Bold), font.bold());
        EXPECT_EQ(bool(c.style & Underline), font.underline());
        EXPECT_TRUE(QFontInfo(font).family().startsWith(QStringLiteral("Liberation Sans")))
            << QFontInfo(font).family().toStdString();
        const auto role = qobject_cast<QPushButton*>(element) ? QPalette::ButtonText
                          : element->inherits("QLineEdit")    ? QPalette::Text
                                                              : QPalette::WindowText;
        EXPECT_EQ(QColor(c.colour).name(), element->palette().color(role).name());
        if (auto* label = qobject_cast<QLabel*>(element)) {
            EXPECT_EQ(c.align, label->alignment() & Qt::AlignHorizontal_Mask);
            EXPECT_TRUE(label->wordWrap());
            checked.insert(QString::fromLatin1(c.window) + '/' + label->objectName());
        } else if (c.align) {
            EXPECT_EQ(c.align,
                      element->property("alignment").value<Qt::Alignment>() & Qt::AlignHorizontal_Mask);
        }
    }
    // No label is left out.
    for (QWidget* window : {main, note})
        for (QLabel* label : window->findChildren<QLabel*>())
            EXPECT_TRUE(checked.count(window->objectName() + '/' + label->objectName()))
                << label->objectName().toStdString();

    // The two opaque labels paint their own background.
    for (const auto& [name, background] : {std::pair{"l1", 0xFFFFFFu}, std::pair{"Label6", 0x000000u}}) {
        auto* label = Find<QLabel>(main, name);
        EXPECT_TRUE(label->autoFillBackground()) << name;
        EXPECT_EQ(QColor(background).name(), label->palette().color(QPalette::Window).name()) << name;
    }
}

// Both windows and every element in them take colours of their own: an element left out of its window's
// colours would keep what it inherits, in every look.
TEST_F(LookTest, EveryElementHasColoursOfItsOwn) {
    for (QWidget* window : {main, note}) {
        EXPECT_TRUE(window->testAttribute(Qt::WA_SetPalette)) << window->objectName().toStdString();
        for (QWidget* element : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(element->testAttribute(Qt::WA_SetPalette))
                << window->objectName().toStdString() << ' ' << element->objectName().toStdString();
    }
}

// The filled elements show their own colour, read off the screen: most of the inside of each, where
// the text leaves room, before anything is calculated.
TEST_F(LookTest, FilledElementsShowTheirColour) {
    const struct {
        const char* name;
        QRgb colour;
    } cases[] = {
        {"lstMult", 0x808080}, {"txtBus", 0x400000}, {"l1", 0xFFFFFF},
        {"Label6", 0x000000},  {"Shape7", 0x808080}, {"Shape4", 0x808080},
    };
    const QImage image = main->grab().toImage();
    for (const auto& c : cases) {
        auto* element = Find<QWidget>(main, c.name);
        if (!element)
            continue;
        // Away from frames and borders.
        const QRect inside = element->geometry().adjusted(3, 3, -3, -3);
        EXPECT_GE(Count(image, inside, c.colour), inside.width() * inside.height() / 2) << c.name;
    }
}

// Text is drawn above the panels and shadows beneath it: each sample finds the text's own colour inside
// its label, which a label created below its panel would not show.
TEST_F(LookTest, TextLiesAbovePanels) {
    QTest::mouseClick(Find<QPushButton>(main, "cmdCalc"), Qt::LeftButton);
    auto* list = Find<QListWidget>(main, "lstMult");
    list->item(3)->setSelected(true);
    QCoreApplication::processEvents();
    const QImage mainImage = main->grab().toImage();
    const QImage noteImage = note->grab().toImage();
    for (const auto& c : labelTexts) {
        auto* label = Find<QLabel>(WindowNamed(c.window), c.name);
        if (!label)
            continue;
        const QImage& image = QString::fromLatin1(c.window) == "frmMain" ? mainImage : noteImage;
        // Inside the label, away from the borders of the panels around it. Small text is smoothed, so
        // its colour shows near, not always at, its exact value.
        const QRect inside = label->geometry().adjusted(2, 2, -2, -2).intersected(image.rect());
        EXPECT_GE(Count(image, inside, c.colour, 0x28), 3)
            << c.window << ' ' << c.name << ": " << label->text().toStdString();
    }
    // The heading is black on its own white, also where it covers its black shadow.
    const QRect overShadow =
        Find<QWidget>(main, "l1")->geometry() & Find<QWidget>(main, "Shape3")->geometry();
    EXPECT_GE(Count(mainImage, overShadow, 0xFFFFFF), overShadow.width() * overShadow.height() / 2);
    EXPECT_GE(Count(mainImage, overShadow, 0x000000, 0x28), 3);
}

// The check box's box stands at the right edge of its rectangle, centred between its top and bottom.
TEST_F(LookTest, CheckBoxStandsAtTheRightEdgeCentred) {
    const QImage image = note->grab().toImage();
    const QRect chk = Find<QWidget>(note, "chk")->geometry();
    // The box is what is not black in the right end of the rectangle, which the text never reaches.
    const QRect end(chk.right() - 19, chk.top(), 20, chk.height());
    QRect box;
    for (int y = end.top(); y <= end.bottom(); ++y)
        for (int x = end.left(); x <= end.right(); ++x)
            if (image.pixel(x, y) != qRgb(0, 0, 0))
                box |= QRect(x, y, 1, 1);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_EQ(chk.right(), box.right());
    // Fusion's 13-pixel box with its one-pixel shadow below, in the 17 rows of the rectangle.
    EXPECT_EQ(QRect(chk.right() - 13, chk.top() + 1, 14, 14), box);
}

// Every picture and cursor is there, at its size; the hand cursor points with its finger tip.
TEST_F(LookTest, PicturesAndCursorsAreLoaded) {
    for (QWidget* window : {main, note}) {
        const QIcon icon = window->windowIcon();
        SCOPED_TRACE(window->objectName().toStdString());
        ASSERT_FALSE(icon.isNull());
        const QList<QSize> sizes = icon.availableSizes();
        EXPECT_TRUE(sizes.contains(QSize(32, 32)));
        EXPECT_TRUE(sizes.contains(QSize(16, 16)));
        for (int side : {16, 32})
            EXPECT_EQ(QSize(side, side), icon.pixmap(side).size());
    }
    // The icons show what they stand for: red in the warning triangle, green in the monitor's grid.
    const QImage warning = note->windowIcon().pixmap(32).toImage();
    const QImage monitor = main->windowIcon().pixmap(32).toImage();
    EXPECT_GT(Count(warning, warning.rect(), 0xFF0000), 20);
    EXPECT_GT(Count(monitor, monitor.rect(), 0x00FF00) + Count(monitor, monitor.rect(), 0x008000), 5);

    for (const char* name : {"Up", "DN"}) {
        auto* button = Find<QPushButton>(main, name);
        SCOPED_TRACE(name);
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_EQ(QSize(16, 16), button->iconSize());
        EXPECT_EQ(QSize(16, 16), button->icon().pixmap(16).size());
        const QCursor cursor = button->cursor();
        EXPECT_EQ(Qt::BitmapCursor, cursor.shape());
        EXPECT_FALSE(cursor.pixmap().isNull());
        EXPECT_EQ(QSize(16, 16), cursor.pixmap().size() / cursor.pixmap().devicePixelRatio());
    }
    // The two arrows differ: one points up, one down.
    EXPECT_NE(Find<QPushButton>(main, "Up")->icon().pixmap(16).toImage(),
              Find<QPushButton>(main, "DN")->icon().pixmap(16).toImage());

    for (const char* name : {"cmdCalc", "cmdExit"}) {
        const QCursor cursor = Find<QWidget>(main, name)->cursor();
        SCOPED_TRACE(name);
        EXPECT_EQ(Qt::BitmapCursor, cursor.shape());
        EXPECT_EQ(QSize(32, 32), cursor.bitmap().size());
        EXPECT_EQ(QSize(32, 32), cursor.mask().size());
        EXPECT_EQ(QPoint(13, 9), cursor.hotSpot());
        // The hot spot lies on the drawn hand, not in the transparent surround.
        EXPECT_EQ(1, cursor.mask().toImage().pixelIndex(13, 9));
    }
}

// The notice's message keeps one pixel of black between its green frame and its text on every side, and
// wraps into the lines it has always had.
TEST_F(LookTest, NoticeTextKeepsAPixelFromItsFrame) {
    auto* message = Find<QLabel>(note, "Label1");
    ASSERT_NE(nullptr, message);
    const QImage image = message->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect frame = image.rect();
    ASSERT_EQ(frame.width() * 2 + frame.height() * 2 - 4,
              Count(image, frame, 0x00FF00, 0x28) -
                  Count(image, frame.adjusted(1, 1, -1, -1), 0x00FF00, 0x28))
        << "a whole green frame";
    const QRect gap = frame.adjusted(1, 1, -1, -1);
    const int ring = gap.width() * 2 + gap.height() * 2 - 4;
    EXPECT_EQ(ring, Count(image, gap, 0x000000) - Count(image, gap.adjusted(1, 1, -1, -1), 0x000000))
        << "black all round inside the frame";
    // The text's lines, told apart by the black rows between them.
    int lines = 0;
    bool inLine = false;
    for (int y = gap.top() + 1; y < gap.bottom(); ++y) {
        const bool ink =
            Count(image, QRect(gap.left() + 1, y, gap.width() - 2, 1), 0x000000) < gap.width() - 2;
        lines += ink && !inLine;
        inLine = ink;
    }
    EXPECT_EQ(8, lines);
    // Where the ink begins: the frame, a pixel of margin, then the first letter's own bearing.
    QRect ink;
    for (int y = gap.top(); y <= gap.bottom(); ++y)
        for (int x = gap.left(); x <= gap.right(); ++x)
            if (image.pixel(x, y) != qRgb(0, 0, 0))
                ink |= QRect(x, y, 1, 1);
    EXPECT_EQ(QPoint(4, 6), ink.topLeft());
}
