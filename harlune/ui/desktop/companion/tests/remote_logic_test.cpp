/*
 * Checks the companion pages' logic without a paired computer, an engine or a window. The free
 * functions turn a host's JSON answers into titles, rows and chat messages, and the tests feed
 * them missing, mistyped, oversized and reordering values as well as good ones. The models are
 * built without a state, which leaves them unlinked, so their guards and failure texts can be seen
 * directly. Nothing here waits: each result is there when the call returns.
 */
#include "harlune/ui/desktop/companion/companion_shell_model.h"
#include "harlune/ui/desktop/companion/remote_calls.h"
#include "harlune/ui/desktop/companion/remote_chat.h"
#include "harlune/ui/desktop/companion/remote_home.h"
#include "harlune/ui/desktop/companion/remote_link.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

// The three lists run in parallel, so a page added or moved must change in all of them at the same
// position. Every key must also survive the trip through remotePageOf() and remotePageKey().
TEST(RemotePages, TheNavigationBarListsTheFivePagesInOrderWithTheirLabelsAndIcons) {
    const QVariantList pages = CompanionShellModel::pages();
    const QStringList keys{"home", "chat", "talk", "calls", "settings"};
    const QStringList labels{"Home", "Chat", "Talk", "Calls", "Settings"};
    const QStringList icons{"space_dashboard", "chat_bubble_outline", "mic", "call", "settings"};
    // Stops the test on a wrong count, because the loop indexes five entries.
    ASSERT_EQ(pages.size(), 5);
    for (int i = 0; i < 5; ++i) {
        const QVariantMap page = pages[i].toMap();
        EXPECT_EQ(page["key"].toString(), keys[i]);
        EXPECT_EQ(page["label"].toString(), labels[i]);
        EXPECT_EQ(page["icon"].toString(), icons[i]);
        ASSERT_TRUE(remotePageOf(keys[i]).has_value());
        EXPECT_EQ(remotePageKey(*remotePageOf(keys[i])), keys[i]);
    }
    // Keys match exactly: a capital letter, a trailing space or an empty text finds no page.
    for (const char* unknown : {"", "Home", "devices", "home "})
        EXPECT_FALSE(remotePageOf(QString::fromLatin1(unknown)).has_value()) << unknown;
}

TEST(RemotePages, TheShellStartsAtHomeAndOpensOnlyKnownPages) {
    CompanionShellModel shell;
    EXPECT_EQ(shell.page(), "home");
    // Without a state there is no link.
    EXPECT_FALSE(shell.connected());
    EXPECT_EQ(shell.pillLabel(), QStringLiteral("Reconnecting\u2026"));
    EXPECT_EQ(shell.pillTone(), "amber");
    EXPECT_EQ(shell.pillLamp(), "ring");
    // Counts signals as well as reading the page, since a repeated signal would leave page()
    // looking right.
    int changes = 0;
    QObject::connect(&shell, &CompanionShellModel::pageChanged, [&] { ++changes; });
    shell.open("talk");
    EXPECT_EQ(shell.page(), "talk");
    shell.open("talk");
    shell.open("nowhere");
    EXPECT_EQ(shell.page(), "talk");
    // Three opens make one change: the second talk is already open and nowhere is not a page.
    EXPECT_EQ(changes, 1);
}

// Failure lines are for the person reading, not for the model. They are left out by their flag,
// not by their wording, so two user messages may follow each other.
TEST(RemoteChatMessages, TheSystemMessageLeadsAndFailureLinesStayOut) {
    const std::vector<RemoteChatLine> conversation = {
        {"user", "When do we open?", false},
        {"assistant", "Couldn’t reply: The AI isn’t set up on the computer yet.", true},
        {"user", "And now?", false},
        {"assistant", "At nine.", false},
        {"user", "Thanks", false},
    };
    // Five lines become five messages: the system message is added and the one failure line is
    // dropped.
    const Json expected = Json::array({
        Json{{"role", "system"},
             {"content",
              "You are a helpful, concise assistant. Use tools for questions about the user’s data."}},
        Json{{"role", "user"}, {"content", "When do we open?"}},
        Json{{"role", "user"}, {"content", "And now?"}},
        Json{{"role", "assistant"}, {"content", "At nine."}},
        Json{{"role", "user"}, {"content", "Thanks"}},
    });
    EXPECT_EQ(remoteChatMessages(conversation), expected);
    // An empty conversation still carries the system message.
    EXPECT_EQ(remoteChatMessages({}), Json::array({expected[0]}));
}

