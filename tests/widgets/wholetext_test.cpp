#include "widgets/wholetext.h"

#include <QFont>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A label as the calculator's divider results are made: a plain caption that wraps, centred at the top
// of 65 by 17 pixels, in Liberation Sans at 8.25 points.
QLabel* DividerLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setGeometry(8, 8, 65, 17);
    QFont face(QStringLiteral("Liberation Sans"));
    face.setPointSizeF(8.25);
    label->setFont(face);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

} // namespace

// A caption drawn smaller is drawn as a plain label draws it. A label that comes to draw more than its
// text, or draws it otherwise, is left to draw itself, exactly as the same label unwatched would.
TEST(WholeTextTest, LabelsItCannotDrawFaithfullyDrawThemselves) {
    const QString wide = QStringLiteral("1/2 = 123456789");
    QLineEdit buddy;
    const struct {
        const char* what;
        std::function<void(QLabel*)> change;
        bool drawnByLabel;
    } cases[] = {
        {"plain", [](QLabel*) {}, false},
        {"a frame", [](QLabel* label) { label->setFrameShape(QFrame::Box); }, true},
        {"a margin", [](QLabel* label) { label->setMargin(2); }, true},
        {"an indent", [](QLabel* label) { label->setIndent(6); }, true},
        {"rich text",
         [&](QLabel* label) {
             label->setTextFormat(Qt::RichText);
             label->setText(QStringLiteral("<b>") + wide + QStringLiteral("</b>"));
         },
         true},
        {"a buddy", [&buddy](QLabel* label) { label->setBuddy(&buddy); }, true},
    };
    for (const auto& c : cases) {
        QWidget window;
        window.resize(81, 33);
        auto* watched = DividerLabel(&window);
        new widgets::WholeText(watched);
        auto* twin = new QLabel(&window);
        twin->setGeometry(watched->geometry());
        twin->setFont(watched->font());
        twin->setPalette(watched->palette());
        twin->setAlignment(watched->alignment());
        twin->setWordWrap(watched->wordWrap());
        twin->setTextFormat(watched->textFormat());
        for (QLabel* label : {watched, twin}) {
            label->setText(wide);
            c.change(label);
        }
        EXPECT_EQ(c.drawnByLabel, watched->grab().toImage() == twin->grab().toImage()) << c.what;
    }
}
