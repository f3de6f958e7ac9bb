/*
 * Checks the lookups behind PageId: names lead back to their page, chosen names and labels keep
 * their exact spelling, other spellings find nothing, and hubOf leads from a sub-page to its hub.
 * The tests share one constant list and no changing state, so they can run in any order. Expected
 * values are written out as literals, so a changed table entry fails here until both sides agree.
 */
#include "harlune_ui/state/page_id.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using harlune::ui::PageId;

namespace {

// Kept by hand: a new PageId has to be added here before the round-trip test covers it.
constexpr PageId kEveryPage[] = {
    PageId::home,      PageId::talk,        PageId::chat,       PageId::calls,     PageId::outbound,
    PageId::assistant, PageId::builder,     PageId::management, PageId::lines,     PageId::settings,
    PageId::agents,    PageId::automations, PageId::contacts,   PageId::knowledge, PageId::tools,
    PageId::skills,    PageId::models,      PageId::speech,     PageId::hardware,  PageId::voiceServer,
    PageId::devices,   PageId::users,       PageId::logs,
};

TEST(PageTableTest, EveryPageIsFoundAgainByItsOwnNameAndNamesAreDistinct) {
    QStringList names;
    for (const PageId page : kEveryPage) {
        const QString name = harlune::ui::pageName(page);
        EXPECT_FALSE(name.isEmpty());
        // Looked up before the append, since afterwards the list would hold the page's own name
        // and the check would fail for it.
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        names.append(name);
        // The lookup gives an optional; an empty one compares unequal to the page, so a failed
        // lookup is reported without being dereferenced.
        EXPECT_EQ(harlune::ui::pageByName(name), page) << name.toStdString();
        EXPECT_FALSE(harlune::ui::pageLabel(page).isEmpty()) << name.toStdString();
    }
}

TEST(PageTableTest, NamesAndLabelsAreTheOnesGateKeysAndTheMenuUse) {
    struct Case {
        PageId page;
        const char* name;
        const char* label;
    };
    // Several labels cannot be derived from the name: agents is shown as "Call flow" and hardware
    // as "This computer".
    const Case cases[] = {
        {PageId::home, "home", "Home"},
        {PageId::talk, "talk", "Talk to Duz"},
        {PageId::outbound, "outbound", "Make a call"},
        {PageId::assistant, "assistant", "My assistant"},
        {PageId::lines, "lines", "Phone line"},
        {PageId::agents, "agents", "Call flow"},
        {PageId::automations, "automations", "Automations & loops"},
        {PageId::voiceServer, "voiceServer", "Voice server"},
        {PageId::hardware, "hardware", "This computer"},
        {PageId::logs, "logs", "Activity & logs"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(harlune::ui::pageName(c.page), QString::fromUtf8(c.name));
        EXPECT_EQ(harlune::ui::pageLabel(c.page), QString::fromUtf8(c.label)) << c.name;
    }
}

TEST(PageTableTest, UnknownOrMiscasedNamesFindNoPage) {
    // Matching is exact, with no trimming, case folding or prefix removal: "voiceserver" differs
    // from the real name by one capital.
    for (const char* name : {"", "Home", "voiceserver", "voice_server", "page.home", " home", "nope"})
        EXPECT_EQ(harlune::ui::pageByName(QString::fromUtf8(name)), std::nullopt) << '"' << name << '"';
}

TEST(PageTableTest, SubPagesBelongToTheirHubAndOtherPagesToThemselves) {
    struct Case {
        PageId page;
        PageId hub;
    };
    // A hub is its own hub, so applying hubOf twice changes nothing: skills gives assistant, and
    // assistant gives assistant again.
    const Case cases[] = {
        {PageId::agents, PageId::assistant},
        {PageId::skills, PageId::assistant},
        {PageId::knowledge, PageId::assistant},
        {PageId::tools, PageId::assistant},
        {PageId::automations, PageId::assistant},
        {PageId::contacts, PageId::lines},
        {PageId::voiceServer, PageId::lines},
        {PageId::devices, PageId::lines},
        {PageId::models, PageId::settings},
        {PageId::speech, PageId::settings},
        {PageId::hardware, PageId::settings},
        {PageId::users, PageId::settings},
        {PageId::logs, PageId::settings},
        {PageId::assistant, PageId::assistant},
        {PageId::lines, PageId::lines},
        {PageId::settings, PageId::settings},
        {PageId::home, PageId::home},
        {PageId::talk, PageId::talk},
        {PageId::chat, PageId::chat},
        {PageId::calls, PageId::calls},
        {PageId::outbound, PageId::outbound},
        {PageId::builder, PageId::builder},
        {PageId::management, PageId::management},
    };
    for (const Case& c : cases)
        EXPECT_EQ(harlune::ui::hubOf(c.page), c.hub) << harlune::ui::pageName(c.page).toStdString();
}

} // namespace
