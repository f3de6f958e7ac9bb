// The hub's records and rules without a network: reading the overview, the scope's page checks for each
// kind of person, and which sections the table offers them, with their subtitles.

#include "brenvik_app/src/cloud/business/hub/business_overview.h"
#include "brenvik_app/src/cloud/business/hub/devices_access.h"
#include "brenvik_app/src/cloud/business/hub/hub_scope.h"
#include "brenvik_app/src/cloud/business/hub/hub_sections.h"
#include "brenvik_app/src/workspace.h"
#include "brenvik_environment/server_capabilities.h"
#include "brenvik_environment/server_region.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "platform/core/user_error.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

// The text must be well-formed JSON: a syntax error would come from the parser and tell nothing
// about how the overview is read.
BusinessOverview read(const char* json) {
    return BusinessOverview::fromJson(Json::parse(json));
}

// Orders is the one flag here that is on when its key is absent. An empty step list does not count
// as a finished set-up, so setupDone stays false.
TEST(BusinessOverviewTest, AbsentKeysTakeTheirDefaults) {
    const BusinessOverview overview = read("{}");
    EXPECT_FALSE(overview.app.has_value());
    EXPECT_EQ(overview.name, "");
    EXPECT_EQ(overview.open, "stopped");
    EXPECT_TRUE(overview.orders);
    EXPECT_FALSE(overview.website);
    EXPECT_FALSE(overview.listed);
    EXPECT_FALSE(overview.delivery);
    EXPECT_FALSE(overview.bookings);
    EXPECT_EQ(overview.menuItems, 0);
    EXPECT_EQ(overview.dishGaps, DishGapCounts{});
    EXPECT_TRUE(overview.steps.isEmpty());
    EXPECT_FALSE(overview.setupDone());
}

TEST(BusinessOverviewTest, ReadsEveryKeyWithItsOwnRule) {
    const BusinessOverview overview =
        read(R"({"app": 7.9, "name": 12, "website": "yes", "websiteUrl": "https://x.test",
        "address": "olive", "open": "", "listed": true, "missing": ["menu", 3], "menuItems": 12.6,
        "dishGaps": {"allergy": 1.5, "any": 3}, "orders": false, "delivery": true, "bookings": 1,
        "steps": ["type", "menu"], "setup": ["type"]})");
    // Fractions are dropped, not rounded: 7.9 gives 7 here, and 12.6 menu items give 12 below.
    EXPECT_EQ(overview.app, 7);
    // The name takes a number and turns it into text, as do the entries of "missing"; a number
    // under websiteUrl fails the read instead, as the next test shows.
    EXPECT_EQ(overview.name, "12");
    // Only the value true counts.
    EXPECT_FALSE(overview.website);
    EXPECT_FALSE(overview.bookings);
    EXPECT_EQ(overview.websiteUrl, "https://x.test");
    // An empty state reads like an absent one and falls back to the default.
    EXPECT_EQ(overview.open, "stopped");
    EXPECT_TRUE(overview.listed);
    EXPECT_EQ(overview.missing, (QStringList{"menu", "3"}));
    EXPECT_EQ(overview.menuItems, 12);
    // The allergy count comes first and "any" last; the two counts between them have no key in the
    // JSON and stay 0, and 1.5 is cut to 1.
    EXPECT_EQ(overview.dishGaps, (DishGapCounts{1, 0, 0, 3}));
    EXPECT_FALSE(overview.orders);
    EXPECT_TRUE(overview.delivery);
    // What is left is the steps without those marked in setup: type and menu, less type, leaves
    // menu.
    EXPECT_EQ(overview.stepsLeft(), QStringList{"menu"});
    EXPECT_FALSE(overview.setupDone());
}

// Each text holds a single wrong value, so a throw can be put down to that key. The last one has
// an array where the whole record should be an object.
TEST(BusinessOverviewTest, AWrongTypeUnderATypedKeyFailsTheWholeRead) {
    for (const char* json : {R"({"app": "7"})", R"({"websiteUrl": 3})", R"({"address": true})",
                             R"({"menuItems": "5"})", R"({"missing": "menu"})", R"({"steps": {}})",
                             R"({"setup": "type"})", R"({"dishGaps": {"any": "2"}})", R"([])"}) {
        EXPECT_THROW(read(json), platform::UserError) << json;
    }
    // A dish-gaps value that is no object reads as no gaps.
    EXPECT_EQ(read(R"({"dishGaps": 4})").dishGaps, DishGapCounts{});
}

