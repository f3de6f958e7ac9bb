#include "harlune_engine/host/tests/caller_turn_fixture.h"

namespace harlune::testing {
namespace {

using CallerTurnSaves = CallerTurnTest;

const QString asksForTable =
    QStringLiteral("Hi, I'd like to book a table for four on Friday at 7pm. My name is Sam Taylor.");
const QString proposesTable =
    QStringLiteral("Lovely. Shall I book a table for four at 7pm on Friday under Sam Taylor?");

Json tableForFour(const QString& phone) {
    return Json{{"date", "2026-12-04"},
                {"time", "19:00"},
                {"guests", "4"},
                {"name", "Sam Taylor"},
                {"phone", phone.toStdString()}};
}

// The booking row the endpoint keeps, as the caller agreed it.
void expectTableForFour(const Json& rows) {
    ASSERT_EQ(rows.size(), 1u) << rows.dump();
    const Json& row = rows[0];
    EXPECT_EQ(row.value("table", ""), "bookings");
    EXPECT_EQ(row["data"].value("date", ""), "2026-12-04");
    EXPECT_EQ(row["data"].value("time", ""), "19:00");
    EXPECT_EQ(row["data"].value("name", ""), "Sam Taylor");
    EXPECT_EQ(row["data"].value("guests", ""), "4");
}

TEST_F(CallerTurnSaves, ACallerWhoAgreesToTheProposalHasTheBookingToolNamedAndSavedOnce) {
    startEngine();
    model.then(modelCalls(offered("add_bookings"), tableForFour(number)));
    model.then(
        modelSays({QStringLiteral("Lovely, that's "), QStringLiteral("booked for four at 7pm on Friday.")}));

    const HeardStream heard =
        turn(callerModel(), {assistant(kGreeting), caller(asksForTable), assistant(proposesTable),
                             caller(QStringLiteral("Yes please."))});
    expectEventStream(heard, "caller");
    // Clock times are said the way they are spoken.
    EXPECT_EQ(heard.heard(), QStringLiteral("Lovely, that's booked for four at 7 pm on Friday."));

    const Json first = modelRequest(0);
    EXPECT_TRUE(offeredTools(first).contains(offered("add_bookings")));
    EXPECT_TRUE(lastContent(first).startsWith(QStringLiteral("Yes please.")));
    EXPECT_TRUE(lastContent(first).endsWith(
        QStringLiteral("\n\n(System note: the caller just agreed. In this reply call ") +
        offered("add_bookings") +
        QStringLiteral(
            " now with the details agreed, then tell them in one short sentence that it is done, with the "
            "day, time and people from the system's answer. If the system answers with a problem, tell "
            "them and offer what is free. Do not ask them to confirm again.)")))
        << lastContent(first).toStdString();
    // The model reads the tool's answer in its second request.
    EXPECT_TRUE(QString::fromStdString(modelRequest(1)["messages"].dump())
                    .contains(QStringLiteral("Done. Booked with id 1")));

    EXPECT_EQ(callsOf("add_bookings").size(), 1u);
    expectTableForFour(appRows());

    const std::vector<Json> log = voiceTurns();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].value("mode", ""), "caller");
    EXPECT_EQ(log[0].value("lang", ""), "en");
    EXPECT_EQ(log[0].value("heard", ""), "Yes please.");
    EXPECT_EQ(log[0].value("said", ""), heard.heard().toStdString());
    EXPECT_EQ(log[0].value("room", ""), room.toStdString());
    EXPECT_FALSE(log[0].contains("dropped"));
    EXPECT_TRUE(log[0].contains("stages"));
}

