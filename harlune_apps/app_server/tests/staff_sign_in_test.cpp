/*
 * Sends staff sign-ins, PIN sign-ins, team changes and staff account requests over loopback HTTP,
 * and checks status, body, cookie, pause and lockout. The fixture builds StaffStore and
 * RequestGuards first, then StaffSignIn and ApiRouter on top of them, with one manual clock for
 * the time windows. A request enters the ApiLoopback server, passes answerGuarded and reaches
 * router->api; what the router does not take becomes a 404. The pause before a refusal goes to a
 * callback that notes its length, so the tests can check it without waiting for it.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/answer_guard.h"
#include "harlune_apps/app_server/api_router.h"
#include "harlune_apps/app_server/request_guards.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/app_server/staff_sign_in.h"
#include "harlune_apps/app_server/tests/api_loopback.h"
#include "harlune_apps/orders/staff_store.h"
#include "harlune_apps/store/tests/row_store_fixture.h"
#include "platform/async/clock.h"

#include <QCoroTimer>

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace harlune::testing::staff_sign_in_test {
namespace {

using api_loopback::Answer;
using api_loopback::ApiLoopback;
using platform::http::Request;
using platform::http::Response;
using Headers = std::vector<std::pair<QByteArray, QByteArray>>;

const QString kSecret = QStringLiteral("table-key-of-the-cafe-app-0123456789");
constexpr qint64 kApp = 1;
const QByteArray kPassword = "correct horse";
const QByteArray kTooManyTries =
    R"({"error":"Too many tries. Wait 15 minutes, or ask the manager to check your email and password."})";
const QByteArray kNoMatch = R"({"error":"That email and password don’t match an active account here."})";
const QByteArray kWrongPin = R"({"error":"Wrong PIN."})";
const QByteArray kOk = R"({"ok":true})";
// Relayed by a front on this computer: neither the loopback nor a known device.
const Headers kOutside = {{"x-hl-host", "cafe.example"}};

// The texts are pasted in without escaping. A quote in them would break the JSON, and a backslash
// sequence is read as a JSON escape, which the line break test uses.
QByteArray signInBody(const char* email, const QByteArray& password) {
    return QByteArray(R"({"email":")") + email + R"(","password":")" + password + R"("})";
}

class StaffSignInTest : public RowStoreTest {
protected:
    void SetUp() override {
        // The base comes first, as the stores below are built on its db.
        RowStoreTest::SetUp();
        staff = std::make_unique<StaffStore>(*db, kApp, kSecret, clock);
        guards = std::make_unique<RequestGuards>(clock);
        // Takes references to the guards and the staff store, so both must exist before it and
        // outlive it.
        signIn = std::make_unique<StaffSignIn>(*guards, *staff,
                                               [this](std::chrono::milliseconds pause) -> QCoro::Task<void> {
                                                   pauses.push_back(pause);
                                                   if (pauseWaits) {
                                                       // Suspends the sign-in as the server's timer does.
                                                       QTimer timer;
                                                       // A timer of 0 ms fires on the next turn of the
                                                       // event loop. That is enough for the sign-in to be
                                                       // really suspended and resumed, with no noticeable
                                                       // delay.
                                                       timer.setSingleShot(true);
                                                       timer.start(0);
                                                       co_await timer;
                                                   }
                                                   co_return;
                                               });
        // The PIN is asked for through a callback and returned as a copy, so a test may change pin
        // after SetUp and the router sees the new one.
        router = std::make_unique<ApiRouter>(*guards, *staff, *signIn, [this] { return pin; });
        // A probe route: it answers whom the router took the caller for, which shows the effect of
        // a cookie or an x-key header. False for other paths lets them go on.
        router->addAfterLimits([](ApiRequest call) -> QCoro::Task<bool> {
            if (call.path != QStringLiteral("_whoami"))
                co_return false;
            sendJson(call.reply, 200,
                     Json{{"member", call.caller.member ? Json(call.caller.member->id) : Json()},
                          {"manager", call.caller.manager}});
            co_return true;
        });
        data = std::make_unique<AppData>(SqliteRowStore::of(*db), *db, kApp, AppSpec{}, clock);
        server = std::make_unique<ApiLoopback>([this](Request request) -> QCoro::Task<Response> {
            SiteHandler handler = [this](Request inner, SiteReply reply) -> QCoro::Task<void> {
                // Dropping the five characters of "/api/" turns "/api/_login" into "_login".
                const bool answered = co_await router->api(inner, reply, inner.path().mid(5), *data);
                if (!answered)
                    sendJson(reply, 404, Json{{"error", "Not found"}});
            };
            // Collects what answerGuarded reports, so a test can tell a planned refusal from a
            // handler that failed.
            auto noteFailure = [this](const QString& line) { failures.push_back(line); };
            co_return co_await answerGuarded(std::move(request), std::move(handler), QStringLiteral("Cafe"),
                                             std::move(noteFailure));
        });
        // Kim is the first member in the store and gets id 1, which the tests use in paths and
        // expected bodies. A save without a complaint returns nullopt.
        StaffStore::SaveOptions kim{.password = QString::fromUtf8(kPassword)};
        ASSERT_EQ(
            platform::testing::runTask(staff->save(QStringLiteral("kim@cafe.test"), QStringLiteral("Kim"),
                                                   QStringLiteral("kitchen"), kim)),
            std::nullopt);
    }

    // Users go before what they use: the server's handler calls the router, the router and the
    // sign-in refer to the guards and the staff store, and the staff store works on the db that
    // the base takes down last.
    void TearDown() override {
        server.reset();
        router.reset();
        signIn.reset();
        guards.reset();
        staff.reset();
        RowStoreTest::TearDown();
    }

    // A client keeps its cookies between requests, so passing the same one to several calls acts
    // as one browser.
    Answer post(const char* path, const QByteArray& body, const Headers& headers = {},
                QNetworkAccessManager* client = nullptr) {
        return server->send("POST", QString::fromLatin1(path), headers, body, client);
    }
    Answer staffLogin(const char* email, const QByteArray& password, const Headers& headers = {}) {
        return post("/api/_staff_login", signInBody(email, password), headers);
    }
    std::vector<StaffMember> members() { return platform::testing::runTask(staff->all()); }

    // Stands still until a test calls advance, so the lock windows do not depend on how long a
    // test runs.
    platform::ManualClock clock{1'780'000'000'000};
    QString pin = QStringLiteral("4321");
    std::vector<std::chrono::milliseconds> pauses;
    // Whether a refusal's pause waits for the event loop, as it does when served, or returns at once.
    bool pauseWaits = false;
    std::vector<QString> failures;
    std::unique_ptr<StaffStore> staff;
    std::unique_ptr<RequestGuards> guards;
    std::unique_ptr<StaffSignIn> signIn;
    std::unique_ptr<ApiRouter> router;
    std::unique_ptr<AppData> data;
    std::unique_ptr<ApiLoopback> server;
};

// ---- staff sign-in --------------------------------------------------------------------------------

TEST_F(StaffSignInTest, SignInSetsTheCookieAndTheBrowserIsThenTheMember) {
    QNetworkAccessManager browser;
    const Answer answer = post("/api/_staff_login", signInBody("Kim@Cafe.Test ", kPassword), {}, &browser);
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    EXPECT_EQ(answer.body, QByteArray(R"({"ok":true,"name":"Kim","role":"kitchen"})"));
    const QByteArray cookie = answer.header("Set-Cookie");
    const QByteArray token = staff->token(members().front()).toUtf8();
    // Max-Age is in seconds: 1209600 is 14 days of 86400. HttpOnly keeps the token from scripts on
    // the page, and SameSite=Strict keeps it out of requests that other sites start.
    EXPECT_EQ(cookie, "hl_staff=" + token + "; Path=/; Max-Age=1209600; HttpOnly; SameSite=Strict");
    EXPECT_FALSE(cookie.contains("Secure")) << "the site is served over plain HTTP on the local network";
    EXPECT_TRUE(pauses.empty());

    // The browser sends the cookie back by itself.
    Answer who = server->send("GET", QStringLiteral("/api/_whoami"), {}, {}, &browser);
    // A staff sign-in makes the caller a member but not the manager.
    EXPECT_EQ(who.body, QByteArray(R"({"member":1,"manager":false})"));

    const Answer out = post("/api/_staff_logout", {}, {}, &browser);
    EXPECT_EQ(out.status, 200);
    EXPECT_EQ(out.body, kOk);
    // The same name and path with Max-Age=0 makes the browser delete the cookie, which the last
    // request confirms.
    EXPECT_EQ(out.header("Set-Cookie"),
              QByteArray("hl_staff=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict"));
    who = server->send("GET", QStringLiteral("/api/_whoami"), {}, {}, &browser);
    EXPECT_EQ(who.body, QByteArray(R"({"member":null,"manager":false})"));
}

TEST_F(StaffSignInTest, WrongSignInsAreRefusedAfterAPauseWithoutACookie) {
    // Ivy has the right password and is merely switched off, so her row below is refused for that
    // reason alone.
    ASSERT_EQ(platform::testing::runTask(staff->save(
                  QStringLiteral("ivy@cafe.test"), QStringLiteral("Ivy"), QStringLiteral("counter"),
                  {.password = QString::fromUtf8(kPassword), .active = false})),
              std::nullopt);
    struct Case {
        const char* name;
        QByteArray body;
    };
    // All six get the same status, sentence and pause, so the answer does not tell whether an
    // account exists. The rows share one address, and three of them name Kim; with limits of ten
    // tries per address and six per account, there is little room for more rows here.
    const std::vector<Case> cases = {
        {"wrong password", signInBody("kim@cafe.test", "correct horsE")},
        {"unknown name", signInBody("nobody@cafe.test", kPassword)},
        {"switched-off member", signInBody("ivy@cafe.test", kPassword)},
        {"no password", R"({"email":"kim@cafe.test"})"},
        {"empty body", "{}"},
        {"password as a number", R"({"email":"kim@cafe.test","password":12345678})"},
    };
    for (const Case& c : cases) {
        pauses.clear();
        const Answer answer = post("/api/_staff_login", c.body);
        EXPECT_EQ(answer.status, 403) << c.name;
        EXPECT_EQ(answer.body, kNoMatch) << c.name;
        EXPECT_FALSE(answer.header("Set-Cookie").size()) << c.name;
        // Comparing the whole vector also proves that there was exactly one pause.
        EXPECT_EQ(pauses, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(400)}) << c.name;
    }
}

TEST_F(StaffSignInTest, SignInBodiesThatAreNotJsonGetOneSentence) {
    const Answer broken = post("/api/_staff_login", "{\"email\": ");
    EXPECT_EQ(broken.status, 400);
    EXPECT_TRUE(Json::parse(broken.body.toStdString(), nullptr, false)["error"].is_string());
    // The address alone is 256 KiB, 262,144 bytes, and the JSON around it adds 12 more. The body
    // is well formed, so it is refused for its size.
    const Answer huge = post("/api/_staff_login", "{\"email\":\"" + QByteArray(262'144, 'a') + "\"}");
    EXPECT_EQ(huge.status, 400);
    EXPECT_EQ(huge.body, QByteArray(R"({"error":"That’s too much to send at once."})"));
    // Line breaks in the name given never reach a header.
    const Answer crlf = staffLogin("kim@cafe.test\\r\\nSet-Cookie: hl_staff=forged", kPassword);
    EXPECT_EQ(crlf.status, 403);
    EXPECT_TRUE(crlf.header("Set-Cookie").isEmpty());
    // The refusals above were ordinary answers; none was reported as a failure.
    EXPECT_TRUE(failures.empty());
}

TEST_F(StaffSignInTest, TenTriesFromOneAddressThenTheAddressWaits) {
    // The address differs on each turn, so the limit per account is not reached and only the one
    // per network address counts.
    for (int i = 0; i < 10; ++i) {
        const QByteArray email = "guess" + QByteArray::number(i) + "@cafe.test";
        ASSERT_EQ(staffLogin(email.constData(), "wrong password").status, 403) << i;
    }
    // The eleventh try is refused although the password is right, so the limit is applied whatever
    // the password.
    const Answer refused = staffLogin("kim@cafe.test", kPassword);
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.body, kTooManyTries);
    EXPECT_TRUE(refused.header("Set-Cookie").isEmpty());
    // One second more than the 15 minutes, which are 900 seconds.
    clock.advance(std::chrono::seconds(901));
    EXPECT_EQ(staffLogin("kim@cafe.test", kPassword).status, 200) << "the window has passed";
}

TEST_F(StaffSignInTest, SixTriesAgainstOneAccountThenTheAccountWaits) {
    // Capitals and blanks are the same account.
    const char* forms[] = {"kim@cafe.test",   "KIM@cafe.test", " kim@cafe.test",
                           "Kim@Cafe.Test  ", "kim@cafe.test", "kim@CAFE.test"};
    // Six failures spread over several spellings must add up on one account. If spellings were
    // counted apart, the seventh try would get through.
    for (const char* form : forms)
        ASSERT_EQ(staffLogin(form, "wrong password").status, 403) << form;
    EXPECT_EQ(staffLogin("kim@cafe.test", kPassword).status, 429) << "the seventh, right or not";
    // This is the eighth try from the address, still under its limit of ten, so it gets the
    // ordinary 403.
    EXPECT_EQ(staffLogin("other@cafe.test", "wrong password").status, 403) << "the address has tries left";
}

// ---- the manager's PIN ----------------------------------------------------------------------------

TEST_F(StaffSignInTest, PinSignInAcceptsThePinAsTextNumberOrWithBlanks) {
    struct Case {
        const char* name;
        QByteArray body;
        int status;
        QByteArray answer;
    };
    // The PIN may come as a text or a number, and blanks around it are dropped. It must match in
    // full, so "43210" is wrong although it begins with the right digits. A missing, null or empty
    // PIN is answered like a wrong one.
    const std::vector<Case> cases = {
        {"text", R"({"pin":"4321"})", 200, kOk},
        {"number", R"({"pin":4321})", 200, kOk},
        {"blanks around", R"({"pin":"  4321 "})", 200, kOk},
        {"wrong", R"({"pin":"4322"})", 403, kWrongPin},
        {"a longer one", R"({"pin":"43210"})", 403, kWrongPin},
        {"missing", R"({})", 403, kWrongPin},
        {"null", R"({"pin":null})", 403, kWrongPin},
        {"empty", R"({"pin":""})", 403, kWrongPin},
    };
    for (const Case& c : cases) {
        pauses.clear();
        const Answer answer = post("/api/_login", c.body);
        EXPECT_EQ(answer.status, c.status) << c.name;
        EXPECT_EQ(answer.body, c.answer) << c.name;
        // A wrong PIN costs one pause, a right one none.
        EXPECT_EQ(pauses.size(), c.status == 403 ? 1u : 0u) << c.name;
        // The empty check keeps front() from being called on an empty vector when the expectation
        // above has failed.
        if (c.status == 403 && !pauses.empty()) {
            EXPECT_EQ(pauses.front(), std::chrono::milliseconds(600)) << c.name;
        }
    }
    // A GET is not a sign-in.
    EXPECT_EQ(server->send("GET", QStringLiteral("/api/_login")).status, 404);
}

TEST_F(StaffSignInTest, WrongPinsWhosePauseWaitsLeaveThePinIntact) {
    // The sign-in is suspended across its pause; the PIN it was handed must outlive that without the
    // server's own PIN losing its text (it was freed here once, and the server crashed on a few tries).
    // Read from outside, as the app's PIN is, so its text lives on the heap, not in the program.
    pin = QString::fromLatin1(QByteArray("4321"));
    pauseWaits = true;
    // Four wrong PINs stay below the five that lock an address, so the right one can still be
    // tried afterwards.
    for (int i = 0; i < 4; ++i) {
        const Answer wrong = post("/api/_login", R"({"pin":"1234"})");
        ASSERT_EQ(wrong.status, 403) << i;
        EXPECT_EQ(wrong.body, kWrongPin) << i;
    }
    EXPECT_EQ(pin, QStringLiteral("4321"));
    EXPECT_EQ(post("/api/_login", R"({"pin":"4321"})").status, 200);
    // The PIN in the x-key header makes the caller manager for that request, with no member
    // attached.
    EXPECT_EQ(post("/api/_whoami", "{}", {{"x-key", "4321"}}).body, R"({"member":null,"manager":true})");
    // The four wrong tries paused; the right sign-in and the probe did not.
    EXPECT_EQ(pauses.size(), 4u);
}

TEST_F(StaffSignInTest, AppWithoutPinRefusesEveryPinAndCountsIt) {
    // The app's PIN is now empty and so is the one sent. They are equal, yet the try is refused
    // and counted, so an app without a PIN has no manager sign-in.
    pin.clear();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(post("/api/_login", R"({"pin":""})", kOutside).body, kWrongPin) << i;
    EXPECT_EQ(post("/api/_login", R"({"pin":""})", kOutside).status, 429) << "five failures lock the address";
}

TEST_F(StaffSignInTest, FiveWrongPinsLockTheAddressEvenForTheRightOne) {
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(post("/api/_login", R"({"pin":"0000"})", kOutside).status, 403) << i;
    pauses.clear();
    // The sixth try carries the right PIN, and while the lock lasts that does not help.
    const Answer locked = post("/api/_login", R"({"pin":"4321"})", kOutside);
    EXPECT_EQ(locked.status, 429);
    EXPECT_EQ(locked.body, QByteArray(R"({"error":"Too many wrong PINs. Try again in 15 minutes."})"));
    // Retry-After is given in seconds: 900 for the full 15 minutes.
    EXPECT_EQ(locked.header("Retry-After"), "900");
    EXPECT_TRUE(pauses.empty()) << "a locked address is answered at once";
    clock.advance(std::chrono::minutes(10));
    // After 10 minutes 900 - 600 = 300 seconds are left, so the try made while locked did not
    // start the wait anew.
    EXPECT_EQ(post("/api/_login", R"({"pin":"4321"})", kOutside).header("Retry-After"), "300");
    // Brings the total to 16 minutes, past the end of the lock.
    clock.advance(std::chrono::minutes(6));
    const Answer open = post("/api/_login", R"({"pin":"4321"})", kOutside);
    EXPECT_EQ(open.status, 200);
    EXPECT_EQ(open.header("Retry-After"), "");
}

TEST_F(StaffSignInTest, WrongPinsThroughAFrontLeaveThisComputerSigningIn) {
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(post("/api/_login", R"({"pin":"0000"})", kOutside).status, 403) << i;
    // The lock holds for requests that came through the front. A direct one from this computer is
    // counted apart and still signs in.
    EXPECT_EQ(post("/api/_login", R"({"pin":"4321"})", kOutside).status, 429);
    EXPECT_EQ(post("/api/_login", R"({"pin":"4321"})").status, 200) << "the owner's own computer";
}

// ---- team and staff accounts ----------------------------------------------------------------------

TEST_F(StaffSignInTest, TeamChangesAreRefusedForEveryone) {
    const QByteArray refusal =
        R"({"error":"Only the owner or an admin (or someone they let manage the team) can change the team."})";
    for (const QByteArray method : {"GET", "POST", "PUT", "DELETE"}) {
        // The x-key header carries the right PIN, so the refusal holds for the manager as well.
        // GET is sent without a body.
        const Answer answer = server->send(method, QStringLiteral("/api/_team/invite"), {{"x-key", "4321"}},
                                           method == "GET" ? QByteArray() : QByteArray("{}"));
        EXPECT_EQ(answer.status, 403) << method.constData();
        EXPECT_EQ(answer.body, refusal) << method.constData();
    }
}

TEST_F(StaffSignInTest, OnlyTheManagerKeepsStaffAccounts) {
    const QByteArray onlyManager = R"({"error":"Only the manager can do that."})";
    QNetworkAccessManager kitchen;
    // The client keeps Kim's cookie, so the second request in the loop comes from a signed-in
    // member, and the first from a visitor.
    ASSERT_EQ(post("/api/_staff_login", signInBody("kim@cafe.test", kPassword), {}, &kitchen).status, 200);
    for (const QByteArray method : {"GET", "POST", "DELETE"}) {
        Answer answer = server->send(method, QStringLiteral("/api/_staff/1"), {}, "{}");
        EXPECT_EQ(answer.status, 403) << "visitor " << method.constData();
        EXPECT_EQ(answer.body, onlyManager);
        answer = server->send(method, QStringLiteral("/api/_staff/1"), {}, "{}", &kitchen);
        EXPECT_EQ(answer.status, 403) << "kitchen " << method.constData();
    }
    // Kim is still there, so the refused DELETE calls removed nobody.
    EXPECT_EQ(members().size(), 1u);
}

TEST_F(StaffSignInTest, ManagerListsAddsChangesAndRemovesStaff) {
    const Headers manager = {{"x-key", "4321"}};
    Answer answer = server->send("GET", QStringLiteral("/api/_staff"), manager);
    ASSERT_EQ(answer.status, 200);
    Json listed = Json::parse(answer.body.toStdString());
    ASSERT_EQ(listed["people"].size(), 1u);
    // Compares the exact list of keys in their order, so a field added to the answer fails here
    // until it is added on purpose.
    std::vector<std::string> keys;
    for (const auto& entry : listed["people"][0].items())
        keys.push_back(entry.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "name", "email", "role", "sections", "active", "created"}))
        << "never the password hash, salt or version";
    // Five roles, in a fixed order from manager to driver; the ones at both ends are checked by
    // id.
    ASSERT_EQ(listed["roles"].size(), 5u);
    EXPECT_EQ(listed["roles"][0]["id"], "manager");
    EXPECT_EQ(listed["roles"][4]["id"], "driver");
    EXPECT_TRUE(listed["roles"][4]["label"].is_string());
    EXPECT_TRUE(listed["roles"][4]["about"].is_string());

    answer = server->send("POST", QStringLiteral("/api/_staff"), manager,
                          R"({"name":"</script><img src=x onerror=alert(1)>","email":"dev@cafe.test",)"
                          R"("role":"driver","password":"long enough"})");
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    EXPECT_EQ(answer.body, kOk);
    ASSERT_EQ(members().size(), 2u);
    // The name is stored as typed, markup included, and the new member comes after Kim in the
    // list.
    EXPECT_EQ(members()[1].name, QStringLiteral("</script><img src=x onerror=alert(1)>"));

    answer = server->send("POST", QStringLiteral("/api/_staff"), manager,
                          R"({"name":"Sam","email":"sam@cafe.test","role":"kitchen","password":"short"})");
    // "short" has five characters, under the minimum of eight.
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.body, QByteArray(R"({"error":"The password needs at least 8 characters."})"));

    // A change without a password keeps the password.
    answer = server->send(
        "PUT", QStringLiteral("/api/_staff/1"), manager,
        R"({"name":"Kimberly","email":"kim@cafe.test","role":"counter","sections":["counter"]})");
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    EXPECT_EQ(members()[0].name, QStringLiteral("Kimberly"));
    EXPECT_EQ(members()[0].role, QStringLiteral("counter"));
    // The old password still works after an update that did not mention one.
    EXPECT_EQ(staffLogin("kim@cafe.test", kPassword).status, 200);

    answer = server->send("GET", QStringLiteral("/api/_staff/2"), manager);
    EXPECT_EQ(Json::parse(answer.body.toStdString())["people"].size(), 2u) << "an id lists everyone";

    // DELETE and PUT need an id in the path, "x" is not a number, and PATCH is not offered at all.
    // These get 405, unlike the GET of the sign-in path, which gets 404.
    for (const auto& [method, path] :
         std::vector<std::pair<QByteArray, QString>>{{"DELETE", QStringLiteral("/api/_staff")},
                                                     {"PUT", QStringLiteral("/api/_staff")},
                                                     {"DELETE", QStringLiteral("/api/_staff/x")},
                                                     {"PATCH", QStringLiteral("/api/_staff/1")}}) {
        answer = server->send(method, path, manager, "{}");
        EXPECT_EQ(answer.status, 405) << method.constData() << " " << path.toStdString();
        EXPECT_EQ(answer.body, QByteArray(R"({"error":"Not allowed"})"));
    }
    // The refused password and the four refused methods have added and removed nobody.
    EXPECT_EQ(members().size(), 2u);

    answer = server->send("DELETE", QStringLiteral("/api/_staff/2"), manager);
    EXPECT_EQ(answer.body, kOk);
    ASSERT_EQ(members().size(), 1u);
    // Id 2 is gone and Kim remains with id 1, so the path's id picked the member to remove.
    EXPECT_EQ(members()[0].id, 1);
}

} // namespace
} // namespace harlune::testing::staff_sign_in_test
