/*
 * Checks, without QML or an engine, the functions behind the websites screen: which blocks it
 * shows and what its sentences say. The layout cases run as one table through websitesLayout,
 * which weighs a workspace, an overview and the plan's offer. The other tests call websiteOffer
 * and the websites_words functions directly and compare whole results, so a changed word or flag
 * fails here.
 */
#include "brenvik_app/src/cloud/billing.h"
#include "brenvik_app/src/cloud/business/hub/websites/websites_layout.h"
#include "brenvik_app/src/cloud/business/hub/websites/websites_words.h"
#include "brenvik_app/src/workspace.h"

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

// Takes any role, not just "owner". Leaving `permissions` out keeps the workspace's default, while
// an empty list sets an empty set; the "staff" case relies on passing the empty one.
std::shared_ptr<Workspace> websiteOwner(const char* role,
                                        std::optional<QStringList> permissions = std::nullopt) {
    auto workspace = std::make_shared<Workspace>();
    workspace->id = QStringLiteral("biz_bakery");
    workspace->role = QString::fromLatin1(role);
    if (permissions)
        workspace->permissions = QSet<QString>(permissions->begin(), permissions->end());
    return workspace;
}

// An overview without an app is a different case from no overview at all: the first still shows
// the second block, the second shows none.
BusinessOverview withApp(std::optional<qint64> app) {
    BusinessOverview overview;
    overview.app = app;
    return overview;
}

TEST(WebsitesLayoutRules, EachBlockShowsOnlyForThoseWhoMayUseIt) {
    const QStringList manage{QStringLiteral("website_manage")};
    const struct {
        const char* name;
        std::shared_ptr<Workspace> workspace;
        std::optional<BusinessOverview> overview;
        std::optional<QString> offer;
        // Filled by position, in the order of WebsitesLayout's members, and flags left out keep
        // their defaults. A member added in the middle would shift every row below. For example,
        // "management" against no offer turns the owner's first flag on and the second off and
        // leaves the rest.
        WebsitesLayout layout;
    } cases[] = {
        {"owner",
         websiteOwner("owner"),
         withApp(7),
         std::nullopt,
         {false, true, true, true, true, true, true, true, true}},
        {"admin",
         websiteOwner("admin"),
         withApp(7),
         QStringLiteral("both"),
         {false, true, false, true, true, true, true, true, true}},
        {"a manager of the website only",
         websiteOwner("member", manage),
         withApp(7),
         std::nullopt,
         {false, true, false, true, true, true, false, true, false}},
        {"staff",
         websiteOwner("member", QStringList{}),
         withApp(7),
         std::nullopt,
         {false, true, false, false, false, true, false, false, false}},
        {"a plan without a public website",
         websiteOwner("owner"),
         withApp(7),
         QStringLiteral("management"),
         {true, false, true, true, true, true, true, true, true}},
        {"no app", websiteOwner("owner"), withApp(std::nullopt), std::nullopt, {false, true}},
        {"no overview yet", websiteOwner("owner"), std::nullopt, std::nullopt, {}},
        {"no overview, management plan",
         websiteOwner("owner"),
         std::nullopt,
         QStringLiteral("management"),
         {true}},
        {"no workspace", nullptr, withApp(7), std::nullopt, {false, true}},
    };
    // The name tells which row failed, since EXPECT_EQ goes on to the next one. "no workspace"
    // passes a null pointer here.
    for (const auto& one : cases)
        EXPECT_EQ(websitesLayout(one.workspace.get(), one.overview, one.offer), one.layout) << one.name;
}

TEST(WebsitesLayoutRules, TheOfferComesFromThePlansWebsiteObject) {
    EXPECT_EQ(websiteOffer(std::nullopt), std::nullopt);
    Billing billing;
    // A billing whose plan is not set gives no offer, just as no billing does.
    EXPECT_EQ(websiteOffer(billing), std::nullopt);
    billing.plan = Plan{};
    billing.plan->website = Json{{"offer", "management"}};
    EXPECT_EQ(websiteOffer(billing), QStringLiteral("management"));
    // An offer of the wrong type counts as none instead of failing.
    billing.plan->website = Json{{"offer", 3}};
    EXPECT_EQ(websiteOffer(billing), std::nullopt);
    // "both" is an offer elsewhere, but here it stands bare instead of under "offer" in an object,
    // so it is not read.
    billing.plan->website = Json("both");
    EXPECT_EQ(websiteOffer(billing), std::nullopt);
}

