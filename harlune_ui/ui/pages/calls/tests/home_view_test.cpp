/*
 * Checks the home page's wording, lamp, call tiles and navigation against a fake model and
 * scripted tables, with no engine behind them. A test sets the lines, the calls and the model's
 * flags, and load() then builds the page and waits until both tables have been read. Clicks are
 * judged by the last entry in the fake model's log, such as showPage=calls, because no other page
 * is really opened.
 */
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/pages/calls/home_page_model.h"
#include "harlune_ui/ui/pages/calls/tests/calls_fixture.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace harlune::ui::testing {
namespace {

class HomePageView : public ::testing::Test {
protected:
    // Declared before view so that they are destroyed after it; the page holds plain pointers to
    // both.
    CallsFakeModel model;
    ScriptedData data;
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.Calls"}};
    QQuickItem* root = nullptr;

    HomePageView() {
        model.dataService = &data;
        // The greeting uses just the first word of this name, as the test of the page before
        // set-up shows.
        model.userValue = User{1, QStringLiteral("Ann Lee"), QStringLiteral("ann"), Role::owner};
    }
    void setLines(const QList<const char*>& statuses) {
        QList<Json> lines;
        int id = 0;
        for (const char* status : statuses)
            lines.append(Json{{"id", ++id}, {"status", status}});
        data.tables[QStringLiteral("lines")] = lines;
    }
    void setCalls(int count) {
        QList<Json> calls;
        // Rows are listed from the highest id down, so 7 gives 7, 6 and so on to 1. They share one
        // start time, which means the order comes from the list and not from the clock.
        for (int id = count; id >= 1; --id)
            calls.append(Json{{"id", id},
                              {"direction", "incoming"},
                              {"name", "Caller"},
                              {"outcome", "Answered"},
                              {"started_at", 1000}});
        data.tables[QStringLiteral("calls")] = calls;
    }
    void load(Look look = {}) {
        root = view.load(QStringLiteral("HomePage { width: parent.width; model: app }"), {1000, 1100}, look,
                         {{"app", QVariant::fromValue<QObject*>(&model)}});
        ASSERT_TRUE(root) << view.errors().toStdString();
        // Both reads have to finish first: the headline depends on the lines and the tiles on the
        // calls, and either may come in last.
        ASSERT_TRUE(QTest::qWaitFor([this] { return home()->linesLoaded() && home()->callsLoaded(); }, 3000));
        view.grab();
    }
    HomePageModel* home() const { return root->findChild<HomePageModel*>(); }
    QString text(const QString& name) { return view.property(name, "text").toString(); }
    int callTiles() {
        int shown = 0;
        // Looks for ids 1 to 10 only, so a test that counts tiles should not script more than ten
        // calls. A tile that exists but is hidden is not counted.
        for (int id = 1; id <= 10; ++id) {
            QQuickItem* tile = view.find(QStringLiteral("call-tile-%1").arg(id));
            shown += tile && tile->isVisible() ? 1 : 0;
        }
        return shown;
    }
};

TEST_F(HomePageView, SevenCallsShowTheLatestFiveAndSeeAllOpensCalls) {
    setLines({"connected", "error"});
    setCalls(7);
    load();
    EXPECT_EQ(text("home-headline"), QStringLiteral("Duz is answering your calls."));
    EXPECT_EQ(text("home-eyebrow"), QStringLiteral("2 phone lines · 1 connected"));
    EXPECT_EQ(view.property("home-lamp", "lampState").toString(), QStringLiteral("on"));
    EXPECT_EQ(callTiles(), 5);
    // Five of seven calls are drawn, 7 down to 3, so 7 must be there and 2 must not.
    EXPECT_TRUE(view.find("call-tile-7"));
    EXPECT_FALSE(view.find("call-tile-2"));
    EXPECT_FALSE(view.find("connect-line")->isVisible());
    view.click(view.find("see-all-calls"));
    // The log also holds earlier calls, so the newest entry is the one this click made.
    EXPECT_EQ(model.calls.last(), QStringLiteral("showPage=calls"));
    view.savePng(QStringLiteral("home-answering"));
}

TEST_F(HomePageView, NotSetUpGreetsAndOffersNoLineButton) {
    model.ready = false;
    load();
    EXPECT_EQ(text("home-headline"), QStringLiteral("Let’s finish setting up, Ann."));
    EXPECT_EQ(view.property("home-lamp", "lampState").toString(), QStringLiteral("off"));
    // There are no lines here either, but the button waits until set-up is done; a ready model
    // without lines does show it.
    EXPECT_FALSE(view.find("connect-line")->isVisible());
    // The host's set-up slot gets its key only while the model is not ready; the next test sees it
    // without one.
    EXPECT_EQ(view.property("engine.setup", "key").toString(), QStringLiteral("engine.setup"));
}

TEST_F(HomePageView, ReadyWithoutLinesOffersToConnectOne) {
    load();
    EXPECT_EQ(text("home-headline"), QStringLiteral("Duz is ready. Connect a phone line next."));
    EXPECT_EQ(view.property("engine.setup", "key").toString(), QString());
    ASSERT_TRUE(view.find("connect-line")->isVisible());
    view.click(view.find("connect-line"));
    EXPECT_EQ(model.calls.last(), QStringLiteral("showPage=lines"));
    EXPECT_TRUE(view.find("home-no-calls")->isVisible());
    view.click(view.find("home-talk"));
    EXPECT_EQ(model.calls.last(), QStringLiteral("showPage=talk"));
}

TEST_F(HomePageView, TheCardsOpenTheirPages) {
    load();
    view.click(view.find("action-outbound"));
    EXPECT_EQ(model.calls.last(), QStringLiteral("showPage=outbound"));
    view.click(view.find("action-talk"));
    EXPECT_EQ(model.calls.last(), QStringLiteral("showPage=talk"));
    view.click(view.find("action-assistant"));
    EXPECT_EQ(model.calls.last(), QStringLiteral("showPage=assistant"));
}

TEST_F(HomePageView, TheAnsweringSwitchTurnsAnsweringOffAndTheHeadlineFollows) {
    setLines({"connected"});
    load();
    view.click(view.find("home-answering"));
    // Waiting for the headline shows that the change has come back from the model to the page, so
    // the lamp and the switch can be read right after it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return text("home-headline") == QStringLiteral("Duz is not answering calls."); }, 3000));
    // The fake logs the flag as a number, so off is 0.
    EXPECT_TRUE(model.calls.contains(QStringLiteral("setAnswering=0")));
    EXPECT_EQ(view.property("home-lamp", "lampState").toString(), QStringLiteral("off"));
    EXPECT_FALSE(view.property("home-answering", "checked").toBool());
}

TEST_F(HomePageView, PicturesLightDarkAndRightToLeft) {
    // Two lines with none connected lead to the waiting headline, not to the one that offers to
    // connect a line.
    setLines({"error", "error"});
    setCalls(3);
    for (const auto& [name, look] :
         {std::pair{"home-light", Look{}}, std::pair{"home-dark", Look{true, false}},
          std::pair{"home-rtl", Look{false, true}}}) {
        // Each pass builds the page anew with another look; the scripted tables and the model
        // carry over.
        load(look);
        EXPECT_EQ(text("home-headline"),
                  QStringLiteral("Duz is ready. Your line connects in the next release."));
        EXPECT_FALSE(view.savePng(QString::fromLatin1(name)).isEmpty());
    }
}

} // namespace
} // namespace harlune::ui::testing
