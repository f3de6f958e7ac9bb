#include "brenvik_app/src/cloud/sign_in/code_step_texts.h"
#include "brenvik_app/src/cloud/sign_in/email_code.h"
#include "brenvik_app/src/cloud/sign_in/tests/sign_in_fixture.h"
#include "brenvik_app/src/cloud/sign_in/tests/sign_in_pictures.h"
#include "harlune_ui/testing/window_driver.h"

#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

namespace brenvik::sign_in_testing {
namespace {

using harlune::ui::testing::typeInto;

const QString unconfirmedCode = QStringLiteral("424242");
const QString checkPath = QStringLiteral("/api/auth/verify-email/code");
const QString resendPath = QStringLiteral("/api/auth/verify-email/resend");
// Shown for a wrong code while serverMessages is off; with it on, the cloud's own sentence below
// appears instead.
const QString panelWrongCode =
    QStringLiteral("That code isn\u2019t right, or it\u2019s too old. Check the email, or send a new code.");
const QString cloudWrongCode = QStringLiteral("That code didn't work. Check the email and try again.");

// The mask has three bullets whatever the length of the name, so "a@b" becomes longer and a long
// name shorter. The cut is at the first at-sign, which leaves "x@y@z" with "@y@z". An address with
// no at-sign, or with nothing before it, comes back unchanged.
TEST(MaskEmail, HidesTheNameAfterItsFirstCharacter) {
    const std::vector<std::pair<QString, QString>> rows{
        {"una.unconfirmed@example.test", "u\u2022\u2022\u2022@example.test"},
        {"a@b", "a\u2022\u2022\u2022@b"},
        {"no-at-sign", "no-at-sign"},
        {"@example.test", "@example.test"},
        {"", ""},
        {"x@y@z", "x\u2022\u2022\u2022@y@z"},
    };
    for (const auto& [address, masked] : rows)
        EXPECT_EQ(maskEmail(address), masked) << address.toStdString();
}

struct LineRow {
    QString email;
    const char* locale;
    QString line;
};

// Spaces around the address are dropped before masking, so an address of three spaces counts as
// none and gives the sentence that names no address.
TEST(ConfirmEmailPanelLine, NamesTheMaskedAddressInEitherWording) {
    const std::vector<LineRow> rows{
        {"una.unconfirmed@example.test", "en",
         "Enter the 6-digit code we sent to u\u2022\u2022\u2022@example.test."},
        {"  una@example.test ", "en", "Enter the 6-digit code we sent to u\u2022\u2022\u2022@example.test."},
        {"   ", "en", "Enter the 6-digit code from your confirmation email."},
        // The address keeps its Latin digits and stands isolated in the Persian sentence.
        {"u7@shop24.test", "fa",
         QString::fromUtf16(
             u"کد ۶ رقمی ارسال\u200Cشده به \u2068u\u2022\u2022\u2022@shop24.test\u2069 را وارد کنید.")},
        {"", "fa", QString::fromUtf16(u"کد ۶ رقمی ایمیل تأیید را وارد کنید.")},
    };
    for (const LineRow& row : rows) {
        // A new panel for each row keeps the address and locale of the row before out of the
        // result.
        ConfirmEmailPanelState panel;
        panel.email = row.email;
        panel.setLocale(QString::fromLatin1(row.locale));
        EXPECT_EQ(panel.addressLine(), row.line) << row.email.toStdString();
    }
}

class ConfirmEmailPanelTest : public SignInTest {
protected:
    // The panel was started with a bare pointer to the session, so it goes while the base fixture
    // still holds that session.
    ~ConfirmEmailPanelTest() override { panel.reset(); }

    // Leaves a started, idle panel for a signed-in account whose address is still unconfirmed. The
    // reference points into the fixture's panel and is good only until that is replaced.
    ConfirmEmailPanelState& forUnconfirmed(bool serverMessages = false) {
        makeSession();
        runTask(session->signIn().signInWithToken(cloud->loginLinkToken(QStringLiteral("acct_unconfirmed"))));
        EXPECT_FALSE(session->me()->account.emailVerified);
        panel = std::make_unique<ConfirmEmailPanelState>();
        panel->startForSession(session.get(), QStringLiteral("en"), true);
        panel->serverMessages = serverMessages;
        cloud->clearRequests();
        return *panel;
    }

