#pragma once

// What the browser sign-in tests share: scripted platform answers, the check of a sign-in token against the
// start page it came from, and a test browser that follows the cloud's redirects.

#include "brenvik_app/src/cloud/pkce.h"
#include "brenvik_app/src/cloud/sign_in/oauth_outcome.h"

#include "platform/async/owned_work.h"
#include "platform/core/method_channel.h"
#include "platform/desktop/url_opener.h"
#include "platform/http/http_client.h"
#include "platform/testing/run_task.h"

#include <QMap>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace brenvik::oauth_testing {

inline QCoro::Task<QString> callbackOf(QString address) {
    co_return address;
}

inline QCoro::Task<QString> refusedWith(QString code) {
    throw platform::PlatformException(code, QStringLiteral("refused"));
    co_return QString();
}

inline QCoro::Task<QMap<QString, QString>> sheetRefusal(QString code) {
    throw platform::PlatformException(code, QStringLiteral("refused"));
    co_return QMap<QString, QString>();
}

// A sign-in with `code` whose verifier is the one the start page's challenge was made from.
inline void expectTokenFor(const OAuthOutcome& outcome, const QString& code, const QUrl& start) {
    ASSERT_EQ(outcome.kind, OAuthOutcome::Kind::signedIn) << outcome.code.toStdString();
    const QString prefix = QStringLiteral("oauth:app:") + code + QLatin1Char(':');
    ASSERT_TRUE(outcome.token.startsWith(prefix)) << outcome.token.toStdString();
    const QString verifier = outcome.token.mid(prefix.size());
    EXPECT_EQ(verifier.size(), 43);
    EXPECT_EQ(pkceChallenge(verifier), QUrlQuery(start).queryItemValue(QStringLiteral("app_challenge")));
}

// A browser as far as a sign-in needs one: it GETs the start page, follows the redirects and keeps the
// page it ends on.
class TestBrowser {
public:
    struct Visit {
        QUrl start;
        platform::http::ClientResponse landed;
        bool failed = false;
    };

    platform::UrlOpener opener() {
        return [this](const QUrl& start) {
            _work.start(visit(this, start));
            return true;
        };
    }

    // True once `count` visits have ended.
    bool waitForVisits(std::size_t count) {
        return QTest::qWaitFor([this, count] { return visits.size() >= count; }, 10'000);
    }

    std::vector<Visit> visits;

private:
    static QCoro::Task<void> visit(TestBrowser* self, QUrl start) {
        Visit visit{start, {}, false};
        platform::http::ClientRequest request;
        request.url = start;
        request.timeout = std::chrono::seconds(10);
        request.cancel = self->_work.cancelSource();
        try {
            auto sending = self->_http.send(request);
            visit.landed = co_await std::move(sending);
        } catch (const platform::CancelledError&) {
            throw; // the browser is going: nothing of it may be touched
        } catch (...) {
            visit.failed = true;
        }
        self->visits.push_back(std::move(visit));
    }

    platform::http::HttpClient _http;
    // Last, so the visits still under way end before the rest of the browser goes.
    platform::OwnedWork _work;
};

} // namespace brenvik::oauth_testing
