/*
 * Checks the navigation tables and helper functions directly, without a shell model, along with
 * the built-in page registry and the reselect announcer they work beside. Tables are turned into
 * text before they are compared, so a failure shows names instead of enum numbers. The registry
 * and the announcer are shared beyond a single test, so the fixture resets the first and the
 * reselect test disconnects its listeners from the second.
 */
#include "harlune_ui/ui/shell/shell_pages.h"

#include "harlune_ui/ui/extras/ui_extras.h"
#include "harlune_ui/ui/shell/page_registry.h"
#include "harlune_ui/ui/shell/page_reselect.h"
#include "harlune_ui/ui/shell/tests/shell_test_support.h"

#include <QQmlEngine>
#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

// Keeps order and duplicates, so comparing the result also checks the sequence of the pages.
QStringList pageNames(const QList<PageId>& pages) {
    QStringList out;
    for (PageId page : pages)
        out << pageName(page);
    return out;
}

// Collects the warnings of one scope.
class WarningLog {
public:
    // The message handler is a plain function pointer, so the lambda cannot capture this and finds
    // its log through the static _log, set before the handler is installed. Only one log may be
    // alive at a time, as a second would take over the pointer.
    WarningLog() {
        _log = this;
        _previous =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
                // Messages of other types are dropped while the log is alive; they are not passed
                // on to the previous handler.
                if (type == QtWarningMsg)
                    _log->lines << text;
            });
    }
    // Puts the earlier handler back, so no later message is written to a log that no longer
    // exists.
    ~WarningLog() { qInstallMessageHandler(_previous); }
    QStringList lines;

private:
    static inline WarningLog* _log = nullptr;
    QtMessageHandler _previous = nullptr;
};

// Tests here remove and replace built-in pages, so the registry is reset on both sides of each
// one.
class ShellPages : public ::testing::Test {
protected:
    void SetUp() override { testing::resetBuiltInPages(); }
    void TearDown() override { testing::resetBuiltInPages(); }
};

TEST_F(ShellPages, sidebarOrderAndHubTable) {
    EXPECT_EQ(pageNames(sidebarPages()),
              QStringList({"home", "chat", "talk", "calls", "outbound", "assistant", "builder", "management",
                           "lines", "settings"}));
    QStringList hubs;
    // Each hub becomes one line of the form "hub: page=label, ...", which checks the tabs, their
    // labels and their order in one go.
    for (const Hub& hub : hubTable()) {
        QStringList tabs;
        for (const HubTab& tab : hub.tabs)
            tabs << pageName(tab.page) + "=" + tab.label;
        hubs << pageName(hub.page) + ": " + tabs.join(", ");
        EXPECT_EQ(hub.tabs.first().page, hub.page) << "a hub's first tab is the hub itself";
    }
    EXPECT_EQ(hubs, QStringList({
                        "assistant: assistant=Duz, agents=Call flow, skills=Skills, knowledge=Knowledge, "
                        "tools=Tools, automations=Automations",
                        "lines: lines=Lines, contacts=Contacts & rules, voiceServer=Voice server, "
                        "devices=Paired devices",
                        "settings: settings=General, models=Models, speech=Voice & hearing, "
                        "hardware=This computer, users=Users, logs=Activity",
                    }));
}

TEST_F(ShellPages, hubOfFollowsTheHubTable) {
    struct Case {
        PageId page;
        PageId hub;
    };
    // A page of no hub maps to itself, as calls, home and talk do.
    const Case cases[] = {
        {PageId::agents, PageId::assistant}, {PageId::assistant, PageId::assistant},
        {PageId::calls, PageId::calls},      {PageId::home, PageId::home},
        {PageId::devices, PageId::lines},    {PageId::contacts, PageId::lines},
        {PageId::logs, PageId::settings},    {PageId::hardware, PageId::settings},
        {PageId::talk, PageId::talk},        {PageId::automations, PageId::assistant},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hubOf(c.page), c.hub) << pageName(c.page).toStdString();
    // The engine's own table and the shell's agree on every page.
    for (int i = int(PageId::home); i <= int(PageId::logs); ++i) {
        const auto page = static_cast<PageId>(i);
        const Hub* hub = hubFor(page);
        // The two report "no hub" differently: hubFor with a null pointer, hubOf with the page
        // itself. The conditional brings them to the same form.
        EXPECT_EQ(hubOf(page), hub ? hub->page : page) << pageName(page).toStdString();
    }
}

