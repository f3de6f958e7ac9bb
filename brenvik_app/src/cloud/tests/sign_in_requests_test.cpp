// Signing in and up with e-mail and password against the cloud stand-in: the options, the four requests
// with their bodies in the order they are sent, the session's operations and the sign-in records.

#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include "brenvik_app/src/cloud/auth_options.h"
#include "brenvik_app/src/cloud/sign_in_records.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace brenvik;
using namespace brenvik::session_testing;
using namespace brenvik::standin_client;

namespace {

const QString ownerPassword = QStringLiteral("owner-test-password");
// The password of the fixture's account with a second step: alone it is answered with
// totp_required, so tests pair it with twoStepCode or with a device token kept earlier.
const QString twoStepPassword = QStringLiteral("twostep-test-password");
// Invited to biz_bakery in the fixture, without an account yet.
const QString starterEmail = QStringLiteral("new.starter@example.test");
const QString starterInvite = QStringLiteral("invite-new-starter-test");

// ---- The options value.

TEST(AuthOptionsTest, EachOptionIsOnOnlyForExactlyTrue) {
    // The name goes into the trace, so a mismatch in one of the eight flags can be tied to its
    // answer.
    struct Row {
        const char* name;
        Json answer;
        AuthOptions expected;
    };
    // A default-constructed AuthOptions already has email and password on, so six assignments turn
    // on all eight flags here, and switching off those two is enough for the "nothing" value
    // below.
    AuthOptions everything;
    everything.deviceCredential = everything.passkey = everything.phone = true;
    everything.apple = everything.google = everything.microsoft = true;
    AuthOptions nothing;
    nothing.email = nothing.password = false;
    AuthOptions microsoftOnly = nothing;
    microsoftOnly.microsoft = true;
    // The second row mixes the near misses: the text "true", the number 1 and null all read as
    // off, while the real boolean for microsoft stays on. The last row is an array, which must
    // read like an empty object instead of throwing.
    const std::vector<Row> rows = {
        {"all true",
         Json{{"device_credential", true},
              {"email", true},
              {"password", true},
              {"passkey", true},
              {"phone", true},
              {"apple", true},
              {"google", true},
              {"microsoft", true}},
         everything},
        // Without "email" and "password" they are off; the screen still shows its form.
        {"text, number and null are not true",
         Json{{"google", "true"}, {"apple", 1}, {"phone", nullptr}, {"microsoft", true}}, microsoftOnly},
        {"empty answer", Json::object(), nothing},
        {"not an object", Json::array({true}), nothing},
    };
    // EXPECT checks let the loop go on after a mismatch, so one run shows each row and flag that
    // differs.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AuthOptions read = AuthOptions::fromJson(row.answer);
        EXPECT_EQ(read.deviceCredential, row.expected.deviceCredential);
        EXPECT_EQ(read.email, row.expected.email);
        EXPECT_EQ(read.password, row.expected.password);
        EXPECT_EQ(read.passkey, row.expected.passkey);
        EXPECT_EQ(read.phone, row.expected.phone);
        EXPECT_EQ(read.apple, row.expected.apple);
        EXPECT_EQ(read.google, row.expected.google);
        EXPECT_EQ(read.microsoft, row.expected.microsoft);
    }
}

TEST(AuthOptionsTest, SupportsNamesEachScreenMethodAndNothingElse) {
    // The defaults are not the same as an empty answer: they keep the e-mail and password form,
    // whereas fromJson of an empty object turns both off.
    const AuthOptions defaults = AuthOptions::defaults();
    EXPECT_TRUE(defaults.email && defaults.password);
    EXPECT_FALSE(defaults.offersOtherWays());

    const QStringList methods = {"phone", "apple", "google", "microsoft", "email", "password", "passkey"};
    for (const QString& method : methods) {
        SCOPED_TRACE(method.toStdString());
        // Only that one option on: supports answers it and no other method.
        Json answer = Json::object();
        // With one member in the answer the other flags read as off. For "phone" that means
        // supports("phone") is true and the other six names give false; over the whole loop that
        // is 7 times 7 checks.
        answer[method.toStdString()] = true;
        const AuthOptions one = AuthOptions::fromJson(answer);
        for (const QString& other : methods)
            EXPECT_EQ(one.supports(other), other == method) << other.toStdString();
        // Passkey, e-mail and password do not count as other ways. A passkey-only answer therefore
        // gives false here although supports("passkey") is true.
        EXPECT_EQ(one.offersOtherWays(),
                  method == "phone" || method == "apple" || method == "google" || method == "microsoft");
    }
    // The device credential is read into its flag but has no method name, so supports gives false
    // for it even while the flag is on. An empty name is answered with false as well.
    const AuthOptions device = AuthOptions::fromJson(Json{{"device_credential", true}});
    EXPECT_TRUE(device.deviceCredential);
    EXPECT_FALSE(device.supports(QStringLiteral("device_credential")));
    EXPECT_FALSE(device.supports(QStringLiteral("Google")));
    EXPECT_FALSE(device.supports(QString()));
}

// ---- The four requests at the stand-in.

class SignInRequests : public SessionTest {
protected:
    // The business app's client, which adds its "app" field.
    std::unique_ptr<ControlApi> businessApi() {
        // Starts from the fixture's options so that this client differs from the one apiAt builds
        // just by its app name, which is what the customer case further down compares against.
        ControlApi::Options options = apiOptions();
        options.app = QStringLiteral("business");
        return std::make_unique<ControlApi>(cloud->url(), options);
    }

