/*
 * Drives the customer account routes of a café website end to end: sign-up, sign-in, profile,
 * address book, order tracking, sign-in codes and the manager's list of members. Each test serves
 * the site, signs customers up, carries the session token from the reply's cookie into later
 * requests, and compares status, body and cookie. Time comes from a clock that tests advance by
 * hand, so limits lasting minutes or an hour run out at once. The fixture also collects side
 * effects, such as consents recorded and pauses asked for. Limits count requests, so the number
 * and order of calls within a test are part of what it checks.
 */
#include "harlune_apps/app_server/tests/customer_site.h"

#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace harlune::testing::customer_routes_test {
namespace {

using namespace customer_site;
using namespace std::chrono_literals;
using platform::testing::runTask;

// Bodies are compared byte for byte, so the curly apostrophe has to match the one the routes send.
const char* const kAccountsOff = R"({"error":"Customer accounts aren’t available on this website."})";
const char* const kNoAddress = R"({"error":"That address isn’t in your account any more."})";
const char* const kManyChanges =
    R"({"error":"That’s a lot of changes just now. Please wait a few minutes."})";

// Turns JSON into the bytes of a request. Broken bodies are written out as text in the tests,
// since this helper can produce only well-formed JSON.
QByteArray bodyOf(const Json& value) {
    return QByteArray::fromStdString(value.dump());
}

// Adds two questions most tests end with: does this token still sign someone in, and does this
// password still work.
class CustomerRoutesTest : public CustomerSiteTest {
protected:
    // Whether the token signs someone in, as the site's pages ask.
    bool signsIn(const QByteArray& token) {
        // Looks for `me` in the body and not at the status, because this route answers 200 even
        // when accounts are switched off.
        const Json me = jsonOf(send("GET", QStringLiteral("_me/customer"), signedIn(token)));
        return me.contains("me");
    }
    // Makes a real sign-in request, so each call uses up one of the tries that the client and the
    // e-mail address are allowed.
    bool passwordWorks(const std::string& email, const std::string& password) {
        const Answer answer = send("POST", QStringLiteral("_customer/login"), {},
                                   bodyOf({{"email", email}, {"password", password}}));
        return answer.status == 200;
    }
};

// With accounts off, the site's pages can still ask for the sign-in state and learn that it is
// off. The account routes tried here refuse with the same 403 body, for visitors and the manager
// alike.
TEST_F(CustomerRoutesTest, AccountsOffAnswerOnlyTheSignInState) {
    serve(cafeWithAccounts(false));
    const Answer me = send("GET", QStringLiteral("_me/customer"));
    EXPECT_EQ(me.status, 200);
    EXPECT_EQ(me.body, R"({"on":false})");
    const struct {
        const char* method;
        const char* path;
        bool manager;
    } cases[] = {
        {"POST", "_customer/signup", false}, {"POST", "_customer/login", false},
        {"GET", "_customer/orders", false},  {"POST", "_me/customer", false},
        {"GET", "_customers", true},         {"DELETE", "_customers/1", true},
    };
    // The manager's routes are sent with the manager's key, so the refusal there is about accounts
    // being off and not about who is asking.
    for (const auto& c : cases) {
        const Headers headers = c.manager ? Headers{{"x-key", kSitePin.toUtf8()}} : Headers{};
        const Answer answer = send(c.method, QString::fromLatin1(c.path), headers, "{}");
        EXPECT_EQ(answer.status, 403) << c.path;
        EXPECT_EQ(answer.body, kAccountsOff) << c.path;
    }
    // The account routes match whole path segments: a name that merely starts with `_customer`
    // falls through to an ordinary 404.
    EXPECT_EQ(send("GET", QStringLiteral("_customerish")).status, 404) << "not a path of the accounts";
}

// A signing secret that is too short counts as having no accounts at all, even for a customer who
// was signed in a moment before.
TEST_F(CustomerRoutesTest, ShortSigningSecretTurnsAccountsOffAndIgnoresTheCookie) {
    serve(cafeWithAccounts());
    const QByteArray token = signUp("ann@cafe.test");
    ASSERT_TRUE(signsIn(token));
    // Fifteen characters are too few. The site is not served again after this line, so the routes
    // must read the secret at each request and not keep a copy from the start.
    secret = QStringLiteral("fifteen-chars!!");
    EXPECT_EQ(send("GET", QStringLiteral("_me/customer"), signedIn(token)).body, R"({"on":false})");
    EXPECT_EQ(send("GET", QStringLiteral("_customer/orders"), signedIn(token)).body, kAccountsOff);
}

// Walks one account through its whole life and follows the same token all the way: it works after
// sign-up, survives a rename and a refused deletion, and is worthless once the account is gone.
TEST_F(CustomerRoutesTest, SignUpToDeleteWithRealCookies) {
    serve(cafeWithAccounts());
    const Answer made = send("POST", QStringLiteral("_customer/signup"), {},
                             bodyOf({{"name", " Ann Lee "},
                                     {"email", "Ann@Cafe.test"},
                                     {"password", kPassword.toStdString()},
                                     {"phone", "07700 900123"}}));
    ASSERT_EQ(made.status, 200) << made.body.toStdString();
    const QByteArray token = cookieSet(made);
    // Max-Age is 60 days: 60 × 86,400 = 5,184,000 seconds. HttpOnly keeps page scripts from
    // reading the cookie, and SameSite=Lax keeps it off most requests started by other sites.
    EXPECT_EQ(made.header("set-cookie"),
              "hl_cust=" + token + "; Path=/; Max-Age=5184000; HttpOnly; SameSite=Lax");
    const Customer ann = customerByEmail(QStringLiteral("ann@cafe.test"));
    // The body is compared as text, so the order of the keys counts, and so does having no
    // password in it.
    EXPECT_EQ(
        made.body,
        R"({"ok":true,"me":{"id":)" + QByteArray::number(ann.id) +
            R"(,"name":"Ann Lee","email":"ann@cafe.test","phone":"07700 900123","since":"2026-12-01","addresses":[],"marketing":false}})");

    const Answer me = send("GET", QStringLiteral("_me/customer"), signedIn(token));
    EXPECT_EQ(me.status, 200);
    EXPECT_EQ(jsonOf(me)["on"], true);
    EXPECT_EQ(jsonOf(me)["me"]["email"], "ann@cafe.test");

    const Answer renamed = send("PUT", QStringLiteral("_customer"), signedIn(token),
                                bodyOf({{"name", "Ann B Lee"}, {"marketing", true}}));
    EXPECT_EQ(renamed.status, 200) << renamed.body.toStdString();
    EXPECT_EQ(jsonOf(renamed)["me"]["name"], "Ann B Lee");
    EXPECT_EQ(jsonOf(renamed)["me"]["marketing"], true);
    // `cookieSet` gives "(none)" when the reply sets no cookie and an empty string when it clears
    // one. Tests rely on that difference to tell "left alone" from "signed out".
    EXPECT_EQ(cookieSet(renamed), "(none)") << "no password change, no new session";
    // ASSERT guards the index on the next line, which would read past the end of an empty list.
    ASSERT_EQ(consents.size(), 1u);
    EXPECT_EQ(consents[0], QString::number(ann.id) + " on account");

    // Deleting needs the password even with a good session, and a wrong one leaves both the
    // account and the session as they were.
    const Answer wrong =
        send("DELETE", QStringLiteral("_customer"), signedIn(token), bodyOf({{"password", "not it at all"}}));
    EXPECT_EQ(wrong.status, 403);
    EXPECT_EQ(wrong.body, R"({"error":"Your password isn’t right."})");
    EXPECT_TRUE(signsIn(token));

    const Answer gone = send("DELETE", QStringLiteral("_customer"), signedIn(token),
                             bodyOf({{"password", kPassword.toStdString()}}));
    EXPECT_EQ(gone.status, 200);
    EXPECT_EQ(gone.body, R"({"ok":true})");
    // A cookie is removed by sending it again, empty, with the same path and Max-Age=0.
    EXPECT_EQ(gone.header("set-cookie"), "hl_cust=; Path=/; Max-Age=0; HttpOnly; SameSite=Lax");
    EXPECT_FALSE(runTask(customers->get(ann.id)));
    // The token itself has not changed, yet it no longer signs anyone in: a session needs its
    // customer to exist, not just a good signature.
    EXPECT_FALSE(signsIn(token));
    EXPECT_EQ(send("GET", QStringLiteral("_customer/orders"), signedIn(token)).status, 401);
}

// Each body breaks one rule and is otherwise acceptable, so the message shows which check refused
// it. The customer count stays at 1, the account made at the start, through all of them.
TEST_F(CustomerRoutesTest, SignUpRefusalsStoreNothing) {
    serve(cafeWithAccounts());
    signUp("taken@cafe.test");
    // The numeric password has twelve digits and would be long enough as text, so its refusal
    // comes from the type alone. The capitals in TAKEN show that a used address is found whatever
    // its case.
    const struct {
        Json body;
        const char* error;
    } cases[] = {
        {{{"name", "Bo"}, {"email", "not an email"}, {"password", "long enough 1"}},
         "That email address doesn’t look right."},
        {{{"name", "Bo"}, {"email", "bo@cafe.test"}, {"password", "short"}},
         "Choose a password of at least 8 characters."},
        // A password counts only as a JSON string.
        {{{"name", "Bo"}, {"email", "bo@cafe.test"}, {"password", 123456789012}},
         "Choose a password of at least 8 characters."},
        {{{"name", Json::array({"Bo"})}, {"email", "bo@cafe.test"}, {"password", "long enough 1"}},
         "Give your name (up to 80 letters)."},
        {{{"name", "Bo"}, {"email", "bo@cafe.test"}, {"password", "long enough 1"}, {"phone", 1e308}},
         "That phone number doesn’t look right."},
        {{{"name", "Bo"}, {"email", "TAKEN@cafe.test"}, {"password", "long enough 1"}},
         "We couldn’t make an account with those details. If you already have one, sign in instead."},
    };
    for (const auto& c : cases) {
        const Answer answer = send("POST", QStringLiteral("_customer/signup"), {}, bodyOf(c.body));
        EXPECT_EQ(answer.status, 400) << c.body.dump();
        EXPECT_EQ(jsonOf(answer)["error"], c.error) << c.body.dump();
        EXPECT_EQ(cookieSet(answer), "(none)");
    }
    EXPECT_EQ(runTask(customers->count()), 1);
    const Answer broken = send("POST", QStringLiteral("_customer/signup"), {}, "{\"name\": ");
    // For a body that is not JSON just the class of the status is fixed: a client error, not a
    // server failure.
    EXPECT_GE(broken.status, 400);
    EXPECT_LT(broken.status, 500);
    EXPECT_EQ(runTask(customers->count()), 1);
}

// Consent is stored with the time and the place it was given, and is written again only when the
// answer changes.
TEST_F(CustomerRoutesTest, SignUpConsentIsStoredOnceWithItsSource) {
    serve(cafeWithAccounts());
    const Answer made = send("POST", QStringLiteral("_customer/signup"), {},
                             bodyOf({{"name", "Cy"},
                                     {"email", "cy@cafe.test"},
                                     {"password", kPassword.toStdString()},
                                     {"marketing", true}}));
    ASSERT_EQ(made.status, 200);
    EXPECT_EQ(jsonOf(made)["me"]["marketing"], true);
    Customer cy = customerByEmail(QStringLiteral("cy@cafe.test"));
    // Comparing the dump as text fixes the order of the keys too: on, at, source.
    EXPECT_EQ(cy.data["marketing"].dump(), R"({"on":true,"at":"2026-12-01T12:00:00Z","source":"signup"})");
    // The same answer again writes nothing and tells nobody; "marketing" that is not a boolean is ignored.
    const QByteArray token = cookieSet(made);
    send("PUT", QStringLiteral("_customer"), signedIn(token), bodyOf({{"marketing", true}}));
    send("PUT", QStringLiteral("_customer"), signedIn(token), bodyOf({{"marketing", "no"}}));
    // Still the single entry from sign-up: neither the repeated true nor the text "no" added one.
    EXPECT_EQ(consents, std::vector<QString>{QString::number(cy.id) + " on signup"});
    // Moves the clock so that the stored time can show which request wrote it: 12:00 for the
    // sign-up, 12:01 for the withdrawal.
    clock.advance(1min);
    send("PUT", QStringLiteral("_customer"), signedIn(token), bodyOf({{"marketing", false}}));
    // Loaded again because `cy` is the record as it was before the change.
    cy = customerByEmail(QStringLiteral("cy@cafe.test"));
    EXPECT_EQ(cy.data["marketing"].dump(), R"({"on":false,"at":"2026-12-01T12:01:00Z","source":"account"})");
    // Without "marketing" at sign-up nothing is recorded: the consent stays unanswered.
    signUp("dee@cafe.test");
    EXPECT_FALSE(customerByEmail(QStringLiteral("dee@cafe.test")).data.contains("marketing"));
}

// The tenth sign-up passes and the eleventh is refused before anything is stored. That leaves its
// address unused, so the very same body succeeds once the hour is over.
TEST_F(CustomerRoutesTest, SignUpsAreLimitedToTenAnHourPerClient) {
    serve(cafeWithAccounts());
    for (int i = 0; i < 10; ++i)
        signUp("n" + std::to_string(i) + "@cafe.test");
    const QByteArray eleventh =
        bodyOf({{"name", "Ed"}, {"email", "ed@cafe.test"}, {"password", kPassword.toStdString()}});
    const Answer refused = send("POST", QStringLiteral("_customer/signup"), {}, eleventh);
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.body,
              R"({"error":"Too many new accounts from here just now. Please try again later."})");
    // Shows that the loop really made ten accounts and that the refused request added none.
    EXPECT_EQ(runTask(customers->count()), 10);
    // One millisecond past the hour, so the result does not depend on how the exact edge is
    // treated.
    clock.advance(3600s + 1ms);
    EXPECT_EQ(send("POST", QStringLiteral("_customer/signup"), {}, eleventh).status, 200);
}

