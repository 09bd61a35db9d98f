#include "desktop/contrastportal.h"

#include <QMap>
#include <QVariant>
#include <gtest/gtest.h>
#include <optional>

namespace {

const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString gnome = QStringLiteral("org.gnome.desktop.a11y.interface");

constexpr std::optional<bool> on = true, off = false, absent = std::nullopt;

} // namespace

// A change after the answer, here Debian 12's portal's (GNOME's key off, no preference of dark), is taken as
// it comes, and only for the three settings. The look chosen from every answer and from a change before it
// is tested with the looks, in tests/ui/desktoplook_test.cpp.
TEST(ContrastPortalTest, ChangesTakeTheirSettingOnly) {
    const struct {
        QString group;
        const char* key;
        QVariant value;
        bool taken;
        desktop::DesktopSettings after;
    } cases[] = {
        {appearance, "contrast", 1u, true, {on, off, off}},
        {appearance, "contrast", 0u, true, {off, off, off}},
        {appearance, "color-scheme", 1u, true, {absent, off, on}},
        {appearance, "color-scheme", 2u, true, {absent, off, off}},
        {gnome, "high-contrast", true, true, {absent, on, off}},
        {gnome, "contrast", true, false, {absent, off, off}},
        {appearance, "high-contrast", true, false, {absent, off, off}},
        {QStringLiteral("org.gnome.desktop.interface"), "color-scheme", 1u, false, {absent, off, off}},
    };
    for (const auto& c : cases) {
        desktop::DesktopSettings settings =
            desktop::Answered({{gnome, {{QStringLiteral("high-contrast"), QVariant(false)}}},
                               {appearance, {{QStringLiteral("color-scheme"), QVariant(0u)}}}},
                              {});
        EXPECT_EQ(c.taken, settings.Take(c.group, QLatin1String(c.key), c.value)) << c.key;
        EXPECT_TRUE(c.after == settings) << c.group.toStdString() << ' ' << c.key;
    }
}