    // The body the stand-in recorded for the only request since the last look, secrets masked.
    Json onlyBody() { return onlyRecorded().value("body", Json()); }

    std::unique_ptr<ControlApi> api = businessApi();
};

TEST_F(SignInRequests, OptionsAskForThisPlatformWithoutTheToken) {
    // Gives the client a token it could send. Without it the missing authorization header checked
    // at the end would prove nothing.
    api->tokenSource = [] { return standinAccessToken(QStringLiteral("left-over-access")); };
    const AuthOptions options = platform::testing::runTask(api->authOptions());
    EXPECT_TRUE(options.google && options.microsoft && options.apple && options.phone && options.passkey);
    // Taking the one recorded request also checks the count: the options are fetched with a single
    // GET, and the platform is its whole query.
    const Json seen = onlyRecorded();
    EXPECT_EQ(seen.value("method", std::string()), "GET");
    EXPECT_EQ(seen.value("path", std::string()), "/api/auth/options");
    EXPECT_EQ(seen.value("query", Json()), (Json{{"platform", "macos"}}));
    EXPECT_EQ(clientHeaders(seen).count("authorization"), 0u);
}

TEST_F(SignInRequests, AFailingOptionsRequestGivesTheDefaults) {
    // The fault's settings for one way of failing; status is 0 where the connection drops and no
    // answer exists.
    struct Row {
        const char* name;
        CloudStandin::FaultKind kind;
        int status;
        QByteArray body;
    };
    // The 500 carries a body that would turn google on, which shows that the status decides before
    // the body is looked at. The last row is the reverse: a good status whose body cannot be
    // parsed. All four must end at the defaults and not as an exception.
    const std::vector<Row> rows = {
        {"server error", CloudStandin::FaultKind::answer, 500, R"({"google": true})"},
        {"proxy page", CloudStandin::FaultKind::html502, 502, {}},
        {"connection dropped", CloudStandin::FaultKind::reset, 0, {}},
        {"unreadable answer", CloudStandin::FaultKind::answer, 200, "not json {"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Removes the previous row's fault first, as it matches the same method and path and could
        // answer in place of the new one.
        cloud->clearFaults();
        CloudStandin::Fault fault;
        fault.method = "GET";
        fault.path = QStringLiteral("/api/auth/options");
        fault.kind = row.kind;
        fault.status = row.status;
        fault.body = row.body;
        cloud->fault(fault);
        const AuthOptions options = platform::testing::runTask(api->authOptions(), std::chrono::seconds(20));
        EXPECT_TRUE(options.email && options.password);
        EXPECT_FALSE(options.offersOtherWays());
        // offersOtherWays leaves out passkey and the device credential, so these two need their
        // own check to show that nothing beyond the form is offered.
        EXPECT_FALSE(options.passkey || options.deviceCredential);
    }
    // An answer that was read counts as it stands: texts are not true.
    cloud->clearFaults();
    // The counterpart to the rows above: this answer parses, so no defaults step in. Google is off
    // because its value is a text, and phone is on, which the defaults would not give.
    cloud->fault(
        answerWith(QStringLiteral("/api/auth/options"), 200, Json{{"google", "true"}, {"phone", true}}));
    const AuthOptions read = platform::testing::runTask(api->authOptions());
    EXPECT_FALSE(read.google);
    EXPECT_TRUE(read.phone);
}

TEST_F(SignInRequests, LoginBodiesKeepTheirOrder) {
    // The two optionals tell "not given" from "given"; the empty-code row needs that difference,
    // since it passes a present but empty QString.
    struct Row {
        const char* name;
        DeviceTrust device;
        std::optional<QString> side;
        std::optional<QString> totp;
        Json body;
    };
    // Two tokens are passed, and the body is expected to carry both a single deviceToken and the
    // deviceTokens list. Both come back masked, so the row pins their presence and place, not
    // their values.
    DeviceTrust trusting;
    trusting.deviceTokens = {QStringLiteral("device-a"), QStringLiteral("device-b")};
    trusting.trustDevice = true;
    const std::vector<Row> rows = {
        {"plain",
         {},
         std::nullopt,
         std::nullopt,
         Json{{"email", "olivia.owen@example.test"}, {"password", "***"}}},
        {"empty code sends none",
         {},
         std::nullopt,
         QString(),
         Json{{"email", "olivia.owen@example.test"}, {"password", "***"}}},
        {"code, side and device trust", trusting, QStringLiteral("business"), QStringLiteral("123456"),
         Json{{"email", "olivia.owen@example.test"},
              {"password", "***"},
              {"side", "business"},
              {"totp", "***"},
              {"deviceToken", "***"},
              {"deviceTokens", "***"},
              {"trustDevice", true},
              {"deviceName", "Brenvik on Mac"},
              {"platform", "macos"}}},
    };
    // Each row signs in the same account, and the requests are cleared so that onlyRecorded finds
    // just this row's login.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cloud->clearRequests();
        // The owner has no second step: a code that comes along is not looked at.
        const SignedIn signedIn =
            platform::testing::runTask(api->login(ownerEmail, ownerPassword, row.device, row.side, row.totp));
        EXPECT_EQ(signedIn.account.id, ownerId);
        EXPECT_FALSE(signedIn.tokens.accessToken.isEmpty());
        // A trusted device comes back exactly when trust was asked for: true in the third row,
        // false in the first two.
        EXPECT_EQ(signedIn.trustedDevice.has_value(), row.device.trustDevice);
        const Json seen = onlyRecorded();
        // Comparing the dumped text and not the values makes the order of the members count, and
        // an extra member such as an empty "totp" would fail too.
        EXPECT_EQ(seen.value("body", Json()).dump(), row.body.dump());
        EXPECT_EQ(seen.value("status", 0), 200);
        EXPECT_EQ(clientHeaders(seen).count("authorization"), 0u);
    }
}

