#include "calculatortest.h"
#include "contrast.h"
#include "ui/looks.h"
#include "ui/startup.h"

#include <QCheckBox>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <vector>

// Contrast measured from the windows' own pixels, as drawn in each look: every text's ink against the
// pixels right behind it, every element's edge against what surrounds it, the parts the style draws (the
// list's scroll bar, the check box), every focus ring against the pixels it covers and those next to it,
// and every picture against what it lies on, all round its shape; in both windows and in the message
// boxes. The higher-contrast looks must reach 7:1 for texts and 3:1 for everything else; the written
// look's figures are printed for comparison.
namespace {

// A row of the colour table, named as it is written there.
struct Row {
    ui::Paint paint;
    const char* name;
};

#define ROW(paint)                                                                                           \
    Row {                                                                                                    \
        ui::Paint::paint, "Paint::" #paint                                                                   \
    }

// Where a measured colour comes from: a row of the colour table, or a picture file for a picture's own
// colours.
struct Source {
    Row row;
    const char* file = "ui/looks.h";
};

template <class Key> Key MostFrequent(const std::map<Key, int>& counts) {
    return std::max_element(counts.begin(), counts.end(), [](auto a, auto b) { return a.second < b.second; })
        ->first;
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

int Factor(const QImage& image) {
    return static_cast<int>(std::lround(image.devicePixelRatio()));
}

// The ratio the strongest tenth of a text's pixels reach against the same pixels without it. Anti-aliasing
// draws a thin stroke lighter than its colour at its edges, and at the smallest size the windows use
// hardly a pixel is covered whole: the strokes' cores are what is read, and a tenth of the pixels is
// many more than the few a change in font rendering could move.
double InkRatio(std::vector<double> ratios) {
    if (ratios.empty())
        return 0;
    std::sort(ratios.begin(), ratios.end(), std::greater<>());
    return ratios[ratios.size() / 10];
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

QRgb MostFrequentColour(const QImage& image, QRect area) {
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    return MostFrequent(counts);
}

// A line of a list: its most frequent colour is its background, every other pixel ink.
double LineRatio(const QImage& image, QRect line) {
    const QRgb back = MostFrequentColour(image, line);
    std::vector<double> ratios;
    for (int y = line.top(); y <= line.bottom(); ++y)
        for (int x = line.left(); x <= line.right(); ++x)
            if (image.pixel(x, y) != back)
                ratios.push_back(ContrastRatio(image.pixel(x, y), back));
    return InkRatio(ratios);
}

// A shape drawn in one colour, anti-aliased, on a plain ground (the most frequent colour of `area`): its
// core against the ground, as the fifth strongest of its pixels (at 1x; a block of 5 x 5 at 5x) shows
// it, so that no lone pixel decides.
double CoreRatio(const QImage& image, QRect area) {
    const QRgb ground = MostFrequentColour(image, area);
    std::vector<double> ratios;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ratios.push_back(ContrastRatio(image.pixel(x, y), ground));
    std::sort(ratios.begin(), ratios.end(), std::greater<>());
    const std::size_t fifth = 4 * static_cast<std::size_t>(Factor(image) * Factor(image));
    return ratios.size() > fifth ? ratios[fifth] : 0;
}

enum Side { Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };

// How far an element's edge stands apart from what surrounds it: along each side, the strongest
// contrast between the pixel just outside and the three just inside, as the median along the side; the
// weakest side counts. `inner` measures from the inside instead, for a frame around a window.
double EdgeRatio(const QImage& image, QRect box, int sides, bool inner = false, int width = 1) {
    double weakest = 1e9;
    const int d = Factor(image);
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

constexpr QPoint neighbours[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// How far a focus ring stands apart: the median over the pixels it changes, against the same pixels
// without it (`covered`), and against the unchanged pixels next to the ring on either side of it, the
// stronger side of each pixel (`apart`): a dark ring beside a dark border still stands apart from the
// light face on its other side.
struct RingFigures {
    double covered = 0;
    double apart = 0;
};

RingFigures RingRatios(const QImage& focused, const QImage& unfocused, QRect area) {
    area &= focused.rect();
    // A ring is up to two pixels wide: from each of its pixels, the unchanged pixels on either side of it.
    const int across = 3 * Factor(focused);
    const auto changed = [&](QPoint p) {
        return focused.pixel(p) != unfocused.pixel(p);
    };
    std::vector<double> covered;
    std::vector<double> apart;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QPoint p(x, y);
            if (!changed(p))
                continue;
            covered.push_back(ContrastRatio(focused.pixel(p), unfocused.pixel(p)));
            double best = 0;
            for (const QPoint step : neighbours) {
                for (int k = 1; k <= across; ++k) {
                    const QPoint q = p + step * k;
                    if (!area.contains(q))
                        break;
                    if (!changed(q)) {
                        best = std::max(best, ContrastRatio(focused.pixel(p), focused.pixel(q)));
                        break;
                    }
                }
            }
            if (best > 0)
                apart.push_back(best);
        }
    if (covered.size() < 10)
        return {};
    return {Median(covered), Median(apart)};
}

// How far a picture stands apart from what it lies on, all round its shape: the weakest contrast between
// a pixel of the shape and a pixel of the ground next to it.
double OutlineRatio(const QImage& image, QRect area, const std::function<bool(QPoint)>& inShape) {
    area &= image.rect();
    double weakest = 1e9;
    int outline = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QPoint p(x, y);
            if (!inShape(p))
                continue;
            for (const QPoint step : neighbours) {
                if (!area.contains(p + step) || inShape(p + step))
                    continue;
                weakest = std::min(weakest, ContrastRatio(image.pixel(p), image.pixel(p + step)));
                ++outline;
            }
        }
    return outline < 10 ? 0 : weakest;
}

// A picture on a widget, measured against the same widget with a clear picture of the same size in its
// place: what changes is the picture's shape.
double PictureRatio(const QImage& with, const QImage& without, QRect area) {
    return OutlineRatio(with, area, [&](QPoint p) { return with.pixel(p) != without.pixel(p); });
}

QPixmap Clear(QSize size, qreal ratio) {
    QPixmap clear(size * ratio);
    clear.setDevicePixelRatio(ratio);
    clear.fill(Qt::transparent);
    return clear;
}

struct LookCase {
    const char* name;
    ui::Look look;
    double text; // what every text must reach
    double part; // what every edge, part, ring and picture must reach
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
        boxes.examine = nullptr;
        ui::Looks::Instance().Set(ui::Look::Written);
        MainWindowTest::TearDown();
    }

    void Expect(const char* kind, const std::string& what, double ratio, double need, Source colour,
                const Row* against = nullptr) {
        std::cout << GetParam().name << ' ' << kind << ' ' << what << ": " << ratio << "\n";
        std::ostringstream where;
        where << colour.row.name;
        if (against)
            where << " against " << against->name;
        where << " (" << colour.file << ")";
        EXPECT_GE(ratio, need) << "in the " << GetParam().name << " look, " << what << " measures " << ratio
                               << ":1 where " << need << ":1 is needed; its colour: " << where.str();
    }

    void ExpectText(const std::string& what, double ratio, Row row, const Row* against = nullptr) {
        Expect("text", what, ratio, GetParam().text, {row}, against);
    }

    void ExpectPart(const std::string& what, double ratio, Source colour, const Row* against = nullptr) {
        Expect("part", what, ratio, GetParam().part, colour, against);
    }

    void ExpectRing(const std::string& what, RingFigures ring, Row row) {
        ExpectPart(what + "'s focus ring against what it covers", ring.covered, {row});
        ExpectPart(what + "'s focus ring against what lies next to it", ring.apart, {row});
    }

    bool HighContrast() const { return GetParam().look != ui::Look::Written; }

    // A message box as it shows: its text, its button's edge, focus ring and picture, and its sign.
    void MeasureBox(QMessageBox* box) {
        const std::string name = "the \"" + box->windowTitle().toStdString() + "\" box's ";
        box->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box));
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        ASSERT_NE(nullptr, ok);
        // The box takes the focus once its window is active.
        ASSERT_TRUE(QTest::qWaitFor([ok] { return ok->hasFocus(); }, 2000));
        const Row text = ROW(DialogText);
        const Row face = ROW(DialogButtonFace);
        const Row back = ROW(DialogBack);
        ExpectText(name + "message", TextRatio(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))),
                   text, &back);

        const QImage focused = Render(box);
        const double d = focused.devicePixelRatio();
        EXPECT_EQ(GetParam().dialog, focused.pixel(2, 2) & 0xFFFFFF);
        const QRect button = InWindow(ok, ok->rect(), d);
        ok->clearFocus();
        const QImage unfocused = Render(box);
        ExpectPart(name + "OK button's edge", EdgeRatio(unfocused, button, All), {face}, &back);
        ExpectRing(name + "OK button", RingRatios(focused, unfocused, button.adjusted(-2, -2, 2, 2)),
                   ROW(DialogButtonCaption));

        // Where the desktop gives dialog buttons pictures, its OK button has one.
        if (!ok->icon().isNull()) {
            const QIcon picture = ok->icon();
            ok->setIcon(QIcon(Clear(ok->iconSize(), d)));
            const QImage without = Render(box);
            ok->setIcon(picture);
            ExpectPart(name + "OK button's picture", PictureRatio(unfocused, without, button),
                       {ROW(DialogButtonCaption), "assets/pictures/accept.xbm"}, &face);
        } else {
            std::cout << GetParam().name << ' ' << name << "OK button: no picture here\n";
        }
        auto* sign = box->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
        ASSERT_NE(nullptr, sign);
        const QPixmap shown = sign->pixmap();
        ASSERT_FALSE(shown.isNull());
        sign->setPixmap(Clear(shown.deviceIndependentSize().toSize(), shown.devicePixelRatio()));
        const QImage without = Render(box);
        sign->setPixmap(shown);
        const char* file = box->icon() == QMessageBox::Warning ? "assets/pictures/warning.xbm"
                                                               : "assets/pictures/information.xbm";
        ExpectPart(name + "sign", PictureRatio(unfocused, without, InWindow(sign, sign->rect(), d)),
                   {text, file}, &back);
    }
};

