#include "form.h"

#include "widgets/commandbutton.h"

#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace ui {

namespace {

constexpr double twipsPerPixel = 15;

int Pixels(int twips) {
    return static_cast<int>(std::lround(twips / twipsPerPixel));
}

} // namespace

QRect Twips(int left, int top, int width, int height) {
    const int x = Pixels(left);
    const int y = Pixels(top);
    return {x, y, Pixels(left + width) - x, Pixels(top + height) - y};
}

QPoint TwipsPoint(QPoint twips) {
    return Twips(twips.x(), twips.y(), 0, 0).topLeft();
}

QFont SansSerif(double points, bool bold, bool underline) {
    // One family for every text: Qt then works out the fallback fonts for missing characters once.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

void Recolour(std::span<const Painted> colours, Look look) {
    // Each element takes all its colours in one palette: every palette set is sent through the element
    // and its children. The elements keep the order of their first row, so that the window comes before
    // what it holds, and each reads its palette only then, with what it inherits already in the new look.
    std::vector<std::pair<QWidget*, std::vector<const Painted*>>> elements;
    for (const Painted& colour : colours) {
        auto known = std::ranges::find(elements, colour.element, &decltype(elements)::value_type::first);
        if (known == elements.end())
            known = elements.insert(known, {colour.element, {}});
        known->second.push_back(&colour);
    }
    for (const auto& [element, rows] : elements) {
        QPalette palette = element->palette();
        for (const Painted* row : rows)
            palette.setColor(row->role, QColor::fromRgb(Colour(look, row->paint)));
        element->setPalette(palette);
    }
}

QLabel* MakeLabel(QWidget* parent, const char* name, QRect geometry, const QString& text,
                  const LabelStyle& style) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setFont(style.font);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(style.align | Qt::AlignTop);
    label->setAutoFillBackground(style.filled);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, QRect geometry, const QString& text) {
    auto* button = new widgets::CommandButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    return button;
}

} // namespace ui