TEST_F(SignInRequests, LinkAndAddressCheckBodies) {
    // The calls in this test need no clearRequests between them: each is followed by onlyBody,
    // which looks at the requests since the previous look. A second call before that look would
    // break the single-request expectation.
    platform::testing::runTask(api->signInLink(ownerEmail));
    EXPECT_EQ(onlyBody().dump(), (Json{{"email", "olivia.owen@example.test"}, {"app", "business"}}).dump());
    // The customer app has no app field; an unknown address is answered the same as a known one.
    std::unique_ptr<ControlApi> customer = apiAt(cloud->url());
    platform::testing::runTask(customer->signInLink(QStringLiteral("nobody@example.test")));
    EXPECT_EQ(onlyBody().dump(), (Json{{"email", "nobody@example.test"}}).dump());

    // Holds the three parts of an EmailCheck; an absent problem or suggestion must stay nullopt
    // and not become an empty text.
    struct Row {
        QString email;
        bool ok;
        std::optional<QString> problem;
        std::optional<QString> suggestion;
    };
    const std::vector<Row> rows = {
        {QStringLiteral("ann@example.test"), true, std::nullopt, std::nullopt},
        {QStringLiteral("ann@gmial.com"), false, QStringLiteral("typo"), QStringLiteral("ann@gmail.com")},
        {QStringLiteral("ann@Example.Tset"), false, QStringLiteral("typo"),
         QStringLiteral("ann@example.test")},
        {QStringLiteral("ann@mail.invalid"), false, QStringLiteral("undeliverable"), std::nullopt},
        {QStringLiteral("ann.example.test"), false, QStringLiteral("invalid"), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.email.toStdString());
        const EmailCheck check = platform::testing::runTask(api->checkEmail(row.email));
        EXPECT_EQ(check.ok, row.ok);
        EXPECT_EQ(check.problem, row.problem);
        EXPECT_EQ(check.suggestion, row.suggestion);
        // The address goes out exactly as typed, capitals included, and without the app field that
        // the same client adds to a sign-in link.
        EXPECT_EQ(onlyBody().dump(), (Json{{"email", row.email.toStdString()}}).dump());
    }
    // Only the boolean true is an accepted address.
    cloud->fault(answerWith(QStringLiteral("/api/auth/check-email"), 200, Json{{"ok", "true"}}, "POST"));
    EXPECT_FALSE(platform::testing::runTask(api->checkEmail(QStringLiteral("ann@example.test"))).ok);
}

