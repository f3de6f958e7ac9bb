/*
 * Plays a browser against a whole app server to test links that sign a manager in. Opening a link
 * redirects to the manager page and leaves a hand-over cookie; the page trades that cookie for the
 * PIN, and the PIN then gives manager rights in the API. The steps must run in that order, with
 * the browser's cookie jar carrying the sign-in from one to the next. Expiry is tested by moving
 * the fixture's clock, so no test waits a real minute.
 */
#include "harlune_apps/app_server/manager_links.h"

#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/app_server/app_server.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace harlune::testing::manager_links_test {
namespace {

using namespace std::chrono_literals;

// Six digits, so no port number of the address can hold it by chance.
const QString kPin = QStringLiteral("739264");

const char* const kLayout = R"({"name": "Bella", "features": {"website": true},
  "tables": [{"id": "menu", "fields": [{"id": "name", "type": "text"}]}],
  "pages": [{"id": "home", "title": "Home"}]})";

// What the browser is left with after one request and the redirects it followed.
struct Visit {
    // Stays 0 when no HTTP answer came at all.
    int status = 0;
    // The last address after the redirects, with its fragment, such as "#website".
    QString address;
    QByteArray body;
};

class ManagerLinksTest : public AppDataTest {
protected:
    // The server keeps working on *data, so data is made first here and let go last in TearDown.
    // Port 0 lets the system pick a free port, which origin() reads back from httpServer; hence
    // the check that it exists.
    void SetUp() override {
        AppDataTest::SetUp();
        data.emplace(dataOf(kLayout));
        server = std::make_unique<AppServer>(*data, kPin, QStringLiteral("tool-key"),
                                             QString(43, QLatin1Char('s')), files.path(), clock);
        server->log = [this](const QString& line) { logged.push_back(line); };
        server->start(0, QHostAddress::LocalHost);
        ASSERT_TRUE(server->httpServer);
    }
    void TearDown() override {
        server->stop();
        server.reset();
        data.reset();
        AppDataTest::TearDown();
    }

    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(server->httpServer->port()); }

    // One request from the browser's side: its cookie jar, redirects followed.
    Visit send(const QByteArray& method, const QString& target, const QByteArray& key = {}) {
        QNetworkRequest request(QUrl(origin() + target));
        if (!key.isEmpty())
            request.setRawHeader("X-Key", key);
        // As the page's own script marks what it sends; the host guard refuses other writes.
        else if (method != "GET")
            request.setRawHeader("X-Visitor", "1");
        QNetworkReply* reply = browser.sendCustomRequest(request, method);
        // Waiting runs the event loop, which the server needs in order to answer. The isFinished()
        // check comes first because a spy never sees a signal sent before it was attached, and the
        // wait would then run its full 15 seconds.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!reply->isFinished()) {
            EXPECT_TRUE(finished.wait(15'000)) << target.toStdString();
        }
        Visit visit;
        visit.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        visit.address = reply->url().toString();
        visit.body = reply->readAll();
        reply->deleteLater();
        return visit;
    }
    // Asks the jar what it would send to the manager page, so a cookie that has been removed gives
    // none.
    std::optional<QString> handOverCookie() {
        for (const QNetworkCookie& cookie : browser.cookieJar()->cookiesForUrl(QUrl(origin() + "/manage")))
            if (cookie.name() == ManagerLinks::cookieName)
                return QString::fromLatin1(cookie.value());
        return std::nullopt;
    }
    // The page's trade of the hand-over cookie: the PIN it then signs in with, or none.
    std::optional<QString> trade() {
        // No key is sent: the cookie alone must earn the PIN. A refusal has to be 401 with this
        // very sentence, so another kind of failure can't pass for an ended link.
        const Visit traded = send("POST", QStringLiteral("/manage/sign-in"));
        const Json answer = Json::parse(traded.body.toStdString(), nullptr, false);
        if (traded.status != 200) {
            EXPECT_EQ(traded.status, 401);
            EXPECT_EQ(answer.value("error", ""), "This sign-in link has ended. Sign in with the PIN.");
            return std::nullopt;
        }
        return QString::fromStdString(answer.value("pin", ""));
    }
    // The spec is answered with 200 to anybody, and its "manager" field tells who the server takes
    // the caller for. An empty PIN sends no key and so asks as a visitor.
    bool managerWith(const QString& pin) {
        const Visit spec = send("GET", QStringLiteral("/api/_spec"), pin.toUtf8());
        EXPECT_EQ(spec.status, 200);
        return Json::parse(spec.body.toStdString(), nullptr, false).value("manager", false);
    }

    QTemporaryDir files;
    std::optional<AppData> data;
    std::unique_ptr<AppServer> server;
    std::vector<QString> logged;
    QNetworkAccessManager browser;
};

