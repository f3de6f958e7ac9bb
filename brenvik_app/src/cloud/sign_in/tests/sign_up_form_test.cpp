// The sign-up form offscreen over a real signed-out session on the cloud stand-in: what it refuses before
// sending, the address check, the phone number it sends, the refusals that turn into a sign-in, and how it
// looks.

#include "brenvik_app/src/cloud/sign_in/tests/sign_in_fixture.h"
#include "brenvik_app/src/cloud/sign_in_records.h"
#include "brenvik_app/src/cloud/ui/contact_phone_field.h"

#include <QQuickItem>
#include <QSignalSpy>

#include <algorithm>

namespace brenvik::sign_in_testing {
namespace {

// The default password of fill(). The form accepts it, so tests about other inputs get past the
// password check without naming one.
const QString newPassword = QStringLiteral("a-new-password-1");

// Fills in and sends the sign-up form. The usual order is signUpShown(), fill(), create(), then
// signUps() for what was sent. An ASSERT inside these helpers leaves only the helper, not the
// test, which is why tests wrap signUpShown() in ASSERT_NO_FATAL_FAILURE.
class SignUpFormTest : public SignInTest {
protected:
    // The screen in sign-up mode; `before` may leave an invite or a referral first.
    void signUpShown(const std::function<void(CloudSession&)>& before = {}, Look look = {},
                     const QString& locale = QStringLiteral("en")) {
        // The sign-up wish and the invite or referral are put in place before mount(), because the
        // screen takes its mode and its prefilled address from them.
        signedOut([&](CloudSession& shownSession) {
            shownSession.signUpWanted = true;
            if (before)
                before(shownSession);
        });
        mount(look, locale);
        ASSERT_NE(viewState, nullptr);
        ASSERT_TRUE(viewState->signUp());
        // Forgets what was requested while the session and the screen came up, so a later check
        // for no requests speaks of the form alone.
        cloud->clearRequests();
    }

    // Clicks a control as a person would, scrolling the screen first so the control is in sight.
    void press(const QString& key) {
        QQuickItem* item = view.find(key);
        ASSERT_NE(item, nullptr) << key.toStdString();
        pressItem(item);
    }

    void pressItem(QQuickItem* item) {
        // The layout first: rows that appeared since the last frame move the control down.
        view.grab();
        // Only the nearest scrolling parent is moved; the loop ends there. An item with none is
        // clicked where it stands.
        for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
            // Compared by class name, since Flickable's C++ class is not part of Qt's public API.
            // Types derived from it match as well.
            if (!up->inherits("QQuickFlickable"))
                continue;
            // Measured against the content and not the window, so the result does not depend on
            // how far the page is scrolled already.
            auto* content = up->property("contentItem").value<QQuickItem*>();
            const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
            const qreal room = std::max<qreal>(0, up->property("contentHeight").toReal() - up->height());
            // Aims to put the control's top at half height, kept within the scroll range. With a
            // view of 600, content of 1000 and a control at 900, the aim is 600 but room is 400,
            // so the page stops at 400 and the control shows at 500. A control at 100 gives -200,
            // which becomes 0.
            up->setProperty("contentY", std::clamp<qreal>(top - up->height() / 2, 0, room));
            break;
        }
        // Draws again after the scroll, so that the click uses the control's new place.
        view.grab();
        view.click(item);
    }

    // The model is found by its type inside the phone control. Null means the control or its model
    // is absent, which fill() checks before using it.
    ContactPhoneField* phoneModel() {
        QQuickItem* field = view.find(QStringLiteral("phone"));
        return field ? field->findChild<ContactPhoneField*>() : nullptr;
    }

    // Puts a whole form in place, replacing any address and phone already there. The inputs must
    // be on screen, so signUpShown() comes first.
    void fill(const QString& email, const QString& phone, const QString& password = newPassword,
              const QString& country = QStringLiteral("GB")) {
        ASSERT_NE(phoneModel(), nullptr);
        // The country decides how a national number is completed, so it is chosen before the
        // number is typed: with GB, 07700900123 becomes +447700900123.
        phoneModel()->choose(country);
        // Typing adds to what the inputs hold (an invite fills the e-mail in).
        viewState->emailInput()->setText(QString());
        viewState->phoneInput()->setText(QString());
        view.type(QStringLiteral("email"), email);
        view.type(QStringLiteral("contact-phone"), phone);
        view.type(QStringLiteral("password"), password);
    }

