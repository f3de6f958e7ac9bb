// No secret leaves the client by its logs, its diagnostics or error monitoring: everything those carry
// during sign-ins, renewals, failures and the sign-out against the cloud stand-in is searched for every
// token, code and password of the run.

#include "brenvik_app/src/cloud/tests/standin_client.h"

#include "brenvik_app/src/account_store.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/sign_in_completion.h"
#include "brenvik_observability/error_report_client.h"
#include "brenvik_observability/monitoring.h"

#include "platform/testing/memory_secure_store.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace brenvik;
using namespace brenvik::standin_client;
using namespace std::chrono_literals;
using platform::testing::CloudStandin;
using platform::testing::MemorySecureStore;
using platform::testing::runTask;

namespace {

// Every message of every category while it lives, the debug ones of the system's own categories included.
class EveryMessage {
public:
    EveryMessage() {
        current() = this;
        QLoggingCategory::setFilterRules(
            QStringLiteral("brenvik.*.debug=true\nplatform.*.debug=true\nharlune.*.debug=true"));
        _previous = qInstallMessageHandler(&EveryMessage::handle);
    }
    ~EveryMessage() {
        qInstallMessageHandler(_previous);
        QLoggingCategory::setFilterRules(QString());
        current() = nullptr;
    }
    EveryMessage(const EveryMessage&) = delete;
    EveryMessage& operator=(const EveryMessage&) = delete;

    QStringList lines;

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& text) {
        if (current())
            current()->lines.append(QString::fromLatin1(context.category ? context.category : "") +
                                    QStringLiteral(": ") + text);
    }
    static EveryMessage*& current() {
        static EveryMessage* messages = nullptr;
        return messages;
    }

    QtMessageHandler _previous = nullptr;
};

class StandinSecrets : public StandinClientTest {
protected:
    void SetUp() override {
        ErrorReportOptions options;
        monitoring.configure(options, QStringLiteral("1"), QStringLiteral("business@1.0+1"),
                             QStringLiteral("https://key@errors.example.test/1"), QStringLiteral("1"));
        options.transport = [this](const Json& event) { events.push_back(event); };
        monitoring.setClient(std::make_shared<ErrorReportClient>(options));
        // Error monitoring as the application wires it: every diagnostic is logged as an error.
        previousSink = setDiagnosticSink([this](const ApiDiagnostic& diagnostic) {
            diagnostics << diagnostic.text();
            monitoring.log(QStringLiteral("error"), nullptr, diagnostic.text());
        });
        completion.afterSignIn = [] { return afterSignInDone(); };
    }
    void TearDown() override { setDiagnosticSink(std::move(previousSink)); }

    static QCoro::Task<void> afterSignInDone() { co_return; }

    // A failure the pages would show: also captured by error monitoring, as an uncaught one would be.
    template <typename T>
    void expectFailure(QCoro::Task<T> task) {
        try {
            runTask(std::move(task), std::chrono::seconds(20));
            ADD_FAILURE() << "the call did not fail";
        } catch (const std::exception&) {
            const std::exception_ptr failure = std::current_exception();
            failures << ErrorReportClient::messageOf(failure);
            monitoring.captureError(failure);
        }
    }

    void remember(const SignedIn& signedIn) {
        secretsSeen << signedIn.tokens.accessToken << signedIn.tokens.refreshToken;
        if (signedIn.trustedDevice)
            secretsSeen << *signedIn.trustedDevice;
    }
    void rememberHeld() {
        if (auth.tokens())
            secretsSeen << auth.tokens()->accessToken << auth.tokens()->refreshToken;
    }

    Monitoring monitoring{[] { return true; }};
    std::vector<Json> events;
    QStringList diagnostics;
    QStringList failures;
    DiagnosticSink previousSink;
    QStringList secretsSeen = fixturePasswords;

    std::unique_ptr<ControlApi> api = apiAt(cloud->url());
    std::shared_ptr<MemorySecureStore> secrets = std::make_shared<MemorySecureStore>();
    Auth auth{*api, prefs, secrets, clock, timers};
    SignInCompletion completion{*api, auth, auth.accounts(), prefs};
};

} // namespace