TEST_F(ManagerLinksTest, TheLinkOpensTheManagerPageSignedInAtAnAddressWithoutPinOrCode) {
    const QString link = server->managerLinks.make(QStringLiteral("website"));
    ASSERT_TRUE(link.startsWith(QStringLiteral("/manage/sign-in?t="))) << link.toStdString();
    const QString code = link.mid(link.indexOf(QLatin1Char('=')) + 1);
    // Checked before the link is opened, so the true at the end can only come from the traded PIN.
    EXPECT_FALSE(managerWith(QString()));

    const Visit landed = send("GET", link);
    EXPECT_EQ(landed.status, 200);
    EXPECT_EQ(landed.address, origin() + QStringLiteral("/manage#website"));
    // The code and the PIN must appear neither in the address nor, for the PIN, in the page. Only
    // the answer to the trade carries the PIN.
    EXPECT_FALSE(landed.address.contains(code));
    EXPECT_FALSE(landed.address.contains(kPin));
    EXPECT_TRUE(landed.body.contains("<script src=\"/app.js\"></script>")) << landed.body.toStdString();
    EXPECT_FALSE(landed.body.contains(kPin.toUtf8()));
    const std::optional<QString> handOver = handOverCookie();
    ASSERT_TRUE(handOver);
    // The cookie holds a value of its own, so knowing the link's code is not the same as holding
    // the hand-over.
    EXPECT_NE(*handOver, code);

    const std::optional<QString> pin = trade();
    EXPECT_EQ(pin, std::optional<QString>(kPin));
    EXPECT_EQ(handOverCookie(), std::nullopt) << "the trade ends the cookie";
    // If the trade failed, the empty text makes this check fail too and the test runs on to its
    // end.
    EXPECT_TRUE(managerWith(pin.value_or(QString())));
    // Nothing failed, so nothing was logged, the code least of all.
    EXPECT_TRUE(logged.empty());
}

TEST_F(ManagerLinksTest, ALinkWithoutAViewLandsOnTheDashboard) {
    // Without a view the address ends at "/manage", with no fragment.
    const Visit landed = send("GET", server->managerLinks.make());
    EXPECT_EQ(landed.address, origin() + QStringLiteral("/manage"));
    EXPECT_EQ(trade(), std::optional<QString>(kPin));
}

// One row is played in field order: wait, open the link so many times, wait again, trade so many
// times. signedIn is what the last trade must lead to.
struct UseCase {
    const char* label;
    std::chrono::milliseconds beforeOpening;
    int opened;
    std::chrono::milliseconds beforeTrading;
    int traded;
    bool signedIn;
};

class ManagerLinkUses : public ManagerLinksTest, public ::testing::WithParamInterface<UseCase> {};

