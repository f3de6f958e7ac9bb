/*
 * Checks how an owner's words are translated and how a turn's model and tools are then chosen.
 * Mostly non-Latin text goes to a model, and the first line of the answer is put in front of the
 * original. That joined text is ranked against the tools, and the best score decides whether tools
 * are needed, which in turn can move an owner's turn off a local model. The fixture's dependencies
 * read its members at call time, so a test sets those members and queues the model's answers
 * before each call.
 */
#include "harlune_core/services/llm/open_ai_compat.h"
#include "harlune_engine/engine/owner_translation.h"
#include "harlune_engine/engine/tests/turn_fixture.h"

#include <QMap>
#include <QTest>

namespace harlune::testing {
namespace {

// Every letter is outside the Latin script, so this text is well past the share that starts a
// translation.
const QString kPersian = QString::fromUtf16(u"میز رزرو کن");

// One server-sent event: the blank line ends it. Dumping the JSON escapes a line break inside a
// piece, so it cannot split the event.
QByteArray contentEvent(const QString& piece) {
    return "data: " +
           QByteArray::fromStdString(Json{
               {"choices", Json::array({Json{{"index", 0}, {"delta", {{"content", piece.toStdString()}}}}})}}
                                         .dump()) +
           "\n\n";
}

// A streamed answer of these pieces.
HttpPeer::Script translatorSays(const QStringList& pieces) {
    std::vector<QByteArray> parts;
    for (const QString& piece : pieces)
        parts.push_back(contentEvent(piece));
    parts.push_back("data: [DONE]\n\n");
    return HttpPeer::pieces(parts);
}

// The description is built from the name so that the text given to the ranker can be predicted.
// The read-only flag matters because such tools need a higher score.
ToolBindingPtr ownerTool(const QString& name, bool readOnly) {
    return makeBinding(
        7, QStringLiteral("Shop"),
        McpTool::make(name, QStringLiteral("Works on the shop's ") + name, Json::object(), readOnly, false),
        QStringLiteral("shop__") + name);
}

class OwnerTranslationTest : public TurnServicesTest {
protected:
    OwnerTranslationDeps deps() {
        OwnerTranslationDeps d;
        d.aiReady = [this] { return aiReady; };
        d.chatStream = [this](QList<ChatMessage> messages, std::optional<QString> named,
                              std::function<void(const QString&)> onPiece) {
            // Noted before streaming, so a request that later fails is still recorded.
            models << named;
            // The peer stands for every model a test names.
            return streamFromPeer(std::move(messages), std::move(onPiece));
        };
        d.translationTarget = [this] { return translationTarget; };
        d.mcpToolsFor = [this](const QSet<QString>&) { return tools; };
        d.rankTools = [this](QString question, ToolRanker::ToolSet set,
                             int limit) -> QCoro::Task<ToolRanker::Ranking> {
            questions << question;
            ranked = set;
            // The decision rests on the single best tool.
            EXPECT_EQ(limit, 1);
            // A copy: co_return would move the fixture's own ranking away.
            ToolRanker::Ranking answer = ranking;
            co_return answer;
        };
        d.clock = &clock;
        d.tick = std::chrono::milliseconds(10);
        return d;
    }

    // The arguments are taken by value because the coroutine can outlive its caller when a
    // translation is given up. The count must fall on failure as well as on success, or a test
    // waiting for zero would time out.
    QCoro::Task<void> streamFromPeer(QList<ChatMessage> messages,
                                     std::function<void(const QString&)> onPiece) {
        OpenAiServer server;
        server.baseUrl = model.url();
        ++streams;
        try {
            co_await compat.stream(server, std::move(messages), {}, std::move(onPiece));
        } catch (...) {
            --streams;
            throw;
        }
        --streams;
    }

    QString translate(const QString& text, std::optional<QString> named = std::nullopt) {
        return runTask(translation.translatePrompt(text, std::move(named)), std::chrono::seconds(20));
    }

