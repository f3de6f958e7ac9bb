/*
 * Checks what restaurantThemeWanted makes of two optional header texts, and for which businesses
 * it gives a choice at all. One test varies the headers for a single pizzeria, the other varies
 * the name under the same header.
 */
#include "harlune_apps/app_server/site_theme_choice.h"

#include <gtest/gtest.h>

namespace harlune::testing::site_theme_choice_test {
namespace {

// The name is all that differs between these sites, so it alone makes one count as a restaurant or
// café.
AppSpec siteNamed(const char* name) {
    return AppSpec::fromJson(Json{{"name", name}, {"features", {{"website", true}}}});
}

TEST(SiteThemeChoice, HeadersReadAsNumbersForRestaurantsAndCafes) {
    using Header = std::optional<QByteArray>;
    // The two numbers fail differently. An unreadable theme counts as none, while the palette is 1
    // when its header is absent and 0 when it is there but unreadable, even if empty. Blanks and
    // signs are accepted, text after the digits is not.
    const struct {
        const char* name;
        Header theme;
        Header palette;
        std::optional<SiteThemeChoice> choice;
    } cases[] = {
        {"no headers", std::nullopt, std::nullopt, SiteThemeChoice{std::nullopt, 1}},
        {"a theme", QByteArray("204"), std::nullopt, SiteThemeChoice{204, 1}},
        {"theme and palette", QByteArray("12"), QByteArray("3"), SiteThemeChoice{12, 3}},
        {"a theme that is not a number", QByteArray("dark"), QByteArray("2"),
         SiteThemeChoice{std::nullopt, 2}},
        {"a palette that is not a number", QByteArray("7"), QByteArray("two"), SiteThemeChoice{7, 0}},
        {"an empty palette", QByteArray("7"), QByteArray(""), SiteThemeChoice{7, 0}},
        {"a number with text after it", QByteArray("7px"), std::nullopt, SiteThemeChoice{std::nullopt, 1}},
        {"signs and blanks", QByteArray(" -3 "), QByteArray("+2"), SiteThemeChoice{-3, 2}},
        {"past any integer", QByteArray("99999999999"), std::nullopt, SiteThemeChoice{std::nullopt, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(restaurantThemeWanted(siteNamed("Rosa's Pizzeria"), c.theme, c.palette), c.choice);
    }
}

TEST(SiteThemeChoice, OnlyRestaurantsAndCafesWearOne) {
    const struct {
        const char* name;
        bool themed;
    } cases[] = {
        {"Rosa's Pizzeria", true},     {"Corner Coffee", true},          {"Kings Cut Barbers", false},
        {"Bloom Florist Shop", false}, {"Harbour Dental Clinic", false}, {"Acme", false},
    };
    // Looks just at whether there is a choice.
    for (const auto& c : cases)
        EXPECT_EQ(restaurantThemeWanted(siteNamed(c.name), QByteArray("204"), std::nullopt).has_value(),
                  c.themed)
            << c.name;
}

} // namespace
} // namespace harlune::testing::site_theme_choice_test