// Two limits work side by side: six tries for one e-mail and twenty for one client in 15 minutes.
// The test keeps a running count of its sign-ins, so an added or removed request shifts the later
// checks.
TEST_F(CustomerRoutesTest, SignInRefusalsWaitAndAreLimitedByClientAndEmail) {
    serve(cafeWithAccounts());
    signUp("ann@cafe.test");
    // Spaces and capitals in the e-mail are ignored at sign-in, as they are when an account is
    // made. This is the first of the client's twenty attempts.
    const Answer good = send("POST", QStringLiteral("_customer/login"), {},
                             bodyOf({{"email", "  ANN@cafe.test "}, {"password", kPassword.toStdString()}}));
    EXPECT_EQ(good.status, 200);
    EXPECT_TRUE(signsIn(cookieSet(good)));
    EXPECT_TRUE(pauses.empty()) << "a good sign-in answers at once";

    // A wrong password and an unknown e-mail get the same status, the same words and the same
    // wait, so the reply does not tell which addresses have accounts. These are attempts two and
    // three.
    for (const char* email : {"ann@cafe.test", "nobody@cafe.test"}) {
        const Answer refused = send("POST", QStringLiteral("_customer/login"), {},
                                    bodyOf({{"email", email}, {"password", "wrong one!"}}));
        EXPECT_EQ(refused.status, 403) << email;
        EXPECT_EQ(refused.body, R"({"error":"That email and password don’t match an account here."})");
    }
    // The fixture notes each pause instead of sleeping, which lets the test check the length
    // without taking that time.
    EXPECT_EQ(pauses, (std::vector<std::chrono::milliseconds>{400ms, 400ms}));

    // "ce:" keeps the first 200 characters of the e-mail: six tries with one long address use up another
    // that differs only after them.
    const std::string stem(200, 'a');
    // Attempts four to nine. They share their first 200 characters, so they fill the count for
    // that shortened address to its six.
    for (int i = 0; i < 6; ++i)
        send("POST", QStringLiteral("_customer/login"), {},
             bodyOf({{"email", stem + "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
                     {"password", "x"}}));
    // Attempt ten, and the seventh for the shortened address. The full address is new, so the
    // refusal can come only from the shared beginning.
    const Answer sameStem = send("POST", QStringLiteral("_customer/login"), {},
                                 bodyOf({{"email", stem + "@other.test"}, {"password", "x"}}));
    EXPECT_EQ(sameStem.status, 429);
    EXPECT_EQ(sameStem.body, R"({"error":"Too many tries. Please wait 15 minutes and try again."})");

    // Ten attempts so far from this client (the one "ce:" refused too); "cl:" lets 20 through in 15 minutes.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(send("POST", QStringLiteral("_customer/login"), {},
                       bodyOf({{"email", "p" + std::to_string(i) + "@cafe.test"}, {"password", "x"}}))
                      .status,
                  403)
            << i;
    // Attempt twenty-one from this client. The address itself has been used for three sign-ins so
    // far, well under six, which leaves the client's limit as the reason for the 429.
    EXPECT_EQ(send("POST", QStringLiteral("_customer/login"), {},
                   bodyOf({{"email", "ann@cafe.test"}, {"password", kPassword.toStdString()}}))
                  .status,
              429)
        << "even the right password once the client is limited";
    clock.advance(900s + 1ms);
    EXPECT_TRUE(passwordWorks("ann@cafe.test", kPassword.toStdString()));
}