TEST_F(SignInRequests, SignUpBodiesKeepTheirOrderAndTheTermsVersion) {
    // opensBusiness says whether the answer must carry a workspace; in these rows it goes with the
    // company name being sent.
    struct Row {
        const char* name;
        SignUpRequest request;
        Json body;
        bool opensBusiness;
    };
    // The members are set in a different order from the expected body, so the order seen on the
    // wire is the client's own. The terms version and the app are not set here at all: the client
    // adds them.
    SignUpRequest business;
    business.email = starterEmail;
    business.password = QStringLiteral("starter-password-1");
    business.phone = QStringLiteral("+44 7700 900123");
    business.accountType = QStringLiteral("business");
    business.businessConnectorAllowed = true;
    business.businessReferralCode = QStringLiteral("REF-NEW-TEST");
    business.company = QStringLiteral("Starter Co");
    business.country = QStringLiteral("GB");
    business.foodConnectorAllowed = false;
    business.invite = starterInvite;
    // Sets a country and an empty company on purpose, to show that neither reaches the body of a
    // consumer account. The phone is left unset and is still sent, as an empty text.
    SignUpRequest consumer;
    consumer.email = QStringLiteral("casey.consumer@example.test");
    consumer.password = QStringLiteral("consumer-password-1");
    consumer.accountType = QStringLiteral("consumer");
    consumer.country = QStringLiteral("GB");
    consumer.company = QString();
    const std::vector<Row> rows = {
        {"every member", business,
         Json{{"email", "new.starter@example.test"},
              {"password", "***"},
              {"phone", "+44 7700 900123"},
              {"company", "Starter Co"},
              {"country", "GB"},
              {"invite", "invite-new-starter-test"},
              {"business_referral_code", "***"},
              {"account_type", "business"},
              {"mcp_food_allowed", false},
              {"mcp_business_allowed", true},
              {"terms_version", "2026-10-26"},
              {"app", "business"}},
         true},
        // A consumer account has no country and no connector choices; an empty company is no company.
        {"consumer", consumer,
         Json{{"email", "casey.consumer@example.test"},
              {"password", "***"},
              {"phone", ""},
              {"account_type", "consumer"},
              {"terms_version", "2026-10-26"},
              {"app", "business"}},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cloud->clearRequests();
        const SignedIn signedIn = platform::testing::runTask(api->signup(row.request));
        EXPECT_EQ(signedIn.account.email, row.request.email);
        EXPECT_FALSE(signedIn.tokens.accessToken.isEmpty());
        // An ASSERT, since the rows after a wrong answer would be judged on a broken premise; the
        // workspace itself is read only inside the check that follows.
        ASSERT_EQ(signedIn.workspace.has_value(), row.opensBusiness);
        if (signedIn.workspace) {
            EXPECT_EQ(signedIn.workspace->name, "Starter Co");
            EXPECT_TRUE(signedIn.workspace->isOwner());
        }
        EXPECT_EQ(onlyBody().dump(), row.body.dump());
    }
}

TEST_F(SignInRequests, ASignUpTenantWithoutARoleIsOwned) {
    cloud->fault(answerWith(QStringLiteral("/api/auth/signup"), 200,
                            Json{{"user", {{"id", "acct_new"}, {"email", "a@example.test"}}},
                                 {"accessToken", "access-1"},
                                 {"refreshToken", "refresh-1"},
                                 {"expiresIn", 900},
                                 {"tenant", {{"id", "biz_new"}, {"name", "New"}}}},
                            "POST"));
    SignUpRequest request;
    request.email = QStringLiteral("a@example.test");
    request.password = QStringLiteral("long-enough-1");
    const SignedIn signedIn = platform::testing::runTask(api->signup(request));
    // Stops here without a workspace, because the next lines dereference it. The answer's tenant
    // has just an id and a name, so the role "owner" must be filled in by the client.
    ASSERT_TRUE(signedIn.workspace);
    EXPECT_EQ(signedIn.workspace->id, "biz_new");
    EXPECT_EQ(signedIn.workspace->role, "owner");

    // A tenant that is not an object is an answer the app cannot use.
    cloud->clearFaults();
    // Here the tenant is a plain text. The user and the tokens are complete, yet the whole sign-up
    // is refused with invalid_answer instead of giving a SignedIn without a workspace.
    cloud->fault(answerWith(QStringLiteral("/api/auth/signup"), 200,
                            Json{{"user", {{"id", "acct_new"}, {"email", "a@example.test"}}},
                                 {"accessToken", "access-1"},
                                 {"refreshToken", "refresh-1"},
                                 {"expiresIn", 900},
                                 {"tenant", "biz_new"}},
                            "POST"));
    EXPECT_EQ(standinRefusal(api->signup(request)).code(), "invalid_answer");
}

TEST_F(SignInRequests, AResentLoginIsHarmless) {
    // The connection drops before the first answer: the transport sends the login again.
    CloudStandin::Fault dropped;
    // A count of 1 limits the fault to the first attempt, so the second one reaches the real login
    // route.
    dropped.method = "POST";
    dropped.path = QStringLiteral("/api/auth/login");
    dropped.kind = CloudStandin::FaultKind::reset;
    dropped.count = 1;
    cloud->fault(dropped);
    const SignedIn first = platform::testing::runTask(api->login(ownerEmail, ownerPassword));
    // The dropped attempt is recorded as well, hence two requests for one call to login.
    EXPECT_EQ(recorded("POST", QStringLiteral("/api/auth/login")).size(), 2u);
    // The same login arriving twice makes two sign-ins that both work.
    const SignedIn again = platform::testing::runTask(api->login(ownerEmail, ownerPassword));
    // Different tokens show that the second login is a new sign-in and not a repeat of the first
    // answer. Each token is then used on its own client, so the later sign-in has not ended the
    // earlier one.
    EXPECT_NE(first.tokens.accessToken, again.tokens.accessToken);
    for (const SignedIn& signedIn : {first, again}) {
        const Json me = platform::testing::runTask(
            makeControlApi(*api, signedIn.tokens.accessToken)->send("GET", "/api/me"));
        EXPECT_EQ(me.at("user").value("id", std::string()), ownerId.toStdString());
    }
}

// ---- The session's operations.

class SessionSignIn : public SessionTest {
protected:
    // Restoring with nothing stored leads to signedOut, the stage the tests count on. If the
    // ASSERT fails here, GoogleTest skips the test body. Clearing comes last so that requests made
    // while restoring do not show up in a test's counts.
    void SetUp() override {
        makeSession();
        restore();
        ASSERT_EQ(session->stage(), CloudStage::signedOut);
        cloud->clearRequests();
    }

    // Runs the session's sign-in to its end and lets an exception fail the test; use refusedSignIn
    // where a refusal is expected.
    void signInWithPassword(const QString& email, const QString& password,
                            const std::optional<QString>& totp = std::nullopt, bool trustDevice = false) {
        platform::testing::runTask(session->signInWithPassword(email, password, totp, trustDevice),
                                   std::chrono::seconds(20));
    }

    // Hands back the refusal itself, so the caller can check status and code. It has no
    // trustDevice argument, so these attempts do not ask for trust.
    ApiException refusedSignIn(const QString& email, const QString& password,
                               const std::optional<QString>& totp = std::nullopt) {
        return standinRefusal(session->signInWithPassword(email, password, totp));
    }

    // The three traces a sign-in leaves: the stage, the tokens and the remembered address. A
    // refusal must leave none of them, which holds only while the test has not signed in before.
    void expectStillSignedOut() {
        EXPECT_EQ(session->stage(), CloudStage::signedOut);
        EXPECT_FALSE(auth->tokens());
        EXPECT_FALSE(lastEmail(prefs));
    }

    // Looks into the account store and not at the session, so it can be asked while signed out;
    // trust is kept per address and outlives a sign-out.
    std::optional<QString> keptTrust(const QString& email) {
        return platform::testing::runTask(auth->accounts().trustedTokenFor(email));
    }

    // Gives the newest body for the path, so it can follow several sign-ins in one test. Without a
    // request it returns a null Json.
    Json lastBody(const QString& path) {
        const std::vector<Json> sent = recorded("POST", path);
        return sent.empty() ? Json() : sent.back().value("body", Json());
    }

    // The smallest sign-up the tests build on: no company and no account type. The address is
    // passed on untouched, because trimming is the session's work and several tests check it.
    SignUpDetails details(const QString& email) {
        SignUpDetails typed;
        typed.email = email;
        typed.password = QStringLiteral("fresh-password-1");
        typed.phone = QStringLiteral("+447700900555");
        typed.country = QStringLiteral("GB");
        return typed;
    }

    void signUp(const SignUpDetails& typed) {
        platform::testing::runTask(session->signUp(typed), std::chrono::seconds(20));
    }
};

TEST_F(SessionSignIn, PasswordSignInRemembersTheTrimmedAddressAndMovesOn) {
    // Spaces and a tab around the address must be gone both in the request and in the remembered
    // address; otherwise the next sign-in would be prefilled with them.
    signInWithPassword(QStringLiteral("  ") + ownerEmail + QStringLiteral(" \t"), ownerPassword);
    EXPECT_EQ(lastBody(QStringLiteral("/api/auth/login")).value("email", std::string()),
              ownerEmail.toStdString());
    EXPECT_EQ(lastEmail(prefs), ownerEmail);
    ASSERT_TRUE(auth->tokens());
    EXPECT_EQ(session->stage(), CloudStage::ready);
    EXPECT_EQ(session->me()->account.id, ownerId);
}

TEST_F(SessionSignIn, EachRefusalReachesTheCallerAndChangesNothing) {
    // The before step queues a fault for rows that need one; the others leave the function empty,
    // which is why the loop tests it before calling.
    struct Row {
        const char* name;
        std::function<void()> before;
        QString email;
        QString password;
        std::optional<QString> totp;
        int status;
        QString code;
    };
    const auto serverDown = [this] {
        cloud->fault(answerWith(QStringLiteral("/api/auth/login"), 503,
                                Json{{"error", {{"code", "unavailable"}, {"message", "Down for a moment."}}}},
                                "POST"));
    };
    // No count is set on this fault, unlike in the resent-login test, where one drop is made good
    // by the second attempt. This row expects the failure to reach the caller.
    const auto noConnection = [this] {
        CloudStandin::Fault dropped;
        dropped.method = "POST";
        dropped.path = QStringLiteral("/api/auth/login");
        dropped.kind = CloudStandin::FaultKind::reset;
        cloud->fault(dropped);
    };
    const std::vector<Row> rows = {
        {"wrong password",
         {},
         ownerEmail,
         QStringLiteral("not-the-password"),
         std::nullopt,
         401,
         QStringLiteral("invalid_credentials")},
        {"unknown address",
         {},
         QStringLiteral("nobody@example.test"),
         ownerPassword,
         std::nullopt,
         401,
         QStringLiteral("invalid_credentials")},
        {"two-step without its code",
         {},
         twoStepEmail,
         twoStepPassword,
         std::nullopt,
         401,
         QStringLiteral("totp_required")},
        {"two-step with a wrong code",
         {},
         twoStepEmail,
         twoStepPassword,
         QStringLiteral("000000"),
         401,
         QStringLiteral("invalid_totp")},
        // The two failures the screen offers "Try again" for: no answer and a server error.
        {"server error", serverDown, ownerEmail, ownerPassword, std::nullopt, 503,
         QStringLiteral("unavailable")},
        {"no connection", noConnection, ownerEmail, ownerPassword, std::nullopt, 0, QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this the 503 queued for one row could still be there when the next row queues
        // its dropped connection.
        cloud->clearFaults();
        if (row.before)
            row.before();
        const ApiException refused = refusedSignIn(row.email, row.password, row.totp);
        EXPECT_EQ(refused.status(), row.status);
        // An empty code in the row means "not compared". The dropped connection uses it: status 0
        // already says that no answer came.
        if (!row.code.isEmpty()) {
            EXPECT_EQ(refused.code(), row.code);
        }
        expectStillSignedOut();
    }
}

TEST_F(SessionSignIn, FiveWrongPasswordsAMinuteAreTheLimit) {
    // The same wrong password again is the same guess: it does not count twice.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(refusedSignIn(ownerEmail, QStringLiteral("same-wrong-guess")).code(),
                  "invalid_credentials");
    // Adds wrong-guess-0 to wrong-guess-3. With the one guess counted from the six repeats that
    // makes 1 + 4 = 5, and the fifth is itself still answered with invalid_credentials; the limit
    // shows from the next attempt on.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(refusedSignIn(ownerEmail, QStringLiteral("wrong-guess-%1").arg(i)).code(),
                  "invalid_credentials");
    // Now five different wrong passwords: even the right one waits.
    const ApiException limited = refusedSignIn(ownerEmail, ownerPassword);
    EXPECT_EQ(limited.status(), 429);
    EXPECT_EQ(limited.code(), "rate_limited");
    // Another account is not held up by it.
    EXPECT_EQ(refusedSignIn(twoStepEmail, twoStepPassword).code(), "totp_required");
    expectStillSignedOut();

    cloud->advanceClock(61);
    signInWithPassword(ownerEmail, ownerPassword);
    EXPECT_EQ(session->stage(), CloudStage::ready);
}

