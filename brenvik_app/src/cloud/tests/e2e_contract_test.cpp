// The client speaks the stand-in's contracts: every request function of the "auth" and "me" areas, with
// every optional member it can send, is taken by the stand-in's contract check and its answer read by the
// client's own reader. A request that broke its contract would be refused 400 "standin_contract".

#include "brenvik_app/src/cloud/tests/standin_client.h"

#include "brenvik_app/src/cloud/account.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/device_sign_in.h"
#include "brenvik_app/src/cloud/invitations.h"
#include "brenvik_app/src/cloud/me.h"
#include "brenvik_app/src/cloud/step_up_settings.h"
#include "platform/testing/checkout_paths.h"

#include "platform/testing/memory_secure_store.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace brenvik;
using namespace brenvik::standin_client;
using platform::testing::CloudStandin;
using platform::testing::MemorySecureStore;
using platform::testing::runTask;

namespace {

// Routes of the contracts that no request function of the client calls yet.
const std::set<std::string>& contractRoutesWithoutAClientFunction() {
    // The ticket is asked by the engine link, the device's removal by push unregistration.
    static const std::set<std::string> routes = {"POST /api/auth/stream-ticket",
                                                 "DELETE /api/me/devices/{id}"};
    return routes;
}

// "METHOD path-pattern" of every request in the contract files of the areas.
std::vector<std::pair<std::string, QRegularExpression>> contractRoutes(const QStringList& areas) {
    std::vector<std::pair<std::string, QRegularExpression>> routes;
    static const QRegularExpression segment(QStringLiteral("\\\\\\{[^/]*\\\\\\}"));
    for (const QString& area : areas) {
        const QByteArray text = standinFileBytes(
            platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_CONTRACTS)) + u'/' + area + ".json");
        const Json contract = Json::parse(text.toStdString(), nullptr, false);
        EXPECT_TRUE(contract.is_object()) << area.toStdString();
        for (const Json& request : contract.value("requests", Json::array())) {
            const std::string method = request.value("method", std::string());
            const std::string path = request.value("path", std::string());
            QString pattern = QRegularExpression::escape(QString::fromStdString(path));
            pattern.replace(segment, QStringLiteral("[^/]+"));
            routes.emplace_back(method + " " + path,
                                QRegularExpression(QStringLiteral("^") + QString::fromStdString(method) +
                                                   QStringLiteral(" ") + pattern + QStringLiteral("$")));
        }
    }
    return routes;
}

DeviceTrust contractDevice(QStringList tokens) {
    DeviceTrust device;
    device.deviceTokens = std::move(tokens);
    device.trustDevice = true;
    return device;
}

class StandinContract : public StandinClientTest {
protected:
    std::unique_ptr<ControlApi> api = apiAt(cloud->url());
    std::shared_ptr<MemorySecureStore> secrets = std::make_shared<MemorySecureStore>();
    Auth auth{*api, prefs, secrets, clock, timers};
};

} // namespace