TEST(RemoteChatModel, SendWithoutTextOrWhileAMessageIsOutSendsNothing) {
    // Without a state nothing can be asked: only the trimming and the guard show.
    RemoteChatModel chat;
    // Text that is blank after trimming adds no line and does not make the chat busy.
    for (const char* blank : {"", "   ", "\n\t "}) {
        chat.setInput(QString::fromLatin1(blank));
        chat._send();
        EXPECT_TRUE(chat.empty()) << "sent «" << blank << "»";
        EXPECT_FALSE(chat.busy());
    }
    // The spaces and the line break around the text are trimmed before it enters the conversation.
    chat.setInput("  Hello there \n");
    chat._send();
    // Without a link the message fails at once; the failure shows as the assistant's line.
    ASSERT_EQ(chat.conversation().size(), 2u);
    EXPECT_EQ(chat.conversation()[0].content, "Hello there");
    EXPECT_EQ(chat.conversation()[1].content, "Couldn’t reply: This device isn’t linked to a computer.");
    EXPECT_TRUE(chat.conversation()[1].failure);
    // A failed send must release the guard, or no later message could be sent.
    EXPECT_FALSE(chat.busy());
    // The input is emptied even though the message failed; the text remains as the user's line.
    EXPECT_EQ(chat.input(), "");
}