TEST_P(ContrastTest, Calculator) {
    Open();
    Activate();
    QTest::mouseClick(cmdCalc, Qt::LeftButton);
    ClickItem(4);
    ASSERT_TRUE(lstMult->hasFocus());
    const std::map<QString, std::pair<Row, Row>> texts = {
        {"l1", {ROW(ResultHeading), ROW(ResultHeadingBack)}},
        {"Label1", {ROW(ColumnHeading), ROW(Panel)}},
        {"Label2", {ROW(ColumnHeading), ROW(Panel)}},
        {"lblPCI", {ROW(Divider), ROW(Panel)}},
        {"lblpci2", {ROW(Divider), ROW(Panel)}},
        {"lblpci3", {ROW(Divider), ROW(Panel)}},
        {"AGP", {ROW(Divider), ROW(Panel)}},
        {"AGP2", {ROW(Divider), ROW(Panel)}},
        {"AGP3", {ROW(Divider), ROW(Panel)}},
        {"lblSpd", {ROW(Speed), ROW(Panel)}},
        {"Label3", {ROW(Speed), ROW(Panel)}},
        {"Label4", {ROW(BusCaption), ROW(CalculatorBack)}},
        {"Label5", {ROW(Rounding), ROW(Panel)}},
        {"Label6", {ROW(Version), ROW(VersionBack)}},
        {"Label7", {ROW(Note), ROW(CalculatorBack)}},
    };
    for (QLabel* label : main->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->text().isEmpty())
            continue;
        const auto row = texts.find(label->objectName());
        ASSERT_NE(texts.end(), row) << label->objectName().toStdString();
        ExpectText(label->objectName().toStdString(), TextRatio(label), row->second.first,
                   &row->second.second);
    }
    const Row button = ROW(ButtonCaption);
    const Row calculateFace = ROW(CalculateFace);
    const Row exitFace = ROW(ExitFace);
    ExpectText("cmdCalc", TextRatio(cmdCalc), button, &calculateFace);
    ExpectText("cmdExit", TextRatio(Find<QPushButton>(main, "cmdExit")), button, &exitFace);
    const Row fieldBack = ROW(FieldBack);
    ExpectText("txtBus", TextRatio(txtBus), ROW(Field), &fieldBack);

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
    const Row listBack = ROW(ListBack);
    const Row chosenBack = ROW(ListChosenBack);
    ExpectText("the chosen multiplier, the list focused", LineRatio(image, line(4)), ROW(ListChosen),
               &chosenBack);
    ExpectText("a multiplier", LineRatio(image, line(3)), ROW(List), &listBack);
    const Row around = ROW(CalculatorBack);
    const std::pair<const char*, Row> edges[] = {
        {"Shape7", ROW(PanelEdge)},
        {"Shape4", ROW(PanelEdge)},
        {"Shape10", ROW(PanelEdge)},
        {"lstMult", ROW(ListEdge)},
        {"txtBus", ROW(FieldBack)},
        {"l1", ROW(ResultHeadingBack)},
        {"cmdCalc", ROW(CalculatorButtonEdge)},
        {"cmdExit", ROW(CalculatorButtonEdge)},
        {"Up", ROW(CalculatorButtonEdge)},
        {"DN", ROW(CalculatorButtonEdge)},
    };
    for (const auto& [name, row] : edges)
        ExpectPart(std::string(name) + "'s edge", EdgeRatio(image, box(name), All), {row}, &around);
    for (const char* name : {"Shape8", "Shape6", "Shape3", "Shape1", "Shape2", "Shape5"})
        ExpectPart(std::string(name) + "'s edge", EdgeRatio(image, box(name), Right | Bottom), {ROW(Shadow)},
                   &around);
    const QRect chosen = InWindow(lstMult->viewport(), lstMult->visualItemRect(lstMult->item(4)), d);
    ExpectPart("the chosen multiplier against the line above",
               EdgeRatio(image, chosen.adjusted(0, 0, -1, 0), Top), {chosenBack}, &listBack);

    // The scroll bar: its arrows against their buttons, its handle against the groove, and the whole bar
    // against the list's lines.
    QScrollBar* bar = lstMult->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    QStyleOptionSlider slider;
    slider.initFrom(bar);
    slider.orientation = Qt::Vertical;
    slider.minimum = bar->minimum();
    slider.maximum = bar->maximum();
    slider.sliderPosition = bar->sliderPosition();
    slider.sliderValue = bar->value();
    slider.singleStep = bar->singleStep();
    slider.pageStep = bar->pageStep();
    slider.subControls = QStyle::SC_All;
    const auto part = [&](QStyle::SubControl control) {
        return InWindow(bar, bar->style()->subControlRect(QStyle::CC_ScrollBar, &slider, control, bar), d);
    };
    const Row barFace = ROW(ListBar);
    const int inset = 2 * Factor(image);
    ExpectPart("the scroll bar's up arrow",
               CoreRatio(image, part(QStyle::SC_ScrollBarSubLine).adjusted(inset, inset, -inset, -inset)),
               {ROW(ListBarArrow)}, &barFace);
    ExpectPart("the scroll bar's down arrow",
               CoreRatio(image, part(QStyle::SC_ScrollBarAddLine).adjusted(inset, inset, -inset, -inset)),
               {ROW(ListBarArrow)}, &barFace);
    const QRect handle = part(QStyle::SC_ScrollBarSlider);
    const QRect groove = part(QStyle::SC_ScrollBarGroove);
    int towardsGroove = 0;
    towardsGroove |= handle.top() > groove.top() + inset ? Top : 0;
    towardsGroove |= handle.bottom() < groove.bottom() - inset ? Bottom : 0;
    ASSERT_NE(0, towardsGroove);
    // The style draws the handle's edge just outside its rectangle.
    const int px = Factor(image);
    ExpectPart("the scroll bar's handle against its groove",
               EdgeRatio(image, handle.adjusted(0, -px, 0, px), towardsGroove), {ROW(ListEdge)}, &barFace);
    ExpectPart("the scroll bar against the list's lines",
               EdgeRatio(image, box("lstMult").intersected(InWindow(bar, bar->rect(), d)), Left),
               {ROW(ListEdge)}, &listBack);

    // The step buttons' arrows against the grey of their pictures, inside the pictures' own frame.
    for (QPushButton* step : {Up, DN}) {
        QStyleOptionButton option;
        option.initFrom(step);
        option.icon = step->icon();
        option.iconSize = step->iconSize();
        const QRect contents = step->style()->subElementRect(QStyle::SE_PushButtonContents, &option, step);
        const QSize size = step->iconSize();
        const QRect picture(contents.x() + (contents.width() - size.width()) / 2,
                            contents.y() + (contents.height() - size.height()) / 2, size.width(),
                            size.height());
        const QRect inside =
            InWindow(step, picture, d).adjusted(inset / 2, inset / 2, -inset / 2, -inset / 2);
        const QRgb ground = MostFrequentColour(image, inside);
        ExpectPart(step->objectName().toStdString() + "'s arrow",
                   OutlineRatio(image, inside, [&](QPoint p) { return image.pixel(p) != ground; }),
                   {button, step == Up ? "assets/pictures/up.xpm" : "assets/pictures/down.xpm"});
    }

    // The focus goes round every element with the keyboard, each ring measured against the window with the
    // focus on the next one.
    const std::pair<QWidget*, Row> chain[] = {
        {lstMult, ROW(ListRing)},
        {Up, ROW(ButtonCaption)},
        {DN, ROW(ButtonCaption)},
        {cmdCalc, ROW(ButtonCaption)},
        {main->findChild<QWidget*>(QStringLiteral("cmdExit")), ROW(ButtonCaption)},
        {txtBus, ROW(FieldChosenBack)},
        {lstMult, ROW(ListRing)},
    };
    std::vector<QImage> renders;
    for (const auto& [element, row] : chain) {
        if (!renders.empty())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(element, QApplication::focusWidget()) << element->objectName().toStdString();
        renders.push_back(Render(main));
    }
    for (std::size_t i = 0; i + 1 < renders.size(); ++i) {
        QWidget* element = chain[i].first;
        const QRect area = InWindow(element, element->rect(), d).adjusted(-inset, -inset, inset, inset);
        ExpectRing(element->objectName().toStdString(), RingRatios(renders[i], renders[i + 1], area),
                   chain[i].second);
    }
    ExpectText("the chosen multiplier, the list not focused", LineRatio(renders[1], line(4)), ROW(ListChosen),
               &chosenBack);
}