TEST_F(SessionSignIn, TheCodeStepTrustsTheDeviceAndAStaleTrustIsForgotten) {
    // Signing in with the code and "Trust this device" keeps the token the service issued.
    signInWithPassword(twoStepEmail, twoStepPassword, twoStepCode, true);
    // Kept in a variable because the token's value is needed later to revoke it at the service,
    // when the store is about to lose it.
    const std::optional<QString> trusted = keptTrust(twoStepEmail);
    ASSERT_TRUE(trusted);
    EXPECT_EQ(lastBody(QStringLiteral("/api/auth/login")).value("trustDevice", false), true);
    // Signing out ends the session but must keep the device's trust, or the next sign-in would be
    // asked for the code again.
    platform::testing::runTask(session->signOut());

    // The kept token skips the code next time.
    cloud->clearRequests();
    // No code is passed, so success here rests on the device token alone; the body checks confirm
    // that it was sent and that no empty code went along.
    signInWithPassword(twoStepEmail, twoStepPassword);
    EXPECT_TRUE(lastBody(QStringLiteral("/api/auth/login")).contains("deviceToken"));
    EXPECT_FALSE(lastBody(QStringLiteral("/api/auth/login")).contains("totp"));
    platform::testing::runTask(session->signOut());

    // Once the service stops honouring it, the code is asked for and the token goes.
    platform::testing::runTask(auth->accounts().trust(ownerEmail, QStringLiteral("owner-device-token")));
    // Revokes the token at the service only; the device still holds it and sends it once more. The
    // totp_required answer is what tells the session to drop it.
    cloud->revokeToken(*trusted);
    EXPECT_EQ(refusedSignIn(twoStepEmail, twoStepPassword).code(), "totp_required");
    EXPECT_FALSE(keptTrust(twoStepEmail));
    // The same refusal for an address without a token leaves the other addresses' tokens alone.
    EXPECT_EQ(refusedSignIn(twoStepEmail, twoStepPassword).code(), "totp_required");
    // The owner's token was stored just for this check: forgetting must be limited to the refused
    // address, also when that address has nothing left to forget.
    EXPECT_EQ(keptTrust(ownerEmail), QStringLiteral("owner-device-token"));
}

