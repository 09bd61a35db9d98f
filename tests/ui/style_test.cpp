#include "ui/looks.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QImage>
#include <QStyle>
#include <QStyleFactory>
#include <gtest/gtest.h>
#include <memory>

namespace {

QImage Argb(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A dialog button keeps the picture it was made with, while an open box changes look: the picture the
// style gives it follows the look. In the written look it is Fusion's own; in the higher-contrast looks
// OK shows the return arrow in the buttons' caption colour, and any other button a clear picture of the
// same size, so that its caption stays where it was.
TEST(StyleTest, DialogButtonPicturesFollowTheLook) {
    ui::Looks::Instance().Set(ui::Look::Written);
    QDialogButtonBox buttons;
    QStyle* style = QApplication::style();
    const QIcon ok = style->standardIcon(QStyle::SP_DialogOkButton, nullptr, &buttons);
    const QIcon cancel = style->standardIcon(QStyle::SP_DialogCancelButton, nullptr, &buttons);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const QImage fusionOk =
        Argb(fusion->standardIcon(QStyle::SP_DialogOkButton, nullptr, &buttons).pixmap(16).toImage());
    const QImage fusionCancel =
        Argb(fusion->standardIcon(QStyle::SP_DialogCancelButton, nullptr, &buttons).pixmap(16).toImage());
    ASSERT_FALSE(fusionOk.isNull());
    const QImage arrow(QStringLiteral(ASSET_DIR "/pictures/accept.xbm"));
    ASSERT_EQ(QSize(16, 16), arrow.size());

    const std::pair<ui::Look, QRgb> looks[] = {
        {ui::Look::HighContrastLight, 0xFFFFFFFF},
        {ui::Look::HighContrastDark, 0xFF000000},
        {ui::Look::Written, 0}, // back again
    };
    for (const auto& [look, caption] : looks) {
        SCOPED_TRACE(static_cast<int>(look));
        ui::Looks::Instance().Set(look);
        const QImage shownOk = Argb(ok.pixmap(16).toImage());
        const QImage shownCancel = Argb(cancel.pixmap(16).toImage());
        if (look == ui::Look::Written) {
            EXPECT_EQ(fusionOk, shownOk);
            EXPECT_EQ(fusionCancel, shownCancel);
            continue;
        }
        ASSERT_EQ(arrow.size(), shownOk.size());
        int wrong = 0;
        for (int y = 0; y < arrow.height(); ++y)
            for (int x = 0; x < arrow.width(); ++x)
                wrong += shownOk.pixel(x, y) != (qGray(arrow.pixel(x, y)) == 0 ? caption : 0u);
        EXPECT_EQ(0, wrong);
        ASSERT_EQ(fusionCancel.size(), shownCancel.size());
        int inked = 0;
        for (int y = 0; y < shownCancel.height(); ++y)
            for (int x = 0; x < shownCancel.width(); ++x)
                inked += qAlpha(shownCancel.pixel(x, y)) != 0;
        EXPECT_EQ(0, inked);
    }
}

} // namespace
