#pragma once

// A cloud session over the real cloud stand-in: a token keeper on an in-memory secure store, a
// preferences file of the test's own, and engine models that are counted instead of connected.

#include "brenvik_app/src/account_store.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"
#include "brenvik_remote_ui/model/remote_model.h"

#include "platform/testing/memory_secure_store.h"

#include <QPointer>
#include <QSignalSpy>
#include <QSslConfiguration>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik::session_testing {

using platform::testing::CloudStandin;
using platform::testing::MemorySecureStore;
using platform::testing::runTask;

// Makes real remote models that never connect (no ticket, no token) and keeps count of them.
struct CountedModels {
    std::vector<QUrl> uris;
    std::vector<QPointer<RemoteModel>> made;

    RemoteModelFactory factory() {
        return [this](QUrl rpcUri, std::function<QCoro::Task<std::optional<QString>>()>,
                      std::function<QCoro::Task<void>()>) {
            RemoteModelOptions options;
            options.base = rpcUri;
            auto model = std::make_unique<RemoteModel>(std::move(options));
            uris.push_back(rpcUri);
            made.push_back(model.get());
            return model;
        };
    }

    int count() const { return int(made.size()); }
    // Disposed or already destroyed.
    int disposed() const {
        int gone = 0;
        for (const QPointer<RemoteModel>& model : made)
            gone += (!model || model->isDisposed()) ? 1 : 0;
        return gone;
    }
};

class SessionTest : public standin_client::StandinClientTest {
protected:
    ~SessionTest() override {
        // The session goes before the keeper it listens to; the models it left for the next frame last.
        session.reset();
        runFrames();
    }

    // A session over the keeper, as the application frame makes one when the mode becomes cloud; `tweak`
    // may change its options first.
    CloudSession& makeSession(const std::function<void(CloudSession::Options&)>& tweak = {}) {
        CloudSession::Options options;
        options.clock = &clock;
        options.timers = &timers;
        options.modelFactory = models.factory();
        options.afterFrame = [this](std::function<void()> run) { frames.push_back(std::move(run)); };
        if (tweak)
            tweak(options);
        ControlApi::Options api = apiOptions();
        api.app = QStringLiteral("business");
        session = std::make_unique<CloudSession>(*auth, std::make_unique<ControlApi>(cloud->url(), api),
                                                 prefs, std::move(options));
        session->addListener([this] { ++notices; });
        return *session;
    }

    // What an earlier run left on this device: the stored sign-in of that account.
    SignedIn storeSignIn(const QString& account, const std::optional<QString>& totp = std::nullopt) {
        const QString link = cloud->loginLinkToken(account);
        const SignedIn signedIn = runTask(authApi->completeSignIn(link, {}, std::nullopt, totp));
        ControlApi earlierApi(cloud->url(), apiOptions());
        Auth earlier(earlierApi, prefs, secrets, clock, timers);
        runTask(earlier.setTokens(signedIn.tokens));
        earlier.dispose();
        return signedIn;
    }

    void restore() { runTask(session->restore(), std::chrono::seconds(20)); }

    // A session restored over the account's stored sign-in, in that workspace as chosen on an earlier run
    // (past a pending invitation); the record starts empty.
    void signInToWorkspace(const QString& account, const QString& tenant) {
        storeSignIn(account);
        runTask(prefs.setTenant(tenant));
        makeSession();
        restore();
        if (!session->workspace())
            runTask(session->skipPendingInvite());
        ASSERT_TRUE(session->workspace().has_value()) << account.toStdString();
        ASSERT_EQ(session->workspace()->id, tenant);
        cloud->clearRequests();
    }

