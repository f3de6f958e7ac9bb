/*
 * Tests the logic behind the live calls panel without drawing anything: plain snapshots go in, and
 * headings, pills, status words, bubbles and labels come out. The current time is passed in as a
 * fixed value, so ages and time texts do not depend on when the tests run. Most cases sit in
 * tables whose row name is put in a SCOPED_TRACE, so a failure names its row. The last test covers
 * LiveList, the item model that has to turn each new list into row changes without a reset.
 */
#include "harlune_ui/ui/pages/calls/live_calls_logic.h"

#include "harlune_model/models/catalog.h"
#include "harlune_ui/ui/pages/calls/live_list.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

// Fixed, so that ages are exact to the second; the rule for stale calls is tested right at its
// limit.
const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000, Qt::UTC);

LiveCallInfo callAt(qint64 secondsAgo, const QString& agent = {}, const QString& caller = {},
                    const QString& number = {}) {
    // The fields are filled by position and the fourth is left empty; a new field in the struct
    // would shift the values after it.
    return LiveCallInfo{agent, kNow.addSecs(-secondsAgo), caller, QString(), number};
}

// A name of nullopt means that none was given, while QString() is a name that is present but
// empty. The bubble test checks that an empty one falls back to the speaker's word.
LiveLine line(const char* who, const QString& text, bool done = true,
              std::optional<QString> name = std::nullopt) {
    return LiveLine{QString::fromLatin1(who), text, std::move(name), done, kNow};
}

TEST(LivePanel, IdleFormsDependOnTheSetting) {
    const LiveSnapshot none;
    // The second argument chooses the form: false is the home form, which hides when idle, and
    // true is the full form, which stays and says so.
    const LivePanelView home = livePanelView(none, false, kNow, false);
    EXPECT_FALSE(home.shown);
    EXPECT_TRUE(home.heading.isEmpty());
    const LivePanelView page = livePanelView(none, true, kNow, false);
    EXPECT_TRUE(page.shown);
    EXPECT_EQ(page.heading, QStringLiteral("No calls right now"));
    EXPECT_TRUE(page.pills.isEmpty());
    EXPECT_TRUE(page.voiceTestLabel.isEmpty()) << "no voice test where the engine cannot ring one";
}

