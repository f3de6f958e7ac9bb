// Two chat pages on the cloud stand-in, the manager's with the driver and the driver's with the business,
// each over its own signed-in account: what one sends the other loads, the reader's load marks it read, and
// the writer's next load shows it Read; an order reference and a failing send come back as the cloud says.

#include "brenvik_app/src/cloud/drivers/chat/chat_bubbles_model.h"
#include "brenvik_app/src/cloud/drivers/chat/http_team_chat.h"
#include "brenvik_app/src/cloud/drivers/chat/team_chat_page_state.h"
#include "brenvik_app/src/cloud/drivers/chat/team_chat_signals.h"
#include "brenvik_app/src/cloud/drivers/tests/drivers_fixture.h"
#include "brenvik_app/src/cloud/drivers/tests/scripted_voice.h"
#include "brenvik_app/src/key_value_store.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik::drivers_testing {
namespace {
namespace team_chat_standin_cases {

class TeamChatPageStandin : public DriversTest {
protected:
    // Both pages go before the base class tears down, because they were given pointers to its
    // timers and clock. The chat on screen is cleared last of the page state, so the next test
    // starts with none.
    void TearDown() override {
        driverPage.reset();
        managerPage.reset();
        chatOnScreen().set(std::nullopt);
        DriversTest::TearDown();
    }

    // Wires a page in the order it needs: timers, clock and store first, then the settings, then
    // start. The recorder and player are scripted, so no sound device is touched.
    std::unique_ptr<TeamChatPageState> openOn(std::shared_ptr<HttpTeamChat> chat) {
        TeamChatSettings settings;
        settings.chat = std::move(chat);
        settings.title = QStringLiteral("Chat");
        settings.recorder = std::make_shared<ScriptedVoiceRecorder>();
        settings.player = std::make_shared<ScriptedVoicePlayer>();
        // One fixed delivery stands in for the driver's list. Choosing row 0 of About therefore
        // refers to order 12.
        settings.deliveriesLoader = []() -> QCoro::Task<std::vector<OrderRef>> {
            co_return std::vector<OrderRef>{OrderRef{1, 12, QStringLiteral("Ann, 1 High St")}};
        };
        auto page = std::make_unique<TeamChatPageState>();
        page->useTimers(&timers, &clock);
        page->useStore(store);
        page->configure(std::move(settings));
        page->start();
        return page;
    }
    static QString statusOf(TeamChatPageState& page, int row) {
        return page.messages()
            ->data(page.messages()->index(row), ChatBubblesModel::statusLineRole)
            .toString();
    }
    // Waits for one whole load, mark-read included, and expects no error line. The assertion ends
    // this helper alone, so a test goes on after a failure here.
    static void reload(TeamChatPageState& page) {
        runTask(page._load(), std::chrono::seconds(20));
        ASSERT_EQ(page.error(), u"");
    }

    QTemporaryDir storeDir;
    // Opened inside storeDir, so the directory has to be declared above it.
    std::shared_ptr<KeyValueStore> store =
        KeyValueStore::open(storeDir.filePath(QStringLiteral("prefs.json")));
    std::unique_ptr<TeamChatPageState> driverPage;
    std::unique_ptr<TeamChatPageState> managerPage;
};

TEST_F(TeamChatPageStandin, WhatOneSideSendsTheOtherReadsAndTheWriterSeesRead) {
    readyBoth();
    driverPage = openOn(std::make_shared<DriverSideChat>(driverApi(), kDriversTenant));
    managerPage = openOn(std::make_shared<ManagerSideChat>(managerApi(), kDriversTenant, kDriverAccount));
    reload(*driverPage);
    reload(*managerPage);
    EXPECT_TRUE(driverPage->emptyShown());

    // The spaces around the text are dropped on the way out, which is why the sent body is
    // compared with "On my way".
    driverPage->composer()->setText(QStringLiteral("  On my way  "));
    runTask(driverPage->_send(std::nullopt), std::chrono::seconds(20));
    ASSERT_EQ(driverPage->messages()->rowCount(), 1);
    EXPECT_EQ(driverPage->composer()->text(), u"");
    const ChatMessage sent = driverPage->messages()->messages().front();
    EXPECT_EQ(sent.body, u"On my way");
    EXPECT_TRUE(sent.fromDriver);
    EXPECT_TRUE(statusOf(*driverPage, 0).endsWith(u" · Sent"));

    // The manager's load finds it unread and marks it read; the driver's next load says so.
    reload(*managerPage);
    ASSERT_EQ(managerPage->messages()->rowCount(), 1);
    // The id comes from the cloud, so equal ids show that both sides hold the same message and not
    // two copies.
    EXPECT_EQ(managerPage->messages()->messages().front().id, sent.id);
    EXPECT_FALSE(managerPage->messages()
                     ->data(managerPage->messages()->index(0), ChatBubblesModel::mineRole)
                     .toBool());
    reload(*driverPage);
    // The driver's page learns of the reading from its own next load, so without the reload above
    // it would still end in Sent.
    EXPECT_TRUE(statusOf(*driverPage, 0).endsWith(u" · Read")) << statusOf(*driverPage, 0).toStdString();

    // The manager refers to an order; the composer's blank text is left out.
    runTask(managerPage->_about(), std::chrono::seconds(20));
    managerPage->composer()->setText(QStringLiteral("   "));
    // The number is a position in the choices that _about has just loaded, so _about has to finish
    // first.
    runTask(managerPage->_chooseAbout(0), std::chrono::seconds(20));
    ASSERT_EQ(managerPage->messages()->rowCount(), 2);
    const ChatMessage about = managerPage->messages()->messages().back();
    ASSERT_TRUE(about.order.has_value());
    EXPECT_EQ(about.order->order, 12);
    EXPECT_EQ(about.body, u"");
    reload(*driverPage);
    ASSERT_EQ(driverPage->messages()->rowCount(), 2);
    // Rows run from the newest, so row 0 is the manager's reference although it is the last one in
    // the message list.
    EXPECT_EQ(driverPage->messages()
                  ->data(driverPage->messages()->index(0), ChatBubblesModel::orderCardRole)
                  .toString()
                  .endsWith(u" · Order 12"),
              true);
}

TEST_F(TeamChatPageStandin, ATooLongMessageIsRefusedAndTheComposerKeepsIt) {
    readyBoth();
    driverPage = openOn(std::make_shared<DriverSideChat>(driverApi(), kDriversTenant));
    reload(*driverPage);
    QSignalSpy snacks(driverPage.get(), &TeamChatPageState::snack);
    // One character more than the 2000 that the composer's counter gives as its limit.
    const QString tooLong(2001, u'a');
    driverPage->composer()->setText(tooLong);
    runTask(driverPage->_send(std::nullopt), std::chrono::seconds(20));
    ASSERT_EQ(snacks.count(), 1);
    EXPECT_FALSE(snacks.at(0).at(0).toString().isEmpty());
    // The refused text stays whole, so the writer can shorten it and try again, and no bubble is
    // added for it.
    EXPECT_EQ(driverPage->composer()->text(), tooLong);
    EXPECT_TRUE(driverPage->emptyShown());
}

} // namespace team_chat_standin_cases
} // namespace
} // namespace brenvik::drivers_testing
