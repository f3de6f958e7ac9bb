/*
 * Drives the opener against a scripted local HTTP server and checks what it records for each
 * address. The opener blocks its caller, so PeerThread runs the server on a second thread, and
 * each test hands it work through onPeer(). A test first queues the answers, then opens a page or
 * presses a button, and last reads the requests the server saw. Cases that no server answers check
 * the recorded error instead.
 */
#include "platform/testing/fetching_url_opener.h"

#include "platform/testing/free_port.h"
#include "platform/testing/http_peer.h"

#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using platform::testing::FetchingUrlOpener;
using platform::testing::HttpPeer;

namespace {

// The opener blocks its caller until the page has answered, so the page is served from another thread.
class PeerThread {
public:
    PeerThread() {
        // Calls queued to this object run on the thread it lives on, which makes it the door to
        // the peer's thread. It has no parent, as moving it requires.
        _context->moveToThread(&_thread);
        _thread.start();
        // Built over there so that what the peer creates belongs to that thread's event loop.
        onPeer([this] { _peer = std::make_unique<HttpPeer>(); });
    }
    ~PeerThread() {
        // The thread deletes what lives on it as it finishes.
        onPeer([this] {
            // The peer is destroyed on its own thread while the event loop still runs, before
            // quit() ends it.
            _peer.reset();
            _context->deleteLater();
        });
        _thread.quit();
        // A QThread must not be destroyed while it runs, so the destructor waits for it to end.
        _thread.wait();
    }
    // Runs `work` on the peer's thread and returns when it is done.
    void onPeer(const std::function<void()>& work) {
        // The caller sleeps until the work is done, so lambdas may capture its locals by
        // reference. Calling this from the peer's own thread would deadlock.
        QMetaObject::invokeMethod(_context, work, Qt::BlockingQueuedConnection);
    }
    // Used inside onPeer() only, since the peer belongs to the other thread.
    HttpPeer& peer() { return *_peer; }

private:
    QThread _thread;
    QObject* _context = new QObject;
    std::unique_ptr<HttpPeer> _peer;
};

HttpPeer::Script redirectTo(const QString& location) {
    return [location](platform::http::Request) -> QCoro::Task<platform::http::Response> {
        platform::http::Response response(302);
        response.setHeader("Location", location.toUtf8());
        co_return response;
    };
}

TEST(FetchingUrlOpener, FollowsRedirectsAndRecordsTheLandingPageBeforeItReturns) {
    PeerThread server;
    QString base;
    server.onPeer([&] {
        base = server.peer().url();
        // Answers are used in the order they are queued: the redirect goes to /start, the page to
        // /landed.
        server.peer().then(redirectTo(base + QStringLiteral("/landed?x=1")));
        server.peer().then(HttpPeer::raw("<p>done</p>", 200, "text/html"));
    });
    FetchingUrlOpener browser;
    const platform::UrlOpener open = browser.opener();
    const QUrl address(base + QStringLiteral("/start"));

    EXPECT_TRUE(open(address));

    // Recorded by the time the opener returned: no event loop ran in between.
    ASSERT_EQ(browser.visits().size(), 1);
    const FetchingUrlOpener::Visit visit = browser.visits()[0];
    EXPECT_EQ(visit.address, address);
    EXPECT_EQ(visit.landed, QUrl(base + QStringLiteral("/landed?x=1")));
    // The status is that of the landing page; the 302 on the way does not show.
    EXPECT_EQ(visit.status, 200);
    EXPECT_EQ(visit.body, "<p>done</p>");
    EXPECT_TRUE(visit.error.isEmpty());
    std::vector<QByteArray> targets;
    server.onPeer([&] {
        for (const HttpPeer::Seen& seen : server.peer().seen())
            targets.push_back(seen.method + ' ' + seen.target);
    });
    EXPECT_EQ(targets, (std::vector<QByteArray>{"GET /start", "GET /landed?x=1"}));
}

TEST(FetchingUrlOpener, AnErrorPageStillCountsAsOpened) {
    PeerThread server;
    QString base;
    server.onPeer([&] {
        base = server.peer().url();
        // Opened means that a server answered, whatever the status, so a 404 is recorded with its
        // body.
        server.peer().then(HttpPeer::raw("gone", 404));
    });
    FetchingUrlOpener browser;
    EXPECT_TRUE(browser.opener()(QUrl(base + QStringLiteral("/spent"))));
    ASSERT_EQ(browser.visits().size(), 1);
    EXPECT_EQ(browser.visits()[0].status, 404);
    EXPECT_EQ(browser.visits()[0].body, "gone");
}

TEST(FetchingUrlOpener, WhatNothingAnswersIsRecordedAsNotOpened) {
    // Nothing listens on a free port, so the connection is refused.
    const QUrl refused(QStringLiteral("http://127.0.0.1:%1/pay").arg(platform::testing::freePort()));
    const struct {
        const char* name;
        QUrl address;
    } cases[] = {
        {"a refused connection", refused},
        {"an app link", QUrl(QStringLiteral("brenvik-business://signed-in?code=1"))},
        {"a file", QUrl(QStringLiteral("file:///etc/passwd"))},
        {"no address", QUrl()},
    };
    FetchingUrlOpener browser;
    const platform::UrlOpener open = browser.opener();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(open(c.address));
        // A failed attempt is recorded too, with status 0, no body and an error text.
        const FetchingUrlOpener::Visit visit = browser.visits().last();
        EXPECT_EQ(visit.address, c.address);
        EXPECT_EQ(visit.status, 0);
        EXPECT_TRUE(visit.body.isEmpty());
        EXPECT_FALSE(visit.error.isEmpty());
    }
    EXPECT_EQ(browser.opened().size(), int(std::size(cases)));
    EXPECT_EQ(browser.opened()[0], refused);
}

