#include "ui/desktoplook.h"

#include <QMap>
#include <QVariant>
#include <array>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using ui::Look;

const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString gnome = QStringLiteral("org.gnome.desktop.a11y.interface");

constexpr std::optional<bool> on = true, off = false, absent = std::nullopt;

const char* Name(Look look) {
    constexpr std::array<const char*, ui::lookCount> names{"written", "light", "dark"};
    return names[static_cast<std::size_t>(look)];
}

std::string Name(std::optional<bool> key) {
    return key ? (*key ? "on" : "off") : "absent";
}

// What a portal answers to ReadAll for the two namespaces, worded as it words them: the standard keys as
// unsigned numbers, GNOME's as a truth value; a namespace without a setting is left out.
QMap<QString, QVariantMap> Answer(std::optional<bool> contrast, std::optional<bool> gnomeContrast,
                                  std::optional<unsigned> scheme) {
    QMap<QString, QVariantMap> answer;
    if (contrast)
        answer[appearance][QStringLiteral("contrast")] = QVariant(unsigned(*contrast));
    if (scheme)
        answer[appearance][QStringLiteral("color-scheme")] = QVariant(*scheme);
    if (gnomeContrast)
        answer[gnome][QStringLiteral("high-contrast")] = QVariant(*gnomeContrast);
    return answer;
}

Look LookAfter(const QMap<QString, QVariantMap>& answer) {
    return ui::LookFor(desktop::Answered(answer, {}));
}

// Every answer of the two contrast keys, on a desktop that prefers dark (color-scheme 1) or not (0).
// Debian 12's portal has GNOME's key only; newer ones have the standard key, and GNOME's where the GTK
// backend also answers; KDE Plasma 5.27's has neither.
TEST(DesktopLookTest, TheLookForEveryAnswer) {
    const struct {
        std::optional<bool> contrast, gnomeContrast;
        bool dark;
        Look look;
    } cases[] = {
        {on, on, false, Look::HighContrastLight},
        {on, on, true, Look::HighContrastDark},
        {on, off, false, Look::HighContrastLight},
        {on, off, true, Look::HighContrastDark},
        {on, absent, false, Look::HighContrastLight},
        {on, absent, true, Look::HighContrastDark},
        // Where the standard key says no, GNOME's settings left on do not count.
        {off, on, false, Look::Written},
        {off, on, true, Look::Written},
        {off, off, false, Look::Written},
        {off, off, true, Look::Written},
        {off, absent, false, Look::Written},
        {off, absent, true, Look::Written},
        {absent, on, false, Look::HighContrastLight},
        {absent, on, true, Look::HighContrastDark},
        {absent, off, false, Look::Written},
        {absent, off, true, Look::Written},
        // A portal without either key has not been asked for contrast.
        {absent, absent, false, Look::Written},
        {absent, absent, true, Look::Written},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Name(c.look), Name(LookAfter(Answer(c.contrast, c.gnomeContrast, c.dark ? 1u : 0u))))
            << "contrast " << Name(c.contrast) << ", GNOME's high-contrast " << Name(c.gnomeContrast)
            << (c.dark ? ", prefer dark" : "");
}

// Only color-scheme 1 is dark: 0 is no preference, 2 prefers light, and a portal may not have the key.
TEST(DesktopLookTest, OnlyPreferDarkIsDark) {
    const struct {
        std::optional<unsigned> scheme;
        Look look;
    } cases[] = {
        {1u, Look::HighContrastDark},
        {0u, Look::HighContrastLight},
        {2u, Look::HighContrastLight},
        {std::nullopt, Look::HighContrastLight},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Name(c.look), Name(LookAfter(Answer(on, absent, c.scheme))))
            << "color-scheme " << (c.scheme ? std::to_string(*c.scheme) : "absent");
}

// A change the portal announces before its answer comes stands: the answer may have been read before it.
TEST(DesktopLookTest, AChangeBeforeTheAnswerStands) {
    struct Change {
        QString group;
        const char* key;
        QVariant value;
    };
    const struct {
        const char* what;
        std::vector<Change> changes;
        QMap<QString, QVariantMap> answer;
        Look look;
    } cases[] = {
        {"Debian 12, GNOME's key turned on",
         {{gnome, "high-contrast", true}},
         Answer(absent, off, 0u),
         Look::HighContrastLight},
        {"Debian 12, GNOME's key turned off",
         {{gnome, "high-contrast", false}},
         Answer(absent, on, 0u),
         Look::Written},
        {"dark turned on",
         {{appearance, "color-scheme", 1u}},
         Answer(absent, on, 0u),
         Look::HighContrastDark},
        {"a newer portal, contrast turned on",
         {{appearance, "contrast", 1u}},
         Answer(off, absent, 1u),
         Look::HighContrastDark},
        {"a newer portal, contrast turned off",
         {{appearance, "contrast", 0u}},
         Answer(on, absent, 0u),
         Look::Written},
        // The standard key in the answer still outweighs GNOME's key in a change.
        {"GNOME's key turned on beside a standard 0",
         {{gnome, "high-contrast", true}},
         Answer(off, absent, 0u),
         Look::Written},
        {"the standard key announced by a portal whose answer lacks it",
         {{appearance, "contrast", 1u}},
         Answer(absent, absent, 0u),
         Look::HighContrastLight},
        {"turned on and off again",
         {{gnome, "high-contrast", true}, {gnome, "high-contrast", false}},
         Answer(absent, on, 0u),
         Look::Written},
        {"another setting",
         {{appearance, "accent-color", 1u}, {gnome, "contrast", true}},
         Answer(absent, off, 0u),
         Look::Written},
    };
    for (const auto& c : cases) {
        desktop::DesktopSettings changed;
        for (const auto& change : c.changes)
            changed.Take(change.group, QLatin1String(change.key), change.value);
        EXPECT_EQ(Name(c.look), Name(ui::LookFor(desktop::Answered(c.answer, changed)))) << c.what;
    }
}

} // namespace
