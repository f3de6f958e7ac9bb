/*
 * Checks which pages, permissions and sections a workspace gets from its role, section, permission
 * list and region. Most tests are tables: workspaces are parsed from short JSON texts, and each
 * row names the expected answer. The region tests first load a service list into
 * ServerCapabilities, which outlives a single test, so the CanOpenTest fixture resets it before
 * and after. The last test scans view and desktop sources in the checkout for page keys and asks
 * canOpen about each one, so a change in those sources can fail it without any change here.
 */
#include "brenvik_app/src/cloud/team_scope.h"

#include "brenvik_environment/server_capabilities.h"
#include "brenvik_environment/server_region.h"
#include "harlune_ui/state/page_id.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace brenvik;

namespace {

// Fields left out of the JSON matter: no "permissions" falls back to the role's defaults, while an
// empty list grants nothing.
Workspace workspaceOf(const char* json) {
    return Workspace::fromJson(Json::parse(json));
}

QSet<QString> setOf(std::initializer_list<const char*> keys) {
    QSet<QString> set;
    for (const char* key : keys)
        set.insert(QString::fromLatin1(key));
    return set;
}

// Taking the answer by value puts it in the coroutine's own frame, so it outlives the call that
// started the task.
QCoro::Task<Json> regionAnswer(Json answer) {
    co_return answer;
}

// The ir region with exactly these services.
void offerInIr(const Json& services) {
    // The fixture starts every test in uk, so the region has to be switched here, and the answer
    // names the same region.
    setCurrentRegion(ServerRegion::ir);
    const Json answer = Json{{"code", "ir"}, {"services", services}};
    // The lambda ignores its argument and gives the same answer to whatever is asked. runTask
    // finishes the load before returning, so a canOpen right after this call sees the new
    // services.
    platform::testing::runTask(ServerCapabilities::load([answer](QString) { return regionAnswer(answer); }));
}

// Region and capabilities are process-wide. Resetting them on the way in guards against what ran
// before, and on the way out keeps them from the tests that follow.
class CanOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ServerCapabilities::resetForTesting();
        // In uk an owner opens tab.billing with no services loaded, so the permission tests can
        // leave the region's gates aside.
        setCurrentRegion(ServerRegion::uk);
    }
    void TearDown() override {
        ServerCapabilities::resetForTesting();
        clearCurrentRegionForTesting();
    }
};