TEST_P(ContrastTest, Notice) {
    ui::Start();
    QWidget* note = Window("frmNote");
    ASSERT_NE(nullptr, note);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(note));
    note->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(note));
    const Row back = ROW(NoticeBack);
    const std::map<QString, Row> texts = {{"Label1", ROW(NoticeMessage)}, {"Label2", ROW(NoticeHeading)}};
    for (QLabel* label : note->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        ExpectText("the notice's " + label->objectName().toStdString(), TextRatio(label),
                   texts.at(label->objectName()), &back);
    auto* ok = Find<QPushButton>(note, "Command1");
    const Row okFace = ROW(NoticeButtonFace);
    ExpectText("OK", TextRatio(ok), ROW(ButtonCaption), &okFace);
    auto* chk = Find<QCheckBox>(note, "chk");
    ExpectText("chk", TextRatio(chk), ROW(NoticeBoxCaption), &back);

    const QImage image = Render(note);
    const double d = image.devicePixelRatio();
    const auto box = [&](const char* name) {
        auto* widget = note->findChild<QWidget*>(QString::fromLatin1(name));
        return InWindow(widget, widget->rect(), d);
    };
    ExpectPart("the notice's frame", EdgeRatio(image, box("Shape1"), All, true, 3), {ROW(NoticeFrame)},
               &back);
    ExpectPart("the message's frame", EdgeRatio(image, box("Label1"), All), {ROW(NoticeMessage)}, &back);
    ExpectPart("OK's edge", EdgeRatio(image, box("Command1"), All), {ROW(NoticeButtonEdge)}, &back);

    // The check box: unticked, its inside is what lies around it; ticked, its mark stands on that.
    QStyleOptionButton option;
    option.initFrom(chk);
    option.text = chk->text();
    const QRect tick =
        InWindow(chk, chk->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, chk), d);
    const int inset = 2 * Factor(image);
    const QRect inside = tick.adjusted(inset, inset, -inset, -inset);
    const QRgb behind = image.pixel(tick.left() - inset, tick.center().y());
    const Row boxFace = ROW(NoticeBoxFace);
    ExpectPart("the check box's edge", EdgeRatio(image, tick, All), {ROW(NoticeBoxEdge)}, &boxFace);
    if (HighContrast()) {
        EXPECT_EQ(behind, MostFrequentColour(image, inside))
            << "in the " << GetParam().name << " look the unticked check box does not read as empty: its "
            << "inside differs from what lies around it; its colour: Paint::NoticeBoxFace against "
            << "Paint::NoticeBack (ui/looks.h)";
    }
    QTest::mouseClick(chk, Qt::LeftButton, {}, chk->rect().center());
    ASSERT_TRUE(chk->isChecked());
    const QImage ticked = Render(note);
    ExpectPart("the check box's mark", CoreRatio(ticked, inside), {ROW(NoticeBoxMark)}, &boxFace);
    ExpectPart("the ticked check box's edge", EdgeRatio(ticked, tick, All), {ROW(NoticeBoxEdge)}, &boxFace);

    // The focus from OK to the check box and back, with the keyboard.
    ok->setFocus();
    const QImage okFocused = Render(note);
    QTest::keyClick(ok, Qt::Key_Tab);
    ASSERT_TRUE(chk->hasFocus());
    const QImage chkFocused = Render(note);
    const QRect okArea = box("Command1").adjusted(-inset, -inset, inset, inset);
    const QRect chkArea = box("chk").adjusted(-inset, -inset, inset, inset);
    ExpectRing("OK", RingRatios(okFocused, chkFocused, okArea), ROW(ButtonCaption));
    ExpectRing("the check box", RingRatios(chkFocused, okFocused, chkArea), ROW(NoticeBoxCaption));
}