// The fixture's routes record their pauses; this test makes sure that routes built without that
// hook really hold back the answer.
TEST_F(CustomerRoutesTest, RefusedSignInWaitsForRealWithoutAPause) {
    serve(cafeWithAccounts());
    // Replaces the routes after serving, this time without a pause function, so the built-in wait
    // is used. The secret is again passed as a function that reads the fixture's current value.
    customerRoutes = std::make_unique<CustomerRoutes>(*guards, *customers, clock, [this] { return secret; });
    // Uses the system's steady clock, because the fixture's own clock moves only when a test
    // advances it and would show no wait.
    const auto started = std::chrono::steady_clock::now();
    const Answer refused = send("POST", QStringLiteral("_customer/login"), {},
                                bodyOf({{"email", "nobody@cafe.test"}, {"password", "wrong one!"}}));
    EXPECT_EQ(refused.status, 403);
    // Just a lower bound: a busy machine may take longer, but never less than the promised wait.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 400ms);
}

// A change of password ends the sessions made before it, including that of the browser that asked,
// which gets a new token in the reply. Refused changes end no session.
TEST_F(CustomerRoutesTest, PasswordChangeEndsEveryOtherSession) {
    serve(cafeWithAccounts());
    const QByteArray first = signUp("ann@cafe.test");
    const QByteArray second =
        cookieSet(send("POST", QStringLiteral("_customer/login"), {},
                       bodyOf({{"email", "ann@cafe.test"}, {"password", kPassword.toStdString()}})));
    ASSERT_TRUE(signsIn(second));

    // A wrong text, a null and a number are all refused with the same message. A number is not
    // turned into text first, so digits sent without quotes can never match a password.
    const struct {
        Json current;
        const char* why;
    } wrongCurrents[] = {{"not the password", "wrong"}, {Json(), "missing"}, {12345678, "not a string"}};
    for (const auto& c : wrongCurrents) {
        const Answer refused = send("PUT", QStringLiteral("_customer"), signedIn(first),
                                    bodyOf({{"password", "brand new pass"}, {"current", c.current}}));
        EXPECT_EQ(refused.status, 403) << c.why;
        EXPECT_EQ(refused.body, R"({"error":"Your current password isn’t right."})") << c.why;
    }
    // Here the current password is right, so the check that fails is the length of the new one,
    // with 400 instead of 403.
    const Answer tooShort = send("PUT", QStringLiteral("_customer"), signedIn(first),
                                 bodyOf({{"password", "short"}, {"current", kPassword.toStdString()}}));
    EXPECT_EQ(tooShort.status, 400);
    EXPECT_EQ(tooShort.body, R"({"error":"The password needs at least 8 characters."})");
    EXPECT_TRUE(signsIn(second)) << "refusals end nothing";

    const Answer changed =
        send("PUT", QStringLiteral("_customer"), signedIn(first),
             bodyOf({{"password", "brand new pass"}, {"current", kPassword.toStdString()}}));
    ASSERT_EQ(changed.status, 200) << changed.body.toStdString();
    // The new token has to be taken from this reply: the old one that sent the request stops
    // working two lines further on.
    const QByteArray fresh = cookieSet(changed);
    EXPECT_TRUE(signsIn(fresh));
    EXPECT_FALSE(signsIn(first));
    EXPECT_FALSE(signsIn(second));
    // Both directions are checked, since storing the new password without dropping the old would
    // pass the second check alone.
    EXPECT_FALSE(passwordWorks("ann@cafe.test", kPassword.toStdString()));
    EXPECT_TRUE(passwordWorks("ann@cafe.test", "brand new pass"));
}

