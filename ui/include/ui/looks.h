#pragma once

#include <QColor>
#include <QObject>
#include <array>
#include <cstddef>

// Every colour the program paints, in each of its looks. The written look is the one the windows were
// drawn in; the two higher-contrast ones are for people who ask their desktop for more contrast, light
// unless the desktop prefers dark. In those, every text is black on white or white on black, and every
// element stands apart from what surrounds it by at least 3:1. The shadows are grey, apart from black
// and white alike; on black, dark enough to stay apart from the light grey the style frames the list in.
namespace ui {

enum class Look {
    Written,
    HighContrastLight,
    HighContrastDark,
    Count // not a look: how many there are
};

inline constexpr auto lookCount = static_cast<std::size_t>(Look::Count);

// What is painted. Adding one means adding its row to `paints` below; a row must give every look.
enum class Paint {
    CalculatorBack,
    Shadow,
    Panel,
    PanelEdge,
    ColumnRule,
    ColumnHeading,
    Divider,
    Speed,
    ResultHeading,
    ResultHeadingBack,
    BusCaption,
    Note,
    Rounding,
    Version,
    VersionBack,
    Field,
    FieldBack,
    FieldChosen,
    FieldChosenBack,
    List,
    ListBack,
    ListEdge,
    ListChosen,
    ListChosenBack,
    ListRing,
    ListBar,
    ListBarArrow,
    ButtonCaption,
    ButtonFace,
    ExitFace,
    CalculateFace,
    CalculatorButtonEdge,
    NoticeBack,
    NoticeHeading,
    NoticeMessage,
    NoticeFrame,
    NoticeBoxCaption,
    NoticeBoxFace,
    NoticeBoxMark,
    NoticeBoxEdge,
    NoticeButtonFace,
    NoticeButtonEdge,
    DialogBack,
    DialogText,
    DialogButtonCaption,
    DialogButtonFace,
    DialogField,
    DialogFieldBack,
    DialogChosen,
    DialogChosenBack,
    Count // not a paint: how many there are
};

namespace detail {

struct PaintRow {
    // Every look's colour must be given: there is no constructor that leaves one out.
    constexpr PaintRow(Paint what, QRgb written, QRgb light, QRgb dark)
        : paint(what), colours{written, light, dark} {}

