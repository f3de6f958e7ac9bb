/*
 * Drives the outbound page's model without a window. A test fills the form or adds task rows, then
 * either awaits one of the page's coroutines through run() or calls the method a button would use
 * and polls with qWaitFor until the effect shows. Results are read back from three places: the
 * stored task rows, the toasts the fake app model collected, and its list of calls, written as
 * "name=value" strings. The fake's switches for readiness, held answers and failures must be set
 * before the action that meets them.
 */
#include "harlune_ui/ui/pages/calls/outbound_page_model.h"

#include "harlune_ui/ui/pages/calls/outbound_words.h"
#include "harlune_ui/ui/pages/calls/tests/outbound_fixture.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

using testing::OutboundTest;
namespace w = outbound_words;

// formTexts() must return exactly six empty texts to equal this, so a form field added to that
// list needs one more entry here.
const QStringList kEmptyForm{QString(), QString(), QString(), QString(), QString(), QString()};

TEST_F(OutboundTest, AnIncompleteFormNeverReachesTheDatabase) {
    const struct {
        const char* name;
        QString number;
        QString goal;
    } cases[] = {
        {"no number", QString(), QStringLiteral("Move it")},
        {"a blank number", QStringLiteral("   "), QStringLiteral("Move it")},
        {"no goal", QStringLiteral("020"), QString()},
        {"a blank goal", QStringLiteral("020"), QStringLiteral(" \n ")},
    };
    for (const auto& c : cases) {
        // The fake model lives through all the cases, so an old toast would make the one-entry
        // list below fail from the second case on. The tasks need no such clearing, because no
        // case may store one.
        model.toasts.clear();
        fill(QStringLiteral("Sam"), c.number, c.goal);
        // A refused save answers with no id, which is how a caller tells it from a stored task.
        EXPECT_EQ(run(page->_saveTask(QStringLiteral("saved"))), std::nullopt) << c.name;
        EXPECT_EQ(model.toasts, QStringList{w::incomplete}) << c.name;
        EXPECT_TRUE(tasks().isEmpty()) << c.name;
        EXPECT_EQ(page->who()->text(), QStringLiteral("Sam")) << c.name << ": the form stays";
    }
}

TEST_F(OutboundTest, SavingStoresTheTrimmedFormAndClearsIt) {
    page->setRetry(QStringLiteral("vm"));
    page->setWhen(QStringLiteral("hours"));
    // The request text is not stored in the row, but it is set so that the check for an empty form
    // below covers that field too.
    page->ask()->setText(QStringLiteral("Call Riverside"));
    // The spaces around each text are deliberate: the row must hold trimmed texts, while the log
    // keeps the name as it was typed.
    fill(QStringLiteral(" Riverside Dental "), QStringLiteral(" 020 7946 0011 "),
         QStringLiteral(" Move my check-up "));
    page->mustFind()->setText(QStringLiteral(" New time, any fee "));
    page->mayShare()->setText(QStringLiteral(" My full name "));
    QSignalSpy notified(&model, &AppModel::changed);
    // The creation time is checked against the clock read before and after the save, so the test
    // needs no fixed time.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();

    const std::optional<qint64> id = run(page->_saveTask(QStringLiteral("saved")));
    ASSERT_TRUE(id);
    const DbRow row = task(*id);
    EXPECT_EQ(row.text("to_name"), QStringLiteral("Riverside Dental"));
    EXPECT_EQ(row.text("number"), QStringLiteral("020 7946 0011"));
    // Three fields share the goal column: the goal comes first, then one labelled line for each of
    // the other two, with every part trimmed by itself.
    EXPECT_EQ(
        row.text("goal"),
        QStringLiteral("Move my check-up\nFind out: New time, any fee\nAllowed to share: My full name"));
    EXPECT_EQ(row.text("status"), QStringLiteral("saved"));
    EXPECT_GE(row.integer("created_at"), before);
    EXPECT_LE(row.integer("created_at"), QDateTime::currentMSecsSinceEpoch());
    EXPECT_TRUE(row.value("result").isNull());
    // The log line is "Saved a call to " followed by the untrimmed " Riverside Dental ", hence the
    // two spaces before the name and the one after it.
    EXPECT_EQ(model.calls.filter(QStringLiteral("log=")),
              QStringList{QStringLiteral("log=Saved a call to  Riverside Dental ")});
    EXPECT_EQ(formTexts(), kEmptyForm);
    EXPECT_EQ(page->retry(), QStringLiteral("vm")) << "the choices are kept";
    EXPECT_EQ(page->when(), QStringLiteral("hours"));
    // Only the fact of a notification matters, not how many there are, so a save that notifies
    // twice still passes.
    EXPECT_GE(notified.count(), 1) << "the views were not told";
}

