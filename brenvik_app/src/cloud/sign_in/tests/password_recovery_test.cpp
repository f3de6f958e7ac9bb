#include "brenvik_app/src/cloud/sign_in/password_recovery_screen.h"

#include "brenvik_app/src/cloud/sign_in/auth_error_text.h"
#include "brenvik_app/src/cloud/sign_in/sign_in_pages.h"
#include "brenvik_app/src/cloud/sign_in/six_digit_input.h"
#include "brenvik_app/src/cloud/sign_in/tests/links_fixture.h"
#include "brenvik_app/src/cloud/sign_in/tests/sign_in_pictures.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"

#include <QFileInfo>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::links_testing {
namespace {

using harlune::ui::testing::clickItem;
using harlune::ui::testing::findItem;
using harlune::ui::testing::typeInto;

// Gives each test a state object over the business service, and helpers that run one step to its
// end.
class PasswordRecoveryTest : public LinksTest {
protected:
    // Each call replaces `state` and destroys the one before, so a reference from an earlier call
    // must not be used again.
    PasswordRecoveryScreenState& opened(const QString& email, const QString& locale = "en") {
        state = std::make_unique<PasswordRecoveryScreenState>(*api, email, locale);
        state->start();
        // Text messages can be chosen only once the options have arrived, so returning earlier
        // would let chooseMethod() be ignored.
        EXPECT_TRUE(waitState(*state, [&] { return state->options().phone; })) << "the options arrive";
        // Drops the request for the options, so that counts begin with the test's own steps.
        cloud->clearRequests();
        return *state;
    }

    // `confirm` chooses the step: false sends the instructions, true saves the new password. The
    // task is run to its end, so the outcome can be read straight after, and the busy state must
    // be gone whether the step succeeded or was refused.
    void runAct(PasswordRecoveryScreenState& screen, bool confirm) {
        runTask(screen._act(confirm));
        EXPECT_FALSE(screen.busy());
    }

    // Sends the instructions and types the code that arrived, with `password` twice.
    void sendAndType(PasswordRecoveryScreenState& screen, const QString& account, const QString& password) {
        runAct(screen, false);
        // A failed ASSERT here leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(screen.sent()) << screen.errorText().toStdString();
        const QString code = lastCode(account, QStringLiteral("reset"));
        ASSERT_EQ(code.size(), 6);
        screen.codeInput()->edit(code);
        screen.setPassword(password);
        screen.setAgain(password);
    }

