#pragma once

#include "platform/desktop/url_opener.h"
#include "platform/http/response.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

namespace platform::testing {

// A browser for tests: in place of starting one, the opener it hands out fetches the address (GET,
// following redirects) and records the visit. It returns once the page has answered, so whatever the visit
// does at the server has happened before the code under test goes on, as when a person finishes in the
// browser before coming back. The fetch runs on a thread of its own, so the caller's event loop is neither
// run nor nested; the server must therefore not be served by the calling thread (a stand-in program is
// not).
//
//     FetchingUrlOpener browser;
//     screen.setOpener(browser.opener());
//     ... choose a plan ...
//     ASSERT_EQ(browser.visits().size(), 1);
//     EXPECT_EQ(browser.visits()[0].status, 200);
class FetchingUrlOpener {
public:
    struct Visit {
        // What the code under test asked to open.
        QUrl address;
        // Where the last redirect led (the address itself without one); empty when nothing answered.
        QUrl landed;
        // The final answer's status; 0 when nothing answered (see error).
        int status = 0;
        http::HeaderList headers;
        QByteArray body;
        // Why nothing answered: a refused connection, a time-out, a scheme that is not http(s).
        QString error;
    };

    explicit FetchingUrlOpener(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // The opener to hand to the code under test; it may outlive this object. It answers whether the
    // address was answered at all (any status), as a browser that could not show it would fail to start.
    UrlOpener opener() const;
    // Presses the submit button with this id on a page a visit landed on, as a person would: its form is sent
    // to the form's action (read against the page's address) by the form's method, following redirects,
    // and the answer comes back as a visit of its own (not among visits()). Forms of buttons only: no field
    // is sent. A page without that button is a visit with only an error.
    Visit press(const Visit& page, const QString& buttonId) const;
    // Every visit so far, oldest first.
    QList<Visit> visits() const;
    // The addresses asked for, oldest first.
    QList<QUrl> opened() const;

private:
    struct Shared;
    std::shared_ptr<Shared> _shared;
};

} // namespace platform::testing
