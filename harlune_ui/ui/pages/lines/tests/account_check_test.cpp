#include "harlune_ui/ui/pages/lines/account_check.h"

#include "harlune_core/testing/twilio_fake.h"
#include "harlune_ui/ui/pages/lines/tests/telnyx_fake.h"
#include "platform/testing/free_port.h"
#include "platform/testing/http_peer.h"

#include <QCoroTask>

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

using harlune::testing::TwilioFake;
using platform::testing::HttpPeer;
using testing::TelnyxFake;

const QString checkSid = QStringLiteral("AC0123456789abcdef0123456789abcdef");

AccountCheckSettings checkAt(const QUrl& url, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    AccountCheckSettings settings;
    settings.twilioApi = url;
    settings.telnyxApi = url;
    settings.timeout = timeout;
    return settings;
}

TEST(AccountCheckTwilio, ListsTheAccountsNumbers) {
    TwilioFake twilio(checkSid, checkSid, QStringLiteral("token"));
    twilio.addNumber(QStringLiteral("+441234567890"), {}, QStringLiteral("POST"));
    twilio.addNumber(QStringLiteral("+447700900123"), {}, QStringLiteral("POST"));
    const AccountCheck check =
        QCoro::waitFor(checkTwilio(checkSid, QStringLiteral("token"), {}, checkAt(twilio.url())));
    EXPECT_TRUE(check.ok);
    EXPECT_EQ(check.numbers, QList<QString>({"+441234567890", "+447700900123"}));
    EXPECT_EQ(check.message, QStringLiteral("Account verified. Pick your number below."));
    ASSERT_EQ(twilio.calls().size(), 1u);
    EXPECT_EQ(twilio.calls()[0].path, twilio.accountPath() + QStringLiteral("/IncomingPhoneNumbers.json"));
    EXPECT_EQ(twilio.calls()[0].query, "PageSize=100");
}

TEST(AccountCheckTwilio, SignsInWithTheApiKeyWhenGiven) {
    const QString keySid = QStringLiteral("SK0123456789abcdef0123456789abcdef");
    TwilioFake twilio(checkSid, keySid, QStringLiteral("secret"));
    const AccountCheck check =
        QCoro::waitFor(checkTwilio(checkSid, QStringLiteral("secret"), keySid, checkAt(twilio.url())));
    EXPECT_TRUE(check.ok);
    EXPECT_TRUE(check.numbers.isEmpty());
    EXPECT_TRUE(
        check.message.startsWith(QStringLiteral("Account verified, but it has no phone numbers yet.")));
}

TEST(AccountCheckTwilio, RefusedDetailsNameTwiliosReason) {
    TwilioFake twilio(checkSid, checkSid, QStringLiteral("token"));
    const AccountCheck check =
        QCoro::waitFor(checkTwilio(checkSid, QStringLiteral("wrong"), {}, checkAt(twilio.url())));
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.message,
              QString::fromUtf16(u"Twilio didn\u2019t accept these details (Authenticate). Copy the "
                                 u"Account SID and Auth token again from the Twilio console home page "
                                 u"(click \u201cShow\u201d on the token)."));
}

TEST(AccountCheckTwilio, OtherAnswersByStatus) {
    struct Case {
        int status;
        QByteArray body;
        QString message;
    };
    const Case cases[] = {
        {404, "{\"message\":\"x\"}",
         QStringLiteral(
             "Twilio has no account with that Account SID. It starts with AC and is on the Twilio console "
             "home page.")},
        {401, "not json",
         QString::fromUtf16(
             u"Twilio didn\u2019t accept these details. Copy the Account SID and Auth token again from "
             u"the Twilio console home page (click \u201cShow\u201d on the token).")},
        {500, "{\"message\":\"Busy\"}", QStringLiteral("Twilio said 500: Busy.")},
        {429, "{\"message\":5}", QStringLiteral("Twilio said 429.")},
        {200, "[]", QStringLiteral("Could not reach the provider: the answer was not the expected JSON")},
        {200, "{\"incoming_phone_numbers\":\"x\"}",
         QStringLiteral("Could not reach the provider: the answer was not the expected JSON")},
    };
    for (const Case& c : cases) {
        HttpPeer peer;
        peer.then(HttpPeer::raw(c.body, c.status, "application/json"));
        const AccountCheck check =
            QCoro::waitFor(checkTwilio(checkSid, QStringLiteral("t"), {}, checkAt(QUrl(peer.url()))));
        EXPECT_FALSE(check.ok) << c.status;
        EXPECT_EQ(check.message, c.message) << c.status;
    }
}