TEST(WebsitesWords, TheWebsiteLineShowsTheHostOnOrOff) {
    // The Unicode left-to-right isolate and its closing mark: they keep the Latin host in its own
    // order inside right-to-left text. The English line goes without them.
    const QChar open(0x2066);
    const QChar close(0x2069);
    const auto line = [](const char* wording, bool on, std::optional<QString> url) {
        BusinessOverview overview;
        overview.website = on;
        overview.websiteUrl = std::move(url);
        return websites_words::websiteLine(QLatin1String(wording), overview);
    };
    // Only the host is shown; the scheme and "/menu" are dropped.
    EXPECT_EQ(line("en", true, QStringLiteral("https://bakery.brenvik.example/menu")),
              QStringLiteral("bakery.brenvik.example"));
    EXPECT_EQ(line("fa", true, QStringLiteral("https://bakery.brenvik.example/")),
              open + QStringLiteral("bakery.brenvik.example") + close);
    // Text that gives no host still says that the website is on, while "mailto:" and a missing
    // address leave the line empty.
    EXPECT_EQ(line("en", true, QStringLiteral("bakery without a scheme")), QStringLiteral("On"));
    EXPECT_EQ(line("en", true, QStringLiteral("mailto:")), QString());
    EXPECT_EQ(line("en", true, std::nullopt), QString());
    // When the website is off its address plays no part, even a good one.
    EXPECT_EQ(line("en", false, QStringLiteral("https://bakery.brenvik.example/")),
              QStringLiteral("Off: you’re on the Brenvik Food app only"));
}

TEST(WebsitesWords, TheAllowanceSentencesCountWebsites) {
    // No limit is a missing number, not zero. With a limit the noun follows the count: "1
    // website", "3 websites".
    EXPECT_EQ(websites_words::limitSentence(QStringLiteral("en"), std::nullopt),
              QStringLiteral("You can have as many websites as you like, all free."));
    EXPECT_EQ(websites_words::limitSentence(QStringLiteral("en"), 1),
              QStringLiteral("You can have up to 1 website, free."));
    EXPECT_EQ(websites_words::limitSentence(QStringLiteral("en"), 3),
              QStringLiteral("You can have up to 3 websites, free."));
    // This wording also changes the digits, so 3 becomes ۳. The zero-width non-joiners are written
    // as escapes because they can't be seen in the source, yet the comparison needs them.
    EXPECT_EQ(websites_words::limitSentence(QStringLiteral("faDigits"), 3),
              QStringLiteral("می\u200Cتوانید تا ۳ وب\u200Cسایت رایگان داشته باشید."));
    // Nothing over the limit gives an empty sentence.
    EXPECT_EQ(websites_words::overSentence(QStringLiteral("en"), 0), QString());
    EXPECT_EQ(
        websites_words::overSentence(QStringLiteral("en"), 1),
        QStringLiteral(
            "1 website is switched off, with everything in it kept. Delete one to switch it on again."));
    // From two on, "it" becomes "them", and the ending offers to switch "one" on, since deleting
    // one website makes room for just one.
    EXPECT_EQ(
        websites_words::overSentence(QStringLiteral("en"), 2),
        QStringLiteral(
            "2 websites are switched off, with everything in them kept. Delete one to switch one on again."));
    EXPECT_EQ(
        websites_words::overSentence(QStringLiteral("faDigits"), 2),
        QStringLiteral(
            "۲ وب\u200Cسایت خاموش است و همهچیزش نگه داشته شده. برای روشن کردن دوباره، یکی را حذف کنید."));
}

} // namespace
} // namespace brenvik
