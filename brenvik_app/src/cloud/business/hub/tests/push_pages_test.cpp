/*
 * Follows a push message from the opener that receives it to the page, chat or support
 * conversation it leads to. An opener registers itself as the global push navigator while it is
 * active, and then turns requests into signals that the PushPages view answers by loading page
 * files. Support requests take another way, through a replaceable static function that needs a
 * visual item as its context. The tests use bare openers for the first part, a recording function
 * for support, and a loaded view for the pages.
 */
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business/hub/push_page_opener.h"
#include "brenvik_app/src/cloud/drivers/chat/http_team_chat.h"
#include "brenvik_app/src/cloud/drivers/chat/team_chat_page_state.h"
#include "brenvik_app/src/push/push.h"
#include "harlune_ui/testing/view_harness.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

TEST(PushPageOpener, HoldsThePushNavigatorOnlyWhileActiveAndNeverTakesItFromANewerOne) {
    Push& push = Push::instance();
    {
        PushPageOpener first;
        // A new opener does not register itself; it has to be made active first.
        EXPECT_FALSE(first.hasCurrent());
        first.setActive(true);
        EXPECT_EQ(push.navigator(), &first);
        {
            PushPageOpener second;
            second.setActive(true);
            EXPECT_EQ(push.navigator(), &second);
            // The older hub going quiet leaves the newer one in charge.
            first.setActive(false);
            // Going inactive gives up the navigator only if it is still the opener's own. Clearing
            // it without that check would leave push messages with no one to take them, although
            // the second hub is active.
            EXPECT_EQ(push.navigator(), &second);
        }
        EXPECT_EQ(push.navigator(), nullptr) << "a destroyed opener must not stay the navigator";
    }
    EXPECT_EQ(push.navigator(), nullptr);
}

TEST(PushPageOpener, MakesATeamChatPageStateWithTheTitleAndDropsItWhenThePageCloses) {
    ControlApi api(QUrl(QStringLiteral("http://127.0.0.1:9")));
    PushPageOpener opener;
    // A spy records only what is emitted after it was made, so it has to exist before the call.
    QSignalSpy wanted(&opener, &PushPageOpener::teamChatWanted);
    opener.openTeamChat(
        std::make_unique<ManagerSideChat>(api, QStringLiteral("biz 1"), QStringLiteral("d/7")),
        QStringLiteral("Dan Rider"), false, std::chrono::seconds(60));
    ASSERT_EQ(wanted.size(), 1);
    // The signal carries the chat as a plain QObject pointer, so the cast also proves that the
    // receiver gets a state object of the right type.
    auto* chat = qobject_cast<TeamChatPageState*>(wanted[0][0].value<QObject*>());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(wanted[0][1].toString(), QStringLiteral("Dan Rider"));
    EXPECT_EQ(chat->title(), QStringLiteral("Dan Rider"));
    // A QPointer turns null when its object is destroyed, so the deletion can be seen without
    // touching freed memory. The check waits because the deletion may come only with a later turn
    // of the event loop.
    QPointer<QObject> kept(chat);
    opener.chatClosed(chat);
    EXPECT_TRUE(QTest::qWaitFor([&] { return kept.isNull(); }, 2000));
    // Another object is not the opener's to drop.
    QObject stranger;
    // The stranger lives on the stack, so an opener that deleted whatever it was given would break
    // here. Events are processed first to let a deferred deletion show itself.
    opener.chatClosed(&stranger);
    QCoreApplication::processEvents();
    EXPECT_EQ(stranger.parent(), nullptr);
}

TEST(PushPageOpener, CallNoteTextsFillAnEmptyNoteInTheWording) {
    PushPageOpener opener;
    struct Row {
        QString note{};
        QString wording{};
        QString shown{};
        QString ok{};
    };
    // An empty note is replaced by a sentence in the chosen wording, while a given one passes
    // through unchanged, markup included. The button text follows the wording in either case: the
    // last row keeps its note but gets the Persian button.
    const Row rows[] = {
        {QString(), QStringLiteral("en"), QStringLiteral("A caller asked to speak to you."),
         QStringLiteral("OK")},
        {QStringLiteral("Table 4 wants the manager"), QStringLiteral("en"),
         QStringLiteral("Table 4 wants the manager"), QStringLiteral("OK")},
        {QString(), QStringLiteral("fa"),
         QStringLiteral("تماس‌گیرنده خواست با شما صحبت کند."),
         QStringLiteral("باشه")},
        {QStringLiteral("<b>x</b>"), QStringLiteral("faDigits"), QStringLiteral("<b>x</b>"),
         QStringLiteral("باشه")},
    };
    for (const Row& row : rows) {
        const QVariantMap texts = opener.callNoteTexts(row.note, row.wording);
        EXPECT_EQ(texts.value(QStringLiteral("note")).toString(), row.shown) << row.wording.toStdString();
        EXPECT_EQ(texts.value(QStringLiteral("ok")).toString(), row.ok) << row.wording.toStdString();
    }
}

// What the support opener was asked, once per opening.
struct PushSupportAsked {
    QQuickItem* context = nullptr;
    // Keeps the address of the client, so a test can check that the very same object was handed on
    // and not a copy.
    ControlApi* api = nullptr;
    QString appKind{};
    QString page{};
    std::optional<QString> tenant{};
    std::optional<qint64> ticket{};
};