    Paint paint;
    std::array<QRgb, lookCount> colours;
};

using P = Paint;

// Where a style draws an element from a window's colour (the edge of a button, list or check box is
// that colour darkened), the row gives the colour the style starts from. The button faces stay light in
// every look: their arrow pictures are drawn for a light face. The list's scroll bar takes its groove,
// handle and arrow buttons from `ListBar`, its arrows from `ListBarArrow` (drawn at two thirds strength)
// and its edges from `ListEdge`. A check box's inside is `NoticeBoxFace`, the colour behind it, so that an
// unticked box reads as empty; its edge comes from `NoticeBoxEdge` and its mark from `NoticeBoxMark`,
// each a little darkened by the style.
//                                         written   light     dark
inline constexpr std::array paints{
    PaintRow{P::CalculatorBack, /*      */ 0x404040, 0xFFFFFF, 0x000000},
    PaintRow{P::Shadow, /*              */ 0x000000, 0x767676, 0x626262},
    PaintRow{P::Panel, /*               */ 0x808080, 0xFFFFFF, 0x000000},
    PaintRow{P::PanelEdge, /*           */ 0x000000, 0x000000, 0xFFFFFF},
    PaintRow{P::ColumnRule, /*          */ 0x000000, 0x000000, 0xFFFFFF},
    PaintRow{P::ColumnHeading, /*       */ 0x404040, 0x000000, 0xFFFFFF},
    PaintRow{P::Divider, /*             */ 0x400000, 0x000000, 0xFFFFFF},
    PaintRow{P::Speed, /*               */ 0x404000, 0x000000, 0xFFFFFF},
    PaintRow{P::ResultHeading, /*       */ 0x000000, 0xFFFFFF, 0x000000},
    PaintRow{P::ResultHeadingBack, /*   */ 0xFFFFFF, 0x000000, 0xFFFFFF},
    PaintRow{P::BusCaption, /*          */ 0xFFFFFF, 0x000000, 0xFFFFFF},
    PaintRow{P::Note, /*                */ 0xE0E0E0, 0x000000, 0xFFFFFF},
    PaintRow{P::Rounding, /*            */ 0x000000, 0x000000, 0xFFFFFF},
    PaintRow{P::Version, /*             */ 0x808080, 0x000000, 0xFFFFFF},
    PaintRow{P::VersionBack, /*         */ 0x000000, 0xFFFFFF, 0x000000},
    PaintRow{P::Field, /*               */ 0xFFE0C0, 0xFFFFFF, 0x000000},
    PaintRow{P::FieldBack, /*           */ 0x400000, 0x000000, 0xFFFFFF},
    PaintRow{P::FieldChosen, /*         */ 0xFFFFFF, 0x000000, 0xFFFFFF},
    PaintRow{P::FieldChosenBack, /*     */ 0x308CC6, 0xFFFFFF, 0x000000},
    PaintRow{P::List, /*                */ 0x000000, 0x000000, 0xFFFFFF},
    PaintRow{P::ListBack, /*            */ 0x808080, 0xFFFFFF, 0x000000},
    PaintRow{P::ListEdge, /*            */ 0x404040, 0x000000, 0xFFFFFF},
    PaintRow{P::ListChosen, /*          */ 0xFFFFFF, 0xFFFFFF, 0x000000},
    PaintRow{P::ListChosenBack, /*      */ 0x308CC6, 0x000000, 0xFFFFFF},
    PaintRow{P::ListRing, /*            */ 0x000000, 0x767676, 0x767676},
    PaintRow{P::ListBar, /*             */ 0xEFEFEF, 0xFFFFFF, 0x000000},
    PaintRow{P::ListBarArrow, /*        */ 0x000000, 0x000000, 0xFFFFFF},
    PaintRow{P::ButtonCaption, /*       */ 0x000000, 0x000000, 0x000000},
    PaintRow{P::ButtonFace, /*          */ 0xEFEFEF, 0xFFFFFF, 0xFFFFFF},
    PaintRow{P::ExitFace, /*            */ 0xC0C0FF, 0xFFFFFF, 0xFFFFFF},
    PaintRow{P::CalculateFace, /*       */ 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
    PaintRow{P::CalculatorButtonEdge, /**/ 0x404040, 0x000000, 0x000000},
    PaintRow{P::NoticeBack, /*          */ 0x000000, 0xFFFFFF, 0x000000},
    PaintRow{P::NoticeHeading, /*       */ 0xFF0000, 0x000000, 0xFFFFFF},
    PaintRow{P::NoticeMessage, /*       */ 0x00FF00, 0x000000, 0xFFFFFF},
    PaintRow{P::NoticeFrame, /*         */ 0xC0FFFF, 0x000000, 0xFFFFFF},
    PaintRow{P::NoticeBoxCaption, /*    */ 0xFFFFFF, 0x000000, 0xFFFFFF},
    PaintRow{P::NoticeBoxFace, /*       */ 0xFFFFFF, 0xFFFFFF, 0x000000},
    PaintRow{P::NoticeBoxMark, /*       */ 0x000000, 0x000000, 0xFFFFFF},
    PaintRow{P::NoticeBoxEdge, /*       */ 0x000000, 0x000000, 0xFFFFFF},
    PaintRow{P::NoticeButtonFace, /*    */ 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
    PaintRow{P::NoticeButtonEdge, /*    */ 0x000000, 0x000000, 0x000000},
    PaintRow{P::DialogBack, /*          */ 0xEFEFEF, 0xFFFFFF, 0x000000},
    PaintRow{P::DialogText, /*          */ 0x000000, 0x000000, 0xFFFFFF},
    PaintRow{P::DialogButtonCaption, /* */ 0x000000, 0xFFFFFF, 0x000000},
    PaintRow{P::DialogButtonFace, /*    */ 0xEFEFEF, 0x000000, 0xFFFFFF},
    PaintRow{P::DialogField, /*         */ 0x000000, 0x000000, 0xFFFFFF},
    PaintRow{P::DialogFieldBack, /*     */ 0xFFFFFF, 0xFFFFFF, 0x000000},
    PaintRow{P::DialogChosen, /*        */ 0xFFFFFF, 0xFFFFFF, 0x000000},
    PaintRow{P::DialogChosenBack, /*    */ 0x308CC6, 0x000000, 0xFFFFFF},
};

constexpr bool EveryPaintInItsRow() {
    for (std::size_t i = 0; i < paints.size(); ++i) {
        if (paints[i].paint != static_cast<Paint>(i))
            return false;
    }
    return true;
}

static_assert(paints.size() == static_cast<std::size_t>(Paint::Count) && EveryPaintInItsRow(),
              "one row for each paint, in the order Paint names them");

} // namespace detail

constexpr QRgb Colour(Look look, Paint paint) {
    return detail::paints[static_cast<std::size_t>(paint)].colours[static_cast<std::size_t>(look)];
}

// The look the windows show now, and news of a change; windows recolour themselves on `changed`.
// There is one for each application object, which owns it: a new application starts in the written look.
class Looks : public QObject {
    Q_OBJECT

public:
    static Looks& Instance();
    static Look Current() { return Instance().current_; }
    void Set(Look look);

signals:
    void changed(ui::Look look);

private:
    explicit Looks(QObject* application) : QObject(application) {}

    Look current_ = Look::Written;
};

} // namespace ui
