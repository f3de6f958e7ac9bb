#include "harlune/ui/desktop/ai_engines_section/server_prompt_check.h"

#include "harlune_core/services/llm/open_ai_compat.h"
#include "harlune_core/testing/ai_providers_process.h"
#include "harlune_ui/testing/view_tasks.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/core/user_error.h"
#include "platform/http/http_client.h"

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

// The reply, or the sentence the check failed with.
QCoro::Task<QString> outcomeOf(QCoro::Task<QString> check) {
    try {
        QString text = co_await std::move(check);
        co_return QStringLiteral("reply: ") + text;
    } catch (const platform::UserError& error) {
        co_return error.message();
    }
}

class ServerPromptCheckTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(standin.ready); }
    harlune::ui::testing::Started<QString> start() {
        OpenAiServer server;
        server.baseUrl = standin.url();
        server.model = QStringLiteral("m");
        return harlune::ui::testing::startTask(
            outcomeOf(checkServerPrompt(&compat, &timers, server, std::chrono::seconds(60))));
    }
    bool chatSeen() { return standin.seen().contains(QStringLiteral("POST /v1/chat/completions")); }

    ai_standin::ProvidersProcess standin{{QStringLiteral("--models"), QStringLiteral("m")}};
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    platform::http::HttpClient http;
    OpenAiCompat compat{http};
};

// Each piece starts the wait again: 30 s before the first piece and 59 s after it pass, 60 s after it fail.
TEST_F(ServerPromptCheckTest, TheWaitStartsAgainWithEachPiece) {
    ASSERT_TRUE(standin.script(Json{{"reply", "Hi|!stall"}, {"silenceMs", 200}}));
    auto check = start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chatSeen(); }, 10'000));
    ASSERT_EQ(timers.activeCount(), 1);
    const platform::ClockTimers::Id first = 1;
    ASSERT_TRUE(timers.isActive(first));
    clock.advance(std::chrono::seconds(30));
    timers.fireDue();
    // The piece replaces the first wait by a new one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !timers.isActive(first); }, 10'000));
    EXPECT_EQ(timers.activeCount(), 1);
    clock.advance(std::chrono::seconds(59));
    timers.fireDue();
    EXPECT_FALSE(check.done());
    clock.advance(std::chrono::seconds(1));
    timers.fireDue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return check.done(); }, 5'000));
    EXPECT_EQ(**check.result, "The model did not answer within 60 seconds.");
    EXPECT_EQ(timers.activeCount(), 0);
}

TEST_F(ServerPromptCheckTest, AReplyWithinTheWaitIsReturnedWhole) {
    ASSERT_TRUE(standin.script(Json{{"reply", " O|K "}}));
    auto check = start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return check.done(); }, 10'000));
    EXPECT_EQ(**check.result, "reply: OK ");
    EXPECT_EQ(timers.activeCount(), 0) << "no wait is left behind";
}

} // namespace
} // namespace harlune::desk
