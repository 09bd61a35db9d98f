#include "calculatortest.h"

#include <QAccessible>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <optional>

namespace {

const QString heading = QStringLiteral(
    "Mhz bus will run at the following speeds with the corresponding multipliers (select multiplier):");

// Pixels that belong to a text of colour `ink` drawn on `paper`: smoothed edges blend the two, so a pixel
// counts when it lies on the way from one to the other, a good part towards the ink.
bool IsInk(QColor pixel, QColor paper, QColor ink) {
    const int from[] = {paper.red(), paper.green(), paper.blue()};
    const int to[] = {ink.red(), ink.green(), ink.blue()};
    const int at[] = {pixel.red(), pixel.green(), pixel.blue()};
    double low = 1;
    double high = 0;
    for (int c = 0; c < 3; ++c) {
        if (std::abs(to[c] - from[c]) < 32) {
            if (std::abs(at[c] - from[c]) > 8)
                return false;
            continue;
        }
        const double share = double(at[c] - from[c]) / (to[c] - from[c]);
        low = std::min(low, share);
        high = std::max(high, share);
    }
    return low > 0.2 && high < 1.1 && high - low < 0.2;
}

// The box around the ink in `image`, empty when there is none.
QRect InkBox(const QImage& image, QColor paper, QColor ink) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (IsInk(image.pixelColor(x, y), paper, ink))
                box |= QRect(x, y, 1, 1);
    return box;
}

class WholeTextTest : public MainWindowTest {
protected:
    void Press(const char* button) { QTest::mouseClick(Find<QPushButton>(main, button), Qt::LeftButton); }

    void Choose(const QString& multiplier) {
        const QList<QListWidgetItem*> found = lstMult->findItems(multiplier, Qt::MatchExactly);
        ASSERT_EQ(1, found.size()) << multiplier.toStdString();
        lstMult->scrollToItem(found.front());
        QTest::mouseClick(lstMult->viewport(), Qt::LeftButton, {},
                          lstMult->visualItemRect(found.front()).center());
    }

    QImage Shot(QRect place) const { return main->grab(place).toImage(); }

    // Reads the label off the screen: the pixel size at which `text`, drawn by this test over what lies
    // beneath the label in the label's face, colour and alignment, gives exactly the label's pixels on the
    // screen, while the same drawing without any clipping stays inside the label. None when no size does.
    std::optional<int> ShownWholeAt(QLabel* label, const QString& text) {
        const QRect place = label->geometry();
        const QImage shown = Shot(place);
        QImage beneath = shown.copy();
        if (label->autoFillBackground()) {
            beneath.fill(label->palette().color(QPalette::Window));
        } else {
            label->hide();
            beneath = Shot(place);
            label->show();
        }
        const int flags = int(label->alignment()) | Qt::TextWordWrap;
        const QColor colour = label->palette().color(QPalette::WindowText);
        for (int pixels = QFontInfo(label->font()).pixelSize(); pixels >= 4; --pixels) {
            QFont font = label->font();
            font.setPixelSize(pixels);
            QImage drawn = beneath.copy();
            {
                QPainter painter(&drawn);
                painter.setFont(font);
                painter.setPen(colour);
                painter.drawText(label->contentsRect(), flags, text);
            }
            if (drawn != shown)
                continue;
            // On a denser screen the text is laid out at the screen's own size, as the label's is.
            const qreal ratio = shown.devicePixelRatio();
            const QPoint margin(place.width(), 4 * place.height());
            QImage open((place.size() + 2 * QSize(margin.x(), margin.y())) * ratio, QImage::Format_RGB32);
            open.setDevicePixelRatio(ratio);
            open.fill(Qt::white);
            {
                QPainter painter(&open);
                painter.setFont(font);
                painter.setPen(Qt::black);
                painter.drawText(label->contentsRect().translated(margin), flags | Qt::TextDontClip, text);
            }
            const QRect inside(margin * ratio, place.size() * ratio);
            if (!inside.contains(InkBox(open, Qt::white, Qt::black)))
                return std::nullopt;
            return pixels;
        }
        return std::nullopt;
    }
};

