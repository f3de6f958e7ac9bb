/*
 * Checks how resultDetails turns one JSON result record into the texts and flags a person reads:
 * title, verdict, failures, and an entry for each call or website step. Two tests read records
 * from fixture files, where the expected strings must change together with the data. The others
 * parse short literals, so that one missing or mistyped field shows its effect alone. Turns come
 * back as variant maps, which the small helpers below unpack by position.
 */
#include "harlune/ui/desktop/test_runs_section/test_result.h"
#include "harlune/ui/desktop/test_runs_section/tests/test_result_fixture.h"
#include "harlune/ui/desktop/test_runs_section/tests/test_runs_fixture.h"

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

// `at` needs a position inside the list, so the tests assert the number of turns before they use
// these helpers.
QString turnAt(const CallView& call, int i) {
    return call.turns.at(i).toMap().value("turn").toString();
}
// The index is the turn's place in the record's own list, which differs from `i` once a turn has
// been left out. A missing key would read as 0, the same as a real first index.
int indexAt(const CallView& call, int i) {
    return call.turns.at(i).toMap().value("index").toInt();
}
// A plain turn has one part; a hand-over splits into the assistant, the hold and the person who
// takes over.
QVariantList partsAt(const CallView& call, int i) {
    return call.turns.at(i).toMap().value("parts").toList();
}

TEST(ResultDetails, TheFixtureResultReadsAsWritten) {
    const Json result = testing::fixtureResult();
    // fixtureResult gives an empty value when the file can't be opened or parsed; stopping here
    // keeps that from looking like a dozen wrong texts.
    ASSERT_TRUE(result.is_object()) << "fixture did not load";
    const ResultDetails details = resultDetails(result);
    EXPECT_EQ(details.title, u"barber · book a haircut");
    EXPECT_FALSE(details.passed);
    EXPECT_EQ(details.meta, u"barber-handover-7 · agents: your assistant · caller: in a hurry · 42.5s");
    EXPECT_EQ(details.failures,
              (QStringList{u"• no booking was saved"_qs, u"• the caller was not greeted"_qs}));
    ASSERT_EQ(details.calls.size(), 2);

    const CallView& call = details.calls[0];
    EXPECT_EQ(call.heading, u"Call 1 · from caller B · 31s");
    EXPECT_EQ(call.aiAnswers, u"AI answers: 1.5 s on average, slowest 26.0 s · first words after 0.7 s on "
                              u"average, at worst 5.0 s");
    EXPECT_EQ(call.passedTo, u"Passed the call to: Sam, Front desk");
    ASSERT_EQ(call.tools.size(), 2);
    EXPECT_FALSE(call.tools[0].error);
    EXPECT_TRUE(call.tools[1].error);
    EXPECT_EQ(call.tools[1].text, u"booking.save(10:00) → ERROR slot taken");
    // Saved data is shown as JSON indented by two spaces, so a change of indent breaks this text.
    EXPECT_EQ(call.saved,
              u"{\n  \"bookings\": [\n    {\n      \"day\": \"Friday\",\n      \"time\": \"10:00\"\n"
              u"    }\n  ]\n}");
    EXPECT_TRUE(call.body.isEmpty());

    // The silent "AI:" turn is left out; the turns after it keep the timing of their own index, and the one
    // past the end of `times` has none.
    ASSERT_EQ(call.turns.size(), 4);
    EXPECT_EQ((QList<int>{indexAt(call, 0), indexAt(call, 1), indexAt(call, 2), indexAt(call, 3)}),
              (QList<int>{0, 2, 3, 4}));
    const QVariantList handOver = partsAt(call, 1);
    ASSERT_EQ(handOver.size(), 3);
    EXPECT_EQ(handOver[0].toMap().value("facts").toString(),
              u"10:00:05 · answered in 26.0 s · first words after 0.9 s");
    EXPECT_TRUE(handOver[0].toMap().value("slow").toBool());
    EXPECT_EQ(handOver[1].toMap().value("label").toString(), u"♪ on hold, passed to Sam");
    EXPECT_EQ(partsAt(call, 2)[0].toMap().value("facts").toString(),
              u"answered in 2.1 s · first words after 5.0 s");
    // Either figure alone makes a turn slow: the hand-over took 26.0 s though its first words came
    // after 0.9 s, while this one took 2.1 s but stayed silent for 5.0 s.
    EXPECT_TRUE(partsAt(call, 2)[0].toMap().value("slow").toBool());
    EXPECT_EQ(turnAt(call, 3), u"CALLER: Yes please");
    // A turn without timing carries no valid `timing` value at all, rather than an empty one.
    EXPECT_FALSE(call.turns.at(3).toMap().value("timing").isValid());
    EXPECT_EQ(partsAt(call, 0)[0].toMap().value("theySaid").toString(),
              u"(they said: Hi, can I book a cut on Friday?)");

    const CallView& step = details.calls[1];
    EXPECT_EQ(step.heading, u"Step 2 · website form \"contact\" → 200");
    EXPECT_TRUE(step.turns.isEmpty());
    EXPECT_EQ(step.body, u"Thanks, we will call you back.");
    EXPECT_TRUE(step.aiAnswers.isEmpty());
}