TEST_F(SessionSignIn, ASignInAnsweredAfterTheSessionWentLeavesNothing) {
    // Holding the answer back for 400 ms leaves time to dispose of the session while the login is
    // still open.
    cloud->fault(holdAnswers(QStringLiteral("/api/auth/login"), std::chrono::milliseconds(400), "POST"));
    bool failedAsChanged = false;
    // The lambda captures nothing and takes what it needs as parameters: a coroutine copies its
    // parameters into its own frame, while captures would live in the lambda object. The two
    // pointers must stay valid until the task has finished.
    auto running = [](CloudSession* s, QString email, QString password, bool* changed) -> QCoro::Task<void> {
        try {
            auto signIn = s->signInWithPassword(email, password);
            co_await std::move(signIn);
        } catch (const SessionStateError&) {
            *changed = true;
        }
    };
    // A QCoro task starts running when it is called, so the login is under way before the next
    // line disposes of the session. Swapping the two lines would test a sign-in on a session
    // already gone.
    auto task = running(session.get(), ownerEmail, ownerPassword, &failedAsChanged);
    session->dispose();
    platform::testing::runTask(std::move(task), std::chrono::seconds(20));
    // The login was on its way when the session went, and its answer came.
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/auth/login")), 1);
    // The late answer was a success, yet the caller gets a SessionStateError, and neither tokens
    // nor the address may be stored from it.
    EXPECT_TRUE(failedAsChanged);
    EXPECT_FALSE(auth->tokens());
    EXPECT_FALSE(lastEmail(prefs));
}

TEST_F(SessionSignIn, SignInLinkGoesToTheTrimmedAddress) {
    platform::testing::runTask(
        session->sendSignInLink(QStringLiteral(" ") + ownerEmail + QStringLiteral("  ")));
    EXPECT_EQ(lastBody(QStringLiteral("/api/auth/login-link")).dump(),
              (Json{{"email", ownerEmail.toStdString()}, {"app", "business"}}).dump());
    // Asking for a link is not a sign-in: the session holds no tokens afterwards.
    EXPECT_FALSE(auth->tokens());
}

