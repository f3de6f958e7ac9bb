#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business/hub/push_page_opener.h"
#include "brenvik_app/src/cloud/drivers/chat/http_team_chat.h"
#include "brenvik_app/src/cloud/drivers/chat/team_chat_page_state.h"
#include "brenvik_app/src/push/push.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

TEST(PushPageOpener, HoldsThePushNavigatorOnlyWhileActiveAndNeverTakesItFromANewerOne) {
    Push& push = Push::instance();
    {
        PushPageOpener first;
        EXPECT_FALSE(first.hasCurrent());
        first.setActive(true);
        EXPECT_EQ(push.navigator(), &first);
        {
            PushPageOpener second;
            second.setActive(true);
            EXPECT_EQ(push.navigator(), &second);
            // The older hub going quiet leaves the newer one in charge.
            first.setActive(false);
            EXPECT_EQ(push.navigator(), &second);
        }
        EXPECT_EQ(push.navigator(), nullptr) << "a destroyed opener must not stay the navigator";
    }
    EXPECT_EQ(push.navigator(), nullptr);
}

TEST(PushPageOpener, MakesATeamChatPageStateWithTheTitleAndDropsItWhenThePageCloses) {
    ControlApi api(QUrl(QStringLiteral("http://127.0.0.1:9")));
    PushPageOpener opener;
    QSignalSpy wanted(&opener, &PushPageOpener::teamChatWanted);
    opener.openTeamChat(
        std::make_unique<ManagerSideChat>(api, QStringLiteral("biz 1"), QStringLiteral("d/7")),
        QStringLiteral("Dan Rider"), false, std::chrono::seconds(60));
    ASSERT_EQ(wanted.size(), 1);
    auto* chat = qobject_cast<TeamChatPageState*>(wanted[0][0].value<QObject*>());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(wanted[0][1].toString(), QStringLiteral("Dan Rider"));
    EXPECT_EQ(chat->title(), QStringLiteral("Dan Rider"));
    QPointer<QObject> kept(chat);
    opener.chatClosed(chat);
    EXPECT_TRUE(QTest::qWaitFor([&] { return kept.isNull(); }, 2000));
    // Another object is not the opener's to drop.
    QObject stranger;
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

} // namespace
} // namespace brenvik