// A PUT may carry a new password together with other fields. A bad name or phone has to stop all
// of it, or the customer would see an error while the password had already changed.
TEST_F(CustomerRoutesTest, BadNameOrPhoneRefusesThePutBeforeThePasswordChanges) {
    serve(cafeWithAccounts());
    const QByteArray token = signUp("ann@cafe.test");
    const struct {
        Json extra;
        const char* error;
    } cases[] = {
        {{{"name", "   "}}, "Give your name (up to 80 letters)."},
        {{{"name", std::string(81, 'n')}}, "Give your name (up to 80 letters)."},
        {{{"phone", "call me maybe"}}, "That phone number doesn’t look right."},
    };
    for (const auto& c : cases) {
        // The password part is valid in each case, so the refusal can come only from the extra
        // field merged in below. The name of 81 letters is one over the limit of 80.
        Json body{{"password", "brand new pass"}, {"current", kPassword.toStdString()}};
        body.update(c.extra);
        const Answer refused = send("PUT", QStringLiteral("_customer"), signedIn(token), bodyOf(body));
        EXPECT_EQ(refused.status, 400) << c.extra.dump();
        EXPECT_EQ(jsonOf(refused)["error"], c.error);
        EXPECT_EQ(cookieSet(refused), "(none)");
        EXPECT_TRUE(signsIn(token)) << "the password did not change: " << c.extra.dump();
    }
    // The old password still works and the name is still the one from sign-up, so nothing from the
    // refused requests was stored in part.
    EXPECT_TRUE(passwordWorks("ann@cafe.test", kPassword.toStdString()));
    EXPECT_EQ(customerByEmail(QStringLiteral("ann@cafe.test")).name(), QStringLiteral("Ann Lee"));
    // Values that are not strings leave the name and phone as they are.
    const Answer kept = send("PUT", QStringLiteral("_customer"), signedIn(token),
                             bodyOf({{"name", 7}, {"phone", Json::array()}}));
    // Unlike sign-up, which refuses a name that is not a string, an update treats such a value as
    // not sent.
    EXPECT_EQ(kept.status, 200);
    EXPECT_EQ(jsonOf(kept)["me"]["name"], "Ann Lee");
}