QString textOf(const QString& path) {
    QFile file(path);
    // ASSERT_TRUE cannot be used in a function that returns a value. A file that does not open
    // fails the test with its path and reads as empty text.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// Every key the engine UI's views ask the host's gate about: UiExtras.allows("...") in the QML files and
// the C++ views' uiAllows(..., QStringLiteral("...")).
std::set<QString> keysAskedByViews() {
    // The key must be the first string literal of the call and end it: uiAllows(x,
    // QStringLiteral("home.status")) gives home.status. Other arguments, even across line breaks,
    // are skipped up to the first quote, but never past a semicolon. A key put together at run
    // time, such as "tab." + name, does not match.
    static const QRegularExpression asked(
        QStringLiteral(R"re((?:allows|uiAllows)\([^";]*?"([A-Za-z]+(?:\.[A-Za-z]+)*)"\))re"));
    std::set<QString> keys;
    QDirIterator files(platform::testing::sourcePath(QStringLiteral(ENGINE_UI_VIEWS)),
                       {QStringLiteral("*.qml"), QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // Keys in test sources are not questions the views ask. Qt gives paths with forward
        // slashes on every platform, so one pattern is enough.
        if (path.contains(QStringLiteral("/tests/")))
            continue;
        auto found = asked.globalMatch(textOf(path));
        while (found.hasNext())
            keys.insert(found.next().captured(1));
    }
    return keys;
}

// The slot keys the desktop fills with its own panels ({"key", "qrc:..."} rows of its extras).
std::set<QString> desktopSlotKeys() {
    // A row such as {"lines.phones", "qrc:..."} gives lines.phones. The key needs a dot, and the
    // path may stand on the next line.
    static const QRegularExpression row(QStringLiteral(R"re(\{"([a-z]+\.[A-Za-z.]+)",\s*"qrc:)re"));
    std::set<QString> keys;
    auto found =
        row.globalMatch(textOf(platform::testing::sourcePath(QStringLiteral(DESKTOP_EXTRAS_SOURCE))));
    while (found.hasNext())
        keys.insert(found.next().captured(1));
    return keys;
}

} // namespace

// The lists are compared position by position, so moving a permission fails as surely as removing
// one.
TEST(PermissionCatalogue, KeysInTheTeamPagesOrder) {
    QStringList keys;
    for (const PermissionEntry& entry : permissionCatalogue()) {
        keys << entry.key;
        EXPECT_FALSE(entry.sentence.isEmpty()) << entry.key.toStdString();
    }
    EXPECT_EQ(keys,
              (QStringList{"calls_answer", "calls_history", "contacts", "contacts_edit", "chats",
                           "website_orders", "website_manage", "rewards_scan", "receipts", "printers",
                           "reports", "settings", "numbers", "team", "takings", "payments", "billing"}));
    // Index 5 is website_orders, counting from calls_answer at 0. The apostrophes are typographic,
    // and straight ones would not compare equal.
    EXPECT_EQ(permissionCatalogue()[5].sentence,
              QStringLiteral("The website’s orders and bookings (their section’s, if they have one)"));
    EXPECT_EQ(permissionCatalogue().back().sentence, "The plan and billing (owners only)");
}

// A section changes nothing for owner and admin. It narrows a member from five permissions to two,
// and leaves a viewer website_orders in place of calls_history and contacts. Role names are
// case-sensitive: "Admin" holds nothing, like an empty role.
TEST(PermissionCatalogue, RoleDefaults) {
    QSet<QString> all;
    // Built from the catalogue, so a new permission is expected of owner and admin alike unless it
    // joins the subtraction below. Today that is 17 for the owner and 14 for the admin.
    for (const PermissionEntry& entry : permissionCatalogue())
        all.insert(entry.key);
    QSet<QString> adminHolds = all;
    adminHolds -= setOf({"billing", "payments", "takings"});
    struct Case {
        const char* role;
        bool withSection;
        QSet<QString> held;
    };
    const std::vector<Case> cases = {
        {"owner", false, all},
        {"owner", true, all},
        {"admin", false, adminHolds},
        {"admin", true, adminHolds},
        {"member", true, setOf({"website_orders", "receipts"})},
        {"member", false, setOf({"calls_answer", "calls_history", "contacts", "website_orders", "receipts"})},
        {"viewer", true, setOf({"website_orders"})},
        {"viewer", false, setOf({"calls_history", "contacts"})},
        {"Admin", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roleDefaultPermissions(QString::fromLatin1(c.role), c.withSection), c.held)
            << c.role << (c.withSection ? " with a section" : "");
    }
}

// Picking "driver" gives the same result as picking no section, and staffSections drops it while
// keeping the order of the others.
TEST(TeamScope, TheDriverSectionIsNoStaffSection) {
    const TeamScope scope;
    EXPECT_EQ(scope.driverSection(), "driver");
    EXPECT_EQ(scope.pick(QString("driver")), std::nullopt);
    EXPECT_EQ(scope.pick(QString("kitchen")), QString("kitchen"));
    EXPECT_EQ(scope.pick(std::nullopt), std::nullopt);
    EXPECT_EQ(scope.staffSections(workspaceOf(R"({"sections": ["driver", "kitchen", "counter"]})")),
              (QStringList{"kitchen", "counter"}));
    EXPECT_TRUE(scope.staffSections(workspaceOf(R"({"sections": ["driver"]})")).isEmpty());
}

// An explicit permission list replaces the role's defaults instead of adding to them: chatter is a
// viewer, yet home.calls is closed because its list holds just "chats".
TEST_F(CanOpenTest, PagesByPermissionRegionAndWorkspace) {
    const Workspace owner = workspaceOf(R"({"role": "owner"})");
    const Workspace admin = workspaceOf(R"({"role": "admin"})");
    const Workspace member = workspaceOf(R"({"role": "member"})");
    const Workspace kitchen = workspaceOf(R"({"role": "member", "section": "kitchen"})");
    const Workspace viewer = workspaceOf(R"({"role": "viewer"})");
    const Workspace bare = workspaceOf(R"({"role": "admin", "permissions": []})");
    const Workspace chatter = workspaceOf(R"({"role": "viewer", "permissions": ["chats"]})");
    // A pointer lets nullptr stand for having no workspace. The workspaces above must outlive the
    // table.
    struct Case {
        const Workspace* workspace;
        const char* page;
        bool open;
    };
    const std::vector<Case> cases = {
        {&owner, "tab.billing", true},
        {&admin, "tab.billing", false},
        {&admin, "tab.transactions", false},
        {&admin, "tab.team", true},
        {&member, "page.calls", true},
        {&member, "page.settings", true},
        {&member, "page.assistant", false},
        {&kitchen, "page.calls", false},
        {&kitchen, "printers.print", true},
        {&kitchen, "printers.manage", false},
        {&viewer, "home.calls", true},
        {&viewer, "page.chat", false},
        {&chatter, "page.chat", true},
        {&chatter, "page.talk", true},
        {&chatter, "home.calls", false},
        {&bare, "page.logs", false},
        // Backups follow the role, not the permissions.
        {&bare, "tab.backups", true},
        {&member, "tab.backups", false},
        {nullptr, "tab.backups", false},
        // Without a workspace every listed page is closed, an unlisted one stays open.
        {nullptr, "page.chat", false},
        {nullptr, "tab.general", false},
        {nullptr, "page.home", true},
        {nullptr, "lines.phones", true},
        {&member, "some.future.key", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canOpen(c.workspace, QString::fromLatin1(c.page)), c.open) << c.page;
}

// An owner holds every permission, so a closed page here can be put down to the region. The
// billing, payments and transactions tabs wait for stripe, the numbers tab and lines.phones for
// twilio.
TEST_F(CanOpenTest, RegionGatesClosePagesEvenForOwners) {
    const Workspace owner = workspaceOf(R"({"role": "owner"})");
    struct Case {
        const char* page;
        Json services;
        bool open;
    };
    const std::vector<Case> cases = {
        {"tab.payments", Json::array(), false},
        {"tab.billing", Json::array(), false},
        {"tab.transactions", Json::array({"twilio"}), false},
        {"tab.billing", Json::array({"stripe"}), true},
        {"tab.numbers", Json::array({"stripe"}), false},
        {"lines.phones", Json::array({"stripe"}), false},
        {"tab.numbers", Json::array({"twilio"}), true},
        {"lines.phones", Json::array({"twilio"}), true},
        // Pages without a gate do not care about the region.
        {"tab.team", Json::array(), true},
        {"tab.backups", Json::array(), true},
    };
    for (const Case& c : cases) {
        // Each row loads its own services first; otherwise it would be judged by those of the row
        // before.
        offerInIr(c.services);
        EXPECT_EQ(canOpen(&owner, QString::fromLatin1(c.page)), c.open) << c.page << " " << c.services.dump();
    }
}

// canOpen answers true for a key it does not know, so a view's new key would go ungated unnoticed.
// Each key in use must therefore be closed without a workspace or be listed here on purpose.
TEST_F(CanOpenTest, EveryPageKeyTheViewsUseIsGatedOrKnownToBeOpen) {
    // Keys deliberately open to everyone in a workspace, with or without one.
    const std::set<QString> openToEveryone = {
        // The home page shows what its sections each gate on their own.
        "page.home",
        // The settings hub holds tabs that are gated one by one ("tab.*").
        "page.settings",
        // Desktop panels of the shared pages; the cloud fills none of these slots.
        "engine.setup",
        "calls.tests",
        "home.tests",
        // The phones of a line: gated by the region only.
        "lines.phones",
    };
    std::set<QString> used;
    // Walks the enum by number, so home must stay its first page and logs its last for all pages
    // to be covered.
    for (int page = int(harlune::ui::PageId::home); page <= int(harlune::ui::PageId::logs); ++page)
        used.insert(QStringLiteral("page.") + harlune::ui::pageName(static_cast<harlune::ui::PageId>(page)));
    const std::set<QString> asked = keysAskedByViews();
    const std::set<QString> slotKeys = desktopSlotKeys();
    // The scans themselves must find what is known to be there, or this test would pass on nothing.
    EXPECT_TRUE(asked.count("home.status") && asked.count("answering")) << asked.size();
    EXPECT_TRUE(slotKeys.count("engine.setup") && slotKeys.count("lines.phones")) << slotKeys.size();
    used.insert(asked.begin(), asked.end());
    used.insert(slotKeys.begin(), slotKeys.end());

    for (const QString& key : used) {
        // Listed pages (and backups) are the ones closed without a workspace.
        const bool gated = !canOpen(nullptr, key);
        EXPECT_TRUE(gated || openToEveryone.count(key))
            << key.toStdString() << " is used by a view but neither gated nor known to be open";
    }
    // The other direction: an entry whose key has since been gated must leave the list.
    for (const QString& key : openToEveryone)
        EXPECT_TRUE(canOpen(nullptr, key)) << key.toStdString() << " is listed as open but is gated";
}