TEST(AccountCheckTwilio, SilentProviderTimesOut) {
    HttpPeer peer;
    peer.then(peer.hold());
    const AccountCheck check = QCoro::waitFor(checkTwilio(
        checkSid, QStringLiteral("t"), {}, checkAt(QUrl(peer.url()), std::chrono::milliseconds(300))));
    EXPECT_FALSE(check.ok);
    EXPECT_TRUE(check.message.startsWith(QStringLiteral("Could not reach the provider: ")))
        << check.message.toStdString();
}

TEST(AccountCheckTwilio, NothingListening) {
    const QUrl nowhere(QStringLiteral("http://127.0.0.1:%1").arg(platform::testing::freePort()));
    const AccountCheck check =
        QCoro::waitFor(checkTwilio(checkSid, QStringLiteral("t"), {}, checkAt(nowhere)));
    EXPECT_FALSE(check.ok);
    EXPECT_TRUE(check.message.startsWith(QStringLiteral("Could not reach the provider: ")));
    EXPECT_GT(check.message.size(), 30);
}

TEST(AccountCheckTelnyx, ListsNumbersWithTheApiKey) {
    TelnyxFake telnyx(QStringLiteral("KEY123"));
    telnyx.numbers = {QStringLiteral("+15551230001"), QStringLiteral("+15551230002")};
    const AccountCheck check = QCoro::waitFor(checkTelnyx(QStringLiteral("KEY123"), checkAt(telnyx.url())));
    EXPECT_TRUE(check.ok);
    EXPECT_EQ(check.message, QStringLiteral("Account verified. Numbers: +15551230001, +15551230002"));
    ASSERT_EQ(telnyx.calls().size(), 1u);
    EXPECT_EQ(telnyx.calls()[0].authorization, "Bearer KEY123");
    EXPECT_EQ(telnyx.calls()[0].path, QStringLiteral("/v2/phone_numbers"));
}

TEST(AccountCheckTelnyx, AnswersTable) {
    struct Case {
        QString key;
        std::optional<platform::http::Response> forced;
        bool ok;
        QString message;
    };
    const Case cases[] = {
        {QStringLiteral("KEY123"), std::nullopt, true, QStringLiteral("Account verified. Numbers: none yet")},
        {QStringLiteral("wrong"), std::nullopt, false, QStringLiteral("Telnyx said 401: check the API key.")},
        {QStringLiteral("KEY123"), platform::http::Response::text(QStringLiteral("<html>"), 200), false,
         QStringLiteral("Could not reach the provider: the answer was not the expected JSON")},
        {QStringLiteral("KEY123"), platform::http::Response::json(Json{{"data", 3}}), false,
         QStringLiteral("Could not reach the provider: the answer was not the expected JSON")},
        {QStringLiteral("KEY123"), platform::http::Response::json(Json::object(), 503), false,
         QStringLiteral("Telnyx said 503: check the API key.")},
    };
    for (const Case& c : cases) {
        TelnyxFake telnyx(QStringLiteral("KEY123"));
        telnyx.forced = c.forced;
        const AccountCheck check = QCoro::waitFor(checkTelnyx(c.key, checkAt(telnyx.url())));
        EXPECT_EQ(check.ok, c.ok) << c.message.toStdString();
        EXPECT_EQ(check.message, c.message);
    }
}

} // namespace
} // namespace harlune::ui