// Deleting the account and changing the password ask for the same secret, so their tries are
// counted together. With separate counts a caller could switch routes to get more tries.
TEST_F(CustomerRoutesTest, AccountDeletionPasswordTriesShareTheirLimitWithPasswordChanges) {
    serve(cafeWithAccounts());
    const QByteArray token = signUp("ann@cafe.test");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(
            send("DELETE", QStringLiteral("_customer"), signedIn(token), bodyOf({{"password", "nope nope"}}))
                .status,
            403);
    // The sixth wrong try, made through the other route: five deletions plus this one use up the
    // shared limit.
    EXPECT_EQ(send("PUT", QStringLiteral("_customer"), signedIn(token),
                   bodyOf({{"password", "brand new pass"}, {"current", "nope nope"}}))
                  .status,
              403);
    // The password is right this time, yet the answer is the same 403 and message as for a wrong
    // one. Unlike at sign-in, the limit is not announced with a 429.
    const Answer limited = send("DELETE", QStringLiteral("_customer"), signedIn(token),
                                bodyOf({{"password", kPassword.toStdString()}}));
    EXPECT_EQ(limited.status, 403);
    EXPECT_EQ(limited.body, R"({"error":"Your password isn’t right."})");
    EXPECT_TRUE(signsIn(token)) << "the account is still there";
    // After 15 minutes the same request goes through, which shows that the limit and not the
    // password was the reason above.
    clock.advance(900s + 1ms);
    EXPECT_EQ(send("DELETE", QStringLiteral("_customer"), signedIn(token),
                   bodyOf({{"password", kPassword.toStdString()}}))
                  .status,
              200);
}

// Follows an address book with two entries through adding, choosing the main one, refused requests
// and removal. Each change answers with the whole list, so later steps compare against earlier
// answers.
TEST_F(CustomerRoutesTest, AddressBookRoutes) {
    serve(cafeWithAccounts());
    const QByteArray token = signUp("ann@cafe.test");
    const Answer added =
        send("POST", QStringLiteral("_customer/addresses"), signedIn(token),
             bodyOf({{"label", "Home"}, {"address", "1 High Street, Leeds"}, {"postcode", "LS1 1AA"}}));
    ASSERT_EQ(added.status, 200) << added.body.toStdString();
    const Json list = jsonOf(added)["addresses"];
    ASSERT_EQ(list.size(), 1u);
    // The list appears both on its own and inside `me`, and the two must agree, or a page could
    // show different addresses depending on which it reads.
    EXPECT_EQ(jsonOf(added)["me"]["addresses"], list);
    const QString id = QString::fromStdString(list[0]["id"].get<std::string>());
    send("POST", QStringLiteral("_customer/addresses"), signedIn(token),
         bodyOf({{"label", "Work"}, {"address", "2 Mill Lane, Leeds"}, {"postcode", "LS2 2BB"}}));

    // Capitals, the comma and the space in the postcode are ignored in the comparison, so "1 high
    // street leeds" with "ls11aa" matches the saved "1 High Street, Leeds" with "LS1 1AA".
    const Answer again = send("POST", QStringLiteral("_customer/addresses"), signedIn(token),
                              bodyOf({{"address", "1 high street leeds"}, {"postcode", "ls11aa"}}));
    EXPECT_EQ(again.status, 400);
    EXPECT_EQ(again.body, R"({"error":"That address is saved already."})");

    const Answer listed = send("GET", QStringLiteral("_customer/addresses"), signedIn(token));
    EXPECT_EQ(listed.status, 200);
    const Json two = jsonOf(listed)["addresses"];
    ASSERT_EQ(two.size(), 2u);
    // New addresses go to the end of the list, so the second entry is the one for work.
    const QString workId = QString::fromStdString(two[1]["id"].get<std::string>());
    const Answer main = send("PUT", QStringLiteral("_customer/addresses/") + workId, signedIn(token),
                             bodyOf({{"main", true}, {"note", "Ring twice"}}));
    ASSERT_EQ(main.status, 200) << main.body.toStdString();
    // Making one address the main one takes the mark from the other, so the list keeps a single
    // main address.
    EXPECT_EQ(jsonOf(main)["addresses"][0]["main"], false);
    EXPECT_EQ(jsonOf(main)["addresses"][1]["main"], true);
    EXPECT_EQ(jsonOf(main)["addresses"][1]["note"], "Ring twice");

    // Listing and adding belong to the path without an id, changing and removing to the path with
    // one; mixing them gives 405. An id that is well formed but unknown is refused on PUT.
    const struct {
        const char* method;
        QString path;
        int status;
        const char* body;
    } cases[] = {
        {"GET", QStringLiteral("_customer/addresses/") + id, 405, R"({"error":"Not allowed"})"},
        {"POST", QStringLiteral("_customer/addresses/") + id, 405, R"({"error":"Not allowed"})"},
        {"PUT", QStringLiteral("_customer/addresses"), 405, R"({"error":"Not allowed"})"},
        {"PATCH", QStringLiteral("_customer/addresses"), 405, R"({"error":"Not allowed"})"},
        {"PUT", QStringLiteral("_customer/addresses/AAAAAAAAAAAA"), 400, kNoAddress},
        // Broken escapes and bytes that are not UTF-8 name no address, whatever the method.
        {"PUT", QStringLiteral("_customer/addresses/%zz"), 400, kNoAddress},
        {"DELETE", QStringLiteral("_customer/addresses/%E2%80"), 400, kNoAddress},
        {"DELETE", QStringLiteral("_customer/addresses/%"), 400, kNoAddress},
        {"DELETE", QStringLiteral("_customer/addresses/a%2Fb"), 400, kNoAddress},
    };
    for (const auto& c : cases) {
        const Answer answer = send(c.method, c.path, signedIn(token), "{\"address\":\"9 New Road\"}");
        EXPECT_EQ(answer.status, c.status) << c.method << " " << c.path.toStdString();
        EXPECT_EQ(answer.body, c.body) << c.method << " " << c.path.toStdString();
    }
    // Deleting an address that is not saved leaves the list as it is.
    const Answer unknown =
        send("DELETE", QStringLiteral("_customer/addresses/BBBBBBBBBBBB"), signedIn(token));
    EXPECT_EQ(unknown.status, 200);
    // Comparing with the answer from before the table of refusals also proves that none of those
    // requests altered the list.
    EXPECT_EQ(jsonOf(unknown)["addresses"], jsonOf(main)["addresses"]);
    // Removes the address that is currently the main one, so the mark has to pass to the entry
    // that is left.
    const Answer removed = send("DELETE", QStringLiteral("_customer/addresses/") + workId, signedIn(token));
    ASSERT_EQ(removed.status, 200);
    ASSERT_EQ(jsonOf(removed)["addresses"].size(), 1u);
    EXPECT_EQ(jsonOf(removed)["addresses"][0]["main"], true) << "the one left becomes the main one";
    EXPECT_TRUE(failures.empty()) << failures.front().toStdString();
    EXPECT_EQ(send("GET", QStringLiteral("_customer/addresses")).status, 401);
}