    // Presses "Agree and create account" and waits for the attempt to end.
    void create() {
        press(QStringLiteral("submit"));
        // Waits for any end of the attempt, be it an account, a refusal or a suggested address.
        // The session may change its stage later than this, so tests that need the new stage wait
        // for it themselves.
        ASSERT_TRUE(waitState(*viewState, [this] { return !viewState->busy(); }));
        view.grab();
    }

    // The sign-up bodies the stand-in received.
    std::vector<Json> signUps() {
        std::vector<Json> bodies;
        // A request without a body still counts, as an empty object, so the number of entries is
        // the number of sign-ups sent.
        for (const Json& request : recorded("POST", QStringLiteral("/api/auth/signup")))
            bodies.push_back(request.value("body", Json::object()));
        return bodies;
    }

    bool visible(const QString& key) { return view.property(key, "visible").toBool(); }
    // Gives an empty string when the input has no error. Tests that must tell a missing entry from
    // an empty message ask the map with contains().
    QString fieldError(const QString& key) { return viewState->fieldErrorMap().value(key).toString(); }

    void flip(const QString& choice) {
        QQuickItem* row = view.find(choice);
        ASSERT_NE(row, nullptr);
        // Looked up inside the row and not in the whole view, because the name "switch" does not
        // say which choice it belongs to.
        auto* toggle = row->findChild<QQuickItem*>(QStringLiteral("switch"));
        ASSERT_NE(toggle, nullptr);
        pressItem(toggle);
    }

