#pragma once

// The phone verification panel and offer over a signed-in client of the cloud stand-in, with an account the
// service asks to confirm its number.

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/sign_in/phone_verification.h"
#include "brenvik_app/src/cloud/sign_in/phone_verification_offer.h"
#include "brenvik_app/src/cloud/sign_in/verification_screen.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include <QSignalSpy>

#include <functional>
#include <memory>

namespace brenvik::phone_testing {

using platform::testing::CloudStandin;
using platform::testing::runTask;

// Seeded by the fixture: the service asks this account to confirm its unverified number.
inline const QString askedId = QStringLiteral("acct_phone_asked");
inline const QString askedPhone = QStringLiteral("+447700900150");

// The stand-in's control route of the codes and links it "sent".
inline const QString outbox = QStringLiteral("/_standin/outbox");

// The code of the last phone confirmation in an outbox answer that went to `account`.
inline QString lastPhoneCode(const Json& sent, const QString& account = askedId) {
    QString code;
    for (const Json& message : sent.value("messages", Json::array())) {
        if (message.value("kind", std::string()) == "phone" &&
            message.value("account", Json()) == Json(account.toStdString()))
            code = QString::fromStdString(message.value("code", std::string()));
    }
    EXPECT_FALSE(code.isEmpty()) << sent.dump();
    return code;
}

class PhoneTest : public session_testing::SessionTest {
protected:
    PhoneTest() {
        cloud->seed(Json{{"accounts", Json::array({Json{{"id", askedId.toStdString()},
                                                        {"email", "pat.phone@example.test"},
                                                        {"name", "Pat Phone"},
                                                        {"phone", askedPhone.toStdString()},
                                                        {"contactAsk", true}}})}},
                    false);
        ControlApi::Options options = apiOptions();
        options.app = QStringLiteral("business");
        api = std::make_unique<ControlApi>(cloud->url(), options);
        const QString token = signInAs(*api, askedId).tokens.accessToken;
        api->tokenSource = [token] { return standin_client::standinAccessToken(token); };
        cloud->clearRequests();
    }

    // The latest phone confirmation code the stand-in texted to the account.
    QString sentCode(const QString& account = askedId) {
        return lastPhoneCode(cloud->control("GET", outbox), account);
    }

    void answerPhone(const Json& answer, int status = 200) {
        cloud->fault(answerWith(QStringLiteral("/api/me/phone"), status, answer));
    }

    void setSms(bool available) {
        cloud->control("POST", QStringLiteral("/_standin/verification"), {{"smsAvailable", available}});
    }

    std::unique_ptr<PhoneVerificationPanelState> startedPanel() {
        auto panel = std::make_unique<PhoneVerificationPanelState>();
        panel->setApi(api.get());
        panel->setAccountId(askedId);
        panel->timers = &timers;
        return panel;
    }

    std::unique_ptr<PhoneVerificationOfferState> offerFor(const std::optional<QString>& account = askedId) {
        auto offer = std::make_unique<PhoneVerificationOfferState>();
        offer->setApi(api.get());
        offer->setAccountId(account);
        offer->timers = &timers;
        return offer;
    }

    std::unique_ptr<ControlApi> api;
};

} // namespace brenvik::phone_testing