TEST_F(ShellPages, userInitials) {
    struct Case {
        QString name;
        QString initials;
    };
    // Covers a third word that is ignored, blank names that give nothing, letters without case,
    // and an emoji that must not be cut in half.
    const Case cases[] = {
        {"Dana Scully", "DS"},
        {"dana scully mulder", "DS"},
        {"   dana   ", "D"},
        {"", ""},
        {"   \t ", ""},
        {"dana\t\n scully", "DS"},
        {QString::fromUtf8("سارا احمدی"), QString::fromUtf8("سا")},
        {QString::fromUtf8("émile zola"), QString::fromUtf8("ÉZ")},
        {QString::fromUtf8("😀 smile"), QString::fromUtf8("😀S")},
        {QString::fromUtf8("ana\u00A0bell"), "AB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(userInitials(c.name), c.initials) << c.name.toStdString();
    // The explicit optional type selects the second overload; no user gives the same empty text as
    // an empty name.
    EXPECT_EQ(userInitials(std::optional<User>{}), "");
    EXPECT_EQ(userInitials(std::optional<User>(User{1, "riya patel", "riya", Role::owner})), "RP");
}

TEST_F(ShellPages, canOpenPage) {
    QQmlEngine engine;
    struct Case {
        const char* name;
        QStringList hostPages;
        QStringList refused;
        bool withExtras;
        PageId page;
        bool open;
    };
    // A page opens only if a view exists and the gate does not refuse it. Talk and management have
    // no built-in view, so without a host they stay closed even though nothing refuses them.
    const Case cases[] = {
        {"no record, built-in page", {}, {}, false, PageId::calls, true},
        {"no record, host-only page", {}, {}, false, PageId::talk, false},
        {"no record, management", {}, {}, false, PageId::management, false},
        {"record without gate or pages", {}, {}, true, PageId::home, true},
        {"host supplies talk", {"talk"}, {}, true, PageId::talk, true},
        {"host supplies talk, gate refuses it", {"talk"}, {"page.talk"}, true, PageId::talk, false},
        {"gate refuses calls", {}, {"page.calls"}, true, PageId::calls, false},
        {"gate refuses another key", {}, {"page.outbound"}, true, PageId::calls, true},
        {"gate refuses the bare name", {}, {"calls"}, true, PageId::calls, true},
        {"host replaces home", {"home"}, {}, true, PageId::home, true},
    };
    for (const Case& c : cases) {
        // Built in every round, even when the case passes null instead of its extras.
        testing::HostExtras host(engine, c.hostPages, c.refused);
        EXPECT_EQ(canOpenPage(c.withExtras ? &host.extras : nullptr, c.page), c.open) << c.name;
    }
    // Without its built-in page a page exists only when the host supplies it.
    unregisterBuiltInPage(PageId::users);
    EXPECT_FALSE(canOpenPage(nullptr, PageId::users));
    testing::HostExtras host(engine, {"users"});
    EXPECT_TRUE(canOpenPage(&host.extras, PageId::users));
}

TEST_F(ShellPages, registryRefusesHostOnlyPagesAndKeepsRegisteredOnes) {
    for (int i = int(PageId::home); i <= int(PageId::logs); ++i)
        unregisterBuiltInPage(static_cast<PageId>(i));
    const PageView home{QUrl("qrc:/test/Home.qml"), {{"title", "Mine"}}};
    registerBuiltInPage(PageId::home, home);
    registerStandInPages();
    QStringList registered;
    for (int i = int(PageId::home); i <= int(PageId::logs); ++i) {
        if (builtInPage(static_cast<PageId>(i)))
            registered << pageName(static_cast<PageId>(i));
    }
    // The loop covers the 23 pages that pageIcon names; less the seven host-only ones below, 16
    // remain.
    EXPECT_EQ(registered.size(), 16);
    for (const char* hostOnly :
         {"talk", "management", "voiceServer", "devices", "models", "speech", "hardware"})
        EXPECT_FALSE(registered.contains(hostOnly)) << hostOnly;
    EXPECT_EQ(builtInPage(PageId::home), home) << "a stand-in never replaces a page";
    const auto standIn = builtInPage(PageId::agents);
    ASSERT_TRUE(standIn);
    EXPECT_EQ(standIn->properties.value("title").toString(), "Call flow");
    EXPECT_EQ(standIn->source, QUrl("qrc:/Harlune/Ui/Shell/StandInPage.qml"));

    // Created only now, so the log holds nothing but the warning of the next call.
    WarningLog warnings;
    registerBuiltInPage(PageId::talk, home);
    EXPECT_FALSE(builtInPage(PageId::talk));
    // Must stop the test on failure, because the next line reads the first entry.
    ASSERT_EQ(warnings.lines.size(), 1);
    EXPECT_TRUE(warnings.lines[0].contains("talk"));

    unregisterBuiltInPage(PageId::home);
    EXPECT_FALSE(builtInPage(PageId::home));
}

// One reselect raises two signals, taps with the PageId and tapped with the page name. The
// expected list fixes their order, with taps first.
TEST_F(ShellPages, reselectReachesEveryListenerAtOnce) {
    QStringList heard;
    auto first = QObject::connect(&PageReselect::instance(), &PageReselect::taps,
                                  [&](PageId page) { heard << "first " + pageName(page); });
    auto second = QObject::connect(&PageReselect::instance(), &PageReselect::tapped,
                                   [&](const QString& page) { heard << "second " + page; });
    PageReselect::instance().reselect(PageId::chat);
    // Compared right after the call, with no event loop run in between, so both listeners must
    // have been called directly.
    EXPECT_EQ(heard, QStringList({"first chat", "second chat"}));
    PageReselect::instance().reselect(QStringLiteral("voiceServer"));
    // A name that matches no page is ignored, so the list gains entries for voiceServer only.
    PageReselect::instance().reselect(QStringLiteral("nowhere"));
    EXPECT_EQ(heard, QStringList({"first chat", "second chat", "first voiceServer", "second voiceServer"}));
    // Both lambdas refer to the local list, and the shared announcer lives on after it, so they
    // must be disconnected before the test returns.
    QObject::disconnect(first);
    QObject::disconnect(second);
}

} // namespace
} // namespace harlune::ui
