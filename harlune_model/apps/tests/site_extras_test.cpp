/*
 * Checks the "extras" site setting, a comma-separated list of keys for optional additions to an
 * app. withSetting() builds a spec with a chosen value, and the tests ask which known keys it has,
 * which are still new, and what withExtras writes. The known keys have a fixed order, accounts
 * before look2, which the new keys, their notes and the written setting follow.
 */
#include "harlune_model/apps/core/site_extras.h"
#include "harlune_model/apps/site_choices.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace harlune;

namespace site_extras_test {

// No value stands for an app without the setting. The phone and style entries give a rewrite
// neighbours that it must leave alone.
AppSpec withSetting(std::optional<std::string> extras) {
    AppSpec spec;
    spec.name = "Corner Cafe";
    spec.site = {{"phone", "020 7946 0000"}, {"style", "cafe"}};
    putSiteValue(spec.site, "extras", extras);
    return spec;
}

const std::string accountsNote =
    "New: Customer accounts: customers sign in, see their orders and bookings, order "
    "again in one tap and collect points";
const std::string lookNote =
    "New: A fresher look: a second button on the welcome, sections that rise into view, "
    "four dishes in a row on wide screens";

} // namespace site_extras_test

using namespace site_extras_test;

TEST(SiteExtras, AnAppWithoutTheSettingHasNone) {
    const AppSpec spec = withSetting(std::nullopt);
    EXPECT_FALSE(hasExtra(spec, "accounts"));
    EXPECT_FALSE(hasExtra(spec, "look2"));
    EXPECT_EQ(newExtras(spec), (std::vector<std::string>{"accounts", "look2"}));
    EXPECT_EQ(newExtrasNotes(spec), (std::vector<std::string>{accountsNote, lookNote}));
}

TEST(SiteExtras, OnlyTheMissingOnesAreNew) {
    const AppSpec spec = withSetting("look2");
    EXPECT_EQ(newExtras(spec), std::vector<std::string>{"accounts"});
    EXPECT_EQ(newExtrasNotes(spec), std::vector<std::string>{accountsNote});
    EXPECT_EQ(newExtras(withSetting("look2,accounts")), std::vector<std::string>{});
    EXPECT_EQ(newExtrasNotes(withSetting("accounts,look2")), std::vector<std::string>{});
}

TEST(SiteExtras, AnEntryCountsOnlyWhenItIsExactlyTheKey) {
    const struct {
        const char* setting;
        bool accounts;
    } cases[] = {
        {"accounts", true},         {"look2,accounts", true}, {"Accounts", false},
        {"account", false},         {" accounts", false},     {"accounts ", false},
        {"look2, accounts", false}, {"accounts2", false},     {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hasExtra(withSetting(c.setting), "accounts"), c.accounts) << c.setting;
        const std::vector<std::string> missing = newExtras(withSetting(c.setting));
        // hasExtra and newExtras have to agree: a key is either had or listed once as new. In
        // "look2, accounts" the second entry starts with a space, so accounts still counts as new.
        EXPECT_EQ(std::count(missing.begin(), missing.end(), "accounts"), c.accounts ? 0 : 1) << c.setting;
    }
}

// The result joins the keys already set with those asked for, drops unknown ones and repeats, and
// sorts the rest: "other,accounts" with nothing asked for becomes "accounts". When no key remains,
// the setting is still written, as an empty string.
TEST(SiteExtras, SwitchingOnWritesKnownKeysInTableOrder) {
    const struct {
        std::optional<std::string> setting;
        std::vector<std::string> keys;
        std::string written;
    } cases[] = {
        {"accounts", {"look2"}, "accounts,look2"},
        {std::nullopt, {"look2", "accounts"}, "accounts,look2"},
        {"", {"look2", "accounts", "look2"}, "accounts,look2"},
        {"other,accounts", {}, "accounts"},
        {"look2", {"bogus", "Accounts"}, "look2"},
        {"accounts, look2", {}, "accounts"},
        {std::nullopt, {}, ""},
    };
    for (const auto& c : cases) {
        const AppSpec before = withSetting(c.setting);
        const AppSpec after = withExtras(before, c.keys);
        const std::string* written = after.siteValue("extras");
        // The assertion ends the test before a null pointer could be dereferenced on the next
        // line.
        ASSERT_TRUE(written) << c.setting.value_or("(none)");
        EXPECT_EQ(*written, c.written) << c.setting.value_or("(none)");
        // Nothing else moves: the other settings keep their values and places.
        AppSpec rest = after;
        // With no value this has to take the entry out again, or the two specs would differ.
        putSiteValue(rest.site, "extras", c.setting);
        EXPECT_EQ(rest, before) << c.setting.value_or("(none)");
    }
}

TEST(SiteExtras, TheRewrittenSettingStaysInItsPlace) {
    AppSpec spec = withSetting(std::nullopt);
    // With the entry in front, a setting that was erased and appended again would end up last and
    // fail the comparison.
    spec.site.insert(spec.site.begin(), {"extras", "look2"});
    const AppSpec after = withExtras(spec, {"accounts"});
    EXPECT_EQ(after.site,
              (SiteSettings{{"extras", "accounts,look2"}, {"phone", "020 7946 0000"}, {"style", "cafe"}}));
}
