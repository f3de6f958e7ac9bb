/*
 * Checks how the address for the website is built and that opening passes it to the given opener.
 * The host comes from the current region and the audience, while a link adds only its path, query
 * and fragment.
 */
#include "brenvik_app/src/modes/site_hand_off.h"

#include "brenvik_environment/server_region.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <optional>

namespace brenvik {
namespace {

TEST(SiteHandOff, KeepsTheProductsWebsiteAndTakesOnlyTheLinksPathQueryAndFragment) {
    // The region is process-wide state, so one set by another test would change the addresses
    // expected here.
    clearCurrentRegionForTesting();
    const QString food = currentRegionUrl(QStringLiteral("food"));
    const QString business = currentRegionUrl(QStringLiteral("business"));
    // If both audiences had the same address, the cases could not show that the right one is
    // picked.
    ASSERT_NE(food, business);
    struct Case {
        const char* name;
        Audience audience;
        std::optional<QString> link;
        QString expected;
    };
    // For a customer link with path /r/cafe-9 and query table=4&seat=2, the result is the food
    // address followed by exactly those parts; the link's own host is dropped.
    const Case cases[] = {
        {"a customer without a link", Audience::customer, std::nullopt, food},
        {"the business without a link", Audience::business, std::nullopt, business},
        {"path and query, no fragment", Audience::customer,
         QStringLiteral("https://elsewhere.example/r/cafe-9?table=4&seat=2"),
         food + "/r/cafe-9?table=4&seat=2"},
        {"path and fragment, no query", Audience::customer, QStringLiteral("brenvik://open/menu#dish-3"),
         food + "/menu#dish-3"},
        {"path, query and fragment", Audience::business, QStringLiteral("https://a.example/t/x?y=1#z"),
         business + "/t/x?y=1#z"},
        {"another host in a scheme-relative link stays out", Audience::customer,
         QStringLiteral("//evil.example/steal?x=1"), food + "/steal?x=1"},
        {"a relative path starts at the root", Audience::customer, QStringLiteral("menu/today"),
         food + "/menu/today"},
        {"encoded text stays encoded", Audience::customer,
         QStringLiteral("https://a.example/r/caf%C3%A9%20one?q=a%26b"), food + "/r/caf%C3%A9%20one?q=a%26b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<QUrl> link;
        if (c.link)
            link = QUrl(*c.link);
        const QUrl url = SiteHandOff::urlFor(c.audience, link);
        // Fully encoded output keeps %20 and %26 as they are; the default form of toString() may
        // decode some of them.
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), c.expected);
        EXPECT_EQ(url.host(), QUrl(c.audience == Audience::customer ? food : business).host());
    }
}

TEST(SiteHandOff, OpensTheAddressThroughTheGivenOpener) {
    clearCurrentRegionForTesting();
    QList<QUrl> opened;
    const SiteHandOff handOff([&opened](const QUrl& url) { opened.append(url); });
    const QUrl link(QStringLiteral("https://x.example/r/cafe?table=4"));
    // Runs the task to its end, so the list is filled before it is compared.
    platform::testing::runTask(handOff.open(Audience::customer, link));
    EXPECT_EQ(opened, QList<QUrl>({SiteHandOff::urlFor(Audience::customer, link)}));
}

} // namespace
} // namespace brenvik