// A box already open when the look changes follows it.
TEST_P(ContrastTest, OpenMessageBoxFollowsTheLook) {
    ui::Looks::Instance().Set(ui::Look::Written);
    Open();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Already open"),
                    QStringLiteral("Text of a message box"), QMessageBox::Ok, main);
    box.setWindowModality(Qt::NonModal);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    const QImage written = Render(&box);
    ui::Looks::Instance().Set(GetParam().look);
    MeasureBox(&box);
    // Back in the written look, the box is again exactly as the toolkit drew it.
    ui::Looks::Instance().Set(ui::Look::Written);
    EXPECT_EQ(written, Render(&box));
}

// The boxes the program shows: the warning of a bus speed out of range, and the notice turned back on.
TEST_P(ContrastTest, MessageBoxes) {
    Open();
    Activate();
    int measured = 0;
    boxes.examine = [&](QMessageBox* box) {
        MeasureBox(box);
        ++measured;
    };
    Type(QStringLiteral("9e9"));
    QTest::mouseClick(cmdCalc, Qt::LeftButton);
    for (int i = 0; i < 10; ++i)
        QTest::mouseClick(l1, Qt::LeftButton);
    EXPECT_EQ(2, measured);
    EXPECT_EQ(1, ended);
    const auto seen = boxes.Take();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(QMessageBox::Warning, seen[0].icon);
    EXPECT_EQ(QMessageBox::Information, seen[1].icon);
}

INSTANTIATE_TEST_SUITE_P(Looks, ContrastTest,
                         testing::Values(LookCase{"written", ui::Look::Written, 0, 0, 0xEFEFEF},
                                         LookCase{"light", ui::Look::HighContrastLight, 7, 3, 0xFFFFFF},
                                         LookCase{"dark", ui::Look::HighContrastDark, 7, 3, 0x000000}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