TEST_F(OutboundTest, TheLogNamesWhoElseTheNumberAsTyped) {
    const struct {
        QString status;
        QString who;
        QString expected;
    } cases[] = {
        {QStringLiteral("queued"), QStringLiteral("Sam "), QStringLiteral("log=Queued a call to Sam ")},
        {QStringLiteral("saved"), QString(), QStringLiteral("log=Saved a call to  020 ")},
        {QStringLiteral("queued"), QString(), QStringLiteral("log=Queued a call to  020 ")},
    };
    // Every case uses the number " 020 ". With the name "Sam " the log ends in "Sam "; with an
    // empty name the number takes its place, spaces included, which gives "to  020 " with two
    // spaces.
    for (const auto& c : cases) {
        model.calls.clear();
        fill(c.who, QStringLiteral(" 020 "), QStringLiteral("Ask"));
        ASSERT_TRUE(run(page->_saveTask(c.status)));
        EXPECT_EQ(model.calls.filter(QStringLiteral("log=")), QStringList{c.expected});
    }
}

TEST_F(OutboundTest, TheNewestDraftFillsTheFormAndSavingUpdatesIt) {
    // Two drafts with a saved task between them show that status and age both count: the page must
    // pick the later draft, neither the first draft nor simply any task.
    addTask(QStringLiteral("draft"), QStringLiteral("Old"));
    const qint64 saved = addTask(QStringLiteral("saved"), QStringLiteral("Not a draft"));
    const qint64 newest =
        addTask(QStringLiteral("draft"), QVariant(), QStringLiteral("020 1"), QStringLiteral("Book a table"));
    run(page->_load());
    EXPECT_TRUE(page->hasDraft());
    EXPECT_EQ(page->draftId(), newest);
    // The draft's name was stored as null, which has to reach the form as an empty text.
    EXPECT_EQ(page->who()->text(), QString()) << "a draft without a name";
    EXPECT_EQ(page->number()->text(), QStringLiteral("020 1"));
    EXPECT_EQ(page->goal()->text(), QStringLiteral("Book a table"));

    page->who()->setText(QStringLiteral("Luigi’s"));
    // The returned id is the draft's own, so the row was updated in place and the count stays at
    // the three rows added above.
    EXPECT_EQ(run(page->_saveTask(QStringLiteral("saved"))), newest);
    EXPECT_EQ(tasks().size(), 3) << "saving a draft adds no row";
    EXPECT_EQ(task(newest).text("status"), QStringLiteral("saved"));
    EXPECT_EQ(task(newest).text("to_name"), QStringLiteral("Luigi’s"));
    EXPECT_EQ(task(saved).text("to_name"), QStringLiteral("Not a draft"));
    // The page must forget the draft once it is saved. If it kept the id, the next save would
    // overwrite that row instead of adding a fourth.
    EXPECT_FALSE(page->hasDraft());

    fill(QStringLiteral("Next"), QStringLiteral("1"), QStringLiteral("Ask"));
    const std::optional<qint64> next = run(page->_saveTask(QStringLiteral("saved")));
    ASSERT_TRUE(next);
    EXPECT_NE(*next, newest) << "after the draft, a new task is a new row";
    EXPECT_EQ(tasks().size(), 4);
}

TEST_F(OutboundTest, WithoutADraftTheFormStaysEmpty) {
    // A queued task is there so that the page has a row to pass over; an empty table would not
    // show that status is looked at.
    addTask(QStringLiteral("queued"));
    run(page->_load());
    EXPECT_FALSE(page->hasDraft());
    EXPECT_EQ(formTexts(), kEmptyForm);
}