// One count per customer covers both kinds of change, but each kind has its own edge: profile
// changes stop after 20, address changes after 30.
TEST_F(CustomerRoutesTest, AddressAndProfileChangesShareOneBucket) {
    serve(cafeWithAccounts());
    const QByteArray token = signUp("ann@cafe.test");
    // Removing an id that is not saved succeeds and changes nothing, which makes it a change that
    // can be repeated to fill the count.
    auto removeNothing = [&] {
        return send("DELETE", QStringLiteral("_customer/addresses/CCCCCCCCCCCC"), signedIn(token)).status;
    };
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(removeNothing(), 200) << i;
    // This is the first profile change in the test, so it can be refused only because the 20
    // address changes count against it.
    const Answer profile =
        send("PUT", QStringLiteral("_customer"), signedIn(token), bodyOf({{"name", "Ann"}}));
    EXPECT_EQ(profile.status, 429);
    EXPECT_EQ(profile.body, kManyChanges);
    // Reading the list is never counted.
    EXPECT_EQ(send("GET", QStringLiteral("_customer/addresses"), signedIn(token)).status, 200);
    // Address changes still pass after the profile change was refused, and these ten bring those
    // let through to 30.
    for (int i = 20; i < 30; ++i)
        ASSERT_EQ(removeNothing(), 200) << i;
    const Answer thirtyFirst =
        send("DELETE", QStringLiteral("_customer/addresses/CCCCCCCCCCCC"), signedIn(token));
    EXPECT_EQ(thirtyFirst.status, 429);
    EXPECT_EQ(thirtyFirst.body, kManyChanges);
    // The window is ten minutes, and again the clock goes one millisecond past it.
    clock.advance(600s + 1ms);
    EXPECT_EQ(send("PUT", QStringLiteral("_customer"), signedIn(token), bodyOf({{"name", "Ann"}})).status,
              200);
    // Another customer has a bucket of their own.
    EXPECT_EQ(
        send("DELETE", QStringLiteral("_customer/addresses/CCCCCCCCCCCC"), signedIn(signUp("bo@cafe.test")))
            .status,
        200);
}

// Signing out has two strengths: forgetting the cookie in one browser, or ending all of that
// customer's sessions.
TEST_F(CustomerRoutesTest, LogoutClearsTheCookieAndCanEndEverySession) {
    serve(cafeWithAccounts());
    // Signing out without a session is no error: it answers as usual and clears the cookie anyway,
    // as the empty string from `cookieSet` shows.
    const Answer anonymous = send("POST", QStringLiteral("_customer/logout"));
    EXPECT_EQ(anonymous.status, 200);
    EXPECT_EQ(anonymous.body, R"({"ok":true})");
    EXPECT_EQ(cookieSet(anonymous), "");

    const QByteArray first = signUp("ann@cafe.test");
    const QByteArray second = signUp("bo@cafe.test");
    const QByteArray another =
        cookieSet(send("POST", QStringLiteral("_customer/login"), {},
                       bodyOf({{"email", "ann@cafe.test"}, {"password", kPassword.toStdString()}})));
    // A plain logout only clears this browser's cookie.
    EXPECT_EQ(cookieSet(send("POST", QStringLiteral("_customer/logout"), signedIn(first))), "");
    // The token stays valid after a plain sign-out, since nothing about it is recorded on the
    // server. A copy kept elsewhere goes on working until the sessions are ended everywhere.
    EXPECT_TRUE(signsIn(first));
    // "everywhere" as text is not the JSON true.
    send("POST", QStringLiteral("_customer/logout"), signedIn(first), bodyOf({{"everywhere", "true"}}));
    EXPECT_TRUE(signsIn(another));
    // Ends the session that asks as well as the one from the second sign-in, though the request
    // carries just the first token.
    send("POST", QStringLiteral("_customer/logout"), signedIn(first), bodyOf({{"everywhere", true}}));
    EXPECT_FALSE(signsIn(first));
    EXPECT_FALSE(signsIn(another));
    EXPECT_TRUE(signsIn(second)) << "another customer's sessions stay";
}