TEST_F(StandinSecrets, NoSecretInLogsDiagnosticsOrMonitoringEvents) {
    EveryMessage messages;

    // Sign-ins of every kind, the refusals among them.
    const QString link = cloud->loginLinkToken(ownerId);
    secretsSeen << link;
    runTask(completion.signInWithToken(link));
    rememberHeld();

    const QString twoStepLink = cloud->loginLinkToken(twoStepId);
    secretsSeen << twoStepLink << twoStepCode;
    expectFailure(completion.signInWithToken(twoStepLink));
    expectFailure(completion.signInWithToken(twoStepLink, QStringLiteral("975310")));
    runTask(completion.signInWithToken(twoStepLink, twoStepCode, true));
    rememberHeld();
    const std::optional<QString> trusted = runTask(auth.accounts().trustedTokenFor(twoStepEmail));
    ASSERT_TRUE(trusted);
    secretsSeen << *trusted;

    const QString verifier = QStringLiteral("verifier-8c2e51d0");
    const QString code = cloud->oauthCode(ownerId, verifier);
    secretsSeen << code << verifier;
    remember(runTask(api->completeSignIn(QStringLiteral("oauth:app:") + code + QLatin1Char(':') + verifier)));
    expectFailure(api->completeSignIn(QStringLiteral("oauth:app:") + code + QLatin1Char(':') + verifier));

    const CloudStandin::PhoneChallenge phone = cloud->phoneChallenge(driverId);
    secretsSeen << phone.challengeToken << phone.code;
    const SignedIn byPhone = runTask(api->confirmPhone(phone.challengeToken, phone.code, std::nullopt));
    remember(byPhone);
    runTask(completion.usePhoneSignIn(byPhone));
    rememberHeld();

    // A renewal by the timer, and one that a request in the token's last 30 s waits for.
    advanceBoth(840s);
    EXPECT_TRUE(runTask(auth.renew()));
    rememberHeld();
    cloud->advanceClock(875);
    clock.advance(875s);
    EXPECT_EQ(runTask(api->send("GET", QStringLiteral("/api/me"))).at("user").value("id", std::string()),
              driverId.toStdString());
    rememberHeld();

    // Transport failures and refusals.
    auto impatient = apiAt(cloud->url(), 300ms);
    CloudStandin::Fault hang;
    hang.method = "GET";
    hang.path = QStringLiteral("/api/me");
    hang.kind = CloudStandin::FaultKind::hang;
    hang.count = 2;
    cloud->fault(hang);
    expectFailure(impatient->send("GET", QStringLiteral("/api/me")));
    CloudStandin::Fault broken;
    broken.path = QStringLiteral("/api/me/stepup");
    broken.kind = CloudStandin::FaultKind::html502;
    broken.count = 1;
    cloud->fault(broken);
    expectFailure(api->send("GET", QStringLiteral("/api/me/stepup")));

    // The cloud ends the session: the renewal is refused for good.
    cloud->revokeAccount(driverId);
    EXPECT_FALSE(runTask(auth.renew()));
    EXPECT_EQ(auth.endedMessage(), Auth::sessionEndedMessage());

    // The secure storage fails: the sign-in is kept for this run only, and the log says so by key name.
    secrets->failing = true;
    const SignedIn unkept = runTask(api->completeSignIn(cloud->loginLinkToken(driverId)));
    remember(unkept);
    runTask(auth.setTokens(unkept.tokens));
    EXPECT_TRUE(auth.signInNotKept());
    runTask(auth.clearTokens());
    secrets->failing = false;

    // Signing out, with the cloud gone.
    runTask(completion.signInWithToken(cloud->loginLinkToken(ownerId)));
    rememberHeld();
    cloud->stop();
    runTask(auth.signOut());
    expectFailure(api->send("GET", QStringLiteral("/api/me")));

    // The search below had something to search: every channel carried records of the run.
    EXPECT_FALSE(messages.lines.isEmpty());
    EXPECT_GE(diagnostics.size(), 3);
    EXPECT_GE(events.size(), std::size_t(diagnostics.size() + failures.size()));
    EXPECT_TRUE(messages.lines.join('\n').contains(QStringLiteral("brenvik.refresh")))
        << "the failing secure storage was not logged";

    QStringList carried = messages.lines + diagnostics + failures;
    for (const Json& event : events)
        carried << QString::fromStdString(event.dump());
    secretsSeen.removeDuplicates();
    secretsSeen.removeAll(QString());
    for (const QString& secret : secretsSeen) {
        for (const QString& text : carried)
            EXPECT_FALSE(text.contains(secret))
                << "\"" << secret.toStdString() << "\" in: " << text.toStdString();
    }
}