TEST_F(OutboundTest, StartCallAsksForALineUnlessOneCanPlaceCalls) {
    const struct {
        const char* name;
        QStringList providers;
        bool answer;
        bool asked;
        QStringList calls;
    } cases[] = {
        {"no line, keep in queue", {}, false, true, {}},
        {"no line, connect one", {}, true, true, {QStringLiteral("showPage=lines")}},
        // The engine cannot place calls from these: the owner is asked to connect a line.
        {"only a platform line", {QStringLiteral("platform")}, false, true, {}},
        {"only a telnyx line", {QStringLiteral("telnyx")}, false, true, {}},
        {"a Twilio number", {QStringLiteral("twilio")}, false, false, {QStringLiteral("placeCall=%1")}},
        {"an own number", {QStringLiteral("sip")}, false, false, {QStringLiteral("placeCall=%1")}},
        {"a landline",
         {QStringLiteral("platform"), QStringLiteral("fxo")},
         false,
         false,
         {QStringLiteral("placeCall=%1")}},
    };
    for (const auto& c : cases) {
        // Lines and tasks are emptied for each case, since a line left from an earlier one would
        // stop the question and a left task would break the count of one.
        db->execute(QStringLiteral("DELETE FROM lines"));
        db->execute(QStringLiteral("DELETE FROM call_tasks"));
        model.calls.clear();
        model.toasts.clear();
        for (const QString& provider : c.providers)
            addLine(provider);
        int asked = 0;
        const bool answer = c.answer;
        // The question is a coroutine that answers at once and counts how often it is put. It
        // refers to a counter that lives for one turn of the loop, so each turn has to set a new
        // question before it starts a call.
        page->setLineQuestion([&asked, answer]() -> QCoro::Task<bool> {
            ++asked;
            co_return answer;
        });
        fill(QStringLiteral("Sam"), QStringLiteral("020"), QStringLiteral("Ask"));
        run(page->_start());

        EXPECT_EQ(asked, c.asked ? 1 : 0) << c.name;
        const QList<DbRow> stored = tasks();
        ASSERT_EQ(stored.size(), 1) << c.name << ": the task waits in the queue either way";
        EXPECT_EQ(stored[0].text("status"), QStringLiteral("queued")) << c.name;
        QStringList expected;
        // The id is known only after the task is stored, so "%1" is filled in here: a task with id
        // 3 turns "placeCall=%1" into "placeCall=3". Entries without the marker stay as they are,
        // because arg() warns when it finds nothing to replace.
        for (const QString& call : c.calls)
            expected << (call.contains(QLatin1String("%1")) ? call.arg(stored[0].integer("id")) : call);
        // The pattern leaves out other recorded calls, such as the log line that saving writes.
        EXPECT_EQ(model.calls.filter(QRegularExpression(QStringLiteral("^(showPage|placeCall)="))), expected)
            << c.name;
        EXPECT_EQ(model.toasts, c.asked ? QStringList() : QStringList{w::calling}) << c.name;
        EXPECT_EQ(formTexts(), kEmptyForm) << c.name;
    }
}

TEST_F(OutboundTest, StartCallWithAnIncompleteFormPlacesNothing) {
    // With a line that can place calls, the empty number is the only thing left to stop the call.
    addLine(QStringLiteral("fxo"));
    fill(QStringLiteral("Sam"), QString(), QStringLiteral("Ask"));
    run(page->_start());
    EXPECT_TRUE(tasks().isEmpty());
    EXPECT_EQ(model.toasts, QStringList{w::incomplete});
    EXPECT_TRUE(model.calls.filter(QStringLiteral("placeCall")).isEmpty());
}

TEST_F(OutboundTest, AFailedPlacementReachesTheOwner) {
    addLine(QStringLiteral("fxo"));
    model.placeFailure = QStringLiteral("The phone service didn’t start. See Settings → Voice.");
    fill(QStringLiteral("Sam"), QStringLiteral("020"), QStringLiteral("Ask"));
    page->startCall();
    // startCall() hands nothing back to await, so the test polls. It waits for the second toast
    // because the first, which says the call is being placed, comes before the failure is known.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.toasts.size() == 2; }, 5000))
        << model.toasts.join(u'|').toStdString();
    EXPECT_EQ(model.toasts, (QStringList{w::calling, *model.placeFailure}));
}

TEST_F(OutboundTest, QueueButtonsCallAndRemoveTheirTask) {
    const qint64 first = addTask(QStringLiteral("failed"));
    const qint64 second = addTask(QStringLiteral("calling"));
    page->callTask(first);
    // Calling a task leaves its row in place, which is why one row, the first, must remain after
    // the second is removed.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return model.calls.contains(QStringLiteral("placeCall=%1").arg(first)); }, 5000));

    QSignalSpy notified(&model, &AppModel::changed);
    run(page->_remove(second));
    EXPECT_EQ(tasks().size(), 1);
    EXPECT_EQ(tasks().value(0).integer("id"), first);
    EXPECT_GE(notified.count(), 1);
}