TEST(BusinessOverviewTest, SetupIsDoneOnlyWhenEveryStepIsMarked) {
    struct Case {
        QStringList steps, setup;
        bool done;
    };
    // No steps is never done, even with marks present. Otherwise the order of the marks and any
    // extra ones do not matter: menu, type and extra cover type and menu, while type alone does
    // not.
    for (const Case& c :
         {Case{{}, {}, false}, Case{{}, {"type"}, false}, Case{{"type"}, {"type"}, true},
          Case{{"type", "menu"}, {"menu", "type", "extra"}, true}, Case{{"type", "menu"}, {"type"}, false}}) {
        BusinessOverview overview;
        overview.steps = c.steps;
        overview.setup = c.setup;
        EXPECT_EQ(overview.setupDone(), c.done) << c.steps.join(',').toStdString();
    }
}

// A person in the bakery with that role and, when given, that exact permission list.
std::shared_ptr<const Workspace> person(const char* role,
                                        std::optional<QStringList> permissions = std::nullopt) {
    // Built as a mutable object and handed out as const, so a test that needs another field set
    // has to copy it first.
    auto workspace = std::make_shared<Workspace>();
    workspace->id = QStringLiteral("biz_bakery");
    workspace->name = QStringLiteral("Olivia's Bakery");
    workspace->role = QString::fromLatin1(role);
    // Leaving the permissions unset is not the same as an empty set: unset falls back on the
    // role's defaults, while an empty set takes even an admin's pages away.
    if (permissions)
        workspace->permissions = QSet<QString>(permissions->begin(), permissions->end());
    return workspace;
}

// Fields not set here keep the defaults of HubScope, and without a second argument the scope has
// no overview at all, which differs from an overview full of defaults.
HubScope scopeOf(std::shared_ptr<const Workspace> workspace, std::optional<BusinessOverview> overview = {}) {
    HubScope scope;
    scope.seenWorkspace = std::move(workspace);
    scope.overview = std::move(overview);
    return scope;
}

// Capabilities and region are shared by the whole process, so they are put back both before and
// after each test; otherwise one test's region would decide what another is offered.
class HubRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ServerCapabilities::resetForTesting();
        // With this region and no capabilities loaded, billing, payments and numbers are all open,
        // so the tests that keep this set-up see only the effect of roles and scope.
        setCurrentRegion(ServerRegion::uk);
    }
    void TearDown() override {
        ServerCapabilities::resetForTesting();
        clearCurrentRegionForTesting();
    }

    // Keeps the order of the section table, so the result can be compared as a list as well as
    // searched.
    QStringList offered(const HubScope& scope) {
        QStringList ids;
        for (const HubSection& section : hubSections()) {
            if (sectionOffered(section, scope))
                ids << section.id;
        }
        return ids;
    }
};

