/*
 * Checks what an outbound call says first, by running the chooser's opening for a stored call task
 * against a scripted model server. The row gives the names and the goal, the prompts supply the
 * plain introduction, and the model may add one sentence on why the call is made. Replies are
 * queued on the server before the opening runs, because the request goes out during that run.
 * Where the model stays silent, fails or gives an unusable sentence, the introduction alone is
 * expected.
 */
#include "harlune_engine/engine/agent_chooser.h"
#include "harlune_engine/engine/agent_prompts.h"
#include "harlune_engine/engine/tests/ai_fixture.h"

#include <QElapsedTimer>

namespace harlune::testing {
namespace {

const QString kPlain =
    QStringLiteral("Hi Front Desk, this is Duz, an AI assistant calling on behalf of Corner Café.");

// The opening of an outbound call against a loopback OpenAI-compatible server as the chosen AI source.
class OutboundOpeningTest : public AiSourcesTest {
protected:
    // The choice must be in the database before the load, which reads it from there.
    void SetUp() override {
        storeChoice("openai", false, server.url());
        ai.load(*db);
    }

    AgentChooserDeps choiceDeps() {
        AgentChooserDeps d;
        d.db = [this] { return db.get(); };
        d.ai = [this] { return &ai; };
        // Short, so that tests of a silent model end quickly; the slow reply below pauses for 1500
        // ms, five times this bound.
        d.openingIdle = std::chrono::milliseconds(300);
        return d;
    }

    // The names are variants so that a test can store NULL as well as blank text. The row is read
    // back, so the opening gets the columns as the database holds them.
    DbRow task(const QVariant& toName, const QVariant& fromName) {
        const qint64 id =
            db->insert(QStringLiteral("call_tasks"),
                       DbRow{{QStringLiteral("to_name"), toName},
                             {QStringLiteral("from_name"), fromName},
                             {QStringLiteral("number"), QStringLiteral("+447700900123")},
                             {QStringLiteral("goal"), QStringLiteral("Move the check-up to Friday")},
                             {QStringLiteral("status"), QStringLiteral("draft")},
                             {QStringLiteral("created_at"), 0}});
        return db
            ->query(QStringLiteral("call_tasks"), DbQuery{.where = QStringLiteral("id = ?"), .args = {id}})
            .first();
    }

    QString opening(const DbRow& row) { return runTask(choice.outboundOpening(row, QStringLiteral("Duz"))); }

    // Read through the lambda at each call, so a test can set it after the prompts are built. The
    // prompts in turn must be declared before the chooser that is constructed with them.
    std::optional<QString> userName;
    AgentPrompts prompts{
        AgentPromptDeps{.db = [this] { return db.get(); }, .userName = [this] { return userName; }}};
    AgentChooser choice{prompts, choiceDeps()};
};

TEST_F(OutboundOpeningTest, TheModelsSentenceFollowsThePlainOpening) {
    // The pieces, one of them empty, are joined before cleaning: the asterisks go, and 19:30
    // becomes 7:30 pm for speech.
    server.then(completion({QStringLiteral("**I'm calling** to move "), QString(),
                            QStringLiteral("the check-up to Friday at 19:30.")}));
    EXPECT_EQ(opening(task(QStringLiteral("  Front Desk "), QStringLiteral("Corner Café"))),
              kPlain + QStringLiteral(" I'm calling to move the check-up to Friday at 7:30 pm."));
    const Json body = server.seen().at(0).json();
    EXPECT_EQ(body["messages"][0]["role"], "system");
    EXPECT_EQ(
        body["messages"][0]["content"],
        "Write ONE short, natural sentence a polite caller says right after introducing themselves, to "
        "explain why they are calling. Use the goal below, speak to the person directly, no greeting, no "
        "name. Output only the sentence.");
    EXPECT_EQ(body["messages"][1]["content"], "Goal: Move the check-up to Friday");
}

// The limit counts the full stop: 199 letters and a stop make 200 and are kept, while 201
// characters are dropped whole, not cut. Blanks count as no sentence.
TEST_F(OutboundOpeningTest, SentencesOfOneTo200CharactersAreKept) {
    struct Case {
        QString sentence;
        bool kept;
    };
    const Case cases[] = {
        {QStringLiteral("Hi."), true},
        {QString(199, u'a') + QLatin1Char('.'), true},
        {QString(200, u'a') + QLatin1Char('.'), false},
        {QStringLiteral("   "), false},
    };
    const DbRow row = task(QStringLiteral("Front Desk"), QStringLiteral("Corner Café"));
    for (const Case& c : cases) {
        server.then(completion({c.sentence}));
        EXPECT_EQ(opening(row), c.kept ? kPlain + QLatin1Char(' ') + c.sentence : kPlain)
            << c.sentence.size();
    }
}

TEST_F(OutboundOpeningTest, ASilentOrFailingModelLeavesThePlainOpening) {
    const DbRow row = task(QStringLiteral("Front Desk"), QStringLiteral("Corner Café"));
    server.then(server.hold());
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(opening(row), kPlain);
    // Far above the 300 ms bound, to leave room for a slow machine.
    EXPECT_LT(timer.elapsed(), 5000);
    server.release(platform::http::Response(200, "", "text/event-stream"));

    // A first piece in time does not let the model go quiet for longer than the bound afterwards.
    server.then(HttpPeer::rawPieces("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n",
                                    {R"(data: {"choices":[{"delta":{"content":"I'm"}}]})"
                                     "\n\n",
                                     R"(data: {"choices":[{"delta":{"content":" calling."}}]})"
                                     "\n\n"},
                                    HttpPeer::Pace{.gap = std::chrono::milliseconds(1500)}));
    EXPECT_EQ(opening(row), kPlain);

    server.then(HttpPeer::raw("overloaded", 500));
    EXPECT_EQ(opening(row), kPlain);
}

TEST_F(OutboundOpeningTest, WithoutASenderTheCallIsMadeForTheOwner) {
    // Every request fails here, which leaves just the introduction to compare.
    server.otherwise(HttpPeer::raw("down", 503));
    EXPECT_EQ(opening(task(QString(), QString())),
              QStringLiteral("Hi, this is Duz, an AI assistant calling on behalf of the owner."));
    // A sender of one space counts as missing, and the first word of the user's name is used.
    userName = QStringLiteral("Sam Jones");
    EXPECT_EQ(opening(task(QVariant(), QStringLiteral(" "))),
              QStringLiteral("Hi, this is Duz, an AI assistant calling on behalf of Sam."));
}

TEST_F(OutboundOpeningTest, OtherLanguagesGetTheTranslationModel) {
    storeChoice("cloud", true, std::nullopt);
    // Loaded again because SetUp had already loaded the other choice.
    ai.load(*db);
    otherModel = QStringLiteral("cloud");
    EXPECT_TRUE(choice.targetForLanguage(QStringLiteral("fa")).has_value());
    EXPECT_TRUE(std::holds_alternative<CloudTarget>(*choice.targetForLanguage(QStringLiteral("fa"))));
    EXPECT_FALSE(choice.targetForLanguage(QStringLiteral("en")).has_value());
    otherModel = QStringLiteral("not-installed:1b");
    EXPECT_FALSE(choice.targetForLanguage(QStringLiteral("fa")).has_value());
}

} // namespace
} // namespace harlune::testing