// Replaces the static function that opens support conversations with one that records its
// arguments. Because it is static, the change reaches every opener in the process, including the
// one that the PushPages view makes for itself.
class PushSupport : public ::testing::Test {
protected:
    PushSupport() {
        _previous = PushPageOpener::openConversation;
        // The function captures the fixture, so it must not stay in place after the test. It
        // records before its first suspension point, and QCoro tasks start at once, so tests can
        // read the record right after openSupport returns.
        PushPageOpener::openConversation = [this](QQuickItem* context, ControlApi& client, QString appKind,
                                                  QString page, std::optional<QString> tenant,
                                                  std::optional<qint64> ticket) -> QCoro::Task<void> {
            asked.push_back({context, &client, appKind, page, tenant, ticket});
            co_return;
        };
    }
    // Putting the previous function back keeps later tests from calling into a destroyed fixture.
    ~PushSupport() override { PushPageOpener::openConversation = _previous; }

    std::vector<PushSupportAsked> asked;
    ControlApi api{QUrl(QStringLiteral("http://127.0.0.1:9"))};

private:
    PushPageOpener::SupportOpener _previous;
};

TEST_F(PushSupport, ASupportMessageOpensItsConversationOverTheHubsWindowWithoutAWorkspace) {
    struct Case {
        const char* name;
        std::optional<qint64> ticket;
    };
    // The ticket number has to arrive as given, and a missing one has to stay missing: 42 comes
    // out as 42, and nullopt must not turn into 0.
    for (const Case& c : {Case{"a ticket's conversation", 42}, Case{"no ticket: a new one", std::nullopt}}) {
        SCOPED_TRACE(c.name);
        asked.clear();
        // Declared before the opener, so the item is destroyed after it and stays valid as its
        // context throughout.
        QQuickItem hub;
        PushPageOpener opener;
        opener.setContext(&hub);
        opener.openSupport(api, c.ticket, QStringLiteral("business"), QStringLiteral("Support notification"));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].context, &hub);
        EXPECT_EQ(asked[0].api, &api);
        EXPECT_EQ(asked[0].appKind, QStringLiteral("business"));
        EXPECT_EQ(asked[0].page, QStringLiteral("Support notification"));
        EXPECT_EQ(asked[0].tenant, std::nullopt);
        EXPECT_EQ(asked[0].ticket, c.ticket);
    }
}

TEST_F(PushSupport, WithoutAViewToShowItOverNothingOpens) {
    PushPageOpener opener;
    // The first request comes before any context was set, the second after the context item was
    // destroyed. Both must end without a call, which is why the record is checked once at the end.
    opener.openSupport(api, 7, QStringLiteral("business"), QStringLiteral("Support notification"));
    {
        auto hub = std::make_unique<QQuickItem>();
        opener.setContext(hub.get());
    }
    // The item went: the opener does not show anything over a window that is gone.
    opener.openSupport(api, 7, QStringLiteral("business"), QStringLiteral("Support notification"));
    EXPECT_TRUE(asked.empty());
}

TEST_F(PushSupport, ThePushPagesGiveTheirOwnItemAsTheSupportContext) {
    harlune::ui::testing::ViewHarness harness({QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Hub")});
    ASSERT_TRUE(harness.load(QStringLiteral("PushPages { objectName: \"push\" }")))
        << harness.errors().toStdString();
    QQuickItem* pages = harness.find(QStringLiteral("push"));
    ASSERT_TRUE(pages);
    auto* opener = pages->property("opener").value<PushPageOpener*>();
    ASSERT_TRUE(opener);
    // The view sets itself as the context when it loads; no test code calls setContext here.
    // Without that, the request below would be dropped as in the test before.
    EXPECT_EQ(opener->context(), pages);
    opener->openSupport(api, 3, QStringLiteral("business"), QStringLiteral("Support notification"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].context, pages);
}

// The pages a push message asks for load from their files when it comes, ready to be made on the page host.
TEST(PushPages, EachWantedPageLoadsFromItsFileWhenAsked) {
    harlune::ui::testing::ViewHarness harness({QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Hub")});
    // The host is written inline with just the two functions that PushPages calls. Both add to one
    // list, so pages and dialogs are recorded together in the order they came, each as its file
    // address and its load status.
    ASSERT_TRUE(harness.load(QStringLiteral(
        "PushPages { objectName: \"push\"; pages: QtObject { property list<string> opened: []; "
        "function openHubPage(title, body) { opened = opened.concat([body.url + \" \" + body.status]) } "
        "function openHubDialog(body) { opened = opened.concat([body.url + \" \" + body.status]) } } }")))
        << harness.errors().toStdString();
    QQuickItem* pages = harness.find(QStringLiteral("push"));
    ASSERT_TRUE(pages);
    auto* opener = pages->property("opener").value<PushPageOpener*>();
    auto* host = pages->property("pages").value<QObject*>();
    ASSERT_TRUE(opener && host);
    ASSERT_TRUE(opener->active());
    // The signals are emitted directly, as if a push message had come, which leaves the opener's
    // own methods out and tests the view's handlers alone.
    Q_EMIT opener->marketRequestsWanted(QStringLiteral("req_1"));
    Q_EMIT opener->orderContactWanted(QStringLiteral("biz_bakery"), 1, 42);
    Q_EMIT opener->callNoteWanted(QString(), QStringLiteral("Table 4"));
    // Ready has the value 1, so each entry must end in " 1". A page still loading would give 2 and
    // one with an error 3, so the comparison also proves that each file loaded without a mistake
    // in it.
    const QString ready = QStringLiteral(" %1").arg(int(QQmlComponent::Ready));
    EXPECT_EQ(host->property("opened").toStringList(),
              QStringList({QStringLiteral("qrc:/Brenvik/Cloud/MarketRequestsPage.qml") + ready,
                           QStringLiteral("qrc:/Brenvik/OrderContact/OrderContactPage.qml") + ready,
                           QStringLiteral("qrc:/Brenvik/Hub/CallNoteBody.qml") + ready}));
}

} // namespace
} // namespace brenvik