TEST_F(HubRulesTest, AllowsFollowsThePermissionsOfEachKindOfPerson) {
    const QStringList keys = {"page.management", "page.builder",   "page.calls",  "page.lines",
                              "tab.general",     "tab.team",       "tab.billing", "tab.payments",
                              "tab.sales",       "tab.numbers",    "growth.view", "growth.change",
                              "growth.kit",      "printers.manage"};
    struct Case {
        const char* who;
        std::shared_ptr<const Workspace> workspace;
        QStringList allowed;
    };
    // An explicit list replaces the role's defaults and does not add to them: the member with
    // takings, printers and numbers gains the sales tab but loses page.management, and the admin
    // with an empty list is left with nothing.
    const std::vector<Case> cases = {
        {"owner", person("owner"), keys},
        // The role's defaults: everything but billing, payments and takings.
        {"admin",
         person("admin"),
         {"page.management", "page.builder", "page.calls", "page.lines", "tab.general", "tab.team",
          "tab.numbers", "growth.kit", "printers.manage"}},
        {"member", person("member"), {"page.management", "page.calls", "page.lines"}},
        {"explicit list",
         person("member", QStringList{"takings", "printers", "numbers"}),
         {"page.calls", "page.lines", "tab.sales", "tab.numbers", "growth.view", "printers.manage"}},
        {"empty list", person("admin", QStringList{}), {}},
    };
    for (const Case& c : cases) {
        const HubScope scope = scopeOf(c.workspace);
        QStringList allowed;
        // The allowed keys are gathered in the order of the list above, and the comparison minds
        // order, so the expected lists must keep that order too.
        for (const QString& key : keys) {
            if (scope.allows(key))
                allowed << key;
        }
        EXPECT_EQ(allowed, c.allowed) << c.who;
    }
    // Without a workspace there is nobody to hold a permission, so the answer is no.
    EXPECT_FALSE(HubScope{}.allows(QStringLiteral("page.management")));
}

// The value is a parameter, so it lives in the coroutine's own frame until the task ends. A lambda
// that was itself the coroutine would keep its captures in the lambda object, which may be gone by
// then.
QCoro::Task<Json> answer(Json value) {
    co_return value;
}

