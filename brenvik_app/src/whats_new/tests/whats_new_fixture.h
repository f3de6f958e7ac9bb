#pragma once

// The "What’s new" row and page over a real session signed in as a fixture account of the cloud stand-in,
// alone or offscreen.

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "brenvik_app/src/whats_new/release_menu_entry.h"
#include "brenvik_app/src/whats_new/whats_new_page.h"
#include "harlune_ui/testing/view_harness.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <functional>

namespace brenvik::whats_new_testing {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using session_testing::CloudStandin;
using session_testing::runTask;

inline const QString businessFeed = QStringLiteral("/api/releases/business");
inline const QString businessSeen = QStringLiteral("/api/releases/business/seen");
inline const QString owner = QStringLiteral("acct_owner");

class WhatsNewTest : public session_testing::SessionTest {
protected:
    ~WhatsNewTest() override {
        delete view.root();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The bodies of the seen reports the stand-in received, oldest first.
    std::vector<Json> seenReports() {
        std::vector<Json> bodies;
        for (const Json& request : recorded("POST", businessSeen))
            bodies.push_back(request.value("body", Json()));
        return bodies;
    }

    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.WhatsNew")}};
};

} // namespace brenvik::whats_new_testing