TEST_F(SessionSignIn, ANewUnconfirmedAccountEndsAtTheEmailConfirmation) {
    // The address loses its outer spaces but keeps its capitals, in the request as well as in the
    // remembered address. A company of spaces only counts as none and is left out of the body.
    SignUpDetails typed = details(QStringLiteral("  Finley.New@Example.test "));
    typed.company = QStringLiteral("   ");
    typed.foodConnectorAllowed = false;
    signUp(typed);
    const Json body = lastBody(QStringLiteral("/api/auth/signup"));
    EXPECT_EQ(body.dump(), (Json{{"email", "Finley.New@Example.test"},
                                 {"password", "***"},
                                 {"phone", "+447700900555"},
                                 {"country", "GB"},
                                 {"mcp_food_allowed", false},
                                 {"mcp_business_allowed", true},
                                 {"terms_version", "2026-10-26"},
                                 {"app", "business"}})
                               .dump());
    // The account is signed in, with tokens and a loaded me, but the session stops at the
    // confirmation stage because the address is not verified. newBusiness is set even though no
    // company was given.
    EXPECT_EQ(session->stage(), CloudStage::signupEmail);
    EXPECT_TRUE(session->newBusiness);
    EXPECT_TRUE(auth->tokens());
    EXPECT_EQ(lastEmail(prefs), QStringLiteral("Finley.New@Example.test"));
    ASSERT_TRUE(session->me());
    EXPECT_FALSE(session->me()->account.emailVerified);
    // Finishing the sign-up was not asked for: the invitations were never listed.
    EXPECT_EQ(countOf("GET", QStringLiteral("/api/me/invites")), 0);
}

TEST_F(SessionSignIn, TheWaitingInviteGoesWithAMatchingAddressOnly) {
    InviteInfo invite;
    invite.token = starterInvite;
    invite.email = starterEmail;
    invite.business = QStringLiteral("Harbour Bakery");

    // Another address: no invite, a new account.
    session->inviteInfo = invite;
    // The invite lives in two places, the session's inviteInfo and the stored preference. Both are
    // filled so that the test can see them kept or cleared together.
    runTask(prefs.setInvite(starterInvite));
    signUp(details(QStringLiteral("someone.else@example.test")));
    // A waiting invite for another address must not be sent, and it must not be lost either, since
    // its owner may still sign up on this device.
    EXPECT_FALSE(lastBody(QStringLiteral("/api/auth/signup")).contains("invite"));
    EXPECT_TRUE(session->newBusiness);
    EXPECT_TRUE(session->inviteInfo);
    EXPECT_EQ(prefs.invite(), starterInvite);
    platform::testing::runTask(session->signOut());

    // The invited address in other letters and with spaces: the invite's token, which the service takes as
    // proof of the address, and the stored invite is cleared.
    session->newBusiness = false;
    // The first sign-up set newBusiness, so it was put back by hand; the check below then shows
    // that joining by invite does not set it. The invite is put back as well, giving both halves
    // the same start.
    session->inviteInfo = invite;
    cloud->clearRequests();
    signUp(details(QStringLiteral("  NEW.Starter@Example.TEST ")));
    EXPECT_EQ(lastBody(QStringLiteral("/api/auth/signup")).value("invite", std::string()),
              starterInvite.toStdString());
    EXPECT_FALSE(session->newBusiness);
    EXPECT_FALSE(session->inviteInfo);
    EXPECT_FALSE(prefs.invite());
    // The exact next stage is left open. What counts is that the e-mail confirmation is passed
    // over and the session is not signed out.
    EXPECT_NE(session->stage(), CloudStage::signupEmail);
    EXPECT_NE(session->stage(), CloudStage::signedOut);
    ASSERT_TRUE(session->me());
    // Membership is read from the loaded me, so the invite was accepted as part of the sign-up,
    // with no separate step.
    const bool joined = std::any_of(session->me()->workspaces.begin(), session->me()->workspaces.end(),
                                    [](const Workspace& w) { return w.id == QStringLiteral("biz_bakery"); });
    EXPECT_TRUE(joined);
}

TEST_F(SessionSignIn, AnOpenedBusinessBecomesTheTenantAndSpendsTheReferral) {
    // Gives the session an earlier tenant and a referral code, so that both replacing and keeping
    // them can be seen.
    runTask(prefs.setTenant(QStringLiteral("biz_cafe")));
    runTask(prefs.setBusinessReferral(QStringLiteral("REF-NEW-TEST")));

    // Without a company nothing is opened: the tenant and the referral stay.
    signUp(details(QStringLiteral("no.company@example.test")));
    // The code is sent even when no company is given; it is spent only by a sign-up that opens a
    // business, so it must still be stored afterwards.
    EXPECT_EQ(lastBody(QStringLiteral("/api/auth/signup")).value("business_referral_code", std::string()),
              "***");
    EXPECT_EQ(prefs.tenant(), QStringLiteral("biz_cafe"));
    EXPECT_EQ(prefs.businessReferral(), QStringLiteral("REF-NEW-TEST"));
    platform::testing::runTask(session->signOut());

    SignUpDetails typed = details(QStringLiteral("with.company@example.test"));
    typed.company = QStringLiteral("  Corner Deli ");
    signUp(typed);
    EXPECT_EQ(lastBody(QStringLiteral("/api/auth/signup")).value("company", std::string()), "Corner Deli");
    // The new id comes from the service, so the test checks that there is one, that it differs
    // from the earlier tenant and that it has the usual start.
    ASSERT_TRUE(prefs.tenant());
    EXPECT_NE(prefs.tenant(), QStringLiteral("biz_cafe"));
    EXPECT_TRUE(prefs.tenant()->startsWith(QStringLiteral("biz_")));
    EXPECT_FALSE(prefs.businessReferral());
    EXPECT_EQ(session->stage(), CloudStage::signupEmail);
}

