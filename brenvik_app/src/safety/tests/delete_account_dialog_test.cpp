#include "brenvik_app/src/safety/delete_account_dialog.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/safety/tests/safety_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace brenvik {
namespace {

using safety_testing::deletePath;
using safety_testing::numbersPath;
using safety_testing::SafetyTest;

// Repeats the table's text for didNotWork. The apostrophe is the typographic one, and a straight
// one would not match.
const QString didNotWork = QStringLiteral("That didn’t work. Please try again.");
const QString didNotWorkPersian = QStringLiteral("انجام نشد. لطفاً دوباره تلاش کنید.");

// Owns the dialog under test and its spy, so that helpers and test bodies work on the same pair.
class DeleteAccountDialogTest : public SafetyTest {
protected:
    // The dialog's state as it opens for the account signed in through `api`.
    DeleteAccountDialogState& opened(ControlApi& api, const QString& email, bool ownsBusiness,
                                     const QString& wording = QStringLiteral("en")) {
        // Each call replaces the dialog of the call before, so a reference returned earlier must
        // not be used after it. Tests that loop over cases take a new reference in every pass.
        state = std::make_unique<DeleteAccountDialogState>(api, email, ownsBusiness, wording);
        // Connected before open(), so that no answer can be missed.
        answers = std::make_unique<QSignalSpy>(state.get(), &DeleteAccountDialogState::answered);
        state->open();
        // Only an owner's dialog loads numbers on opening; for anyone else there is nothing to
        // wait for. When the wait ends, the load may have succeeded or failed.
        if (ownsBusiness) {
            EXPECT_TRUE(waitOn(*state, [this] { return !state->loadingNumbers(); }));
        }
        return *state;
    }

    // Replaces the whole text of the field rather than adding to it.
    void type(const QString& text) { state->confirmField()->setText(text); }

    // Presses delete and waits for the request's outcome: an answer, or a problem.
    void pressDelete() {
        // A failed ASSERT leaves only this helper, not the test that called it, so tests still
        // check the outcome themselves afterwards.
        ASSERT_TRUE(state->canDelete());
        state->confirm();
        // A problem ends the deleting state without an answer, while success gives an answer, so
        // either one ends the wait. It gives up after ten seconds.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !state->deleting() || answers->count() > 0; }, 10'000));
    }