TEST_F(OutboundTest, MoreOptionsTurnsOnAllFeatures) {
    // The spy watches the page's own signal, not the app model's: the setting is changed on the
    // app model, and the page has to pass that on for its view to redraw.
    QSignalSpy changed(page.get(), &OutboundPageModel::changed);
    EXPECT_FALSE(page->advanced());
    page->showMoreOptions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->advanced(); }, 5000));
    EXPECT_TRUE(model.calls.contains(QStringLiteral("setAdvanced=1")));
    EXPECT_GE(changed.count(), 1) << "the page did not redraw";
}

TEST_F(OutboundTest, DraftingNeedsARequestAndAReadyModel) {
    page->ask()->setText(QStringLiteral("   "));
    // The model is ready here, so only the blank request can stop the draft. The second half turns
    // this round, with a real request and a model that is not ready.
    model.ready = true;
    run(page->_draftFromAsk());
    EXPECT_TRUE(model.chats.isEmpty()) << "an empty request asks nothing";
    EXPECT_TRUE(model.toasts.isEmpty());

    model.ready = false;
    page->ask()->setText(QStringLiteral("Call Sam"));
    run(page->_draftFromAsk());
    EXPECT_TRUE(model.chats.isEmpty());
    EXPECT_EQ(model.toasts, QStringList{w::setUpAi});
    EXPECT_FALSE(page->drafting());
    EXPECT_EQ(page->goal()->text(), QString());
}

TEST_F(OutboundTest, WhileDraftingTheButtonWaitsAndASecondAskIsIgnored) {
    model.ready = true;
    // The answer is held until release.wake(), which keeps the page in its drafting state long
    // enough to look at it.
    model.holdAnswer = true;
    model.answer = {QStringLiteral("{\"to\": \"Sam\", \"number\": \"020\", \"goal\": \"Ask\"}")};
    page->ask()->setText(QStringLiteral("Call Sam on 020"));
    EXPECT_EQ(page->draftLabel(), w::draftCall);
    page->draftCall();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.chats.isEmpty(); }, 5000));
    EXPECT_TRUE(page->drafting());
    EXPECT_EQ(page->draftLabel(), w::drafting);
    page->draftCall();
    // A wrongly started second chat would need a turn of the event loop to be recorded; without
    // this the count of one would prove little.
    QCoreApplication::processEvents();
    EXPECT_EQ(model.chats.size(), 1);

    model.release.wake();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->drafting(); }, 5000));
    EXPECT_EQ(page->who()->text(), QStringLiteral("Sam"));
    EXPECT_EQ(page->number()->text(), QStringLiteral("020"));
    EXPECT_EQ(page->draftLabel(), w::draftCall);
}

TEST_F(OutboundTest, AnAnswerAfterThePageWentIsDropped) {
    model.ready = true;
    model.holdAnswer = true;
    // Had the page not dropped it, this answer would fill the goal and show a message.
    model.answer = {QStringLiteral("{\"to\": \"Sam\"")};
    page->ask()->setText(QStringLiteral("Call Sam"));
    page->draftCall();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.chats.isEmpty(); }, 5000));
    // The page is destroyed while its request still waits for the answer, so what runs after the
    // wake must not touch it.
    page.reset();
    model.release.wake();
    // An empty toast list means something only once the answer has been delivered, so the test
    // waits for the finished chat and then gives late work one more turn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.chatsDone == 1; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(model.toasts.isEmpty());
}

TEST_F(OutboundTest, AFailedAnswerFillsTheGoalWithTheRequest) {
    model.ready = true;
    // The answer breaks off in the middle of a name and then fails. The half name must not reach
    // the form; the whole request becomes the goal instead, and drafting ends so that the button
    // works again.
    model.answer = {QStringLiteral("{\"to\": \"Half")};
    model.answerFails = true;
    page->ask()->setText(QStringLiteral("Call the dentist"));
    run(page->_draftFromAsk());
    EXPECT_EQ(page->goal()->text(), QStringLiteral("Call the dentist"));
    EXPECT_EQ(page->who()->text(), QString());
    EXPECT_EQ(model.toasts, QStringList{w::goalOnly});
    EXPECT_FALSE(page->drafting());
}

} // namespace
} // namespace harlune::ui