    bool waitIdle() {
        return waitPanel([&] { return !panel->busy(); });
    }
    // The condition is read before the first wait, so a state already reached returns at once. The
    // ten seconds start anew after each changed signal, and when they run out the condition is
    // read one last time.
    bool waitPanel(const std::function<bool()>& done) {
        QSignalSpy spy(panel.get(), &ConfirmEmailPanelState::changed);
        while (!done()) {
            if (!spy.wait(10'000))
                return done();
        }
        return true;
    }

    std::unique_ptr<ConfirmEmailPanelState> panel;
};

TEST_F(ConfirmEmailPanelTest, APastedMessageFillsTheCodeAndChecksAtOnce) {
    ConfirmEmailPanelState& card = forUnconfirmed();
    EXPECT_EQ(card.addressLine(), "Enter the 6-digit code we sent to u\u2022\u2022\u2022@example.test.");
    EXPECT_TRUE(card.autofocus());
    // The message holds two numbers; the six digits are taken as the code and the 10 of "10
    // minutes" is left out. The check starts inside edit(), so the panel is busy as soon as it
    // returns.
    EXPECT_EQ(card.codeInput()->edit("Your Brenvik code: " + unconfirmedCode + " (10 minutes)"),
              unconfirmedCode);
    EXPECT_TRUE(card.busy());
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(card.confirmed());
    EXPECT_FALSE(card.error());
    EXPECT_TRUE(session->me()->account.emailVerified);
    EXPECT_EQ(countOf("POST", checkPath), 1);

    // Confirmed is final: nothing more is checked or sent.
    card.codeInput()->clear();
    card.codeInput()->edit("111111");
    runTask(card._resend());
    EXPECT_TRUE(card.confirmed());
    EXPECT_FALSE(card.busy());
    EXPECT_EQ(countOf("POST", checkPath), 1);
    EXPECT_EQ(countOf("POST", resendPath), 0);
}

TEST_F(ConfirmEmailPanelTest, ASecondCodeWhileACheckRunsIsIgnored) {
    ConfirmEmailPanelState& card = forUnconfirmed();
    // The held answer keeps the first check running for half a second, long enough for the edits
    // below to fall inside it.
    cloud->fault(holdAnswers(checkPath, std::chrono::milliseconds(500), "POST"));
    card.codeInput()->edit("111111");
    ASSERT_TRUE(card.busy());
    // Going down to five digits and up to six again would start a check in an idle panel, and
    // submit() asks for one outright. Neither may do so here.
    card.codeInput()->edit("11111");
    card.codeInput()->edit(unconfirmedCode);
    card.codeInput()->submit();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(countOf("POST", checkPath), 1);
    // The answer belongs to 111111. Had the right code typed afterwards been sent, the panel would
    // now be confirmed.
    EXPECT_FALSE(card.confirmed());
}

// A row's emptied flag stands for two results: the field is cleared and the focus is asked for
// again.
struct CheckRow {
    const char* name;
    bool serverMessages;
    std::function<QCoro::Task<void>(QString)> check;
    QString error;
    bool emptied;
};

// The co_return is never reached but makes this a coroutine, so the exception is kept in the task
// and thrown where the task is awaited, not out of the call itself.
QCoro::Task<void> refuseWith(int status, QString code, QString message) {
    throw ApiException(status, std::move(code), std::move(message));
    co_return;
}

// Fails with something other than an ApiException, which the panel words as a failure and not as a
// refusal.
QCoro::Task<void> breakDown() {
    throw std::runtime_error("lost");
    co_return;
}

TEST_F(ConfirmEmailPanelTest, ARefusedCodeIsWordedEmptiedAndFocusedAgain) {
    forUnconfirmed();
    const auto cloudCheck = panel->onCheck;
    const std::vector<CheckRow> rows{
        {"invalid code, panel wording", false, cloudCheck, panelWrongCode, true},
        {"invalid code, the cloud's own sentence", true, cloudCheck, cloudWrongCode, true},
        {"another code keeps the cloud's sentence", false,
         [](QString) { return refuseWith(429, "rate_limited", "Too many tries."); }, "Too many tries.", true},
        {"a failure that is no refusal", false, [](QString) { return breakDown(); },
         "Couldn\u2019t check the code. Please try again.", false},
    };
    for (const CheckRow& row : rows) {
        ConfirmEmailPanelState card;
        card.onCheck = row.check;
        card.serverMessages = row.serverMessages;
        // This spy must exist before the edit, because a check that fails at once can end inside
        // edit().
        QSignalSpy focus(&card, &ConfirmEmailPanelState::focusCode);
        card.codeInput()->edit("000000");
        // Needed only while the card is still busy; for a check that is already over, the loop
        // never waits.
        QSignalSpy changed(&card, &ConfirmEmailPanelState::changed);
        while (card.busy())
            ASSERT_TRUE(changed.wait(10'000)) << row.name;
        EXPECT_EQ(card.error(), row.error) << row.name;
        EXPECT_EQ(card.codeInput()->code().isEmpty(), row.emptied) << row.name;
        EXPECT_EQ(focus.count(), row.emptied ? 1 : 0) << row.name;
        EXPECT_FALSE(card.confirmed()) << row.name;
    }
}

struct ResendRow {
    const char* name;
    bool serverMessages;
    std::optional<CloudStandin::Fault> fault;
    std::optional<QString> error;
    std::optional<QString> info;
};

TEST_F(ConfirmEmailPanelTest, AResendIsWordedByItsOutcomeAndKeepsWhatWasTyped) {
    const Json rateLimited{{"error", {{"code", "rate_limited"}, {"message", "Slow down, please."}}}};
    const Json refused{{"error", {{"code", "already_verified"}, {"message", "Already confirmed."}}}};
    const std::vector<ResendRow> rows{
        {"sent", false, std::nullopt, std::nullopt, "Sent. The new code works for 10 minutes."},
        {"rate limited, panel wording", false, answerWith(resendPath, 429, rateLimited, "POST"),
         "Please wait a little before asking again.", std::nullopt},
        {"rate limited, the cloud's sentence", true, answerWith(resendPath, 429, rateLimited, "POST"),
         "Slow down, please.", std::nullopt},
        {"another refusal", false, answerWith(resendPath, 409, refused, "POST"), "Already confirmed.",
         std::nullopt},
    };
    ConfirmEmailPanelState& card = forUnconfirmed();
    for (const ResendRow& row : rows) {
        // A fault left from the row before would answer this row's request.
        cloud->clearFaults();
        if (row.fault)
            cloud->fault(*row.fault);
        card.serverMessages = row.serverMessages;
        card.codeInput()->clear();
        // Three digits are too few to start a check, so they only show whether the resend leaves
        // the field alone.
        card.codeInput()->edit("123");
        runTask(card._resend());
        EXPECT_EQ(card.error(), row.error) << row.name;
        // One card goes through all the rows, so the "Sent" line of the first must be gone once
        // the second shows its error.
        EXPECT_EQ(card.info(), row.info) << row.name;
        EXPECT_EQ(card.codeInput()->code(), "123") << row.name;
        EXPECT_FALSE(card.busy()) << row.name;
    }
    // Four rows make four requests: a rate limit does not stop the panel from sending the next one
    // when asked.
    EXPECT_EQ(countOf("POST", resendPath), int(rows.size()));

    ConfirmEmailPanelState broken;
    broken.onResend = [] { return breakDown(); };
    runTask(broken._resend());
    EXPECT_EQ(broken.error(), "Couldn\u2019t send a new code. Please try again.");
}

TEST_F(ConfirmEmailPanelTest, AnAnswerAfterThePanelWentChangesNothing) {
    ConfirmEmailPanelState& card = forUnconfirmed();
    cloud->fault(holdAnswers(checkPath, std::chrono::milliseconds(300), "POST"));
    // Called directly to get hold of the task, which is awaited after the panel was disposed.
    QCoro::Task<void> checking = card._check(unconfirmedCode);
    card.dispose();
    runTask(std::move(checking));
    EXPECT_FALSE(card.confirmed());
    // Even the busy flag stays as it was at dispose(), since the late answer touches no state at
    // all.
    EXPECT_TRUE(card.busy());
}

class ConfirmEmailPanelView : public ConfirmEmailPanelTest {
protected:
    // Call forUnconfirmed() first: the page takes the fixture's panel as its model.
    QQuickItem* mountPanel(harlune::ui::testing::Look look = {}) {
        QQuickItem* page =
            view.load(QStringLiteral("ConfirmEmailPanel { width: 420; model: panelState }"), {480, 420}, look,
                      {{QStringLiteral("panelState"), QVariant::fromValue<QObject*>(panel.get())}});
        EXPECT_NE(page, nullptr) << view.errors().toStdString();
        view.grab();
        return page;
    }
};

TEST_F(ConfirmEmailPanelView, TypingTheSixthDigitConfirms) {
    forUnconfirmed();
    ASSERT_NE(mountPanel(), nullptr);
    QQuickItem* field = view.find("email-code");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->hasActiveFocus()) << "autofocus";
    EXPECT_EQ(field->property("placeholderText").toString(), "000000");
    EXPECT_EQ(field->property("autofillHint").toString(), "oneTimeCode");
    EXPECT_EQ(view.property("email-code-to", "text").toString(),
              "Enter the 6-digit code we sent to u\u2022\u2022\u2022@example.test.");
    // The letter is dropped, leaving five digits and so no request. The 2 typed next completes
    // 424242 and starts the check.
    typeInto(view.window(), field, "42a424");
    EXPECT_EQ(field->property("text").toString(), "42424") << "the letter never shows";
    EXPECT_EQ(countOf("POST", checkPath), 0);
    typeInto(view.window(), field, "2");
    ASSERT_TRUE(waitPanel([&] { return panel->confirmed(); }));
    view.grab();
    EXPECT_TRUE(view.find("email-confirmed")->isVisible());
    EXPECT_FALSE(field->isVisible());
}

TEST_F(ConfirmEmailPanelView, InLightDarkAndPersian) {
    forUnconfirmed();
    for (const sign_in_pictures::Shot& shot : sign_in_pictures::lightDarkPersian()) {
        panel->setLocale(QString::fromLatin1(shot.locale));
        ASSERT_NE(mountPanel(shot.look), nullptr);
        // The refusal empties the code each time, so the same six digits count as a new entry in
        // the next picture.
        panel->codeInput()->edit("000000");
        ASSERT_TRUE(waitIdle());
        view.grab();
        EXPECT_TRUE(view.find("email-code-error")->isVisible());
        EXPECT_EQ(view.property("email-code", "text").toString(), "") << "a refused code empties the field";
        EXPECT_TRUE(
            QFileInfo::exists(savePng(QStringLiteral("confirm_email_") + QString::fromLatin1(shot.name))));
    }
}

} // namespace
} // namespace brenvik::sign_in_testing
