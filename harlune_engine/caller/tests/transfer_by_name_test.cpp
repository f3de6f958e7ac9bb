/*
 * Checks how a caller's words lead to a hand-over: by a name in the words first, and by ranked
 * descriptions otherwise. team() supplies the current agent with its teammates, ranking() returns
 * a fixed answer and counts how often it is asked, and failingRank() throws. The transfer tests
 * run the coroutine to its end with runTask and then inspect the optional hand-over, while the
 * counter shows whether the ranker was reached.
 */
#include "harlune_engine/caller/tests/conversation.h"
#include "harlune_engine/caller/transfer_by_name.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace harlune {
namespace {

using testing::talk;

// Jo and Joe are both listed so that "Joey" lies close to two names and must still match neither.
const QStringList kTeam{QStringLiteral("Priya"), QStringLiteral("Sam"), QStringLiteral("Jo"),
                        QStringLiteral("Joe"), QStringLiteral("Lisa")};

TEST(NameAsked, FindsTheAgentByNameOrSound) {
    struct Case {
        const char* words;
        std::optional<QString> name;
    };
    const Case cases[] = {
        {"can I speak to Priya please", QStringLiteral("Priya")},
        {"could I talk to Pria", QStringLiteral("Priya")},
        {"can I talk to someone", std::nullopt},
        {"I'd like to speak to the manager", std::nullopt},
        {"can I talk to Joey", std::nullopt},
        {"I'm asking for sam", QStringLiteral("Sam")},
        {"speak with lisa about catering", QStringLiteral("Lisa")},
        {"hello there", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nameAsked(QString::fromLatin1(c.words), kTeam), c.name) << c.words;
}

// The ids are numbers here while the rankings below use the strings "5" and "2", so the code under
// test has to match the two forms.
AgentChoice team() {
    AgentChoice choice;
    choice.agent = Json{{"id", 1}, {"name", "Ava"}};
    choice.team = {
        Json{{"id", 2}, {"name", "Priya"}, {"handles", "human"}, {"transfer_when", "complaints"}},
        Json{{"id", 5}, {"name", "Lisa"}, {"handles", "ai"}, {"transfer_when", "catering and events"}}};
    return choice;
}

// The counter belongs to the test and is held by pointer, so it must outlive the task; the answer
// is copied into the closure.
RankDescriptions ranking(std::vector<std::pair<QString, double>> answer, int* calls) {
    return [answer, calls](QString, std::vector<std::pair<QString, QString>>,
                           int) -> QCoro::Task<std::vector<std::pair<QString, double>>> {
        ++*calls;
        co_return answer;
    };
}

QCoro::Task<std::vector<std::pair<QString, double>>>
failingRank(QString, std::vector<std::pair<QString, QString>>, int) {
    // The co_return after the throw is not reached but makes this function a coroutine, so the
    // error arrives through the task when it is awaited.
    throw std::runtime_error("no embedding model");
    co_return {};
}

TEST(TransferByName, ByNameWithTheLinesBefore) {
    int calls = 0;
    const Conversation call = talk({{'u', u"hi"},
                                    {'a', u"Hello"},
                                    {'u', u"my food is cold"},
                                    {'a', u"Sorry"},
                                    {'u', u"can I speak to Priya please"}});
    const auto handOver = platform::testing::runTask(
        transferByName(team(), QStringLiteral("can I speak to Priya please"), call, ranking({}, &calls)));
    ASSERT_TRUE(handOver.has_value());
    EXPECT_EQ(handOver->name, QStringLiteral("Priya"));
    // The brief joins the caller's earlier lines with spaces and leaves out the agent's replies
    // and the request itself.
    EXPECT_EQ(
        handOver->brief,
        QStringLiteral("The caller asked for Priya by name. Before that they said: \"hi my food is cold\""));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(transferLine(QStringLiteral("Priya")),
              QStringLiteral("Sure, let me pass you to Priya, who can help with that."));
}

TEST(TransferByName, ByMeaningWithAClearWinner) {
    int calls = 0;
    const QString words = QStringLiteral("do you do catering for a wedding of 80 people");
    const Conversation call = talk({{'u', u"do you do catering for a wedding of 80 people"}});
    auto handOver = platform::testing::runTask(
        transferByName(team(), words, call, ranking({{"5", 0.61}, {"2", 0.3}}, &calls)));
    ASSERT_TRUE(handOver.has_value());
    EXPECT_EQ(handOver->name, QStringLiteral("Lisa"));
    EXPECT_EQ(handOver->brief,
              QStringLiteral("The caller said: \"do you do catering for a wedding of 80 people\""));
    // Too close to call, too weak, or a person the caller did not ask for.
    EXPECT_FALSE(platform::testing::runTask(
        transferByName(team(), words, call, ranking({{"5", 0.61}, {"2", 0.55}}, &calls))));
    EXPECT_FALSE(
        platform::testing::runTask(transferByName(team(), words, call, ranking({{"5", 0.41}}, &calls))));
    // Id 2 is handled by a human, so even a score of 0.9 does not pass the call there.
    EXPECT_FALSE(
        platform::testing::runTask(transferByName(team(), words, call, ranking({{"2", 0.9}}, &calls))));
    // A ranker that throws must end in no hand-over instead of an exception leaving the task.
    EXPECT_FALSE(platform::testing::runTask(transferByName(team(), words, call, failingRank)));
    EXPECT_FALSE(
        platform::testing::runTask(transferByName(std::nullopt, words, call, ranking({{"5", 0.9}}, &calls))));
}

TEST(TransferByName, APlainYesIsNeverRanked) {
    int calls = 0;
    const Conversation call =
        talk({{'u', u"a table please"}, {'a', u"Shall I book it?"}, {'u', u"yes please book it"}});
    EXPECT_FALSE(platform::testing::runTask(
        transferByName(team(), QStringLiteral("yes please book it"), call, ranking({{"5", 0.9}}, &calls))));
    // The ranking on offer scores 0.9, so a count of zero proves the words were turned away before
    // it was asked.
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace harlune