    // An invite as the session would hold it, always to the same business and as a member. Only
    // the address and whether it already has an account differ between tests.
    static InviteInfo bakeryInvite(const QString& email, bool hasAccount) {
        InviteInfo invite;
        invite.token = QStringLiteral("invite-token-of-the-test");
        invite.email = email;
        invite.business = QStringLiteral("Bakery on the Corner");
        invite.role = QStringLiteral("member");
        invite.hasAccount = hasAccount;
        return invite;
    }
};

TEST_F(SignUpFormTest, EmptyInputsGiveThreeFieldErrorsAndSendNothing) {
    ASSERT_NO_FATAL_FAILURE(signUpShown());
    press(QStringLiteral("submit"));
    view.grab();

    EXPECT_EQ(fieldError("email"), QStringLiteral("Enter your email address."));
    EXPECT_EQ(fieldError("password"), QStringLiteral("Enter your password."));
    EXPECT_EQ(fieldError("phone"), QStringLiteral("Enter your phone number."));
    EXPECT_EQ(view.property(QStringLiteral("email-error"), "text").toString(),
              QStringLiteral("Enter your email address."));
    EXPECT_TRUE(visible(QStringLiteral("password-error")));
    EXPECT_TRUE(visible(QStringLiteral("contact-phone-error")));
    EXPECT_FALSE(viewState->busy());
    // Covers the address check as well as the sign-up: with empty inputs neither request may go
    // out.
    EXPECT_TRUE(cloud->requests().empty()) << cloud->requests().dump();

    // Typing in one input takes only its own error away.
    view.type(QStringLiteral("contact-phone"), QStringLiteral("7"));
    // The phone now holds just a 7, which is no full number, yet its error goes: typing removes
    // the message and the input is judged again at the next press.
    EXPECT_FALSE(viewState->fieldErrorMap().contains(QStringLiteral("phone")));
    EXPECT_TRUE(viewState->fieldErrorMap().contains(QStringLiteral("email")));
}

TEST_F(SignUpFormTest, AnAddressThatIsNotOneIsRefusedBeforeAnyRequest) {
    struct Case {
        QString email;
    };
    // In order: nothing before the @, nothing after it, no @ at all, an invisible right-to-left
    // override in the middle, and an address of 313 characters.
    const Case cases[] = {
        {QStringLiteral("@example.test")},
        {QStringLiteral("someone@")},
        {QStringLiteral("no-at-sign.example.test")},
        {QStringLiteral("some\u202Eone@example.test")},
        {QString(300, u'a') + QStringLiteral("@example.test")},
    };
    ASSERT_NO_FATAL_FAILURE(signUpShown());
    for (const Case& c : cases) {
        fill(QString(), QStringLiteral("07700900123"));
        // Set, not typed: key events do not carry control and direction characters.
        viewState->emailInput()->setText(c.email);
        press(QStringLiteral("submit"));
        view.grab();
        // The words are the same as for an empty input, so the message does not tell which of the
        // rules refused the address.
        EXPECT_EQ(fieldError("email"), QStringLiteral("Enter your email address.")) << c.email.toStdString();
    }
    EXPECT_TRUE(cloud->requests().empty()) << cloud->requests().dump();
}

TEST_F(SignUpFormTest, ASuggestedAddressIsOfferedAndTheCorrectedOneIsSent) {
    ASSERT_NO_FATAL_FAILURE(signUpShown());
    // The ending is misspelt (tset for test). The address has a valid form, so it passes the
    // form's own check and the suggestion comes from the address check request.
    fill(QStringLiteral("new.person@example.tset"), QStringLiteral("07700900123"));
    create();

    EXPECT_EQ(fieldError("email"), QStringLiteral("Did you mean new.person@example.test?"));
    EXPECT_EQ(view.property(QStringLiteral("email-error"), "text").toString(),
              QStringLiteral("Did you mean new.person@example.test?"));
    ASSERT_TRUE(visible(QStringLiteral("use-suggestion")));
    EXPECT_EQ(view.property(QStringLiteral("use-suggestion"), "label").toString(),
              QStringLiteral("Use new.person@example.test"));
    // The first press ends at the address check; the sign-up itself must wait until the person has
    // settled the address.
    EXPECT_TRUE(signUps().empty());
    // The password stays for the next press: nothing was sent with it.
    EXPECT_TRUE(viewState->hasPassword());

    // Takes the suggestion into the e-mail input and clears that input's error, but sends nothing.
    // A second press of the submit button is still needed.
    press(QStringLiteral("use-suggestion"));
    EXPECT_FALSE(viewState->fieldErrorMap().contains(QStringLiteral("email")));
    EXPECT_FALSE(visible(QStringLiteral("use-suggestion")));
    EXPECT_EQ(view.property(QStringLiteral("email"), "text").toString(),
              QStringLiteral("new.person@example.test"));

    create();
    const std::vector<Json> sent = signUps();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value("email", std::string()), "new.person@example.test");
    // One check for each press: the corrected address is checked again and not taken on trust from
    // the suggestion.
    EXPECT_EQ(recorded("POST", QStringLiteral("/api/auth/check-email")).size(), 2u);
}

TEST_F(SignUpFormTest, AddressCheckProblemsWithoutSuggestionHaveTheirOwnWords) {
    ASSERT_NO_FATAL_FAILURE(signUpShown());
    fill(QStringLiteral("new.person@mail.invalid"), QStringLiteral("07700900123"));
    create();
    EXPECT_EQ(fieldError("email"),
              QStringLiteral("That email address can’t receive email. Please check it, or use another one."));
    EXPECT_FALSE(visible(QStringLiteral("use-suggestion")));

    // The refusal is in the body, not in the status: a 200 with ok false must stop the sign-up
    // just as well. The form is still filled in from the first attempt, so create() can simply
    // press again.
    cloud->fault(answerWith(QStringLiteral("/api/auth/check-email"), 200,
                            Json{{"ok", false}, {"problem", "invalid"}}, "POST"));
    create();
    EXPECT_EQ(fieldError("email"), QStringLiteral("Please enter a valid email address."));
    EXPECT_TRUE(signUps().empty());
}