// The manager can list, reset and delete accounts without knowing any customer's password. Being
// signed in as a customer gives no access to these routes.
TEST_F(CustomerRoutesTest, ManagerAccountRoutes) {
    serve(cafeWithAccounts());
    const QByteArray token = signUp("ann@cafe.test");
    const Customer ann = customerByEmail(QStringLiteral("ann@cafe.test"));
    // The `_customer` value ties the order to the account and is what makes the count of orders in
    // the list 1.
    const qint64 order = store(QStringLiteral("orders"), Json{{"name", "Ann"}, {"_customer", ann.id}});
    (void)order;

    // The caller is checked before the method and the id: the last two paths do not take GET, yet
    // a customer gets 403 for them and not 405.
    for (const char* path : {"_customers", "_customers/1", "_customers/1/password"}) {
        const Answer refused = send("GET", QString::fromLatin1(path), signedIn(token));
        EXPECT_EQ(refused.status, 403) << path;
        EXPECT_EQ(refused.body, R"({"error":"Only the manager can do that."})") << path;
    }
    const Answer members = asManager("GET", QStringLiteral("_customers"));
    ASSERT_EQ(members.status, 200);
    // `offers` is null and not false, because this customer was never asked about marketing;
    // bookings are counted apart from orders.
    EXPECT_EQ(
        members.body,
        R"({"members":[{"id":)" + QByteArray::number(ann.id) +
            R"(,"name":"Ann Lee","email":"ann@cafe.test","phone":"","since":"2026-12-01","orders":1,"bookings":0,"offers":null}]})");

    const QString mine = QStringLiteral("_customers/") + QString::number(ann.id);
    // A missing, non-numeric, negative or unused id gives the same 404. An existing account with
    // the wrong method gives 405, and a password that is too short gives 400.
    const struct {
        const char* method;
        QString path;
        int status;
        const char* body;
    } cases[] = {
        {"POST", QStringLiteral("_customers"), 404, R"({"error":"That account isn’t here any more."})"},
        {"POST", QStringLiteral("_customers/abc/password"), 404,
         R"({"error":"That account isn’t here any more."})"},
        {"DELETE", QStringLiteral("_customers/9999999999999"), 404,
         R"({"error":"That account isn’t here any more."})"},
        {"DELETE", QStringLiteral("_customers/-1"), 404, R"({"error":"That account isn’t here any more."})"},
        {"GET", mine, 405, R"({"error":"Not allowed"})"},
        {"PUT", mine + QStringLiteral("/password"), 405, R"({"error":"Not allowed"})"},
        {"POST", mine + QStringLiteral("/password"), 400,
         R"({"error":"The password needs at least 8 characters."})"},
    };
    for (const auto& c : cases) {
        // The same short password goes along with every case, but it matters just for the last
        // one, where account and method are both right.
        const Answer answer = asManager(c.method, c.path, bodyOf({{"password", "short"}}));
        EXPECT_EQ(answer.status, c.status) << c.method << " " << c.path.toStdString();
        EXPECT_EQ(answer.body, c.body) << c.method << " " << c.path.toStdString();
    }
    // Checked before the reset, so that the session's end further down can be put down to the
    // reset and not to one of the refused requests.
    EXPECT_TRUE(signsIn(token));
    // No current password is asked for, unlike when customers change their own.
    const Answer reset =
        asManager("POST", mine + QStringLiteral("/password"), bodyOf({{"password", "set by the boss"}}));
    EXPECT_EQ(reset.status, 200);
    EXPECT_EQ(reset.body, R"({"ok":true})");
    EXPECT_FALSE(signsIn(token)) << "a reset ends the customer's sessions";
    EXPECT_TRUE(passwordWorks("ann@cafe.test", "set by the boss"));

    EXPECT_EQ(asManager("DELETE", mine).status, 200);
    EXPECT_FALSE(runTask(customers->get(ann.id)));
}

// A customer can follow an order only if it carries their own id. Somebody else's order, a booking
// and a path that is no track path all get the same 404, so the answer does not show whether the
// order exists.
TEST_F(CustomerRoutesTest, TrackingOnlyOwnOrders) {
    serve(cafeWithAccounts());
    const QByteArray annToken = signUp("ann@cafe.test");
    signUp("bo@cafe.test");
    const Customer ann = customerByEmail(QStringLiteral("ann@cafe.test"));
    const Customer bo = customerByEmail(QStringLiteral("bo@cafe.test"));
    const qint64 annOrder = store(QStringLiteral("orders"), Json{{"name", "Ann"}, {"_customer", ann.id}});
    const qint64 boOrder = store(QStringLiteral("orders"), Json{{"name", "Bo"}, {"_customer", bo.id}});
    // Belongs to Ann but is no order, so it shows that ownership alone is not enough.
    const qint64 booking = store(QStringLiteral("bookings"), Json{{"name", "Ann"}, {"_customer", ann.id}});

    const Answer own =
        send("GET", QStringLiteral("_customer/orders/%1/track").arg(annOrder), signedIn(annToken));
    EXPECT_EQ(own.status, 200);
    EXPECT_EQ(own.body, R"({"sharing":false})");
    // The state of a delivery changes from minute to minute, so no browser or proxy may store the
    // answer.
    EXPECT_EQ(own.header("cache-control"), "no-store");
    for (const QString& path :
         {QStringLiteral("_customer/orders/%1/track").arg(boOrder),
          QStringLiteral("_customer/orders/%1/track").arg(booking),
          QStringLiteral("_customer/orders/0000000000001/track"), QStringLiteral("_customer/orders/-1/track"),
          QStringLiteral("_customer/whatever")}) {
        const Answer answer = send("GET", path, signedIn(annToken));
        EXPECT_EQ(answer.status, 404) << path.toStdString();
        EXPECT_EQ(answer.body, R"({"error":"Not found"})") << path.toStdString();
    }
    // Without a session the answer is 401 even for an order that exists.
    EXPECT_EQ(send("GET", QStringLiteral("_customer/orders/%1/track").arg(annOrder)).status, 401);
    // Three counted above (the paths that are no track path are not); "ct:" lets 30 through a minute.
    for (int i = 0; i < 27; ++i)
        send("GET", QStringLiteral("_customer/orders/%1/track").arg(annOrder), signedIn(annToken));
    // The three counted requests and the 27 in the loop make 30, so this is the 31st within the
    // minute.
    const Answer limited =
        send("GET", QStringLiteral("_customer/orders/%1/track").arg(annOrder), signedIn(annToken));
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.body, R"({"error":"Please wait a moment."})");
    clock.advance(60s + 1ms);
    EXPECT_EQ(
        send("GET", QStringLiteral("_customer/orders/%1/track").arg(annOrder), signedIn(annToken)).status,
        200);
}