TEST_F(SessionSignIn, ATakenAddressIsRefusedWithOrWithoutAWaitingInvitation) {
    // The admin of the fixture has an account and an invitation waiting for it.
    struct Row {
        QString email;
        QString code;
    };
    // The second address has a leading space and capitals and is still recognised as the existing
    // account. Its waiting invitation changes the code but not the 409 status.
    const std::vector<Row> rows = {
        {ownerEmail, QStringLiteral("email_taken")},
        {QStringLiteral(" Adam.Admin@example.test"), QStringLiteral("email_taken_invite")}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.email.toStdString());
        const ApiException refused = standinRefusal(session->signUp(details(row.email)));
        EXPECT_EQ(refused.status(), 409);
        EXPECT_EQ(refused.code(), row.code);
        expectStillSignedOut();
        EXPECT_FALSE(session->newBusiness);
    }
}

TEST_F(SessionSignIn, OddInputIsSentTrimmedAndAnsweredSanely) {
    // 10,000 letters, used in turn as the local part of an address, a password, a company and a
    // phone number.
    const QString longText(10'000, QLatin1Char('a'));
    // Contains U+202E, the right-to-left override, which is invisible and changes the order in
    // which the text is shown.
    const QString bidi = QStringLiteral("olivia\u202Eowen@example.test");
    // The NUL is joined on as a QChar, so it is part of the string; a QString carries its length
    // and does not end there.
    const QString nul = QStringLiteral("olivia") + QChar(u'\0') + QStringLiteral("@example.test");
    for (const QString& email : {longText + QStringLiteral("@example.test"), bidi, nul}) {
        SCOPED_TRACE(email.left(40).toStdString());
        cloud->clearRequests();
        EXPECT_EQ(refusedSignIn(QStringLiteral(" ") + email + QStringLiteral(" "), ownerPassword).code(),
                  "invalid_credentials");
        // The recorded address must equal the input in full: only the added outer spaces go, while
        // the NUL and the override character arrive unchanged. Sign-in does not judge the form of
        // an address; sign-up and the address check below do.
        EXPECT_EQ(
            platform::toQString(lastBody(QStringLiteral("/api/auth/login")).value("email", std::string())),
            email);
        const ApiException refused = standinRefusal(session->signUp(details(email)));
        EXPECT_EQ(refused.status(), 400);
        EXPECT_EQ(refused.code(), "invalid_email");
        const EmailCheck check = platform::testing::runTask(session->api().checkEmail(email));
        EXPECT_FALSE(check.ok);
        EXPECT_EQ(check.problem, QStringLiteral("invalid"));
        expectStillSignedOut();
    }
    // The same long text is answered differently by purpose: at sign-in it is merely a wrong
    // password, at sign-up it is refused as weak_password.
    EXPECT_EQ(refusedSignIn(ownerEmail, longText).code(), "invalid_credentials");
    SignUpDetails longPassword = details(QStringLiteral("long.password@example.test"));
    longPassword.password = longText;
    EXPECT_EQ(standinRefusal(session->signUp(longPassword)).code(), "weak_password");
    SignUpDetails longCompany = details(QStringLiteral("long.company@example.test"));
    longCompany.company = longText;
    EXPECT_EQ(standinRefusal(session->signUp(longCompany)).status(), 400);
    SignUpDetails badPhone = details(QStringLiteral("bad.phone@example.test"));
    badPhone.phone = longText;
    EXPECT_EQ(standinRefusal(session->signUp(badPhone)).code(), "invalid_phone");
    // No route failed on any of it.
    for (const Json& request : cloud->requests())
        EXPECT_LT(request.value("status", 0), 500) << request.value("path", std::string());
    expectStillSignedOut();
}

// ---- The sign-in records.

TEST_F(SessionSignIn, SignInRecordsAreRegionScoped) {
    // A view of the same store for one region: it puts "brenvik.server.eu." before the key, so
    // "brenvik.signin.last" is stored as "brenvik.server.eu.brenvik.signin.last".
    Prefs eu = prefs.forRegion(QStringLiteral("eu"));
    runTask(saveLastSignInMethod(eu, QStringLiteral("google")));
    runTask(saveSignInVia(eu, QStringLiteral("microsoft")));
    runTask(saveLastEmail(eu, QStringLiteral("ann@example.test")));
    EXPECT_EQ(prefs.store().getString("brenvik.server.eu.brenvik.signin.last"), QStringLiteral("google"));
    EXPECT_EQ(lastSignInMethod(eu), QStringLiteral("google"));
    EXPECT_EQ(signInVia(eu), QStringLiteral("microsoft"));
    // The plain prefs use keys without the region, so what was saved for eu must not show through
    // them.
    EXPECT_FALSE(lastSignInMethod(prefs));
    EXPECT_FALSE(signInVia(prefs));

    // Both scopes now hold an address. Forgetting the one for eu must remove its key from the
    // store, not leave an empty value, and must not touch the other.
    runTask(saveLastEmail(prefs, QStringLiteral("bo@example.test")));
    runTask(forgetLastEmail(eu));
    EXPECT_FALSE(lastEmail(eu));
    EXPECT_FALSE(prefs.store().containsKey("brenvik.server.eu.brenvik.email"));
    EXPECT_EQ(lastEmail(prefs), QStringLiteral("bo@example.test"));
}

} // namespace