TEST_F(StandinContract, EveryRequestFunctionOfTheAuthAndMeAreasKeepsItsContract) {
    const QString business = QStringLiteral("business");

    // Sign-in completions, with the authenticator code, trusted-device tokens, device and side.
    const SignedIn trusting = runTask(
        api->completeSignIn(cloud->loginLinkToken(twoStepId), contractDevice({}), business, twoStepCode));
    ASSERT_TRUE(trusting.trustedDevice);
    const DeviceTrust everything = contractDevice({*trusting.trustedDevice, QStringLiteral("older-device")});
    const SignedIn byLink =
        runTask(api->completeSignIn(cloud->loginLinkToken(twoStepId), everything, business, twoStepCode));
    EXPECT_EQ(byLink.account.id, twoStepId);
    cloud->pendBrowserSignIn(ownerId, QStringLiteral("link"));
    EXPECT_EQ(runTask(api->completeSignIn(QStringLiteral("link:browser"), everything, business, twoStepCode))
                  .account.id,
              ownerId);
    cloud->pendBrowserSignIn(ownerId, QStringLiteral("business"));
    EXPECT_EQ(
        runTask(api->completeSignIn(QStringLiteral("business:browser"), everything, business, twoStepCode))
            .account.id,
        ownerId);
    cloud->pendBrowserSignIn(driverId, QStringLiteral("oauth"));
    EXPECT_EQ(runTask(api->completeSignIn(QStringLiteral("oauth:browser"), everything, business, twoStepCode))
                  .account.id,
              driverId);
    const QString verifier = QStringLiteral("contract-verifier");
    const QString appToken =
        QStringLiteral("oauth:app:") + cloud->oauthCode(ownerId, verifier) + QLatin1Char(':') + verifier;
    EXPECT_EQ(runTask(api->completeSignIn(appToken, everything, business, twoStepCode)).account.id, ownerId);
    const QString direct =
        QStringLiteral("oauth:app:") + cloud->oauthCode(driverId, verifier) + QLatin1Char(':') + verifier;
    const Json oauthAnswer = runTask(api->completeOAuth(direct, Json{{"side", "business"}}));
    EXPECT_EQ(SignedIn::fromAnswer(oauthAnswer, clock).account.id, driverId);

    // Phone confirmations, with and without the authenticator code.
    const CloudStandin::PhoneChallenge driverPhone = cloud->phoneChallenge(driverId);
    EXPECT_EQ(
        runTask(api->confirmPhone(driverPhone.challengeToken, driverPhone.code, std::nullopt)).account.id,
        driverId);
    const CloudStandin::PhoneChallenge twoStepPhone = cloud->phoneChallenge(twoStepId);
    EXPECT_EQ(
        runTask(api->confirmPhone(twoStepPhone.challengeToken, twoStepPhone.code, twoStepCode)).account.id,
        twoStepId);

    // Password sign-in with everything it may carry, the sign-in link, the address check and a sign-up with
    // every optional member.
    EXPECT_TRUE(runTask(api->authOptions()).google);
    EXPECT_EQ(runTask(api->login(twoStepEmail, QStringLiteral("twostep-test-password"), everything, business,
                                 twoStepCode))
                  .account.id,
              twoStepId);
    runTask(api->signInLink(ownerEmail));
    EXPECT_TRUE(runTask(api->checkEmail(ownerEmail)).ok);
    SignUpRequest signUp;
    signUp.email = QStringLiteral("new.starter@example.test");
    signUp.password = QStringLiteral("contract-password-1");
    signUp.phone = QStringLiteral("+447700900123");
    signUp.accountType = QStringLiteral("business");
    signUp.businessReferralCode = QStringLiteral("REF-NEW-TEST");
    signUp.company = QStringLiteral("Contract Bakes");
    signUp.country = QStringLiteral("GB");
    signUp.invite = QStringLiteral("invite-new-starter-test");
    EXPECT_TRUE(runTask(api->signup(signUp)).workspace);

    // Signed in: the account, a renewal, the device credential's revocation and the sign-out.
    const SignedIn owner = runTask(api->completeSignIn(cloud->loginLinkToken(ownerId)));
    runTask(auth.setTokens(owner.tokens));
    EXPECT_EQ(runTask(api->me()).account.id, ownerId);
    runTask(api->stepUpSettings());
    EXPECT_TRUE(
        runTask(api->registerDevice(business, QStringLiteral("1.0+1"), QStringLiteral("contract-push"))));
    const Tokens renewed = runTask(api->refresh(owner.tokens.refreshToken));
    runTask(auth.setTokens(renewed));
    const CloudStandin::DeviceCredential credential = cloud->deviceCredential(ownerId);
    DeviceSignIn& device = auth.deviceSignIn();
    runTask(device.setFlag(ownerId, QStringLiteral("passkey")));
    runTask(device.setSession(ownerId, credential.id));
    runTask(device.forget(ownerId));
    runTask(api->logout());

    // An invited admin takes a listed invitation; a driver with no business of their own makes one.
    runTask(auth.setTokens(
        runTask(api->completeSignIn(cloud->loginLinkToken(QStringLiteral("acct_admin")))).tokens));
    const InviteList invites = runTask(api->invites());
    ASSERT_FALSE(invites.invites.empty());
    runTask(api->acceptInvite(invites.invites.front().id));
    runTask(auth.setTokens(runTask(api->completeSignIn(cloud->loginLinkToken(driverId))).tokens));
    CreateBusinessRequest created;
    created.name = QStringLiteral("Contract Kitchen");
    created.country = QStringLiteral("GB");
    created.referralCode = QStringLiteral("REF-NEW-TEST");
    created.businessType = QStringLiteral("restaurant");
    EXPECT_FALSE(runTask(api->createBusiness(created)).id.isEmpty());
    runTask(api->logoutAll());

    // Each request reached its route and was answered there; the stand-in found no answer off its contract.
    const Json requests = cloud->requests();
    std::set<std::string> called;
    for (const Json& request : requests) {
        const std::string route =
            request.value("method", std::string()) + " " + request.value("path", std::string());
        called.insert(route);
        const int status = request.value("status", 0);
        EXPECT_TRUE(status >= 200 && status <= 299) << route << " answered " << status;
    }
    EXPECT_FALSE(cloud->output().contains("contract broken")) << cloud->output().toStdString();

    // Every request of the two areas was among them, or the client has no function for it yet.
    for (const auto& [route, pattern] : contractRoutes({QStringLiteral("auth"), QStringLiteral("me")})) {
        const bool reached = std::any_of(called.begin(), called.end(), [&pattern](const std::string& made) {
            return pattern.match(QString::fromStdString(made)).hasMatch();
        });
        if (contractRoutesWithoutAClientFunction().count(route) == 0) {
            EXPECT_TRUE(reached) << "no request function called " << route;
        }
    }
}

TEST_F(StandinContract, TheStandinRefusesARequestOffItsContract) {
    // Members out of their order: the check that the test above relies on is in force.
    RequestOptions options;
    options.body = Json{{"confirm", true}, {"token", "t"}};
    options.signedIn = false;
    const ApiException refused =
        standinRefusal(api->send("POST", QStringLiteral("/api/auth/login-link/confirm"), options));
    EXPECT_EQ(refused.status(), 400);
    EXPECT_EQ(refused.code(), "standin_contract");
}