// Covers sign-in by a code in the address: where the browser is sent next, and when a code is
// accepted. Failures redirect as well, to the account panel, and set no cookie.
TEST_F(CustomerRoutesTest, SignInCodesAndReturnPaths) {
    serve(cafeWithAccounts());
    signUp("ann@cafe.test");
    const Customer ann = customerByEmail(QStringLiteral("ann@cafe.test"));
    // A return path must stay on this site. Two leading slashes or a full address would lead to
    // another host, browsers may read a backslash as a slash, and a line break does not belong in
    // a header; all of these fall back to "/". Good paths are trimmed and decoded, and letters
    // outside ASCII are escaped again.
    const struct {
        const char* query;
        const char* location;
    } starts[] = {
        {"r=/menu%3Fdish%3D3", "/menu?dish=3"},
        {"r=%20/account%20", "/account"},
        {"r=//evil.example/x", "/"},
        {"r=https://evil.example", "/"},
        {"r=/a%5Cb", "/"},
        {"r=/a%0Ab", "/"},
        {"r=", "/"},
        {"", "/"},
        {"r=/caf%C3%A9", "/caf%C3%A9"},
    };
    for (const auto& c : starts) {
        const Answer answer =
            send("GET", QStringLiteral("_customer/sso/start?") + QString::fromLatin1(c.query));
        EXPECT_EQ(answer.status, 302) << c.query;
        EXPECT_EQ(answer.header("location"), c.location) << c.query;
        EXPECT_EQ(answer.header("cache-control"), "no-store");
        // Keeps the address, with its query, from being passed on to the next page as the
        // referrer.
        EXPECT_EQ(answer.header("referrer-policy"), "no-referrer");
    }
    // One slash and 300 letters make 301 characters, which is too long for a return path, so it
    // falls back to "/" too.
    const Answer tooLong =
        send("GET", QStringLiteral("_customer/sso/start?r=/") + QString(300, QLatin1Char('a')));
    EXPECT_EQ(tooLong.header("location"), "/");

    const qint64 now = clock.nowMs();
    // A code is stored with its customer and the time it runs out, in milliseconds. The first has
    // a minute left; the second ran out one millisecond ago.
    customers->codes().insert(QStringLiteral("good-code"), {ann.id, now + 60'000});
    customers->codes().insert(QStringLiteral("old-code"), {ann.id, now - 1});
    // Unknown, expired and empty codes are treated alike, and the requested return path is ignored
    // for them.
    for (const char* code : {"unknown", "old-code", ""}) {
        const Answer answer =
            send("GET", QStringLiteral("_customer/sso?c=%1&r=/menu").arg(QString::fromLatin1(code)));
        EXPECT_EQ(answer.status, 302) << code;
        EXPECT_EQ(answer.header("location"), "/#account") << code;
        EXPECT_EQ(cookieSet(answer), "(none)") << code;
    }
    const Answer good = send("GET", QStringLiteral("_customer/sso?c=good-code&r=/menu"));
    EXPECT_EQ(good.header("location"), "/menu");
    EXPECT_TRUE(signsIn(cookieSet(good)));
    // The clock has not moved, so the code would still be in time; it fails because the first use
    // removed it.
    const Answer reused = send("GET", QStringLiteral("_customer/sso?c=good-code&r=/menu"));
    EXPECT_EQ(reused.header("location"), "/#account") << "a code works once";
    const Answer unsafe = [&] {
        customers->codes().insert(QStringLiteral("second"), {ann.id, now + 60'000});
        return send("GET", QStringLiteral("_customer/sso?c=second&r=//evil.example"));
    }();
    // The code is good, so the browser goes to "/" and not to "/#account": a bad return path is
    // replaced without spoiling the sign-in.
    EXPECT_EQ(unsafe.header("location"), "/");

    // Six redemptions so far; "csso:" allows 30 in 15 minutes, then even a good code signs nobody in.
    for (int i = 0; i < 24; ++i)
        send("GET", QStringLiteral("_customer/sso?c=nothing"));
    // A fresh code with a minute left, so the refusal below can come only from the limit. It shows
    // up as the same redirect as a bad code, not as a 429, since a browser is following the link.
    customers->codes().insert(QStringLiteral("late"), {ann.id, now + 60'000});
    const Answer limited = send("GET", QStringLiteral("_customer/sso?c=late&r=/menu"));
    EXPECT_EQ(limited.status, 302);
    EXPECT_EQ(limited.header("location"), "/#account");
    EXPECT_EQ(cookieSet(limited), "(none)");
}

} // namespace
} // namespace harlune::testing::customer_routes_test