TEST_F(SignUpFormTest, AFailingAddressCheckDoesNotStopTheSignUp) {
    ASSERT_NO_FATAL_FAILURE(signUpShown());
    // Unlike a 200 that says no, a 503 says nothing about the address. The check is a help and not
    // a gate, so the sign-up goes out all the same.
    cloud->fault(answerWith(QStringLiteral("/api/auth/check-email"), 503, Json{{"error", "down"}}, "POST"));
    fill(QStringLiteral("checkless.person@example.test"), QStringLiteral("07700900123"));
    create();

    ASSERT_EQ(signUps().size(), 1u);
    EXPECT_EQ(signUps()[0].value("email", std::string()), "checkless.person@example.test");
    EXPECT_TRUE(waitFor([this] { return session->stage() != CloudStage::signedOut; }));
    EXPECT_EQ(session->stage(), CloudStage::signupEmail);
    // The method is remembered although the account still waits at the signupEmail stage.
    EXPECT_EQ(lastSignInMethod(prefs), QStringLiteral("email"));
}

TEST_F(SignUpFormTest, ThePhoneIsSentAsAFullInternationalNumber) {
    struct Case {
        QString typed;
        std::string sent;
    };
    // With GB chosen, a leading 0 gives way to +44. A number starting with + keeps its own country
    // code, and one starting with 00 goes out as typed. Persian digits are turned into Latin ones
    // first, then completed like the first case.
    const Case cases[] = {
        {QStringLiteral("07700900123"), "+447700900123"},
        {QStringLiteral("+15417543010"), "+15417543010"},
        {QStringLiteral("00447700900124"), "00447700900124"},
        {QStringLiteral("۰۷۷۰۰۹۰۰۱۲۵"), "+447700900125"},
    };
    int n = 0;
    ASSERT_NO_FATAL_FAILURE(signUpShown());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Each case a new address, so each creates an account.
        const QString address = QStringLiteral("phone.case%1@example.test").arg(++n);
        fill(address, c.typed);
        // Leaves only this case's requests, since the check below expects exactly one sign-up.
        cloud->clearRequests();
        create();
        const std::vector<Json> sent = signUps();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].value("phone", std::string()), c.sent);
        // The country is the one chosen in the field, not one read from the number, so it stays GB
        // even for the +1 number.
        EXPECT_EQ(sent[0].value("country", std::string()), "GB");
        // The session moved on; back to the form for the next case.
        ASSERT_TRUE(waitFor([this] { return session->stage() != CloudStage::signedOut; }));
        // Comes only after the session has left signedOut. Otherwise the wait below could pass at
        // once on the old stage, and the next case would start in the middle of this one.
        session_testing::runTask(session->signOut());
        ASSERT_TRUE(waitFor([this] { return session->stage() == CloudStage::signedOut; }));
        view.grab();
    }
}

TEST_F(SignUpFormTest, TheAssistantChoicesAndTheCompanyGoIntoTheRequest) {
    ASSERT_NO_FATAL_FAILURE(signUpShown());
    fill(QStringLiteral("choices.person@example.test"), QStringLiteral("07700900123"));
    view.type(QStringLiteral("company"), QStringLiteral("  Corner Deli  "));
    // Both choices start as allowed. Only the food one is switched off, so a mix-up of the two in
    // the request would show.
    flip(QStringLiteral("choice-show-in-assistants"));
    EXPECT_FALSE(viewState->foodConnectorAllowed());
    EXPECT_TRUE(viewState->businessConnectorAllowed());
    create();

    const std::vector<Json> sent = signUps();
    ASSERT_EQ(sent.size(), 1u);
    // The spaces around the typed name are cut off before sending: "  Corner Deli  " goes out as
    // "Corner Deli".
    EXPECT_EQ(sent[0].value("company", std::string()), "Corner Deli");
    EXPECT_EQ(sent[0].at("mcp_food_allowed"), false);
    EXPECT_EQ(sent[0].at("mcp_business_allowed"), true);
}

TEST_F(SignUpFormTest, ATakenAddressWithoutInviteStaysWithTheServicesMessage) {
    ASSERT_NO_FATAL_FAILURE(signUpShown());
    // Attached before the attempt, so that it counts each clearing. The input must be emptied once
    // and not several times.
    QSignalSpy cleared(viewState, &SignInScreenState::passwordCleared);
    fill(ownerEmail, QStringLiteral("07700900123"));
    create();

    EXPECT_TRUE(viewState->signUp());
    EXPECT_EQ(fieldError("email"),
              QStringLiteral("You already have an account with this email. Sign in instead."));
    EXPECT_EQ(view.property(QStringLiteral("email-error"), "text").toString(), fieldError("email"));
    // The refusal belongs to the e-mail input alone. There is no general error and no retry, as
    // sending the same address again would be refused again.
    EXPECT_TRUE(viewState->errorText().isEmpty());
    EXPECT_FALSE(viewState->canRetry());
    // The attempt is over: the password went with it.
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_FALSE(viewState->hasPassword());
    EXPECT_TRUE(view.property(QStringLiteral("password"), "text").toString().isEmpty());
}