// The model ignores the note and only answers; the engine makes the save the caller agreed to itself.
TEST_F(CallerTurnSaves, AnAgreedSaveTheModelDidNotMakeIsMadeAfterTheReply) {
    startEngine();
    // Not a word of the last reply, which the caller would hear again.
    model.then(modelSays({QStringLiteral("Perfect.")}));
    model.then(modelCalls(offered("add_bookings"), tableForFour(number)));

    const HeardStream heard =
        turn(callerModel(), {assistant(kGreeting), caller(asksForTable), assistant(proposesTable),
                             caller(QStringLiteral("Yes please."))});
    expectEventStream(heard, "caller");
    EXPECT_EQ(heard.heard(),
              QStringLiteral("Perfect. That\u2019s all done: Friday 4 December at 7 pm, for 4."));
    EXPECT_TRUE(
        lastContent(modelRequest(0)).contains(QStringLiteral("(System note: the caller just agreed.")));
    const Json save = modelRequest(1);
    EXPECT_EQ(offeredTools(save), QStringList{offered("add_bookings")});
    EXPECT_TRUE(lastContent(save).startsWith(QStringLiteral("(System note: save what was agreed now: call ") +
                                             offered("add_bookings")))
        << lastContent(save).toStdString();
    EXPECT_EQ(model.remaining(), 0u);
    EXPECT_EQ(callsOf("add_bookings").size(), 1u);
    expectTableForFour(appRows());
}

// The caller agreed, but at such length that the engine does not name the tool; the model then claims the
// booking without calling anything. The claim is withheld and the safety net saves what was agreed.
TEST_F(CallerTurnSaves, AClaimedBookingThatNoToolMadeIsWithheldAndSavedByTheSafetyNet) {
    startEngine();
    model.then(modelSays({QStringLiteral("Lovely, I've booked a table for four at 7pm on Friday.")}));
    // The forced save stops once the tool saved: the model is not asked again.
    model.then(modelCalls(offered("add_bookings"), tableForFour(number)));

    const QString longYes =
        QStringLiteral("Yes, that sounds perfect, and we will probably arrive a few minutes early because we "
                       "are coming straight "
                       "from the theatre with my mother, who walks quite slowly these days.");
    ASSERT_GT(longYes.size(), 160);
    const HeardStream heard = turn(callerModel(), {assistant(kGreeting), caller(asksForTable),
                                                   assistant(proposesTable), caller(longYes)});
    expectEventStream(heard, "caller");
    // The claim is never spoken; the caller hears what the app really holds.
    EXPECT_EQ(heard.heard(), QStringLiteral(" That\u2019s all done: Friday 4 December at 7 pm, for 4."));

    EXPECT_FALSE(lastContent(modelRequest(0)).contains(QStringLiteral("the caller just agreed")));
    const Json net = modelRequest(1);
    ASSERT_EQ(offeredTools(net), QStringList{offered("add_bookings")});
    EXPECT_EQ(net["messages"][0].value("role", ""), "system");
    EXPECT_EQ(lastContent(net),
              QStringLiteral("(System note: save what was agreed now: call ") + offered("add_bookings") +
                  QStringLiteral(" exactly once with the details from this call \u2014 only what was "
                                 "said, short values; no phone number said? use ") +
                  number + QStringLiteral(". Then reply with one short sentence.)"));
    EXPECT_LE(net.value("max_tokens", 0), 200);

    EXPECT_EQ(model.remaining(), 0u);
    EXPECT_EQ(callsOf("add_bookings").size(), 1u);
    expectTableForFour(appRows());
    EXPECT_TRUE(waitForAudit(QStringLiteral("Saved what Ava agreed on a call")));
    ASSERT_EQ(voiceTurns().size(), 1u);
    EXPECT_EQ(voiceTurns()[0].value("said", ""), heard.heard().toStdString());
}