struct Shown {
    const char* element;
    QString text;
};

struct Extreme {
    const char* what;
    std::vector<std::function<void()>> steps;
    std::size_t warnings; // overflow warnings the steps raise
    std::vector<Shown> shown;
};

} // namespace

// The widest texts the window can come to show: the bus texts the step buttons make from a
// three-character entry, the speed at the largest multipliers for them, the divider captions just before
// the 16-bit results overflow, and the widest three characters a user can enter. Each shows whole: read off
// the screen it is the whole text, nothing of it outside its element. A text that fits its element's own font
// is drawn in it, as ever.
TEST_F(WholeTextTest, WidestTextsShowWhole) {
    const auto type = [this](const char* text) {
        return [=, this] {
            Type(QString::fromLatin1(text));
        };
    };
    const auto press = [this](const char* button) {
        return [=, this] {
            Press(button);
        };
    };
    const auto choose = [this](const char* item) {
        return [=, this] {
            Choose(QString::fromLatin1(item));
        };
    };
    const auto paste = [this](const QString& text) {
        return [=, this] {
            txtBus->setFocus();
            QTest::keyClick(txtBus, Qt::Key_A, Qt::ControlModifier);
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(txtBus, Qt::Key_V, Qt::ControlModifier);
        };
    };
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80");
    // A long run of Down or Up steps leaves what the program itself writes into the field.
    const auto stepped = [this](const char* text) {
        return [=, this] {
            txtBus->setText(QString::fromLatin1(text));
        };
    };
    const Extreme cases[] = {
        {"a typical request",
         {type("133"), press("cmdCalc"), choose("4.5")},
         0,
         {{"txtBus", "133"},
          {"l1", "133" + heading},
          {"lblSpd", "598.5"},
          {"lblPCI", "1/2 = 66"},
          {"AGP", "1/1 = 133"}}},
        {"the largest bus speed the Up button stops at, at 10.5",
         {type("999"), press("cmdCalc"), choose("10.5")},
         0,
         {{"lblSpd", "10489.5"}, {"l1", "999" + heading}, {"AGP2", "2/3 = 659"}}},
        {"one step past 1e3, at 10.5",
         {type("1e3"), press("Up"), press("cmdCalc"), choose("10.5")},
         0,
         {{"txtBus", "1001"}, {"l1", "1001" + heading}, {"lblSpd", "10510.5"}, {"AGP", "1/1 = 1001"}}},
        {"one step below -99",
         {type("-99"), press("DN"), press("cmdCalc"), choose("10.5")},
         0,
         {{"txtBus", "-100"}, {"l1", "-100" + heading}, {"lblSpd", "-1050"}, {"AGP", "1/1 = -100"}}},
        {"3e4 at 10.5",
         {type("3e4"), press("cmdCalc"), choose("10.5")},
         0,
         {{"txtBus", "3e4"},
          {"lblSpd", "315000"},
          {"l1", "30000" + heading},
          {"AGP", "1/1 = 30000"},
          {"AGP2", "2/3 = 19800"}}},
        {"4e4 after its overflow warning, at 10.5",
         {type("4e4"), press("cmdCalc"), choose("10.5")},
         1,
         {{"lblSpd", "420000"},
          {"lblPCI", "1/2 = 20000"},
          {"lblpci2", "1/3 = 13200"},
          {"lblpci3", "1/4 = 10000"}}},
        {"one step past 9e9, at 10.5",
         {type("9e9"), press("Up"), press("cmdCalc"), choose("10.5")},
         1,
         {{"txtBus", "9000000001"}, {"l1", "9000000001" + heading}, {"lblSpd", "94500000010.5"}}},
        {"one step below 9e9, at 11",
         {type("9e9"), press("DN"), press("cmdCalc"), choose("11")},
         1,
         {{"txtBus", "8999999999"}, {"lblSpd", "98999999989"}}},
        {"the lowest bus speed whose results all fit, at 10.5",
         {stepped("-32767"), press("DN"), press("cmdCalc"), choose("10.5")},
         0,
         {{"txtBus", "-32768"},
          {"l1", "-32768" + heading},
          {"lblSpd", "-344064"},
          {"lblPCI", "1/2 = -16384"},
          {"lblpci2", "1/3 = -10813"},
          {"lblpci3", "1/4 = -8192"},
          {"AGP", "1/1 = -32768"},
          {"AGP2", "2/3 = -21627"},
          {"AGP3", "1/2 = -16384"}}},
        {"the highest bus speed whose results all fit, at 10.5",
         {stepped("32766"), press("Up"), press("cmdCalc"), choose("10.5")},
         0,
         {{"txtBus", "32767"}, {"lblSpd", "344053.5"}, {"AGP", "1/1 = 32767"}, {"AGP2", "2/3 = 21626"}}},
        {"the widest letter typed three times", {type("WWW")}, 0, {{"txtBus", "WWW"}}},
        {"three emoji pasted", {paste(grin + grin + grin)}, 0, {{"txtBus", grin + grin + grin}}},
    };
    for (const auto& c : cases) {
        Open();
        for (const auto& step : c.steps)
            step();
        EXPECT_EQ(c.warnings, boxes.Take().size()) << c.what;
        // The field draws its cursor in the text's colour; only the text is read.
        Find<QPushButton>(main, "cmdExit")->setFocus();
        QTest::qWait(20);
        for (const auto& [element, text] : c.shown) {
            if (QString::fromLatin1(element) == QLatin1String("txtBus")) {
                EXPECT_EQ(text, txtBus->text()) << c.what;
                // The field centres a text that fits it and scrolls one that does not, cutting a
                // character at its edge: whole, the ink keeps off the edges and stands in the middle.
                const QImage shot = Shot(txtBus->geometry());
                const QRect ink = InkBox(shot, QColor(0x40, 0x00, 0x00), QColor(0xFF, 0xE0, 0xC0));
                EXPECT_FALSE(ink.isEmpty()) << c.what;
                EXPECT_TRUE(shot.rect().adjusted(1, 1, -1, -1).contains(ink))
                    << c.what << ": ink " << ink.x() << ',' << ink.y() << ' ' << ink.width() << 'x'
                    << ink.height();
                EXPECT_LE(std::abs(ink.left() - (shot.width() - 1 - ink.right())),
                          3 * shot.devicePixelRatio())
                    << c.what << ": ink from " << ink.left() << " to " << ink.right();
                // A text the field shows unscrolled in its own 24-point face keeps that size.
                QFont own(QStringLiteral("Liberation Sans"));
                own.setPointSizeF(24);
                const bool fits = QFontMetrics(own).horizontalAdvance(text) + 1 <= txtBus->width() - 4;
                EXPECT_EQ(fits, QFontInfo(txtBus->font()).pixelSize() == 32) << c.what;
                continue;
            }
            auto* label = Find<QLabel>(main, element);
            ASSERT_NE(nullptr, label);
            EXPECT_EQ(text, label->text()) << c.what << ' ' << element;
            EXPECT_EQ(text, QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name))
                << c.what << ' ' << element;
            const std::optional<int> pixels = ShownWholeAt(label, text);
            EXPECT_TRUE(pixels.has_value())
                << c.what << ' ' << element << " does not show " << text.toStdString();
            if (!pixels)
                continue;
            // Whether the text fits the label's own font is measured independently of the program.
            const QRect needed = NeededRoom(label, text);
            const bool fits = needed.width() <= label->contentsRect().width() &&
                              needed.height() <= label->contentsRect().height();
            const int own = QFontInfo(label->font()).pixelSize();
            if (fits)
                EXPECT_EQ(own, *pixels) << c.what << ' ' << element;
            else
                EXPECT_LT(*pixels, own) << c.what << ' ' << element;
        }
        CloseAllWindows();
    }
}