TEST(ResultDetails, AVoiceTestCallReadsAsOneCallWithItsGoalAndCaller) {
    QFile file(testing::runsFixture(QStringLiteral("voice/voice-calls.jsonl")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds one JSON record per line, and the test reads the second of them.
    const QByteArrayList lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    const ResultDetails details = resultDetails(platform::parseJson(lines[1]).value_or(Json()));
    EXPECT_EQ(details.title, u"voice · Book a table for four on Saturday at seven in the evening.");
    EXPECT_TRUE(details.passed);
    EXPECT_EQ(details.meta,
              u"voice-2027-01-04T09-20-05-booking · agents: your assistant · caller: Table booking · 41.3s");
    ASSERT_EQ(details.calls.size(), 1);
    // A lone phone call has nothing to be told apart from, so it gets no heading.
    EXPECT_TRUE(details.calls[0].heading.isEmpty());
    ASSERT_EQ(details.calls[0].turns.size(), 7);
    EXPECT_EQ(partsAt(details.calls[0], 1)[0].toMap().value("label").toString(), u"Caller");
    EXPECT_EQ(partsAt(details.calls[0], 2)[0].toMap().value("label").toString(), u"AI");
}

TEST(ResultDetails, HeadingsOnlyWhereTheyTellCallsApart) {
    struct Case {
        const char* json;
        const char* heading;
    };
    // A website step is headed even when it is alone. With two calls, a missing caller reads as A
    // and missing seconds as 0, while a caller or length of the wrong type reads as blank or a
    // dash. An entry that is no record at all is headed as a website step without a name.
    const Case cases[] = {
        {R"({"calls": [{"turns": ["CALLER: hi"]}]})", ""},
        {R"({"calls": [{"web": "order", "code": "timeout"}]})", "Step 1 · website form \"order\" → timeout"},
        {R"({"calls": [{"turns": []}, {"turns": []}]})", "Call 1 · from caller A · 0s"},
        {R"({"calls": [{"turns": [], "from": ["B"], "seconds": "long"}, {}]})", "Call 1 · from caller  · –s"},
        {R"({"calls": [{"web": ["x"], "code": null}]})", "Step 1 · website form \"\" → "},
        {R"({"calls": ["not a record"]})", "Step 1 · website form \"\" → "},
    };
    for (const Case& c : cases) {
        const ResultDetails details = resultDetails(Json::parse(c.json));
        ASSERT_FALSE(details.calls.isEmpty()) << c.json;
        EXPECT_EQ(details.calls[0].heading.toStdString(), c.heading) << c.json;
    }
}

TEST(ResultDetails, OddTypesNeverThrowAndShowAsNothingOrADash) {
    const Json odd = Json::parse(R"({
        "id": 7, "app": ["barber"], "intent": {"x": 1}, "setup": null, "style": 3, "pass": "true",
        "failures": "all of them", "seconds": "42",
        "calls": [{"turns": [1, "AI: ok", null], "times": "fast", "ai_ms": {"avg": "1", "max": null},
                   "passed_to": "Sam", "tools": [5, "ok → ERROR"], "saved": null, "body": "ignored for calls"},
                  {"turns": "CALLER: hi", "saved": "text"}]
    })");
    // Declared outside the macro so that the checks below can read what the call returned.
    ResultDetails details;
    ASSERT_NO_THROW(details = resultDetails(odd));
    EXPECT_EQ(details.title, u" · ");
    EXPECT_FALSE(details.passed) << "only a true boolean passes";
    // Numbers and nulls are not converted to text: the id 7 and the style 3 leave gaps, and the
    // seconds, being the string "42", become a dash.
    EXPECT_EQ(details.meta, u" · agents:  · caller:  · –s");
    EXPECT_TRUE(details.failures.isEmpty());
    ASSERT_EQ(details.calls.size(), 2);
    const CallView& call = details.calls[0];
    ASSERT_EQ(call.turns.size(), 1);
    // The entries 1 and null are dropped, and the one left keeps index 1, so it would still find
    // its own timing.
    EXPECT_EQ(indexAt(call, 0), 1);
    EXPECT_EQ(call.aiAnswers,
              u"AI answers: – on average, slowest – · first words after – on average, at worst –");
    EXPECT_TRUE(call.passedTo.isEmpty());
    ASSERT_EQ(call.tools.size(), 1);
    // The ERROR after the arrow is enough to flag a tool line, even with no reason behind it. The
    // number 5 before it is dropped.
    EXPECT_TRUE(call.tools[0].error);
    EXPECT_TRUE(call.saved.isEmpty()) << "null is nothing saved";
    EXPECT_TRUE(call.body.isEmpty()) << "a call has no website body";
    EXPECT_TRUE(details.calls[1].turns.isEmpty());
    // A saved string is written as JSON too, hence the quotes around it.
    EXPECT_EQ(details.calls[1].saved, u"\"text\"");

    // Here the record itself is not an object, is empty, or has `calls` as an object instead of a
    // list.
    for (const char* json : {"null", "[]", "\"result\"", "{}", R"({"calls": {"turns": []}})"})
        EXPECT_NO_THROW(resultDetails(Json::parse(json))) << json;
    EXPECT_TRUE(resultDetails(Json::parse("[]")).calls.isEmpty());
}

// The number 1 and a missing field both count as failed, so a damaged record can't show as a
// success.
TEST(ResultDetails, PassesOnlyOnTrue) {
    EXPECT_TRUE(resultDetails(Json::parse(R"({"pass": true})")).passed);
    EXPECT_FALSE(resultDetails(Json::parse(R"({"pass": false})")).passed);
    EXPECT_FALSE(resultDetails(Json::parse(R"({"pass": 1})")).passed);
    EXPECT_FALSE(resultDetails(Json::parse(R"({})")).passed);
}

} // namespace
} // namespace harlune::desk