    OpenAiCompat compat{client};
    // Streams still reading; a test that leaves one behind waits for it before the fixture goes.
    int streams = 0;
    bool aiReady = true;
    std::optional<QString> translationTarget;
    ToolBindings tools;
    ToolRanker::Ranking ranking;
    ToolRanker::ToolSet ranked;
    QStringList questions;
    QList<std::optional<QString>> models;
    // Declared last, so it is destroyed before the members its callbacks read.
    OwnerTranslation translation{deps()};
};

TEST_F(OwnerTranslationTest, PersianWordsGetTheFirstLineOfTheirTranslationInFront) {
    // The first line spans both pieces: the leading blanks are trimmed, the halves joined, and
    // everything after the line break is dropped.
    model.then(translatorSays({QStringLiteral("  Book a table"), QStringLiteral(" for me\nSecond line")}));
    EXPECT_EQ(translate(kPersian, QStringLiteral("qwen3:4b")),
              QStringLiteral("Book a table for me ") + kPersian);
    ASSERT_EQ(model.seen().size(), 1u);
    const Json messages = model.seen()[0].json()["messages"];
    EXPECT_EQ(messages[0]["content"], OwnerTranslation::kInstruction.toStdString());
    EXPECT_EQ(messages[1]["content"], kPersian.toStdString());
    // A model named by the caller is passed on unchanged.
    EXPECT_EQ(models, (QList<std::optional<QString>>{QStringLiteral("qwen3:4b")}));
}

TEST_F(OwnerTranslationTest, MostlyLatinTextAndAnEngineWithoutAiAreLeftAlone) {
    // Persian written in Latin letters has no non-Latin letters to count, so no request is made.
    EXPECT_EQ(translate(QStringLiteral("miz rezerv kon")), QStringLiteral("miz rezerv kon"));
    aiReady = false;
    EXPECT_EQ(translate(kPersian), kPersian);
    EXPECT_TRUE(model.seen().empty());
}

TEST_F(OwnerTranslationTest, ATextIsTranslatedFromFortyPerCentNonLatinLetters) {
    struct Case {
        const char16_t* text;
        bool translated;
    };
    // Spaces and punctuation are not counted. The first text has 12 non-Latin letters of 21, about
    // 57 per cent; the second has 5 of 25, or 20 per cent. Text without letters is not translated.
    const Case cases[] = {
        {u"یک Pepperoni بزرگ میخوام", true},
        {u"I want a large Pepperoni پیتزا", false},
        {u"abc یک", true},      // exactly two in five
        {u"abcd یک", false},    // two in six
        {u"Привет, мир", true}, // Cyrillic
        {u"予約したい", true},  // kana and ideographs
        {u"", false},
        {u"   ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OwnerTranslation::mostlyNonLatin(QString::fromUtf16(c.text)), c.translated)
            << QString::fromUtf16(c.text).toStdString();
}

TEST_F(OwnerTranslationTest, AModelSilentForSixSecondsOnTheClockLeavesTheTextUnchanged) {
    model.then(model.hold());
    QCoro::Task<QString> waiting = translation.translatePrompt(kPersian, std::nullopt);
    // The request must have reached the peer before the clock moves, so that the wait being timed
    // is the one for the model.
    ASSERT_TRUE(model.waitForRequests(1));
    clock.advance(std::chrono::milliseconds(5999));
    // The two steps add up to exactly 6000 ms: reaching the bound is enough to give up, without
    // passing it.
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(runTask(std::move(waiting), std::chrono::seconds(10)), kPersian);
    // A late answer is dropped by the stream that was given up.
    model.release(
        platform::http::Response(200, contentEvent(QStringLiteral("Too late")), "text/event-stream"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return streams == 0; }, 5000));
}

TEST_F(OwnerTranslationTest, AModelThatAnswersWithinSixSecondsIsRead) {
    model.then(model.hold());
    QCoro::Task<QString> waiting = translation.translatePrompt(kPersian, std::nullopt);
    ASSERT_TRUE(model.waitForRequests(1));
    // One second short of the bound. The manual clock then stands still, so the real time spent
    // reading the answer does not count.
    clock.advance(std::chrono::seconds(5));
    model.release(platform::http::Response(
        200, contentEvent(QStringLiteral("Book a table")) + "data: [DONE]\n\n", "text/event-stream"));
    EXPECT_EQ(runTask(std::move(waiting), std::chrono::seconds(10)),
              QStringLiteral("Book a table ") + kPersian);
}

TEST_F(OwnerTranslationTest, AFailingOrEndlessModelGivesTheTextOrAShortLine) {
    model.then(HttpPeer::raw("overloaded", 503));
    EXPECT_EQ(translate(kPersian), kPersian);
    // An answer that never breaks its line is read only just past 300 characters.
    model.then(HttpPeer::endless(contentEvent(QStringLiteral("word ")), std::chrono::milliseconds(1)));
    const QString line = translate(kPersian);
    EXPECT_TRUE(line.endsWith(kPersian));
    EXPECT_GT(line.size(), 300 + kPersian.size());
    EXPECT_LT(line.size(), 320 + kPersian.size());
}

TEST_F(OwnerTranslationTest, AnOwnersWordsNeedToolsWhenTheBestToolScoresHighEnough) {
    struct Case {
        bool readOnly;
        double score;
        bool needed;
    };
    // For a tool that can change things, 0.42 is enough and 0.41 is not. A read-only tool is
    // refused at 0.45 and accepted at 0.55.
    const Case cases[] = {{false, 0.45, true},
                          {false, 0.42, true},
                          {false, 0.41, false},
                          {true, 0.45, false},
                          {true, 0.55, true}};
    for (const Case& c : cases) {
        // The first tool is read-only in every case, which shows that the flag of the best-ranked
        // tool sets the threshold, not that of another tool in the list.
        tools = {ownerTool(QStringLiteral("list_orders"), true),
                 ownerTool(QStringLiteral("cancel_booking"), c.readOnly)};
        ranking = {{QStringLiteral("shop__cancel_booking"), c.score}};
        EXPECT_EQ(runTask(translation.translateForModel(QStringLiteral("cancel the booking for Sam"),
                                                        ownerScopes())),
                  c.needed)
            << c.readOnly << " " << c.score;
    }
    // The ranker gets each tool under its prefixed name, with a text made of the plain name,
    // underscores turned into spaces, and the description.
    EXPECT_EQ(ranked,
              (ToolRanker::ToolSet{{QStringLiteral("shop__list_orders"),
                                    QStringLiteral("list orders: Works on the shop's list_orders")},
                                   {QStringLiteral("shop__cancel_booking"),
                                    QStringLiteral("cancel booking: Works on the shop's cancel_booking")}}));
    // With nothing ranked there is no score to compare, so no tools are needed.
    ranking.clear();
    EXPECT_FALSE(runTask(translation.translateForModel(QStringLiteral("cancel the booking"), ownerScopes())));
}

TEST_F(OwnerTranslationTest, PersianOwnerWordsAreRankedInEnglishOnTheTranslationModel) {
    tools = {ownerTool(QStringLiteral("cancel_booking"), false)};
    ranking = {{QStringLiteral("shop__cancel_booking"), 0.5}};
    // One answer for each of the two calls below.
    model.then(translatorSays({QStringLiteral("Cancel the booking")}));
    model.then(translatorSays({QStringLiteral("Cancel the booking")}));
    translationTarget = QStringLiteral("cloud");
    EXPECT_TRUE(runTask(translation.translateForModel(kPersian, ownerScopes()), std::chrono::seconds(20)));
    translationTarget = QStringLiteral("aya:8b");
    EXPECT_TRUE(runTask(translation.translateForModel(kPersian, ownerScopes()), std::chrono::seconds(20)));
    EXPECT_EQ(questions, (QStringList{QStringLiteral("Cancel the booking ") + kPersian,
                                      QStringLiteral("Cancel the booking ") + kPersian}));
    // The target "cloud" is sent as no model name at all, while another name is passed on as it
    // stands.
    EXPECT_EQ(models, (QList<std::optional<QString>>{std::nullopt, QStringLiteral("aya:8b")}));
}

TEST_F(OwnerTranslationTest, NoToolsOrNoWordsNeverNeedTools) {
    // A score high enough for either kind of tool, so the refusals below cannot come from the
    // ranking.
    ranking = {{QStringLiteral("shop__cancel_booking"), 0.9}};
    EXPECT_FALSE(runTask(translation.translateForModel(QStringLiteral("cancel the booking"), ownerScopes())));
    tools = {ownerTool(QStringLiteral("cancel_booking"), false)};
    EXPECT_FALSE(runTask(translation.translateForModel(QStringLiteral("  \n "), ownerScopes())));
    // Both cases are settled before the ranker is asked.
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(OwnerTranslationTest, OnALocalLanguageModelOnlyOwnersWhoseWordsNeedToolsGetThem) {
    tools = {ownerTool(QStringLiteral("cancel_booking"), false)};
    ranking = {{QStringLiteral("shop__cancel_booking"), 0.5}};
    const ModelTarget local = LocalTarget{QStringLiteral("aya:8b")};
    const ModelTarget server = OpenAiTarget{};
    // The words are English, so no translation request is made and the outcome depends on mode,
    // target, the name flag and the score.
    const auto choose = [this](const char* mode, std::optional<ModelTarget> target, bool byName) {
        return runTask(translation.modelFor(QString::fromLatin1(mode), std::move(target), byName,
                                            QStringLiteral("cancel the booking"), ownerScopes()));
    };
    TurnModel chosen = choose("owner", local, false);
    // Tools are needed here, so the local target is dropped and the turn goes on without one.
    EXPECT_FALSE(chosen.target);
    EXPECT_TRUE(chosen.useTools);
    // These modes keep the local model and go without tools, although the same words would score
    // high enough for an owner.
    for (const char* mode : {"caller", "outbound#2"}) {
        chosen = choose(mode, local, false);
        EXPECT_TRUE(chosen.target && std::holds_alternative<LocalTarget>(*chosen.target)) << mode;
        EXPECT_FALSE(chosen.useTools) << mode;
    }
    chosen = choose("owner", local, true);
    EXPECT_FALSE(chosen.useTools);
    // Below the 0.42 needed, so the owner stays on the local model.
    ranking = {{QStringLiteral("shop__cancel_booking"), 0.3}};
    chosen = choose("owner", local, false);
    EXPECT_TRUE(chosen.target && std::holds_alternative<LocalTarget>(*chosen.target));
    EXPECT_FALSE(chosen.useTools);
    // A server target, or none, keeps tools even for a caller, and the target is left as it was.
    for (const std::optional<ModelTarget>& target :
         {std::optional<ModelTarget>(server), std::optional<ModelTarget>()}) {
        chosen = choose("caller", target, false);
        EXPECT_TRUE(chosen.useTools);
        EXPECT_EQ(chosen.target.has_value(), target.has_value());
    }
    // The ranker was asked just for the two owner turns on the local target without the name flag,
    // scoring 0.5 and 0.3.
    EXPECT_EQ(questions.size(), 2);
}

} // namespace
} // namespace harlune::testing
