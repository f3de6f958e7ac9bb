/*
 * Drives the menu shortcut card in a test harness against an engine whose received calls can be
 * read back. Each test makes an app, signs in to a workspace, shows the card through showCard and
 * then checks the texts on screen, the calls sent, or both. Signing in comes before showing the
 * card, since what the card offers depends on the account. Dishes that should start as unavailable
 * are held through the model, not through the card.
 */
#include "brenvik_app/src/cloud/pages/menu/tests/menu_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::menu_testing {
namespace {

class MenuShortcutTest : public MenuViewTest {
protected:
    // Shows the card and, with `wait` on, gives it up to 20 seconds to have an answer and stop
    // loading. Callers turn `wait` off for a card that is expected to stay hidden. A null result
    // means the view or its state did not come up, so callers assert on it. An empty `section`
    // adds no property at all, while "kitchen" adds `section: "kitchen"`.
    MenuShortcutState* showCard(const QString& wording = QStringLiteral("en"), Look look = {},
                                const QString& section = {}, bool wait = true) {
        const QString more = section.isEmpty() ? QString() : QStringLiteral("section: \"%1\"").arg(section);
        if (!showView(QStringLiteral("MenuShortcut"), wording, look, {760, 700}, more))
            return nullptr;
        MenuShortcutState* card = state<MenuShortcutState>();
        // EXPECT and not ASSERT, because gtest's fatal assertions can only be used in functions
        // that return void.
        EXPECT_NE(card, nullptr);
        if (card && wait) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return card->answer().has_value() && !card->loading(); }, 20'000));
        }
        harness->grab();
        return card;
    }
    void holdOff(qint64 app, qint64 dish) {
        runTask(model->menu().setAvailability(app, dish, std::nullopt, std::nullopt, QStringLiteral("off")),
                kEngineTime);
    }
    static QString key(const char* prefix, qint64 id) {
        return QString::fromLatin1(prefix) + QString::number(id);
    }
};

TEST_F(MenuShortcutTest, ListsTheDishesOffAndPutsOneBackWithoutAConfirmation) {
    const std::vector<qint64> apps = makeApps({"cafe"});
    ASSERT_EQ(apps.size(), 1u);
    const qint64 white = dishNamed(apps[0], QStringLiteral("Flat white"));
    const qint64 soup = dishNamed(apps[0], QStringLiteral("Soup of the day"));
    holdOff(apps[0], white);
    holdOff(apps[0], soup);
    // The calls recorded while the two holds were set up are dropped here, so the ones looked up
    // below come from the card.
    engine->clearSent();
    signInToWorkspace(QStringLiteral("acct_owner"), kBakery);
    MenuShortcutState* card = showCard();
    ASSERT_TRUE(card);
    // No section and no app: no named parameters at all.
    EXPECT_FALSE(engine->sent(QStringLiteral("menu.availability")).contains("n"));
    EXPECT_EQ(textOf(QStringLiteral("menu-shortcut-title")), QStringLiteral("Sold out now (2)"));
    EXPECT_TRUE(shownNow(key("sold-out-", white)));
    EXPECT_EQ(textOf(key("sold-out-hold-", soup)), QStringLiteral("Unavailable"));
    EXPECT_EQ(textOf(key("back-on-", white)), QStringLiteral("Back on"));
    EXPECT_EQ(textOf(QStringLiteral("open-menu")), QStringLiteral("Menu"));
    savePicture(QStringLiteral("menu-shortcut"));

    ASSERT_TRUE(press(key("back-on-", white)));
    // Both conditions are needed: the request must be over and the row must be gone before the
    // title is read again.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !card->backingOn() && !shownNow(key("sold-out-", white)); }, 10'000));
    // Putting a dish back names just the app and the dish; the absence of a hold kind is what
    // lifts the hold.
    EXPECT_EQ(platform::dumpJsonQ(engine->sent(QStringLiteral("menu.setAvailability"))["n"]),
              QStringLiteral(R"({"app":%1,"item":%2})").arg(apps[0]).arg(white));
    EXPECT_EQ(textOf(QStringLiteral("menu-shortcut-title")), QStringLiteral("Sold out now (1)"));
    EXPECT_TRUE(snackText().isEmpty());

    ASSERT_TRUE(showCard(QStringLiteral("en"), Look{true, false}));
    savePicture(QStringLiteral("menu-shortcut-dark"));
    ASSERT_TRUE(showCard(QStringLiteral("faDigits"), Look{false, true}));
    EXPECT_EQ(textOf(QStringLiteral("menu-shortcut-title")), QStringLiteral("الان تمام شده (۱)"));
    // The soup is still held, because only the flat white was put back.
    EXPECT_EQ(textOf(key("sold-out-hold-", soup)), QStringLiteral("ناموجود"));
    savePicture(QStringLiteral("menu-shortcut-fa"));
}

TEST_F(MenuShortcutTest, NothingOffInvitesToTakeADishOffAndTheMenuButtonOpensThePage) {
    makeApps({"cafe"});
    signInToWorkspace(QStringLiteral("acct_owner"), kBakery);
    MenuShortcutState* card = showCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(textOf(QStringLiteral("menu-shortcut-title")), QStringLiteral("Something sold out?"));
    // Counted before the page opens: if the card has read once, the total must reach 3, one read
    // by the page and one by the card after closing.
    const int reads = engine->sentCount(QStringLiteral("menu.availability"));
    ASSERT_TRUE(press(QStringLiteral("open-menu")));
    ASSERT_TRUE(waitShown(QStringLiteral("menu-title")));
    ASSERT_TRUE(press(QStringLiteral("menu-page-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("menu-title")));
    // Loaded again once the page closed (the page read it once too).
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return engine->sentCount(QStringLiteral("menu.availability")) >= reads + 2; }, 10'000));
}

TEST_F(MenuShortcutTest, ShowsOnlyToThoseWhoMayHoldDishes) {
    makeApps({"cafe"});
    struct Case {
        const char* account;
        const char* section;
        bool shown;
    };
    // The card's section outranks the role: a viewer gets the kitchen card, while the owner does
    // not get the driver one.
    const Case cases[] = {
        {"acct_owner", "", true},        {"acct_admin", "", true},         {"acct_courier", "", true},
        {"acct_section", "", true},      {"acct_viewer", "kitchen", true}, {"acct_viewer", "counter", true},
        {"acct_owner", "driver", false}, {"acct_section", "bar", false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(std::string(one.account) + " " + one.section);
        signInToWorkspace(QString::fromLatin1(one.account), kBakery);
        MenuShortcutState* card =
            showCard(QStringLiteral("en"), {}, QString::fromLatin1(one.section), one.shown);
        // The state exists for a hidden card too, so allowed() can be read in both outcomes.
        ASSERT_TRUE(card);
        EXPECT_EQ(card->allowed(), one.shown);
        EXPECT_EQ(shownNow(QStringLiteral("menu-shortcut")), one.shown);
    }
}

} // namespace
} // namespace brenvik::menu_testing
