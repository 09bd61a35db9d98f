#include "../../ui/looks.h"
#include "calculatortest.h"
#include "contrast.h"
#include "ui/startup.h"

#include <QCheckBox>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

// Contrast measured from the windows' own pixels, as drawn in each look: every text's ink against the pixels
// right behind it, every element's edge against what surrounds it, the focus rings against the same pixels
// without them. The higher-contrast looks must reach 7:1 for texts and 3:1 for edges and rings; the
// written look's figures are printed for comparison.
namespace {

// The ratio the strongest quarter of the ink's pixels reaches: thin strokes are drawn lighter than their
// colour at their edges, and a text is read by its strokes' cores.
double InkRatio(std::vector<double> ratios) {
    if (ratios.empty())
        return 0;
    std::sort(ratios.begin(), ratios.end(), std::greater<>());
    return ratios[ratios.size() / 4];
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// With OSTREL_SAVE_RENDERS set to a folder, every render is also saved there, to be looked at.
QImage Render(QWidget* window) {
    static int count = 0;
    QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (const QString folder = qEnvironmentVariable("OSTREL_SAVE_RENDERS"); !folder.isEmpty())
        image.save(QStringLiteral("%1/%2-%3.png").arg(folder, window->objectName()).arg(++count));
    return image;
}

// `rect`, in a widget's logical pixels, in its window's device pixels.
QRect InWindow(const QWidget* widget, QRect rect, double ratio) {
    const QRect logical(widget->mapTo(widget->window(), rect.topLeft()), rect.size());
    return {static_cast<int>(std::lround(logical.x() * ratio)),
            static_cast<int>(std::lround(logical.y() * ratio)),
            static_cast<int>(std::lround(logical.width() * ratio)),
            static_cast<int>(std::lround(logical.height() * ratio))};
}

// The pixels a text changes: the window drawn with and without it.
template <class Widget> double TextRatio(Widget* widget, const QString& none = QString()) {
    QWidget* window = widget->window();
    const QImage with = Render(window);
    const QString text = widget->text();
    widget->setText(none);
    const QImage without = Render(window);
    widget->setText(text);
    const QRect area = InWindow(widget, widget->rect(), with.devicePixelRatio()).intersected(with.rect());
    std::vector<double> ratios;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                ratios.push_back(ContrastRatio(with.pixel(x, y), without.pixel(x, y)));
    return InkRatio(ratios);
}

// A line of a list: its most frequent colour is its background, every other pixel ink.
double LineRatio(const QImage& image, QRect line) {
    std::map<QRgb, int> counts;
    for (int y = line.top(); y <= line.bottom(); ++y)
        for (int x = line.left(); x <= line.right(); ++x)
            ++counts[image.pixel(x, y)];
    const QRgb back = std::max_element(counts.begin(), counts.end(), [](auto a, auto b) {
                          return a.second < b.second;
                      })->first;
    std::vector<double> ratios;
    for (int y = line.top(); y <= line.bottom(); ++y)
        for (int x = line.left(); x <= line.right(); ++x)
            if (image.pixel(x, y) != back)
                ratios.push_back(ContrastRatio(image.pixel(x, y), back));
    return InkRatio(ratios);
}

enum Side { Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };

// How far an element's edge stands apart from what surrounds it: along each side, the strongest
// contrast between the pixel just outside and the three just inside, as the median along the side; the
// weakest side counts. `inner` measures from the inside instead, for a frame around a window.
double EdgeRatio(const QImage& image, QRect box, int sides, bool inner = false, int width = 1) {
    double weakest = 1e9;
    const int d = static_cast<int>(std::lround(image.devicePixelRatio()));
    for (const Side side : {Left, Top, Right, Bottom}) {
        if (!(sides & side))
            continue;
        const bool across = side == Top || side == Bottom;
        const int length = across ? box.width() : box.height();
        std::vector<double> along;
        for (int i = 4 * d; i < length - 4 * d; ++i) {
            const QPoint start = across ? QPoint(box.left() + i, side == Top ? box.top() : box.bottom())
                                        : QPoint(side == Left ? box.left() : box.right(), box.top() + i);
            const QPoint in = side == Left    ? QPoint(1, 0)
                              : side == Right ? QPoint(-1, 0)
                              : side == Top   ? QPoint(0, 1)
                                              : QPoint(0, -1);
            const QPoint around = inner ? start + in * width * d : start - in;
            if (!image.rect().contains(around))
                continue;
            double best = 0;
            for (int k = 0; k < 3 * d; ++k) {
                const QPoint p = inner ? start + in * (k * width * d / (3 * d)) : start + in * k;
                if (image.rect().contains(p))
                    best = std::max(best, ContrastRatio(image.pixel(p), image.pixel(around)));
            }
            along.push_back(best);
        }
        // A side at the window's own edge has nothing around it to measure.
        if (!along.empty())
            weakest = std::min(weakest, Median(along));
    }
    return weakest;
}

// How far a focus ring stands apart from the same pixels without it: the median over the pixels it
// changes.
double RingRatio(const QImage& focused, const QImage& unfocused, QRect area) {
    std::vector<double> ratios;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (focused.rect().contains(x, y) && focused.pixel(x, y) != unfocused.pixel(x, y))
                ratios.push_back(ContrastRatio(focused.pixel(x, y), unfocused.pixel(x, y)));
    return ratios.size() < 10 ? 0 : Median(ratios);
}

struct LookCase {
    const char* name;
    ui::Look look;
    double text; // what every text must reach
    double edge; // what every edge and focus ring must reach
    QRgb dialog; // a message box's background
};

void PrintTo(const LookCase& look, std::ostream* out) {
    *out << look.name;
}

class ContrastTest : public MainWindowTest, public testing::WithParamInterface<LookCase> {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ui::Looks::Instance().Set(GetParam().look);
    }

    void TearDown() override {
        ui::Looks::Instance().Set(ui::Look::Written);
        MainWindowTest::TearDown();
    }

    void ExpectText(const char* what, double ratio) {
        std::cout << GetParam().name << " text " << what << ": " << ratio << "\n";
        EXPECT_GE(ratio, GetParam().text) << what;
    }

    void ExpectEdge(const char* what, double ratio) {
        std::cout << GetParam().name << " edge " << what << ": " << ratio << "\n";
        EXPECT_GE(ratio, GetParam().edge) << what;
    }
};

TEST_P(ContrastTest, Calculator) {
    Open();
    Activate();
    QTest::mouseClick(cmdCalc, Qt::LeftButton);
    ClickItem(4);
    ASSERT_TRUE(lstMult->hasFocus());
    for (QLabel* label : main->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (!label->text().isEmpty())
            ExpectText(label->objectName().toLatin1().constData(), TextRatio(label));
    for (const char* name : {"cmdCalc", "cmdExit"})
        ExpectText(name, TextRatio(Find<QPushButton>(main, name)));
    ExpectText("txtBus", TextRatio(txtBus));

    QImage image = Render(main);
    const double d = image.devicePixelRatio();
    const auto box = [&](const char* name) {
        auto* widget = main->findChild<QWidget*>(QString::fromLatin1(name));
        return InWindow(widget, widget->rect(), d);
    };
    const auto line = [&](int row) {
        return InWindow(lstMult->viewport(),
                        lstMult->visualItemRect(lstMult->item(row)).adjusted(2, 2, -2, -2), d);
    };
    ExpectText("the chosen multiplier, the list focused", LineRatio(image, line(4)));
    ExpectText("a multiplier", LineRatio(image, line(3)));
    for (const char* name :
         {"Shape7", "Shape4", "Shape10", "lstMult", "txtBus", "l1", "cmdCalc", "cmdExit", "Up", "DN"})
        ExpectEdge(name, EdgeRatio(image, box(name), All));
    for (const char* name : {"Shape8", "Shape6", "Shape3", "Shape1", "Shape2", "Shape5"})
        ExpectEdge(name, EdgeRatio(image, box(name), Right | Bottom));
    const QRect chosen = InWindow(lstMult->viewport(), lstMult->visualItemRect(lstMult->item(4)), d);
    ExpectEdge("the chosen multiplier against the line above",
               EdgeRatio(image, chosen.adjusted(0, 0, -1, 0), Top));

    // The focus moves on from the list, with the keyboard: the list's ring goes, the step button's comes.
    const QImage listFocused = image;
    QTest::keyClick(lstMult, Qt::Key_Tab);
    ASSERT_TRUE(Up->hasFocus());
    image = Render(main);
    ExpectText("the chosen multiplier, the list not focused", LineRatio(image, line(4)));
    ExpectEdge("the list's focus ring", RingRatio(listFocused, image, chosen.adjusted(-2, -2, 2, 2)));
    ExpectEdge("the step button's focus ring",
               RingRatio(image, listFocused, box("Up").adjusted(-2, -2, 2, 2)));
    QTest::keyClick(Up, Qt::Key_Tab);
    QTest::keyClick(DN, Qt::Key_Tab);
    ASSERT_TRUE(cmdCalc->hasFocus());
    const QImage calcFocused = Render(main);
    ExpectEdge("Calculate's focus ring", RingRatio(calcFocused, image, box("cmdCalc")));
}

TEST_P(ContrastTest, Notice) {
    ui::Start();
    QWidget* note = Window("frmNote");
    ASSERT_NE(nullptr, note);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(note));
    for (QLabel* label : note->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        ExpectText(("notice's " + label->objectName()).toLatin1().constData(), TextRatio(label));
    ExpectText("OK", TextRatio(Find<QPushButton>(note, "Command1")));
    auto* chk = Find<QCheckBox>(note, "chk");
    ExpectText("chk", TextRatio(chk));

    const QImage image = Render(note);
    const double d = image.devicePixelRatio();
    const auto box = [&](const char* name) {
        auto* widget = note->findChild<QWidget*>(QString::fromLatin1(name));
        return InWindow(widget, widget->rect(), d);
    };
    ExpectEdge("the notice's frame", EdgeRatio(image, box("Shape1"), All, true, 3));
    ExpectEdge("the message's frame", EdgeRatio(image, box("Label1"), All));
    ExpectEdge("OK", EdgeRatio(image, box("Command1"), All));
    QStyleOptionButton option;
    option.initFrom(chk);
    option.text = chk->text();
    const QRect tick =
        InWindow(chk, chk->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, chk), d);
    ExpectEdge("the check box", EdgeRatio(image, tick, All));
}

TEST_P(ContrastTest, MessageBox) {
    // A box already open when the look changes follows it.
    ui::Looks::Instance().Set(ui::Look::Written);
    Open();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Ostrel"), QStringLiteral("Text of a message box"),
                    QMessageBox::Ok, main);
    box.setWindowModality(Qt::NonModal);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    ui::Looks::Instance().Set(GetParam().look);
    ExpectText("the message", TextRatio(box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))));
    QAbstractButton* ok = box.button(QMessageBox::Ok);
    // Where the desktop gives dialog buttons pictures, the picture moves when the text goes.
    ok->setIcon(QIcon());
    ExpectText("its button", TextRatio(ok));
    const QImage image = Render(&box);
    EXPECT_EQ(GetParam().dialog, image.pixel(2, 2) & 0xFFFFFF);
    ExpectEdge("its button's edge",
               EdgeRatio(image, InWindow(ok, ok->rect(), image.devicePixelRatio()), All));
}

INSTANTIATE_TEST_SUITE_P(Looks, ContrastTest,
                         testing::Values(LookCase{"written", ui::Look::Written, 0, 0, 0xEFEFEF},
                                         LookCase{"light", ui::Look::HighContrastLight, 7, 3, 0xFFFFFF},
                                         LookCase{"dark", ui::Look::HighContrastDark, 7, 3, 0x000000}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