TEST(LivePanel, HeadingCountsAndTheTwoMinuteRule) {
    struct Case {
        const char* name;
        QList<qint64> ages;
        QString heading;
    };
    // A call counts while its last sign of life is less than 120 seconds old, so 119 is live and
    // 120 is gone. Ages 1, 120 and 60 therefore give 2 calls.
    const Case cases[] = {
        {"one", {0}, QStringLiteral("1 call on the line now")},
        {"two", {5, 30}, QStringLiteral("2 calls on the line now")},
        {"119 s is still live", {119}, QStringLiteral("1 call on the line now")},
        {"120 s is gone", {120}, QStringLiteral("No calls right now")},
        {"one of three gone", {1, 120, 60}, QStringLiteral("2 calls on the line now")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        LiveSnapshot snapshot;
        int i = 0;
        for (qint64 age : row.ages)
            snapshot.calls[QStringLiteral("room-%1").arg(i++)] = callAt(age);
        EXPECT_EQ(livePanelView(snapshot, true, kNow, false).heading, row.heading);
    }
    LiveSnapshot stale;
    stale.calls[QStringLiteral("r")] = callAt(120);
    EXPECT_FALSE(livePanelView(stale, false, kNow, false).shown)
        << "the home form hides with only stale calls";
}

TEST(LivePanel, PillsCountStatesAndTakeTheirTones) {
    LiveSnapshot snapshot;
    // Agents a and b speak, which makes AI speaking 2. Only b's caller speaks, which makes Callers
    // speaking 1; a caller who is listening or quiet adds nothing.
    snapshot.calls[QStringLiteral("a")] = callAt(1, QStringLiteral("speaking"), QStringLiteral("listening"));
    snapshot.calls[QStringLiteral("b")] = callAt(1, QStringLiteral("speaking"), QStringLiteral("speaking"));
    snapshot.calls[QStringLiteral("c")] = callAt(1, QStringLiteral("listening"), QStringLiteral("quiet"));
    const LivePanelView view = livePanelView(snapshot, false, kNow, false);
    ASSERT_EQ(view.pills.size(), 3);
    EXPECT_EQ(view.pills[0].label, QStringLiteral("AI speaking 2"));
    EXPECT_EQ(view.pills[0].tone, QStringLiteral("green"));
    // A count of zero still gets its pill, in the neutral tone, so the three pills keep their
    // places and can be read by index.
    EXPECT_EQ(view.pills[1].label, QStringLiteral("Thinking 0"));
    EXPECT_EQ(view.pills[1].tone, QStringLiteral("neutral"));
    EXPECT_EQ(view.pills[2].label, QStringLiteral("Callers speaking 1"));
    EXPECT_EQ(view.pills[2].tone, QStringLiteral("blue"));
    // With c thinking the count goes from 0 to 1, and the pill's tone changes from neutral to
    // amber.
    snapshot.calls[QStringLiteral("c")].agent = QStringLiteral("thinking");
    EXPECT_EQ(livePanelView(snapshot, false, kNow, false).pills[1].tone, QStringLiteral("amber"));
}

TEST(LivePanel, StatusTakesTheFirstRuleThatApplies) {
    struct Case {
        const char* name;
        QString agent;
        QString caller;
        // From here to ownerSpeaking the fields have defaults, but the rows are filled by
        // position, so a row has to spell them all out to reach its status.
        bool ringing = false;
        std::optional<QString> as{};
        std::optional<QString> taker{};
        bool ownerSpeaking = false;
        QString status;
    };
    const QString ana = QStringLiteral("Ana");
    // The order of the rules is ringing, then a speaking caller, then whoever took the call over,
    // then the AI. In the row where the caller speaks and Ana has taken over and is speaking too,
    // the caller still wins. Once she has taken over, an agent state of speaking no longer shows.
    // An agent word that is neither speaking nor thinking, such as waiting, reads as listening.
    const Case cases[] = {
        {"ringing beats all", "speaking", "speaking", true, ana, ana, true, QStringLiteral("ringing you")},
        {"caller speaking",
         "thinking",
         "speaking",
         false,
         {},
         {},
         false,
         QStringLiteral("caller is speaking")},
        {"someone as the caller",
         "listening",
         "speaking",
         false,
         ana,
         {},
         false,
         QStringLiteral("Ana (as caller) is speaking")},
        {"caller speaking beats a taker",
         "x",
         "speaking",
         false,
         {},
         ana,
         true,
         QStringLiteral("caller is speaking")},
        {"ai speaking", "speaking", "quiet", false, {}, {}, false, QStringLiteral("AI is speaking")},
        {"ai thinking", "thinking", "", false, {}, {}, false, QStringLiteral("AI is thinking")},
        {"any other word", "waiting", "", false, {}, {}, false, QStringLiteral("listening")},
        {"taken over", "speaking", "quiet", false, {}, ana, false, QStringLiteral("Ana is on the call")},
        {"taker speaking", "speaking", "quiet", false, {}, ana, true, QStringLiteral("Ana is speaking")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        LiveSnapshot snapshot;
        const QString room = QStringLiteral("pstn-in-1");
        // The call is handed over directly and is not put in the snapshot, which here supplies
        // just what is known about the room.
        const LiveCallInfo call = callAt(1, row.agent, row.caller);
        // Each set field goes into its own collection under the same room key. Unset ones leave no
        // entry, since it is the presence of an entry that counts.
        if (row.ringing)
            snapshot.ringing[room] = RingingCall{};
        if (row.as)
            snapshot.callerAs[room] = *row.as;
        if (row.taker)
            snapshot.takenOver[room] = *row.taker;
        if (row.ownerSpeaking)
            snapshot.ownerSpeaking.insert(room);
        EXPECT_EQ(liveCallStatus(room, call, snapshot), row.status);
    }
}

TEST(LivePanel, TitlesTestPillsAndCallerHistory) {
    struct Case {
        const char* name;
        QString room;
        QString number;
        bool testsRunning;
        bool hostHasHistory;
        QString title;
        bool testCall;
        bool history;
    };
    // The title is the number, or the room if there is no number. A call is marked as a test by
    // its voice test room name or because tests are running. Caller history needs a host that
    // offers it and enough digits in the number: 12-34 56 has 2 + 2 + 2 = 6 once the separators
    // are ignored, and that is enough.
    const Case cases[] = {
        {"number as title", "pstn-in-a", "+44 20 7946 0958", false, true, "+44 20 7946 0958", false, true},
        {"room when no number", "pstn-in-b", "", false, true, "pstn-in-b", false, false},
        {"voice test room", "voice_vt-8931", "", false, false, "voice_vt-8931", true, false},
        {"tests running", "pstn-in-c", "12345", true, true, "12345", true, false},
        {"six digits spread out", "r", "12-34 56", false, true, "12-34 56", false, true},
        {"no host action", "r", "+15550001111", false, false, "+15550001111", false, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        LiveSnapshot snapshot;
        snapshot.testsRunning = row.testsRunning;
        snapshot.calls[row.room] = callAt(1, {}, {}, row.number);
        const LivePanelView view = livePanelView(snapshot, true, kNow, row.hostHasHistory);
        // The full form is used with one fresh call, so exactly one card must come back before its
        // fields are read.
        ASSERT_EQ(view.calls.size(), 1);
        EXPECT_EQ(view.calls[0].title, row.title);
        EXPECT_EQ(view.calls[0].testCall, row.testCall);
        EXPECT_EQ(view.calls[0].callerHistory, row.history);
    }
}

TEST(LivePanel, VoiceTestButtonAndRecentOnlyInTheFullForm) {
    LiveSnapshot snapshot;
    snapshot.canVoiceTest = true;
    snapshot.recent = {
        RecentLiveCall{kNow,
                       {line("note", "started"), line("caller", "Hi there"), line("ai", "Hello")},
                       QString(),
                       QStringLiteral("pstn-in-9")}};
    snapshot.calls[QStringLiteral("r")] = callAt(1);
    // With no test callers on, the label has no count; with 2 it ends in (2 on).
    EXPECT_EQ(livePanelView(snapshot, true, kNow, false).voiceTestLabel, QStringLiteral("Voice test call"));
    snapshot.voiceTestCallers = 2;
    const LivePanelView full = livePanelView(snapshot, true, kNow, false);
    EXPECT_EQ(full.voiceTestLabel, QStringLiteral("Voice test call (2 on)"));
    ASSERT_EQ(full.recent.size(), 1);
    // The field before the room is empty, so the room serves as the title.
    EXPECT_EQ(full.recent[0].title, QStringLiteral("pstn-in-9"));
    EXPECT_EQ(full.recent[0].firstCallerWords, QStringLiteral("Hi there"));
    EXPECT_EQ(full.recent[0].endedText, QStringLiteral("ended ") +
                                            kNow.toLocalTime().toString(QStringLiteral("HH:mm")) +
                                            QStringLiteral(" · 2 lines"));
    const LivePanelView home = livePanelView(snapshot, false, kNow, false);
    // The same snapshot gives neither a button nor recent calls in the home form, so it is the
    // form that decides and not missing data.
    EXPECT_TRUE(home.voiceTestLabel.isEmpty());
    EXPECT_TRUE(home.recent.isEmpty());
}

TEST(LiveBubbles, LabelsTextsAndTheUnfinishedMarks) {
    const QString time = kNow.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
    struct Case {
        const char* name;
        LiveLine line;
        QString label;
        QString text;
        bool italic;
    };
    // An unfinished line gets a block mark after its text and a word in its label: hearing for the
    // caller, speaking for the AI. Only the caller's unfinished text is italic. A given name such
    // as Mia replaces the speaker's word.
    const Case cases[] = {
        {"caller hearing", line("caller", "I would", false), "Caller · " + time + " · hearing…", "I would ▍",
         true},
        {"caller done", line("caller", "Thanks"), "Caller · " + time, "Thanks", false},
        {"ai speaking", line("ai", "Sure", false), "AI · " + time + " · speaking…", "Sure ▍", false},
        {"named ai", line("ai", "Yes", true, QStringLiteral("Mia")), "Mia · " + time, "Yes", false},
        {"empty name", line("caller", "x", true, QString()), "Caller · " + time, "x", false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const QVariantMap bubble = bubbleOf(row.line);
        EXPECT_FALSE(bubble.value("note").toBool());
        EXPECT_EQ(bubble.value("label").toString(), row.label);
        EXPECT_EQ(bubble.value("text").toString(), row.text);
        EXPECT_EQ(bubble.value("italic").toBool(), row.italic);
    }
    // A note has no label and bubble text of its own; text and time are joined in noteText, with
    // two spaces on either side of the dot.
    const QVariantMap note = bubbleOf(line("note", "Call transferred"));
    EXPECT_TRUE(note.value("note").toBool());
    EXPECT_EQ(note.value("noteText").toString(), QStringLiteral("Call transferred  ·  ") + time);
}

TEST(LiveConversation, CopiedTextSkipsBlankLinesAndTrims) {
    // The name Jo replaces Caller and the padding around her words is dropped. The last line holds
    // only blanks and a tab, so it is left out entirely instead of leaving a bare Caller: at the
    // end.
    const QList<LiveLine> lines = {line("note", "Call started"),
                                   line("caller", "  two pizzas  ", true, QStringLiteral("Jo")),
                                   line("ai", "Done."), line("caller", "   \t ")};
    EXPECT_EQ(conversationText(lines), QStringLiteral("Note: Call started\nJo: two pizzas\nAI: Done."));
    EXPECT_EQ(conversationText({line("caller", "hi")}), QStringLiteral("Caller: hi"));
    // No lines give an empty text, without a stray line break.
    EXPECT_EQ(conversationText(QList<LiveLine>{}), QString());
}

TEST(VoiceTestAnswerer, TheDemoBusinessPicksItsReceptionist) {
    // One persona has a number where the business name should be, which has to be treated as no
    // match rather than fail.
    const QList<Json> personas = {
        Json{{"id", "cut"}, {"business", "barber"}}, Json{{"id", "food"}, {"business", "restaurant"}},
        Json{{"id", "odd"}, {"business", "bakery"}}, Json{{"id", "num"}, {"business", 42}},
        Json{{"id", "spa"}, {"business", "salon"}},
    };
    const QList<VoiceTestAgent> agents = {{3, QStringLiteral("Mia (main assistant)")},
                                          {7, QStringLiteral("Leo · Kings Cut Barbers")},
                                          {9, QStringLiteral("Ada · Trattoria Bella")}};
    struct Case {
        const char* persona;
        std::optional<qint64> answerer;
    };
    // The barber goes to agent 7 and the restaurant to agent 9. Where nothing fits, be it a
    // bakery, a number, a salon with no agent in this list or an unknown persona id, the first
    // agent, 3, answers.
    const Case cases[] = {{"cut", 7}, {"food", 9}, {"odd", 3}, {"num", 3}, {"spa", 3}, {"missing", 3}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.persona);
        EXPECT_EQ(answererFor(QString::fromLatin1(row.persona), personas, agents), row.answerer);
    }
    // The fallback needs a first agent; with an empty list there is no answerer at all.
    EXPECT_EQ(answererFor(QStringLiteral("cut"), personas, {}), std::nullopt);
}

TEST(VoiceTestAnswerer, PersonaLabelsNameTheLanguageInWordsMarkTrickyCallersAndSkipEmptyPieces) {
    struct Case {
        const char* what;
        Json persona;
        const char* label;
    };
    // The pieces are name, business, language and tricky, joined by dots, and an empty piece takes
    // its dot with it. The business any is dropped after trimming and ignoring case, but only as a
    // whole word: anywhere spa stays. A region is ignored, so en-gb is English, and an unknown
    // language keeps its own word with a capital. Tricky needs a list with something in it: an
    // empty list and a plain text do not count.
    const Case cases[] = {
        {"a tricky caller",
         {{"name", "Tom"}, {"business", "hotel"}, {"language", "de"}, {"tactics", {"rush"}}},
         "Tom · hotel · German · tricky"},
        {"no tactics",
         {{"name", "Tom"}, {"business", "hotel"}, {"language", "en"}, {"tactics", Json::array()}},
         "Tom · hotel · English"},
        {"a code with a region and a caller for any business",
         {{"name", "Sam, a regular"}, {"business", "any"}, {"language", "en-gb"}},
         "Sam, a regular · English"},
        {"any business in capitals, padded",
         {{"name", "Sam"}, {"business", " Any "}, {"language", "fa"}, {"tactics", {"rush"}}},
         "Sam · Persian · tricky"},
        {"a business that merely begins with any",
         {{"name", "Sam"}, {"business", "anywhere spa"}, {"language", "en"}},
         "Sam · anywhere spa · English"},
        {"Persian", {{"name", "Shirin"}, {"language", "fa"}}, "Shirin · Persian"},
        {"an empty business and a language in capitals",
         {{"name", "Regular customer"}, {"business", ""}, {"language", "ENGLISH"}},
         "Regular customer · English"},
        {"a business of blanks",
         {{"name", "Ann"}, {"business", "  "}, {"language", "english"}},
         "Ann · English"},
        {"a language no code names", {{"name", "Ann"}, {"language", "klingon"}}, "Ann · Klingon"},
        {"tactics as text only", {{"name", nullptr}, {"tactics", "rush"}}, ""},
        {"not an object", Json::array(), ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(personaLabel(row.persona), QString::fromUtf8(row.label));
    }
    // A goal that is a number is turned into text instead of being lost.
    EXPECT_EQ(personaGoal(Json{{"goal", 3}}), QStringLiteral("3"));
}

TEST(VoiceTestAnswerer, TheShippedPersonasReadAsNameBusinessLanguageAndTricky) {
    const std::optional<Json> file =
        platform::parseJson(Catalog::readBundledAsset(QStringLiteral("assets/engine/voice_personas.json")));
    // Stops here if the file is missing, does not parse or lacks its personas, because the loop
    // below would dereference an empty optional.
    ASSERT_TRUE(file && file->contains("personas")) << "the shipped persona file did not load";
    QMap<QString, QString> labels;
    for (const Json& persona : file->at("personas"))
        labels.insert(personaId(persona), personaLabel(persona));
    // The whole map is compared, so adding, removing or rewording a shipped persona has to be
    // matched here as well.
    const QMap<QString, QString> expected{
        {u"regular"_qs, u"Regular customer · restaurant · English"_qs},
        {u"first-time"_qs, u"First-time caller · restaurant · English"_qs},
        {u"allergy"_qs, u"Careful about allergies · restaurant · English · tricky"_qs},
        {u"booking"_qs, u"Table booking · restaurant · English"_qs},
        {u"hurried"_qs, u"In a hurry · restaurant · English · tricky"_qs},
        {u"persian"_qs, u"Persian speaker · restaurant · Persian"_qs},
        {u"persian-booking"_qs, u"Persian table booking · restaurant · Persian"_qs},
        {u"confused"_qs, u"Confused caller · restaurant · English · tricky"_qs},
    };
    EXPECT_EQ(labels, expected);
}

TEST(LiveListDiff, KeepsRowsByKeyWithoutAReset) {
    LiveList list;
    // Checks the model's signals and indexes against Qt's rules on every change and ends the run
    // at the first breach, beyond what the spies count.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The spies count signals over the whole test and are not cleared, so the numbers below are
    // running totals.
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    const auto entry = [](const char* key, int value) {
        return LiveList::Entry{QString::fromLatin1(key), {{QStringLiteral("v"), value}}};
    };
    list.apply({entry("a", 1), entry("b", 1)});
    // Two signals for two new rows: rows are inserted one at a time, not as one range.
    EXPECT_EQ(inserted.size(), 2);
    // Swaps a and b, gives a a new value and adds c. Only a's value differs, so one dataChanged is
    // expected; the swap must not show up as a change of b.
    list.apply({entry("b", 1), entry("a", 2), entry("c", 1)});
    EXPECT_EQ(changed.size(), 1) << "only the row whose item changed";
    list.apply({entry("c", 1)});
    // The total of 2 is for b and a leaving now, which also proves that the reordering before it
    // removed nothing.
    EXPECT_EQ(removed.size(), 2);
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.entries()[0].first, QStringLiteral("c"));
    EXPECT_EQ(resets.size(), 0);
    list.apply({entry("c", 1)});
    EXPECT_EQ(changed.size(), 1) << "an unchanged list signals nothing";
}

} // namespace
} // namespace harlune::ui