    // Members are destroyed in reverse order, so the spy below goes before the dialog it watches.
    std::unique_ptr<DeleteAccountDialogState> state;
    std::unique_ptr<QSignalSpy> answers;
};

// The address must match as a whole, but spaces around it and the case of its letters do not
// matter. One letter too few or one full stop too many keeps the button disabled.
TEST_F(DeleteAccountDialogTest, ThePersonWithoutABusinessDeletesOnceTheAddressMatches) {
    const auto api = signedInApi(QStringLiteral("acct_fresh"));
    DeleteAccountDialogState& dialog = opened(*api, safety_testing::freshEmail, false);
    EXPECT_EQ(countOf("GET", numbersPath), 0);
    // No value means that numbers were never loaded, which differs from the empty list an owner
    // without numbers gets.
    EXPECT_FALSE(dialog.numbers().has_value());
    const struct {
        const char* typed;
        bool enabled;
    } cases[] = {
        {"", false},
        {"finn.fresh@example.tes", false},
        {"finn.fresh@example.test.", false},
        {"finn.fresh@example.test", true},
        {"  FINN.Fresh@Example.TEST \t", true},
    };
    // The last row stays in the field and is what pressDelete() sends, so a row added after it
    // would change the body expected below.
    for (const auto& c : cases) {
        type(QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog.canDelete(), c.enabled) << c.typed;
    }
    pressDelete();
    ASSERT_EQ(answers->count(), 1);
    // The first argument of the signal tells whether the account was deleted.
    EXPECT_TRUE(answers->at(0).at(0).toBool());
    // Trimmed, with its capitals; no numbers were asked about.
    EXPECT_EQ(lastBody("POST", deletePath), (Json{{"confirm", "FINN.Fresh@Example.TEST"}}));
}

// The right address alone is not enough while there are numbers to decide about. An unknown choice
// such as "sell" is ignored and leaves the button disabled; "delete" enables it and is sent along
// with the address.
TEST_F(DeleteAccountDialogTest, AnOwnerChoosesForTheNumbersFirst) {
    const auto api = signedInApi(QStringLiteral("acct_owner"));
    DeleteAccountDialogState& dialog = opened(*api, safety_testing::ownerEmail, true);
    ASSERT_TRUE(dialog.numbers().has_value());
    ASSERT_EQ(dialog.numbers()->size(), 2);
    EXPECT_EQ(dialog.numbersHeading(), QStringLiteral("Your phone numbers"));
    type(safety_testing::ownerEmail);
    EXPECT_FALSE(dialog.canDelete());
    dialog.choose(QStringLiteral("sell"));
    EXPECT_FALSE(dialog.canDelete());
    dialog.choose(QStringLiteral("delete"));
    EXPECT_TRUE(dialog.canDelete());
    pressDelete();
    ASSERT_EQ(answers->count(), 1);
    EXPECT_EQ(lastBody("POST", deletePath),
              (Json{{"confirm", safety_testing::ownerEmail.toStdString()}, {"numbers", "delete"}}));
}

// The numbers were loaded and there are none, so no choice is asked for and the body carries only
// the address. This is the case that an empty list must keep apart from a list that failed to
// load.
TEST_F(DeleteAccountDialogTest, AnOwnerWithoutNumbersSendsNoChoice) {
    const auto api = signedInApi(QStringLiteral("acct_terms"));
    DeleteAccountDialogState& dialog = opened(*api, safety_testing::termsEmail, true);
    ASSERT_TRUE(dialog.numbers().has_value());
    EXPECT_TRUE(dialog.numbers()->isEmpty());
    EXPECT_TRUE(dialog.numberLines().isEmpty());
    type(safety_testing::termsEmail);
    EXPECT_TRUE(dialog.canDelete());
    pressDelete();
    ASSERT_EQ(answers->count(), 1);
    EXPECT_EQ(lastBody("POST", deletePath), (Json{{"confirm", safety_testing::termsEmail.toStdString()}}));
}

// Without the list the dialog cannot know whether a choice is needed, so a failed load keeps an
// owner from deleting even with the right address typed.
TEST_F(DeleteAccountDialogTest, AFailedNumbersLoadBlocksAnOwnerUntilARetryWorks) {
    const auto api = signedInApi(QStringLiteral("acct_owner"));
    cloud->fault(answerWith(numbersPath, 503,
                            Json{{"error", {{"code", "busy"}, {"message", "Numbers are resting."}}}}));
    DeleteAccountDialogState& dialog = opened(*api, safety_testing::ownerEmail, true);
    EXPECT_EQ(dialog.numbersProblem(), QStringLiteral("Numbers are resting."));
    EXPECT_FALSE(dialog.numbers().has_value());
    type(safety_testing::ownerEmail);
    EXPECT_FALSE(dialog.canDelete());

    cloud->clearFaults();
    // The loading flag is set and the old problem cleared within this call, before any answer
    // arrives, so both can be checked straight away.
    dialog.loadNumbers();
    EXPECT_TRUE(dialog.loadingNumbers());
    EXPECT_FALSE(dialog.hasNumbersProblem());
    // A second load while one runs adds no request.
    dialog.loadNumbers();
    ASSERT_TRUE(waitOn(dialog, [&] { return !dialog.loadingNumbers(); }));
    // The failed load on opening and the retry make two; the call made during the retry adds none.
    EXPECT_EQ(countOf("GET", numbersPath), 2);
    EXPECT_EQ(dialog.numbers()->size(), 2);
    dialog.choose(QStringLiteral("keep"));
    EXPECT_TRUE(dialog.canDelete());
}

// The service's message is shown as it came, also in a Persian view, so the first two rows expect
// the same English text. Only the dialog's own general message follows the wording, and "fa" and
// "faDigits" share it because it contains no digits.
TEST_F(DeleteAccountDialogTest, FailuresShowTheServicesMessageOrTheGeneralOneInEachWording) {
    const auto api = signedInApi(QStringLiteral("acct_fresh"));
    const auto broken = brokenApi();
    const struct {
        const char* name;
        ControlApi* api;
        const char* wording;
        QString problem;
    } cases[] = {
        {"the service refuses", api.get(), "en",
         QStringLiteral("Type your account's e-mail address to confirm.")},
        {"the service refuses, in Persian", api.get(), "faDigits",
         QStringLiteral("Type your account's e-mail address to confirm.")},
        {"another error", broken.get(), "en", didNotWork},
        {"another error, in Persian", broken.get(), "fa", didNotWorkPersian},
        {"another error, with Persian digits", broken.get(), "faDigits", didNotWorkPersian},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cloud->clearFaults();
        cloud->fault(answerWith(deletePath, 400,
                                Json{{"error",
                                      {{"code", "confirm_mismatch"},
                                       {"message", "Type your account's e-mail address to confirm."}}}},
                                "POST"));
        DeleteAccountDialogState& dialog =
            opened(*c.api, safety_testing::freshEmail, false, QString::fromLatin1(c.wording));
        type(safety_testing::freshEmail);
        pressDelete();
        // No answer is given on a failure, so the person stays in the dialog and can try again.
        EXPECT_EQ(answers->count(), 0);
        EXPECT_FALSE(dialog.deleting());
        EXPECT_EQ(dialog.problem(), c.problem);
        // The typed confirmation stays; typing clears the problem.
        EXPECT_EQ(dialog.confirmField()->text(), safety_testing::freshEmail);
        // The added space makes this a real change of the text, although the address still matches
        // once trimmed.
        type(safety_testing::freshEmail + u' ');
        EXPECT_FALSE(dialog.hasProblem());
    }
}

// A refusal for lack of a choice means that the dialog's list is out of date. It shows the
// service's message and loads the numbers again by itself, so the person can choose without
// reopening the dialog.
TEST_F(DeleteAccountDialogTest, NumbersChoiceRequiredLoadsTheNumbersAgain) {
    // The person became an owner after the dialog opened without a numbers section.
    const auto api = signedInApi(QStringLiteral("acct_terms"));
    DeleteAccountDialogState& dialog = opened(*api, safety_testing::termsEmail, true);
    ASSERT_TRUE(dialog.numbers()->isEmpty());
    // Set after opening, so the first load still saw no numbers and only the second one gets this
    // entry.
    cloud->fault(answerWith(
        numbersPath, 200,
        Json{{"numbers", Json::array({Json{{"number", "+447700900199"}, {"business", "Terms Deli"}}})}}));
    cloud->fault(answerWith(deletePath, 409,
                            Json{{"error",
                                  {{"code", "numbers_choice_required"},
                                   {"message", "Choose whether to delete or keep your phone numbers."}}}},
                            "POST"));
    type(safety_testing::termsEmail);
    pressDelete();
    EXPECT_EQ(dialog.problem(), QStringLiteral("Choose whether to delete or keep your phone numbers."));
    // The refusal is handled before the new list arrives, so the reload needs its own wait. Both
    // conditions are needed: the list has to be present and the load finished.
    ASSERT_TRUE(waitOn(dialog, [&] { return dialog.numbers().has_value() && !dialog.loadingNumbers(); }));
    EXPECT_EQ(countOf("GET", numbersPath), 2);
    ASSERT_EQ(dialog.numbers()->size(), 1);
    // With one number the heading is in the singular; with the two of acct_owner it is in the
    // plural.
    EXPECT_EQ(dialog.numbersHeading(), QStringLiteral("Your phone number"));
    // The address is still in the field, but the number that has now appeared needs a choice
    // first.
    EXPECT_FALSE(dialog.canDelete());
    dialog.choose(QStringLiteral("keep"));
    EXPECT_TRUE(dialog.canDelete());
}

// A running deletion cannot be taken back, so the dialog may not close, and further presses and
// choices are ignored until the outcome is known.
TEST_F(DeleteAccountDialogTest, WhileDeletingNothingElseIsTaken) {
    const auto api = signedInApi(QStringLiteral("acct_fresh"));
    // Holding the answer for 600 milliseconds keeps the request under way while the checks below
    // run.
    cloud->fault(holdAnswers(deletePath, std::chrono::milliseconds(600), "POST"));
    DeleteAccountDialogState& dialog = opened(*api, safety_testing::freshEmail, false);
    type(safety_testing::freshEmail);
    dialog.confirm();
    ASSERT_TRUE(dialog.deleting());
    EXPECT_FALSE(dialog.canDelete());
    EXPECT_FALSE(dialog.mayClose());
    EXPECT_EQ(dialog.confirmLabel(), QStringLiteral("Deleting…"));
    // The three calls try to start a second request, end the dialog and change the choice. A
    // single POST and a single answer, with true, show that none of them had an effect.
    dialog.confirm();
    dialog.keep();
    dialog.choose(QStringLiteral("keep"));
    EXPECT_FALSE(dialog.numbersChoice() == QStringLiteral("keep"));
    ASSERT_TRUE(answers->wait(10'000));
    ASSERT_EQ(answers->count(), 1);
    EXPECT_TRUE(answers->at(0).at(0).toBool());
    EXPECT_EQ(countOf("POST", deletePath), 1);
}

// Keeping the account ends the dialog with false and sends nothing, even though the typed address
// would have allowed deletion.
TEST_F(DeleteAccountDialogTest, KeepingTheAccountAnswersFalse) {
    const auto api = signedInApi(QStringLiteral("acct_fresh"));
    DeleteAccountDialogState& dialog = opened(*api, safety_testing::freshEmail, false);
    type(safety_testing::freshEmail);
    dialog.keep();
    ASSERT_EQ(answers->count(), 1);
    EXPECT_FALSE(answers->at(0).at(0).toBool());
    EXPECT_EQ(countOf("POST", deletePath), 0);
    // Once closed, the dialog starts nothing more.
    dialog.markClosed();
    dialog.loadNumbers();
    EXPECT_FALSE(dialog.loadingNumbers());
}

// The address shown need not belong to the signed-in account, because this test deletes nothing.
// Its digits are there for the "faDigits" row, where "user42" has to keep its Latin ones. English
// lines are joined with a middle dot and Persian ones with a Persian comma, and the phone number
// is wrapped in U+2066 and U+2069, which keep it reading left to right within the Persian text.
TEST_F(DeleteAccountDialogTest, NumberLinesAndTheConfirmationLineInEachWording) {
    const auto owner = signedInApi(QStringLiteral("acct_owner"));
    const auto quiet = signedInApi(QStringLiteral("acct_quiet"));
    const QString email = QStringLiteral("user42@example.test");
    const struct {
        const char* wording;
        ControlApi* api;
        QStringList lines;
        QString confirmLine;
    } cases[] = {
        {"en",
         owner.get(),
         {QStringLiteral("+447700900111 · Olivia's Bakery · paid until 5 Mar 2027"),
          QStringLiteral("+447700900112 · Olivia's Bakery · paid monthly")},
         QStringLiteral("Type user42@example.test to confirm.")},
        {"en",
         quiet.get(),
         {QStringLiteral("+447700900131 · Quiet Diner · payment period unavailable")},
         QStringLiteral("Type user42@example.test to confirm.")},
        {"fa",
         owner.get(),
         {QString(), QStringLiteral("\u2066+447700900112\u2069 ، Olivia's Bakery ، پرداخت ماهانه")},
         QStringLiteral("برای تأیید، \u2066user42@example.test\u2069 را وارد کنید.")},
        {"faDigits",
         quiet.get(),
         {QStringLiteral("\u2066+447700900131\u2069 ، Quiet Diner ، مدت پرداخت مشخص نیست")},
         QStringLiteral("برای تأیید، \u2066user42@example.test\u2069 را وارد کنید.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wording);
        DeleteAccountDialogState& dialog = opened(*c.api, email, true, QString::fromLatin1(c.wording));
        const QVariantList lines = dialog.numberLines();
        // The lines are compared pairwise by position, so both lists must have the same length
        // first.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (qsizetype at = 0; at < lines.size(); ++at) {
            const QVariantMap line = lines[at].toMap();
            // The prefix ends where the numbers of the two accounts start to differ, so one check
            // fits them all, such as those ending in 111 and 131.
            EXPECT_TRUE(line.value(QStringLiteral("key"))
                            .toString()
                            .startsWith(QStringLiteral("delete-account-number-+4477009001")));
            // An empty expectation skips the text but not the key; the first "fa" line, whose text
            // contains a date, is left unchecked this way.
            if (!c.lines[at].isEmpty()) {
                EXPECT_EQ(line.value(QStringLiteral("text")).toString(), c.lines[at]);
            }
        }
        // Latin digits and isolates keep the address whole inside the Persian sentence.
        EXPECT_EQ(dialog.typeToConfirm(), c.confirmLine);
    }
}

} // namespace
} // namespace brenvik