TEST(FetchingUrlOpener, PressingAButtonSendsItsOwnFormToItsActionAndFollowsTheAnswer) {
    PeerThread server;
    QString base;
    // Two forms on one page show that the pressed button picks its own form. The second has a
    // relative action with an escaped ampersand and an upper-case method.
    const QByteArray page = "<form method=\"post\" action=\"/c/1/pay\"><button id=\"pay\">Pay</button></form>"
                            "<form method=\"POST\" action=\"decline?from=page&amp;n=1\">"
                            "<button type=\"submit\" id=\"decline\">Decline</button></form>"
                            "<p id=\"loose\">not in a form</p>";
    server.onPeer([&] {
        base = server.peer().url();
        server.peer().then(HttpPeer::raw(page, 200, "text/html"));
        server.peer().then([](platform::http::Request) -> QCoro::Task<platform::http::Response> {
            // A 303 turns the POST into a GET of the new address.
            platform::http::Response response(303);
            response.setHeader("Location", "/c/1/declined");
            co_return response;
        });
        server.peer().then(HttpPeer::raw("<h1>Declined</h1>", 200, "text/html"));
    });
    FetchingUrlOpener browser;
    ASSERT_TRUE(browser.opener()(QUrl(base + QStringLiteral("/c/1/"))));
    const FetchingUrlOpener::Visit shown = browser.visits()[0];

    const FetchingUrlOpener::Visit pressed = browser.press(shown, QStringLiteral("decline"));
    EXPECT_TRUE(pressed.error.isEmpty()) << pressed.error.toStdString();
    // The action resolves against /c/1/ and "&amp;" is read as "&", giving
    // /c/1/decline?from=page&n=1.
    EXPECT_EQ(pressed.address, QUrl(base + QStringLiteral("/c/1/decline?from=page&n=1")));
    EXPECT_EQ(pressed.landed, QUrl(base + QStringLiteral("/c/1/declined")));
    EXPECT_EQ(pressed.status, 200);
    EXPECT_EQ(pressed.body, "<h1>Declined</h1>");
    // A press returns its visit without adding it to the recorded ones.
    EXPECT_EQ(browser.visits().size(), 1);

    // No such button, or one outside any form: nothing is sent.
    for (const char* missing : {"cancel", "loose", "Pay"}) {
        SCOPED_TRACE(missing);
        // "cancel" is nowhere on the page, "loose" is a paragraph outside the forms, and "Pay" is
        // a button's text while its id is "pay".
        const FetchingUrlOpener::Visit none = browser.press(shown, QString::fromLatin1(missing));
        EXPECT_EQ(none.status, 0);
        EXPECT_FALSE(none.error.isEmpty());
    }
    std::vector<QByteArray> targets;
    server.onPeer([&] {
        for (const HttpPeer::Seen& seen : server.peer().seen())
            targets.push_back(seen.method + ' ' + seen.target);
    });
    // Three requests in all: the missing buttons sent nothing, and neither did the other form.
    EXPECT_EQ(targets,
              (std::vector<QByteArray>{"GET /c/1/", "POST /c/1/decline?from=page&n=1", "GET /c/1/declined"}));
}

TEST(FetchingUrlOpener, TheOpenerOutlivesItsRecorder) {
    platform::UrlOpener open;
    {
        FetchingUrlOpener browser;
        // The opener is kept past the end of this block, where the recorder is destroyed.
        open = browser.opener();
    }
    // An app link gives false with a live recorder too, so the point is also that the call returns
    // at all once the recorder is gone.
    EXPECT_FALSE(open(QUrl(QStringLiteral("brenvik-business://x"))));
}

} // namespace
