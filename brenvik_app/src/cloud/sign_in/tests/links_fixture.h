#pragma once

// The e-mail link screen and password recovery over the real cloud stand-in: a business client signed out,
// the stand-in's outbox for the codes and links it "sent", and the views offscreen.

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/email_link.h"
#include "brenvik_app/src/cloud/sign_in/tests/sign_in_pictures.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"
#include "harlune_ui/testing/view_harness.h"

#include <QCoreApplication>
#include <QDir>
#include <QObject>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brenvik::links_testing {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::CloudStandin;
using platform::testing::runTask;

inline const QString ownerId = QStringLiteral("acct_owner");
inline const QString ownerEmail = QStringLiteral("olivia.owen@example.test");
inline const QString unconfirmedId = QStringLiteral("acct_unconfirmed");
// The account with a verified phone, for recovery by text message.
inline const QString phoneId = QStringLiteral("acct_phone");
inline const QString phoneEmail = QStringLiteral("pia.phone@example.test");
inline const QString strongPassword = QStringLiteral("a-much-stronger-passphrase-42");

// Only what the e-mail link page reads of the application root's state.
class RootStandIn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString localeName MEMBER localeName CONSTANT)

public:
    QString localeName = QStringLiteral("en");
};

// The keys of a JSON object in their order.
inline std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

using sign_in_pictures::Shot;
inline const std::vector<Shot>& shots = sign_in_pictures::lightDarkPersian();

class LinksTest : public standin_client::StandinClientTest {
protected:
    LinksTest() { pendingSignInLink().reset(); }
    ~LinksTest() override {
        pendingSignInLink().reset();
        delete view.root();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::shared_ptr<ControlApi> businessApi() {
        ControlApi::Options options = apiOptions();
        options.app = QStringLiteral("business");
        return std::make_shared<ControlApi>(cloud->url(), options);
    }

    // What the stand-in sent to `account` of `kind` ("reset", "email", ...), oldest first.
    std::vector<Json> sent(const QString& account, const QString& kind) {
        std::vector<Json> found;
        const Json answer = cloud->control("GET", QStringLiteral("/_standin/outbox"));
        for (const Json& message : answer.value("messages", Json::array())) {
            if (message.value("account", Json()) == Json(account.toStdString()) &&
                message.value("kind", std::string()) == kind.toStdString())
                found.push_back(message);
        }
        return found;
    }
    QString lastCode(const QString& account, const QString& kind) {
        const std::vector<Json> messages = sent(account, kind);
        if (messages.empty() || !messages.back().value("code", Json()).is_string())
            return {};
        return QString::fromStdString(messages.back()["code"].get<std::string>());
    }
    // The token of the link an e-mail of `kind` ("verify" or "reset") would carry.
    QString linkToken(const QString& account, const QString& kind) {
        const Json answer =
            cloud->control("POST", QStringLiteral("/_standin/email-link"),
                           Json{{"account", account.toStdString()}, {"kind", kind.toStdString()}});
        return QString::fromStdString(answer.value("token", std::string()));
    }

    // The recorded requests to `path` since the last clear.
    int requestsTo(const std::string& path) {
        int count = 0;
        for (const Json& request : cloud->requests())
            count += request.value("path", std::string()) == path ? 1 : 0;
        return count;
    }
    Json lastBodyTo(const std::string& path) {
        Json body;
        for (const Json& request : cloud->requests()) {
            if (request.value("path", std::string()) == path)
                body = request.value("body", Json());
        }
        return body;
    }

    // Waits on `changed` of `state` until `done` holds; false after 10 s.
    template <typename State>
    bool waitState(State& state, const std::function<bool()>& done) {
        QSignalSpy spy(&state, &State::changed);
        while (!done()) {
            if (!spy.wait(10'000))
                return done();
        }
        return true;
    }

    QString savePng(const QString& name) { return sign_in_pictures::savePngOf(view, name); }

    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.SignIn")}};
};

} // namespace brenvik::links_testing