TEST_P(ManagerLinkUses, SignInOnlyOnceWithinTheMinute) {
    const UseCase& c = GetParam();
    const QString link = server->managerLinks.make();
    clock.advance(c.beforeOpening);
    for (int n = 0; n < c.opened; ++n) {
        // A second opening finds the link spent; the cookie of the first is lost, as in another browser.
        browser.setCookieJar(new QNetworkCookieJar(&browser));
        const Visit landed = send("GET", link);
        // A spent or ended link lands on the same page with the same status as a good one. Only
        // the missing cookie, found out at the trade, makes the difference.
        EXPECT_EQ(landed.status, 200);
        EXPECT_EQ(landed.address, origin() + QStringLiteral("/manage"));
    }
    // The jar goes by real time and not by this clock, so in "the_hand_over_ended" the cookie is
    // still sent and it is the server that refuses it.
    clock.advance(c.beforeTrading);
    std::optional<QString> pin;
    // Each trade replaces the result of the one before. In "the_hand_over_traded_twice" the first
    // gets the PIN, the second gets none, and none is what counts.
    for (int n = 0; n < c.traded; ++n)
        pin = trade();
    EXPECT_EQ(pin.has_value(), c.signedIn);
    EXPECT_EQ(managerWith(pin.value_or(QString())), c.signedIn);
}

// The minute's end is not part of it: opening after 59,999 ms works, after 60,000 ms it doesn't.
// Trading a full minute after opening is too late as well.
INSTANTIATE_TEST_SUITE_P(Uses, ManagerLinkUses,
                         ::testing::Values(UseCase{"at_once", 0ms, 1, 0ms, 1, true},
                                           UseCase{"just_before_the_link_ends", 59'999ms, 1, 0ms, 1, true},
                                           UseCase{"the_link_ended", 60s, 1, 0ms, 1, false},
                                           UseCase{"the_link_opened_twice", 0ms, 2, 0ms, 1, false},
                                           UseCase{"the_hand_over_traded_twice", 0ms, 1, 0ms, 2, false},
                                           UseCase{"the_hand_over_ended", 0ms, 1, 60s, 1, false},
                                           UseCase{"never_opened", 0ms, 0, 0ms, 1, false}),
                         [](const ::testing::TestParamInfo<UseCase>& each) {
                             // The label becomes part of the test's name, so labels must be unique
                             // and use only letters, digits and underscores.
                             return std::string(each.param.label);
                         });

TEST_F(ManagerLinksTest, CodesThatWereNeverMadeOpenNothing) {
    const QString link = server->managerLinks.make();
    // No code, an empty one, an invented one, and the real one with a letter added. A code has to
    // match whole, and each wrong one goes to the plain manager page without a cookie.
    for (const QString& target :
         {QStringLiteral("/manage/sign-in"), QStringLiteral("/manage/sign-in?t="),
          QStringLiteral("/manage/sign-in?t=") + QString(43, QLatin1Char('A')), link + QStringLiteral("x")}) {
        const Visit landed = send("GET", target);
        EXPECT_EQ(landed.address, origin() + QStringLiteral("/manage")) << target.toStdString();
        EXPECT_EQ(handOverCookie(), std::nullopt) << target.toStdString();
    }
    // The real link still works after the wrong tries.
    send("GET", link);
    EXPECT_EQ(trade(), std::optional<QString>(kPin));
}

TEST_F(ManagerLinksTest, OtherMethodsAreRefused) {
    // send() marks the PUT as the page's own, which gets it past the host guard, so the 405 comes
    // from the sign-in route itself.
    const Visit put = send("PUT", server->managerLinks.make());
    EXPECT_EQ(put.status, 405);
    EXPECT_EQ(put.body, R"({"error":"Use GET"})");
}

// The view becomes the fragment of the redirect's address, so make() takes letters, digits, "_"
// and "-" and throws for the rest, such as a line break, which would end the header it is written
// into. Length counts too: 41 letters are too many.
TEST_F(ManagerLinksTest, OnlyPlainViewNamesMakeLinks) {
    EXPECT_NO_THROW(server->managerLinks.make(QStringLiteral("menu_items-2")));
    for (const QString& view : {QStringLiteral("../x"), QStringLiteral("a b"), QStringLiteral("#x"),
                                QStringLiteral("x\r\nSet-Cookie: a=b"), QStringLiteral("https://elsewhere"),
                                QString(41, QLatin1Char('a'))})
        EXPECT_THROW(server->managerLinks.make(view), std::invalid_argument) << view.toStdString();
}

} // namespace
} // namespace harlune::testing::manager_links_test