// A host's answer may hold any JSON type. Texts and numbers are shown, while booleans, null,
// lists, maps and missing keys give an empty text, so a page never prints raw JSON.
TEST(RemoteAnswers, ValuesShowAsTextsAndNumbersOnly) {
    const Json answer{{"text", "Mira"},       {"int", 42},       {"real", 2.5},
                      {"yes", true},          {"none", nullptr}, {"list", Json::array({"a"})},
                      {"map", Json::object()}};
    struct Case {
        const char* key;
        QString shown;
    };
    const Case cases[] = {{"text", "Mira"}, {"int", "42"}, {"real", "2.5"}, {"yes", ""},
                          {"none", ""},     {"list", ""},  {"map", ""},     {"missing", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(answerText(answer, c.key), c.shown) << c.key;
    // An answer that is not an object has no keys to look up, even when it contains the word asked
    // for.
    EXPECT_EQ(answerText(Json::array({"text"}), "text"), "");
    EXPECT_EQ(answerText(Json("text"), "text"), "");
}

// The title joins a name and whether calls are answered; the AI line names the model or says there
// is none. A blank, missing or non-text agent falls back to Duz.
TEST(RemoteStatus, TheHomeSentencesOfAStatusAnswer) {
    struct Case {
        const char* name;
        Json status;
        QString title;
        QString ai;
    };
    const QString noAi = QStringLiteral("The AI isn’t set up on the computer yet.");
    // Answering counts only as the JSON value true, so the text "true" and the number 1 read as
    // not answering. A model that is null, missing or empty gives the set-up sentence, and the
    // reordering character U+202E is removed from a name.
    const Case cases[] = {
        {"answering with Duz",
         {{"answering", true}, {"agent", "Duz"}, {"ai", "qwen2.5:7b"}},
         "Duz is answering your calls.",
         "Thinking with qwen2.5:7b"},
        {"not answering",
         {{"answering", false}, {"agent", "Mira"}, {"ai", nullptr}},
         "Mira is not answering.",
         noAi},
        {"no agent named", {{"answering", true}, {"agent", "  "}}, "Duz is answering your calls.", noAi},
        {"an agent that is no text",
         {{"answering", true}, {"agent", Json::object()}, {"ai", ""}},
         "Duz is answering your calls.",
         noAi},
        {"only true answers", {{"answering", "true"}, {"agent", "Mira"}}, "Mira is not answering.", noAi},
        {"a number answers nothing", {{"answering", 1}}, "Duz is not answering.", noAi},
        {"a reordering name",
         {{"answering", true}, {"agent", "\u202EMira"}},
         "Mira is answering your calls.",
         noAi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(remoteStatusTitle(c.status), c.title);
        EXPECT_EQ(remoteStatusAiLine(c.status), c.ai);
    }
    const QString huge(10'000, u'm');
    const QString title = remoteStatusTitle(Json{{"agent", platform::toStdString(huge)}});
    // The 10,000 letters are cut to maxName plus one more character, followed by the 18 characters
    // of the ending. The status has no answering key, which reads as not answering.
    EXPECT_EQ(title.size(), RemoteHomeModel::maxName + 1 + QStringLiteral(" is not answering.").size());
}

TEST(RemoteCallRow, TitleIconSummaryAndTimeOfACall) {
    // A fixed now keeps the Today wording stable whenever the test runs. All three times are built
    // as local time, so the expected hours hold in any time zone.
    const QDateTime now(QDate(2026, 3, 11), QTime(15, 0));
    const qint64 today = QDateTime(QDate(2026, 3, 11), QTime(14, 5)).toMSecsSinceEpoch();
    const qint64 earlier = QDateTime(QDate(2026, 2, 3), QTime(7, 45)).toMSecsSinceEpoch();
    struct Case {
        const char* name;
        Json call;
        QString icon;
        QString title;
        QString subtitle;
        QString when;
    };
    // The title is the name, or the number when the name is blank. A call from the same day as now
    // reads Today 14:05; the one from 3 February reads day before month, 3/2 07:45. Outgoing calls
    // get their own icon and every other direction, even a number, gets call. A start time that is
    // no number, or is too large for a date such as 1e300, leaves the time empty.
    const Case cases[] = {
        {"incoming with a name",
         {{"direction", "incoming"},
          {"name", "Sam Lee"},
          {"number", "+441234"},
          {"summary", "Booked"},
          {"started_at", today}},
         "call",
         "Sam Lee",
         "Booked",
         "Today 14:05"},
        {"outgoing without a name",
         {{"direction", "outgoing"}, {"name", ""}, {"number", "+441234"}, {"started_at", earlier}},
         "phone_forwarded",
         "+441234",
         "",
         "3/2 07:45"},
        {"a name of spaces and no summary",
         {{"direction", "test"}, {"name", "  "}, {"number", "+449"}, {"summary", nullptr}},
         "call",
         "+449",
         "",
         ""},
        {"wrong types",
         {{"direction", 3}, {"name", 7}, {"started_at", "yesterday"}, {"summary", true}},
         "call",
         "7",
         "",
         ""},
        {"a time no date can hold", {{"number", "1"}, {"started_at", 1e300}}, "call", "1", "", ""},
        {"no object at all", Json::array({"Sam"}), "call", "", "", ""},
        {"a time as a real number",
         {{"number", "1"}, {"started_at", double(today)}},
         "call",
         "1",
         "",
         "Today 14:05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap row = remoteCallRow(c.call, now);
        EXPECT_EQ(row["icon"].toString(), c.icon);
        EXPECT_EQ(row["title"].toString(), c.title);
        EXPECT_EQ(row["subtitle"].toString(), c.subtitle);
        EXPECT_EQ(row["when"].toString(), c.when);
    }
}

// Names and summaries come from outside, so reordering characters are dropped and long text is
// shortened before it reaches a row.
TEST(RemoteCallRow, HugeOrReorderingTextsAreCutAndCleaned) {
    const QString huge(100'000, u'x');
    const QVariantMap row = remoteCallRow(
        Json{{"name", "\u202Eevil"}, {"summary", platform::toStdString(huge)}}, QDateTime::currentDateTime());
    EXPECT_EQ(row["title"].toString(), "evil");
    const QString summary = row["subtitle"].toString();
    // Of 100,000 characters maxSummary remain, and the one extra is the ellipsis that marks the
    // cut.
    EXPECT_EQ(summary.size(), RemoteCallsModel::maxSummary + 1);
    EXPECT_TRUE(summary.endsWith(QChar(0x2026)));
}

} // namespace
} // namespace harlune::desk