    // Declared before `state`, which refers to it, so that it is destroyed after it.
    std::shared_ptr<ControlApi> api = businessApi();
    std::unique_ptr<PasswordRecoveryScreenState> state;
};

TEST_F(PasswordRecoveryTest, ByEmailTheCodeFromTheMessageSetsANewPassword) {
    PasswordRecoveryScreenState& screen = opened(QStringLiteral("  ") + ownerEmail + QStringLiteral(" "));
    EXPECT_EQ(screen.sendLabel(), QStringLiteral("Send reset instructions"));
    sendAndType(screen, ownerId, strongPassword);
    EXPECT_FALSE(screen.addressEditable()) << "the address locks once sent";
    EXPECT_EQ(screen.sendLabel(), QStringLiteral("Resend code"));
    const Json sendBody = lastBodyTo("/api/auth/password-reset");
    // The keys are compared as a list, so their order counts, and a `phone` key must not appear
    // when the email method is used.
    EXPECT_EQ(keysOf(sendBody), (std::vector<std::string>{"email", "method", "app"}));
    EXPECT_EQ(sendBody.value("email", std::string()), ownerEmail.toStdString()) << "trimmed";
    EXPECT_EQ(sendBody.value("method", std::string()), "email");
    EXPECT_EQ(sendBody.value("app", std::string()), "business");

    // Leaves the save as the only recorded request, which onlyRecorded() below relies on.
    cloud->clearRequests();
    runAct(screen, true);
    EXPECT_TRUE(screen.done()) << screen.errorText().toStdString();
    EXPECT_EQ(screen.error(), std::nullopt);
    EXPECT_EQ(screen.codeInput()->length(), 0) << "nothing typed stays once the password is set";
    const Json saveBody = lastBodyTo("/api/auth/password-reset/code");
    EXPECT_EQ(keysOf(saveBody), (std::vector<std::string>{"email", "method", "code", "password"}));
    // The user is not signed in during a recovery, so the request must carry no credentials.
    EXPECT_EQ(standin_client::clientHeaders(onlyRecorded()).count("authorization"), 0u);

    // The real proof of the change: the new password signs in, and the former one is refused with
    // 401.
    EXPECT_NO_THROW(runTask(api->login(ownerEmail, strongPassword)));
    EXPECT_EQ(standin_client::standinRefusal(api->login(ownerEmail, QStringLiteral("owner-test-password")))
                  .status(),
              401);
}

TEST_F(PasswordRecoveryTest, ByTextMessageToTheVerifiedPhone) {
    PasswordRecoveryScreenState& screen = opened(phoneEmail);
    screen.chooseMethod(QStringLiteral("sms"));
    EXPECT_TRUE(screen.showPhone());
    // Only the outer spaces go; those between the groups of digits stay, as the body below shows.
    screen.phoneInput()->setText(QStringLiteral("  +44 7700 900201 "));
    sendAndType(screen, phoneId, strongPassword);
    // This `sent` is the fixture's list of messages to an account, not the screen's flag of the
    // same name.
    const std::vector<Json> messages = sent(phoneId, QStringLiteral("reset"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.back().value("via", std::string()), "sms");
    const Json sendBody = lastBodyTo("/api/auth/password-reset");
    EXPECT_EQ(keysOf(sendBody), (std::vector<std::string>{"email", "method", "phone", "app"}));
    EXPECT_EQ(sendBody.value("phone", std::string()), "+44 7700 900201")
        << "without a reader: the trimmed text";

    runAct(screen, true);
    EXPECT_TRUE(screen.done()) << screen.errorText().toStdString();
    // The save names the phone again, next to the method, so the body has one key more than by
    // email.
    EXPECT_EQ(keysOf(lastBodyTo("/api/auth/password-reset/code")),
              (std::vector<std::string>{"email", "method", "phone", "code", "password"}));
    EXPECT_NO_THROW(runTask(api->login(phoneEmail, strongPassword)));
}

TEST_F(PasswordRecoveryTest, ThePhoneReaderWinsUnlessItGivesNothing) {
    struct Case {
        const char* name;
        std::optional<QString> read;
        QString sent;
    };
    // The reader's number is preferred to the typed text. No number and an empty number are
    // treated alike: both fall back to what was typed, trimmed.
    const std::vector<Case> cases{
        {"an international number", QStringLiteral("+447700900201"), QStringLiteral("+447700900201")},
        {"nothing", std::nullopt, QStringLiteral("07700 900201")},
        {"an empty number", QString(), QStringLiteral("07700 900201")},
    };
    PasswordRecoveryScreenState& screen = opened(phoneEmail);
    screen.chooseMethod(QStringLiteral("sms"));
    screen.phoneInput()->setText(QStringLiteral(" 07700 900201 "));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reader refers to `c` and is replaced in each round, so it is called only for the
        // case it was made for.
        screen.phoneReader = [&c] { return c.read; };
        // Takes the screen back to before the send, so each round sends afresh. The typed phone
        // has to survive this, since it is entered once above the loop and the last two cases
        // still expect it.
        screen.change();
        runAct(screen, false);
        EXPECT_EQ(lastBodyTo("/api/auth/password-reset").value("phone", std::string()), c.sent.toStdString());
    }
}

TEST_F(PasswordRecoveryTest, WhatIsCheckedOnTheScreenSendsNothing) {
    // Three spaces count as no address, because the text is trimmed before it is checked.
    PasswordRecoveryScreenState& screen = opened(QStringLiteral("   "));
    runAct(screen, false);
    EXPECT_EQ(screen.error(), QStringLiteral("Enter your account email."));
    EXPECT_FALSE(screen.sent());

    screen.emailInput()->setText(ownerEmail);
    sendAndType(screen, ownerId, strongPassword);
    // One space more at the end makes the passwords differ: they are compared exactly, without the
    // trimming that the address gets.
    screen.setAgain(strongPassword + QStringLiteral(" "));
    // sendAndType() has just sent a real request; cleared here, the count below covers the refused
    // save alone.
    cloud->clearRequests();
    runAct(screen, true);
    EXPECT_EQ(screen.error(), QStringLiteral("The two passwords aren\u2019t the same."));
    EXPECT_FALSE(screen.done());
    EXPECT_EQ(cloud->requests().size(), 0u);

    // A second state that is never started, so it does not ask for the options and the count of
    // requests can stay at 0. It shows that the wording follows the locale.
    PasswordRecoveryScreenState persian(*api, QStringLiteral(" "), QStringLiteral("fa"));
    runTask(persian._act(false));
    EXPECT_EQ(persian.error(), QString::fromUtf16(u"ایمیل حساب خود را وارد کنید."));
    EXPECT_EQ(cloud->requests().size(), 0u);
}

TEST_F(PasswordRecoveryTest, ResendingKeepsWhatWasTyped) {
    PasswordRecoveryScreenState& screen = opened(ownerEmail);
    sendAndType(screen, ownerId, strongPassword);
    const QString typed = screen.codeInput()->code();
    cloud->clearRequests();
    // Unlike runAct(), send() does not hand back a task to run, so the test waits for the busy
    // state to end.
    screen.send();
    ASSERT_TRUE(waitState(screen, [&] { return !screen.busy(); }));
    EXPECT_TRUE(screen.sent());
    EXPECT_FALSE(screen.done());
    EXPECT_EQ(screen.codeInput()->code(), typed);
    EXPECT_EQ(lastBodyTo("/api/auth/password-reset").value("app", std::string()), "business");
    // Two messages: one from sendAndType() and one from the resend.
    EXPECT_EQ(sent(ownerId, QStringLiteral("reset")).size(), 2u);
    // The passwords typed before the resend still reach the service.
    screen.codeInput()->clear();
    // Only the code is entered again, from the newer message; the passwords are left alone, so the
    // save succeeds only if the resend kept them.
    screen.codeInput()->edit(lastCode(ownerId, QStringLiteral("reset")));
    runAct(screen, true);
    EXPECT_TRUE(screen.done()) << screen.errorText().toStdString();
}

TEST_F(PasswordRecoveryTest, ChangingTheMethodOrTheAddressStartsAgain) {
    PasswordRecoveryScreenState& screen = opened(ownerEmail);
    // A password of one character gets past the screen, since both fields agree, and is refused on
    // saving. That leaves an error for the change of method to clear.
    sendAndType(screen, ownerId, QStringLiteral("x"));
    runAct(screen, true);
    ASSERT_TRUE(screen.error().has_value()) << "a weak password is refused";

    // Another method makes the sent code meaningless, so the sent state, the error and the typed
    // code all go, and the address can be edited again.
    screen.chooseMethod(QStringLiteral("sms"));
    EXPECT_EQ(screen.method(), QStringLiteral("sms"));
    EXPECT_FALSE(screen.sent());
    EXPECT_EQ(screen.error(), std::nullopt);
    EXPECT_EQ(screen.codeInput()->length(), 0);
    EXPECT_TRUE(screen.addressEditable());

    screen.chooseMethod(QStringLiteral("email"));
    sendAndType(screen, ownerId, strongPassword);
    // Does the same reset as a change of method but keeps the method chosen.
    screen.change();
    EXPECT_FALSE(screen.sent());
    EXPECT_EQ(screen.method(), QStringLiteral("email")) << "the method stays";
    EXPECT_EQ(screen.codeInput()->length(), 0);
    // An unknown method is ignored and the current one stays.
    screen.chooseMethod(QStringLiteral("pigeon"));
    EXPECT_EQ(screen.method(), QStringLiteral("email"));
}

TEST_F(PasswordRecoveryTest, RefusalsAreWordedAndTheTypedValuesStay) {
    struct Case {
        const char* name;
        QString code;
        QString password;
        QString errorCode;
    };
    // An empty `code` means that the code from the message is kept, so the second case fails on
    // its password alone.
    const std::vector<Case> cases{
        {"a wrong code", "000000", strongPassword, "invalid_code"},
        {"a weak password", "", "short", "weak_password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PasswordRecoveryScreenState& screen = opened(ownerEmail, QStringLiteral("fa"));
        sendAndType(screen, ownerId, c.password);
        if (!c.code.isEmpty()) {
            // The input still holds the code from the message, so it is emptied before the wrong
            // one is entered.
            screen.codeInput()->clear();
            screen.codeInput()->edit(c.code);
        }
        const QString typed = screen.codeInput()->code();
        runAct(screen, true);
        EXPECT_FALSE(screen.done());
        EXPECT_TRUE(screen.sent());
        // The expected text comes from the same function the app words errors with, so this checks
        // which error is shown and in which language, not the wording itself.
        EXPECT_EQ(screen.error(), authErrorText(ApiException(400, c.errorCode, {}), QStringLiteral("fa")));
        EXPECT_EQ(screen.codeInput()->code(), typed);
    }
}

TEST_F(PasswordRecoveryTest, WithoutOptionsOnlyEmailIsOffered) {
    // The fault has to be in place before start(), which is what asks for the options.
    CloudStandin::Fault refused;
    refused.method = "GET";
    refused.path = QStringLiteral("/api/auth/options");
    refused.kind = CloudStandin::FaultKind::answer;
    refused.status = 500;
    refused.body = "{}";
    cloud->fault(refused);
    // opened() cannot be used here: it waits for the phone option, which never arrives when the
    // request is refused.
    state = std::make_unique<PasswordRecoveryScreenState>(*api, ownerEmail, QStringLiteral("en"));
    // Watches from before start(), so that a change signalled early is not missed.
    QSignalSpy answered(state.get(), &PasswordRecoveryScreenState::changed);
    state->start();
    ASSERT_TRUE(answered.wait(10'000)) << "the failed options request ends";
    EXPECT_EQ(requestsTo("/api/auth/options"), 1);
    EXPECT_EQ(state->methods().size(), 1);
    EXPECT_FALSE(state->showProviderNotice());
    // With email as the only method offered, choosing text messages does nothing.
    state->chooseMethod(QStringLiteral("sms"));
    EXPECT_EQ(state->method(), QStringLiteral("email"));
}

// Opens the real page over a small view and works it by the names of its items. `model` is the
// page's own state object, not the inherited `state`, and it is valid only while that page is
// open.
class PasswordRecoveryView : public PasswordRecoveryTest {
protected:
    // The sign-in screen's way in: the page over a shown view.
    void openPage(Look look = {}, const QString& locale = "en", const QString& email = ownerEmail) {
        ASSERT_NE(view.load(QStringLiteral("Item { objectName: \"opener\"; anchors.fill: parent }"),
                            {720, 900}, look),
                  nullptr)
            << view.errors().toStdString();
        openPasswordRecovery(view.find(QStringLiteral("opener")), *api, email, locale);
        ASSERT_TRUE(harlune::ui::testing::waitShown(view, QStringLiteral("recovery-email")));
        QObject* page = openedPage();
        ASSERT_NE(page, nullptr);
        // The cast gives null if the property holds nothing or an object of another type, which
        // the next check reports.
        model = qobject_cast<PasswordRecoveryScreenState*>(page->property("model").value<QObject*>());
        ASSERT_NE(model, nullptr);
        // As in opened(), the method can be changed only once the options are there.
        ASSERT_TRUE(waitState(*model, [&] { return model->options().phone; }));
        view.grab();
    }
    // The page is a popup, an object of the window's content rather than an item.
    QObject* openedPage() {
        return view.window()->contentItem()->findChild<QObject*>(QStringLiteral("password-recovery-page"));
    }
    // Searches from the window's content and not from the view's root, since a popup's items are
    // placed in the window's overlay, outside the loaded view.
    QQuickItem* inWindow(const char* key) {
        return findItem(view.window()->contentItem(), QString::fromLatin1(key));
    }
    // An item that does not exist counts as not visible, so a check for false passes whether the
    // page hides the item or never made it.
    bool visible(const char* key) {
        QQuickItem* item = inWindow(key);
        return item && item->isVisible();
    }
    void type(const char* key, const QString& text) {
        typeInto(view.window(), inWindow(key), text);
        view.grab();
    }
    bool pressKey(const char* key) { return harlune::ui::testing::press(view, QString::fromLatin1(key)); }
    QString savePage(const QString& name) { return sign_in_pictures::savePngOf(view, name); }

    PasswordRecoveryScreenState* model = nullptr;
};

TEST_F(PasswordRecoveryView, ARecoveryThroughThePageEndsWithTheWayBack) {
    openPage();
    EXPECT_EQ(inWindow("page-title")->property("text").toString(), QStringLiteral("Reset password"));
    EXPECT_EQ(inWindow("recovery-email")->property("text").toString(), ownerEmail);
    EXPECT_TRUE(visible("recovery-notice"));
    // The fields for the code and the passwords belong to the second step and stay away until the
    // instructions are sent.
    EXPECT_FALSE(visible("recovery-code"));
    EXPECT_FALSE(visible("recovery-password"));
    EXPECT_FALSE(visible("recovery-error"));
    ASSERT_TRUE(pressKey("recovery-send"));
    ASSERT_TRUE(waitState(*model, [&] { return model->sent() && !model->busy(); }));
    view.grab();
    EXPECT_FALSE(inWindow("recovery-email")->isEnabled()) << "read-only once sent";
    EXPECT_TRUE(inWindow("recovery-method")->isEnabled());
    EXPECT_EQ(inWindow("recovery-code")->property("autofillHint").toString(), QStringLiteral("oneTimeCode"));

    // Typed with a word in front, as if the text had been copied out of the message; the letters,
    // the colon and the space must be dropped and the six digits kept.
    type("recovery-code", QStringLiteral("code: ") + lastCode(ownerId, QStringLiteral("reset")));
    EXPECT_EQ(model->codeInput()->length(), 6) << "the field's edits go through the six-digit filter";
    type("recovery-password", strongPassword);
    type("recovery-again", strongPassword + QStringLiteral("!"));
    // The mismatch is found on the screen without a request, so the error can be checked at once,
    // with no wait.
    ASSERT_TRUE(pressKey("recovery-save"));
    EXPECT_TRUE(visible("recovery-error"));
    EXPECT_EQ(inWindow("recovery-error")->property("text").toString(),
              QStringLiteral("The two passwords aren\u2019t the same."));
    // Setting the property replaces the whole text, including the `!` that made the two passwords
    // differ.
    inWindow("recovery-again")->setProperty("text", strongPassword);
    ASSERT_TRUE(pressKey("recovery-save"));
    ASSERT_TRUE(waitState(*model, [&] { return model->done(); })) << model->errorText().toStdString();
    view.grab();
    EXPECT_TRUE(visible("recovery-done-text"));
    EXPECT_FALSE(visible("recovery-email"));
    EXPECT_FALSE(visible("recovery-send"));
    EXPECT_TRUE(QFileInfo::exists(savePage(QStringLiteral("password_recovery_done"))));
    // The page owns its state, so `model` dangles once the page is gone; a QPointer turns null
    // instead and lets the test see the moment.
    QPointer<PasswordRecoveryScreenState> watched(model);
    ASSERT_TRUE(pressKey("recovery-back"));
    // The page does not have to be gone when the key press returns, so its end is awaited.
    EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, 5'000))
        << "the page closed and took its state";
}

TEST_F(PasswordRecoveryView, ByTextMessageThePhoneFieldGivesItsFullNumber) {
    openPage({}, QStringLiteral("en"), phoneEmail);
    model->chooseMethod(QStringLiteral("sms"));
    view.grab();
    ASSERT_TRUE(visible("contact-phone"));
    // Persian digits: the field's number has them in ASCII, the typed text does not.
    type("contact-phone", QString::fromUtf16(u"+۴۴۷۷۰۰۹۰۰۲۰۱"));
    cloud->clearRequests();
    ASSERT_TRUE(pressKey("recovery-send"));
    ASSERT_TRUE(waitState(*model, [&] { return model->sent() && !model->busy(); }));
    // The number in ASCII digits shows that the page gives the state a phone reader; without one
    // the typed Persian digits would have been sent.
    EXPECT_EQ(lastBodyTo("/api/auth/password-reset").value("phone", std::string()), "+447700900201");
    const std::vector<Json> messages = sent(phoneId, QStringLiteral("reset"));
    ASSERT_EQ(messages.size(), 1u) << "the code went to the verified phone";
    EXPECT_EQ(messages.back().value("via", std::string()), "sms");
    view.grab();
    EXPECT_FALSE(inWindow("contact-phone")->isEnabled()) << "read-only once sent";
}

TEST_F(PasswordRecoveryView, ThePageInLightDarkAndPersian) {
    // Each round loads the view again and opens a new page, so `model` points to that round's
    // state and nothing carries over from the last look or language.
    for (const Shot& shot : shots) {
        const QString locale = QString::fromLatin1(shot.locale);
        const QString base = QStringLiteral("password_recovery_") + QString::fromLatin1(shot.name);
        openPage(shot.look, locale);
        // This proves only that a picture was written; how the page looks is left to whoever opens
        // it.
        EXPECT_TRUE(QFileInfo::exists(savePage(base + QStringLiteral("_start"))));
        model->chooseMethod(QStringLiteral("sms"));
        view.grab();
        EXPECT_TRUE(visible("recovery-phone-hint"));
        EXPECT_TRUE(QFileInfo::exists(savePage(base + QStringLiteral("_sms"))));
        // Back to email before sending, so the picture of the sent state shows the email method
        // and needs no phone number.
        model->chooseMethod(QStringLiteral("email"));
        ASSERT_TRUE(pressKey("recovery-send"));
        ASSERT_TRUE(waitState(*model, [&] { return model->sent() && !model->busy(); }));
        view.grab();
        if (locale == u"fa") {
            EXPECT_EQ(inWindow("recovery-send")->property("label").toString(),
                      QString::fromUtf16(u"ارسال دوباره کد"));
            // In a left-to-right layout the button would start at the left edge, at 0; mirrored,
            // it has free space to its left.
            EXPECT_GT(inWindow("recovery-send")->x(), 0) << "at the right in right-to-left";
        }
        EXPECT_TRUE(QFileInfo::exists(savePage(base + QStringLiteral("_sent"))));
        pressKey("page-back");
        // The page must be gone before the next round, or openedPage() could find the old one and
        // take its state.
        EXPECT_TRUE(QTest::qWaitFor([&] { return openedPage() == nullptr; }, 5'000));
    }
}

} // namespace
} // namespace brenvik::links_testing