TEST_F(HubRulesTest, RegionServicesGateTheirTabsEvenForTheOwner) {
    struct Case {
        const char* name;
        ServerRegion region;
        Json services;
        bool billing, payments, numbers;
    };
    // A null value means that no services are loaded for the case, while an empty array is loaded
    // and says that the region has none; the first and last rows depend on that difference.
    const std::vector<Case> cases = {
        {"uk offers all", ServerRegion::uk, Json(), true, true, true},
        {"ir with telephony only", ServerRegion::ir, Json::array({"twilio"}), false, false, true},
        {"ir with card payments only", ServerRegion::ir, Json::array({"stripe"}), true, true, false},
        {"ir with nothing", ServerRegion::ir, Json::array(), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before loaded; without it the services of one row would carry over
        // into the next.
        ServerCapabilities::resetForTesting();
        setCurrentRegion(c.region);
        if (!c.services.is_null()) {
            const Json region = Json{{"code", "ir"}, {"services", c.services}};
            // The loader is given a function that answers at once, and runTask runs the load to
            // its end, so the services are in place before the scope is asked.
            platform::testing::runTask(
                ServerCapabilities::load([region](QString) { return answer(region); }));
        }
        const HubScope scope = scopeOf(person("owner"));
        EXPECT_EQ(scope.allows(QStringLiteral("tab.billing")), c.billing);
        EXPECT_EQ(scope.allows(QStringLiteral("tab.payments")), c.payments);
        EXPECT_EQ(scope.allows(QStringLiteral("tab.numbers")), c.numbers);
        // Sales has no region condition.
        EXPECT_TRUE(scope.allows(QStringLiteral("tab.sales")));
        // The table must agree with the permission: the billing section is there exactly when its
        // tab is allowed.
        EXPECT_EQ(offered(scope).contains("hub-billing"), c.billing);
        EXPECT_TRUE(offered(scope).contains("hub-sales"));
    }
}

TEST_F(HubRulesTest, TheTableHasTwentyRowsInOrderEachInOnePlace) {
    // These lists are written out by hand, so a new section has to be added to the ones it belongs
    // to as well as to the full order below.
    const QStringList grid = {"hub-menu", "hub-deliveries",   "hub-websites", "hub-offers",
                              "hub-grow", "hub-rewards-scan", "hub-settings", "hub-sales",
                              "hub-team", "hub-devices"};
    const QStringList today = {"hub-orders", "hub-bookings", "hub-calls"};
    const QStringList management = {"hub-orders", "hub-menu",   "hub-bookings", "hub-deliveries",
                                    "hub-offers", "hub-claims", "hub-history",  "hub-customers",
                                    "hub-qr",     "hub-sales",  "hub-team"};
    QStringList ids;
    for (const HubSection& section : hubSections()) {
        ids << section.id;
        EXPECT_FALSE(section.onGrid && section.onToday) << section.id.toStdString();
        // Comparing the flag with membership catches both a flag that is missing and one that is
        // set on the wrong row.
        EXPECT_EQ(section.onGrid, grid.contains(section.id)) << section.id.toStdString();
        EXPECT_EQ(section.onToday, today.contains(section.id)) << section.id.toStdString();
        EXPECT_EQ(section.needsManagement, management.contains(section.id)) << section.id.toStdString();
        EXPECT_FALSE(section.title("en").isEmpty());
        EXPECT_NE(section.title("fa"), section.title("en")) << section.id.toStdString();
    }
    EXPECT_EQ(ids, (QStringList{"hub-orders",   "hub-menu",    "hub-bookings", "hub-deliveries",
                                "hub-websites", "hub-offers",  "hub-grow",     "hub-rewards-scan",
                                "hub-settings", "hub-claims",  "hub-history",  "hub-customers",
                                "hub-calls",    "hub-reviews", "hub-qr",       "hub-sales",
                                "hub-billing",  "hub-team",    "hub-devices",  "hub-help"}));
    // Team and devices share one step-up area, so the area is not always the section's own name.
    EXPECT_EQ(hubSectionById("hub-billing")->stepUpArea, "billing");
    EXPECT_EQ(hubSectionById("hub-team")->stepUpArea, "team");
    EXPECT_EQ(hubSectionById("hub-devices")->stepUpArea, "team");
    EXPECT_FALSE(hubSectionById("hub-sales")->stepUpArea.has_value());
    // An unknown id gives a null pointer; the lookups that are used directly elsewhere in these
    // tests rely on their ids being in the table.
    EXPECT_EQ(hubSectionById("nope"), nullptr);
    EXPECT_FALSE(hubSectionById("hub-help")->shows);
}

TEST_F(HubRulesTest, EverySectionIconIsOneTheKitDraws) {
    const QDir icons(platform::testing::sourcePath(
        QStringLiteral(CLOUD_STANDIN_FIXTURES "/../../../../harlune_ui/theme/icons")));
    // Stops here when the directory is not found, as every icon would otherwise be reported
    // missing and hide the real cause.
    ASSERT_TRUE(icons.exists());
    for (const HubSection& section : hubSections())
        EXPECT_TRUE(QFile::exists(icons.filePath(section.icon + ".svg"))) << section.icon.toStdString();
}

TEST_F(HubRulesTest, WithoutAnOverviewOnlyTheSectionsThatNeedNoneAreOffered) {
    // An owner holds every page key, so whatever is refused below is refused for want of data and
    // not of permission.
    HubScope scope = scopeOf(person("owner"));
    QStringList ids = offered(scope);
    for (const char* id : {"hub-orders", "hub-history", "hub-menu", "hub-settings", "hub-grow", "hub-sales",
                           "hub-billing", "hub-team", "hub-help", "hub-reviews", "hub-customers"})
        EXPECT_TRUE(ids.contains(id)) << id;
    for (const char* id :
         {"hub-bookings", "hub-offers", "hub-claims", "hub-qr", "hub-deliveries", "hub-rewards-scan"})
        EXPECT_FALSE(ids.contains(id)) << id;
    // Deliveries can be opened by the scope's own flag, with no overview present.
    scope.hasDeliveries = true;
    EXPECT_TRUE(offered(scope).contains("hub-deliveries"));
    // With no overview the dish count is unknown, so the subtitle falls back on general words; an
    // overview with no dishes reads "0 dishes" instead.
    EXPECT_EQ(hubSectionById("hub-menu")->subtitle("en", scope), "Dishes and prices");
    EXPECT_EQ(hubSectionById("hub-websites")->subtitle("en", scope), "Free · your page is on");
}

TEST_F(HubRulesTest, TheOverviewOpensItsSections) {
    BusinessOverview overview;
    overview.app = 3;
    overview.bookings = true;
    overview.delivery = true;
    HubScope scope = scopeOf(person("owner"), overview);
    // Rewards are switched on in the scope and not in the overview, so the overview alone would
    // not cover all the sections listed below.
    scope.rewardsOn = true;
    const QStringList ids = offered(scope);
    for (const char* id :
         {"hub-bookings", "hub-offers", "hub-claims", "hub-qr", "hub-deliveries", "hub-rewards-scan"})
        EXPECT_TRUE(ids.contains(id)) << id;
    // A business that takes no orders hides what is about orders.
    scope.overview->orders = false;
    scope.overview->app.reset();
    const QStringList closed = offered(scope);
    for (const char* id : {"hub-orders", "hub-history", "hub-claims", "hub-offers", "hub-qr"})
        EXPECT_FALSE(closed.contains(id)) << id;
}

TEST_F(HubRulesTest, AnAdminWithTheRoleDefaultsGetsGrowButNeitherBillingNorReports) {
    // The role's defaults hold growth.kit but neither growth.view nor growth.change, and the grow
    // section is offered all the same.
    const QStringList ids = offered(scopeOf(person("admin")));
    EXPECT_FALSE(ids.contains("hub-billing"));
    EXPECT_FALSE(ids.contains("hub-sales"));
    EXPECT_TRUE(ids.contains("hub-grow"));
    EXPECT_TRUE(ids.contains("hub-team"));
}

TEST_F(HubRulesTest, AMemberSeesOrdersAndCustomersButNoManagementTools) {
    // A member does hold page.management, which lets the orders through; the menu and team rows
    // also need management and are still refused, so they ask for more than that page.
    const QStringList ids = offered(scopeOf(person("member")));
    EXPECT_TRUE(ids.contains("hub-orders"));
    EXPECT_TRUE(ids.contains("hub-customers"));
    EXPECT_TRUE(ids.contains("hub-reviews"));
    for (const char* id :
         {"hub-menu", "hub-settings", "hub-grow", "hub-sales", "hub-billing", "hub-team", "hub-deliveries"})
        EXPECT_FALSE(ids.contains(id)) << id;
    // One limited to their own section does not see the website's orders, so no reviews either.
    auto section = std::make_shared<Workspace>(*person("member"));
    // Set on a copy, since the workspace that person returns is const.
    section->section = QStringLiteral("kitchen");
    section->sectionOnly = true;
    EXPECT_FALSE(offered(scopeOf(section)).contains("hub-reviews"));
}

TEST_F(HubRulesTest, APlanWithoutManagementHidesTheManagementSections) {
    HubScope scope = scopeOf(person("owner"));
    scope.managementIncluded = false;
    const QStringList ids = offered(scope);
    // Goes by the table's own flag, so a section that later comes to need management is covered
    // without a change here.
    for (const HubSection& section : hubSections()) {
        if (section.needsManagement) {
            EXPECT_FALSE(ids.contains(section.id)) << section.id.toStdString();
        }
    }
    EXPECT_TRUE(ids.contains("hub-help"));
    EXPECT_TRUE(ids.contains("hub-grow"));
    EXPECT_FALSE(planIncludesManagement(scope));
    // A scope in which nothing has been set counts as having management, so the sections go only
    // when the flag is explicitly false.
    EXPECT_TRUE(planIncludesManagement(HubScope{}));
}

TEST_F(HubRulesTest, TheCallsSectionNeedsTheCallsOrLinesPage) {
    HubScope scope = scopeOf(person("owner"));
    // The owner may see both pages, but the scope has no extras yet, so there is no page to open.
    EXPECT_FALSE(offered(scope).contains("hub-calls"));
    QQmlEngine engine;
    QQmlComponent page(&engine);
    // A minimal component made from text is enough, because the test only needs a page to be
    // registered and never creates it.
    page.setData("import QtQuick\nItem {}", QUrl());
    harlune::ui::UiExtras extras;
    extras.pages[QStringLiteral("lines")] = QVariant::fromValue<QObject*>(&page);
    // The scope points at the extras and does not copy them, so the gate set further down is seen
    // by the next call without assigning them again.
    scope.extras = &extras;
    EXPECT_TRUE(offered(scope).contains("hub-calls"));
    // The gate has three answers: false closes a page, true would open it, and no value leaves the
    // decision to the other rules. Only the lines page is registered, so closing it takes the
    // whole section away.
    extras.gate = [](const QString& key) -> std::optional<bool> {
        return key == u"page.lines" ? std::optional<bool>(false) : std::nullopt;
    };
    EXPECT_FALSE(offered(scope).contains("hub-calls"));
}

TEST_F(HubRulesTest, TheDevicesSectionFollowsTheDevicesScreen) {
    for (const char* role : {"owner", "admin", "member", "viewer"}) {
        const HubScope scope = scopeOf(person(role));
        // Compared with the screen's own rule and not with fixed answers, so the two cannot drift
        // apart whatever that rule says for a role.
        EXPECT_EQ(offered(scope).contains("hub-devices"), devicesScreenShows(scope)) << role;
    }
}

TEST_F(HubRulesTest, SubtitlesFollowTheScopeAndTheLanguage) {
    BusinessOverview overview;
    overview.menuItems = 1;
    HubScope scope = scopeOf(person("owner"), overview);
    const HubSection& menu = *hubSectionById("hub-menu");
    // One dish takes the singular; the zero further down takes the plural again.
    EXPECT_EQ(menu.subtitle("en", scope), "1 dish");
    scope.overview->menuItems = 12;
    scope.overview->dishGaps.any = 3;
    EXPECT_EQ(menu.subtitle("en", scope), "12 dishes · 3 need fixing");
    // The part about fixing is left out when there are no gaps, rather than reading as a count of
    // nought.
    scope.overview->menuItems = 0;
    scope.overview->dishGaps.any = 0;
    EXPECT_EQ(menu.subtitle("en", scope), "0 dishes");
    // Plain "fa" keeps Latin digits within Persian words; only "faDigits" changes the digits as
    // well.
    EXPECT_EQ(dishCountWords("fa", 12, 3), QStringLiteral("12 غذا ، 3 نیازمند بررسی"));
    EXPECT_EQ(dishCountWords("faDigits", 12, 0), QStringLiteral("۱۲ غذا"));
    // Without a website of its own the business still has its page, and the wording changes from
    // "page" to "website" with this flag.
    scope.overview->website = true;
    EXPECT_EQ(hubSectionById("hub-websites")->subtitle("en", scope), "Free · your website is on");
    const HubSection& calls = *hubSectionById("hub-calls");
    EXPECT_EQ(calls.subtitle("en", scope), "Set up your phone line");
    scope.phoneReady = true;
    EXPECT_EQ(calls.subtitle("en", scope), "Calls, numbers and connected phones");
}

TEST_F(HubRulesTest, TheNameIsTheOverviewsThenTheWorkspaces) {
    HubScope scope = scopeOf(person("owner"));
    EXPECT_EQ(scope.name(), "Olivia's Bakery");
    // An overview whose name is empty must not hide the workspace's name, so having an overview is
    // not enough to take its name.
    scope.overview = BusinessOverview{};
    EXPECT_EQ(scope.name(), "Olivia's Bakery");
    scope.overview->name = QStringLiteral("Olive");
    EXPECT_EQ(scope.name(), "Olive");
    EXPECT_EQ(HubScope{}.name(), "");
}

TEST_F(HubRulesTest, DeliveriesAreForOwnersAdminsAndWebsiteManagers) {
    EXPECT_FALSE(canSeeDeliveries(nullptr));
    EXPECT_TRUE(canSeeDeliveries(person("owner").get()));
    // The admin passes here with an empty permission list, although that list closes every page in
    // the permissions test: deliveries go by the role first and by website_manage for others.
    EXPECT_TRUE(canSeeDeliveries(person("admin", QStringList{}).get()));
    EXPECT_FALSE(canSeeDeliveries(person("member").get()));
    EXPECT_TRUE(canSeeDeliveries(person("member", QStringList{"website_manage"}).get()));
    EXPECT_TRUE(hubIsAdmin(scopeOf(person("admin"))));
    EXPECT_FALSE(hubIsAdmin(scopeOf(person("member"))));
    EXPECT_FALSE(hubIsAdmin(HubScope{}));
}

} // namespace
} // namespace brenvik