TEST_F(SignUpFormTest, ATakenAddressWithAnInviteOrReferralTurnsIntoASignIn) {
    struct Case {
        const char* name;
        QString email;
        std::function<void(CloudSession&)> before;
        QString notice;
    };
    // A taken address becomes a sign-in for any of three reasons: the address itself was invited,
    // the session holds an invite, or a referral is stored. The notice names the business only in
    // the second case, where the session's invite supplies it.
    const Case cases[] = {
        {"invited to this address",
         QStringLiteral("ivy.invited@example.test"),
         {},
         QStringLiteral(
             "You already have a Brenvik account with ivy.invited@example.test. Type your password and "
             "sign in to join.")},
        {"an invite waits", ownerEmail,
         [](CloudSession& s) {
             // The invite is for another address than the one typed, so the switch to sign-in must
             // not depend on the two being equal.
             s.inviteInfo = bakeryInvite(QStringLiteral("someone.else@example.test"), false);
         },
         QStringLiteral(
             "You already have a Brenvik account with olivia.owen@example.test. Type your password and "
             "sign in to join Bakery on the Corner.")},
        {"a referral is stored", ownerEmail,
         [this](CloudSession&) {
             // Kept in the preferences and not in the session, so it outlives the session and has
             // to be removed at the end of the case.
             session_testing::runTask(prefs.setBusinessReferral(QStringLiteral("REF-EXISTING-TEST")));
         },
         QStringLiteral(
             "You already have a Brenvik account with olivia.owen@example.test. Type your password and "
             "sign in to join.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case has no function to run; signUpShown() tests for that before calling it.
        ASSERT_NO_FATAL_FAILURE(signUpShown(c.before));
        fill(c.email, QStringLiteral("07700900123"));
        create();
        EXPECT_FALSE(viewState->signUp());
        EXPECT_EQ(viewState->step(), SignInStep::password);
        EXPECT_EQ(viewState->noticeText(), c.notice);
        EXPECT_TRUE(viewState->errorText().isEmpty());
        EXPECT_TRUE(viewState->fieldErrorMap().isEmpty());
        EXPECT_EQ(view.property(QStringLiteral("notice"), "text").toString(), c.notice);
        // The next case starts afresh.
        delete view.root();
        // The order matters: the screen was built over this session, so it is deleted first and
        // the session after it.
        session.reset();
        // A referral left behind would give the next case a second reason to turn into a sign-in.
        session_testing::runTask(prefs.setBusinessReferral(std::nullopt));
    }
}

TEST_F(SignUpFormTest, AnInviteHidesTheBusinessQuestionsAndNamesTheBusiness) {
    ASSERT_NO_FATAL_FAILURE(signUpShown([](CloudSession& s) {
        s.inviteInfo = bakeryInvite(QStringLiteral("new.starter@example.test"), false);
    }));
    // The address comes from the invite without any typing, which is why fill() empties the input
    // before it types.
    EXPECT_EQ(viewState->emailInput()->text(), QStringLiteral("new.starter@example.test"));
    EXPECT_EQ(view.property(QStringLiteral("title"), "text").toString(),
              QStringLiteral("Join Bakery on the Corner"));
    // bakeryInvite() gives the role of member, and the subtitle says what that role may do.
    EXPECT_EQ(
        view.property(QStringLiteral("subtitle"), "text").toString(),
        QStringLiteral("Takes calls, sees calls and works in the business app. Can’t change the assistant, "
                       "lines or settings."));
    EXPECT_FALSE(visible(QStringLiteral("company")));
    EXPECT_FALSE(visible(QStringLiteral("connector-choices")));
    EXPECT_TRUE(visible(QStringLiteral("invite-banner")));
}

TEST_F(SignUpFormTest, WithoutAnInviteTheFormAsksForTheBusiness) {
    ASSERT_NO_FATAL_FAILURE(signUpShown());
    EXPECT_EQ(view.property(QStringLiteral("title"), "text").toString(),
              QStringLiteral("Create your account"));
    EXPECT_EQ(view.property(QStringLiteral("subtitle"), "text").toString(),
              QStringLiteral("Start with the free package."));
    EXPECT_TRUE(visible(QStringLiteral("company")));
    EXPECT_TRUE(visible(QStringLiteral("connector-choices")));
    EXPECT_TRUE(visible(QStringLiteral("password-rule")));
}

TEST_F(SignUpFormTest, IAlreadyHaveAnAccountGoesToTheStepTheAddressAllows) {
    struct Case {
        QString email;
        SignInStep step;
    };
    // Only an address with something in it leads to the password step. Three spaces count as no
    // address, just like an empty input.
    const Case cases[] = {
        {QStringLiteral("someone@example.test"), SignInStep::password},
        {QString(), SignInStep::email},
        {QStringLiteral("   "), SignInStep::email},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email.toStdString());
        ASSERT_NO_FATAL_FAILURE(signUpShown());
        // Sends the empty form first, so there are errors to clear. Setting an address afterwards
        // does nothing for the phone and password messages; those must go with the change of mode.
        press(QStringLiteral("submit"));
        ASSERT_FALSE(viewState->fieldErrorMap().isEmpty());
        viewState->emailInput()->setText(c.email);
        press(QStringLiteral("toggle"));
        EXPECT_FALSE(viewState->signUp());
        EXPECT_EQ(viewState->step(), c.step);
        EXPECT_TRUE(viewState->fieldErrorMap().isEmpty());
        EXPECT_TRUE(viewState->errorText().isEmpty());
        delete view.root();
        session.reset();
    }
}

TEST_F(SignUpFormTest, RoleDescriptionsInBothWordings) {
    ASSERT_NO_FATAL_FAILURE(signUpShown());
    EXPECT_EQ(viewState->roleDescription(QStringLiteral("owner")),
              QStringLiteral("Everything, including billing and the team."));
    EXPECT_EQ(viewState->roleDescription(QStringLiteral("viewer")),
              QStringLiteral("Sees calls and the business, changes nothing, takes no calls."));
    // A role the app does not know gives an empty text and not the raw name, so nothing odd
    // reaches the screen.
    EXPECT_TRUE(viewState->roleDescription(QStringLiteral("chef")).isEmpty());
    // Changes the language of the living screen state, without a new mount; the next call must
    // already answer in Persian.
    viewState->setLocale(QStringLiteral("fa"));
    EXPECT_EQ(viewState->roleDescription(QStringLiteral("owner")),
              QString::fromUtf16(u"دسترسی کامل، شامل صورت\u200cحساب و اعضای تیم."));
}

TEST_F(SignUpFormTest, PicturesOfTheForm) {
    struct Case {
        const char* name;
        Look look;
        QString locale;
    };
    const Case cases[] = {
        {"sign_up_light", {}, QStringLiteral("en")},
        {"sign_up_dark", {.dark = true}, QStringLiteral("en")},
        {"sign_up_fa_rtl", {.rtl = true}, QStringLiteral("fa")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(signUpShown({}, c.look, c.locale));
        // Pressing submit on the empty form puts the error messages into the pictures. These come
        // from the form's own checks, so there is no answer to wait for.
        press(QStringLiteral("submit"));
        const QString path = savePng(QString::fromLatin1(c.name));
        // Loads the file again, so a missing file and one that cannot be read as an image both
        // fail.
        EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
        if (c.locale == u"fa") {
            EXPECT_EQ(fieldError("phone"), QString::fromUtf16(u"شماره تلفن خود را وارد کنید."));
            EXPECT_EQ(view.property(QStringLiteral("submit"), "label").toString(),
                      QString::fromUtf16(u"موافقم، حسابم را بساز"));
            EXPECT_EQ(view.property(QStringLiteral("toggle"), "label").toString(),
                      QString::fromUtf16(u"از قبل حساب دارم"));
        }
        delete view.root();
        session.reset();
    }
}

} // namespace
} // namespace brenvik::sign_in_testing