    // The stand-in again, now also serving its payment pages over TLS (buying needs them), with this test's
    // clients trusting exactly its certificate, as a person's browser trusts the payment provider's. Call
    // before signing in.
    void serveCheckoutPages() {
        auto secure = std::make_unique<CloudStandin>(standin_client::standinOptions(true));
        auth.reset();
        authApi = apiAt(secure->url());
        cloud = std::move(secure);
        auth = std::make_unique<Auth>(*authApi, prefs, secrets, clock, timers);
        clock.setNowMs(cloud->now());
        // Only this stand-in's: an earlier one's certificate names the same host.
        static const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusted = original;
        trusted.addCaCertificates(checkoutCertificate());
        QSslConfiguration::setDefaultConfiguration(trusted);
    }
    // The certificate of the stand-in's TLS pages (PEM).
    QString checkoutCertificate() const { return cloud->dataDir() + QStringLiteral("/tls-certificate.pem"); }

    // Draws a frame: the models dropped before it are disposed.
    void runFrames() {
        for (std::function<void()>& run : std::exchange(frames, {}))
            run();
    }

    // The paths of the recorded requests, oldest first, without the control calls.
    std::vector<std::string> requestLines() {
        std::vector<std::string> lines;
        for (const Json& request : cloud->requests())
            lines.push_back(request.value("method", std::string()) + " " +
                            request.value("path", std::string()));
        return lines;
    }

    int countOf(const QByteArray& method, const QString& path) { return int(recorded(method, path).size()); }

    CloudStandin::Fault holdAnswers(const QString& path, std::chrono::milliseconds delay,
                                    QByteArray method = "GET") {
        CloudStandin::Fault fault;
        fault.method = std::move(method);
        fault.path = path;
        fault.kind = CloudStandin::FaultKind::delay;
        fault.delay = delay;
        return fault;
    }

    static CloudStandin::Fault answerWith(const QString& path, int status, const Json& body,
                                          QByteArray method = "GET") {
        return answerWithBytes(path, status, QByteArray::fromStdString(body.dump()), "application/json",
                               std::move(method));
    }
    // The same with any body of any type, JSON or not.
    static CloudStandin::Fault answerWithBytes(const QString& path, int status, QByteArray body,
                                               QByteArray contentType, QByteArray method = "GET") {
        CloudStandin::Fault fault;
        fault.method = std::move(method);
        fault.path = path;
        fault.kind = CloudStandin::FaultKind::answer;
        fault.status = status;
        fault.body = std::move(body);
        fault.contentType = std::move(contentType);
        return fault;
    }

    // A session restored over the stored sign-in of `account`, as the app starts. An earlier session of the
    // test signs out first, as it would on the device; `before` runs before the session is made (what an
    // earlier run left: the saved tenant, an invite token).
    CloudSession& signedInAs(const QString& account, const std::function<void()>& before = {}) {
        if (session) {
            runTask(session->signOut());
            session.reset();
        }
        storeSignIn(account);
        if (before)
            before();
        makeSession();
        restore();
        return *session;
    }

    // Waits on the notices of `state` (its `changed`) until `done` holds; false after 10 s.
    template <typename State>
    static bool waitOn(State& state, const std::function<bool()>& done) {
        QSignalSpy spy(&state, &State::changed);
        while (!done()) {
            if (!spy.wait(10'000))
                return done();
        }
        return true;
    }

    // Waits on the event loop (woken by the session's notices) until `done` holds; false after 10 s.
    bool waitFor(const std::function<bool()>& done) {
        QSignalSpy spy(session.get(), &platform::Notifier::changed);
        while (!done()) {
            if (!spy.wait(10'000))
                return done();
        }
        return true;
    }

    std::shared_ptr<MemorySecureStore> secrets = std::make_shared<MemorySecureStore>();
    std::unique_ptr<ControlApi> authApi = apiAt(cloud->url());
    std::unique_ptr<Auth> auth = std::make_unique<Auth>(*authApi, prefs, secrets, clock, timers);
    CountedModels models;
    std::vector<std::function<void()>> frames;
    std::unique_ptr<CloudSession> session;
    // How often the session told its listeners.
    int notices = 0;
};

} // namespace brenvik::session_testing