// What the model says it did for the caller's own records, the engine does itself with the caller's tools.
TEST_F(CallerTurnSaves, ClaimsOfTellingTheTeamAndCancellingRunTheCallersOwnTools) {
    struct Case {
        const char* name;
        std::vector<Said> conversation;
        QString reply;
        const char* tool;
        // Arguments the tool must have had.
        Json arguments;
        const char* audit;
        bool bookingKept;
    };
    const QString seen = QStringLiteral("I can see your booking under Sam Taylor for four on Friday at 7pm.");
    const std::vector<Case> cases{
        {"told the team",
         {assistant(kGreeting),
          caller(QStringLiteral("I ordered a pizza an hour ago and it still hasn't come.")),
          assistant(QStringLiteral("I'm sorry to hear that. Would you like me to chase it?")),
          caller(QStringLiteral("Can you tell the kitchen to hurry up?"))},
         QStringLiteral("Of course, I'll let the kitchen know right away."),
         "chase_my_orders",
         Json{{"note", "I ordered a pizza an hour ago and it still hasn't come. Can you tell the kitchen to "
                       "hurry up?"},
              {"callback", false}},
         "Passed on what Ava said it passed to the team on a call",
         true},
        {"cancelled",
         {assistant(kGreeting),
          caller(QStringLiteral("My name is Sam Taylor and I have a booking on Friday.")),
          assistant(seen + QStringLiteral(" Shall I cancel it?")),
          caller(QStringLiteral("Yes, cancel it, but I might book again later."))},
         QStringLiteral("Your booking is now cancelled."),
         "cancel_my_bookings",
         // The caller said yes to the question that ended the last reply.
         Json{{"name", "Sam Taylor"}, {"_confirmed", true}},
         "Cancelled what Ava said was cancelled on a call",
         false},
    };
    startEngine();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const int call = static_cast<int>(i) + 1;
        seedBooking(numberOf(call));
        const std::size_t asked = model.seen().size();
        model.then(modelSays({c.reply}));

        const HeardStream heard = turn(callerModel(QStringLiteral("en"), roomOf(call)), c.conversation);
        expectEventStream(heard, "caller");
        // What the tool answered needs no words of its own.
        EXPECT_EQ(heard.heard(), c.reply);
        EXPECT_FALSE(lastContent(modelRequest(asked)).contains(QStringLiteral("the caller just agreed")));
        EXPECT_EQ(model.remaining(), 0u);

        const std::vector<Json> runs = callsOf(c.tool);
        ASSERT_EQ(runs.size(), 1u) << appCalls().dump();
        EXPECT_EQ(runs[0].value("phone", ""), numberOf(call).toStdString());
        const Json rows = appRows();
        EXPECT_EQ(rows.size(), c.bookingKept ? 1u : 0u) << rows.dump();
        for (const auto& [key, value] : c.arguments.items())
            EXPECT_EQ(runs[0].value(key, Json()), value) << key;
        EXPECT_TRUE(waitForAudit(QString::fromLatin1(c.audit))) << auditLines().join(u'\n').toStdString();
        postTo(_app->url(QStringLiteral("/reset")));
    }
}

// The caller says yes to moving their booking and the model only says it moved it: the engine makes the
// change with the caller's yes, and says it is done only because the app changed it.
TEST_F(CallerTurnSaves, AChangeTheCallerAgreedToIsMadeWithTheirYesBeforeItIsSaidDone) {
    startEngine();
    seedBooking();
    model.then(modelSays({QStringLiteral("Your booking has been moved to 8pm on Friday.")}));
    model.then(modelCalls(offered("change_my_bookings"), Json{{"time", "20:00"}}));

    const HeardStream heard =
        turn(callerModel(),
             {assistant(kGreeting), caller(QStringLiteral("Can I move my booking on Friday to 8pm?")),
              assistant(QStringLiteral("I can see your booking under Sam Taylor for four on Friday at "
                                       "7pm. Shall I move it to 8pm?")),
              caller(QStringLiteral("Yes, move it, but keep the same table please."))});
    expectEventStream(heard, "caller");
    const std::vector<Json> changes = callsOf("change_my_bookings");
    ASSERT_EQ(changes.size(), 1u) << appCalls().dump();
    EXPECT_EQ(changes[0].value("_confirmed", Json()), Json(true));
    const Json rows = appRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["data"].value("time", ""), "20:00") << appCalls().dump();
    EXPECT_TRUE(heard.heard().startsWith(QStringLiteral("Your booking has been moved to 8 pm on Friday.")))
        << heard.heard().toStdString();
}

} // namespace
} // namespace harlune::testing
