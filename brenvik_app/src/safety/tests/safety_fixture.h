#pragma once

// Deletion, reports and blocking over a real client of the cloud stand-in, signed in as one of its fixture
// accounts; the views offscreen with PNG pictures for a person to look at.

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QSignalSpy>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace brenvik::safety_testing {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::CloudStandin;
using session_testing::runTask;

inline const QString ownerEmail = QStringLiteral("olivia.owen@example.test");
inline const QString freshEmail = QStringLiteral("finn.fresh@example.test");
inline const QString termsEmail = QStringLiteral("tess.terms@example.test");
inline const QString numbersPath = QStringLiteral("/api/me/delete/numbers");
inline const QString deletePath = QStringLiteral("/api/me/delete");
inline const QString blocksPath = QStringLiteral("/api/market/content/blocks");

struct Shot {
    const char* name;
    Look look;
    const char* wording;
};

// Light, dark and Persian right to left.
inline const std::vector<Shot>& lightDarkPersian() {
    static const std::vector<Shot> shots{{"light", {false, false}, "en"},
                                         {"dark", {true, false}, "en"},
                                         {"persian", {false, true}, "faDigits"}};
    return shots;
}

class SafetyTest : public session_testing::SessionTest {
protected:
    ~SafetyTest() override {
        delete view.root();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A client whose token source fails with an error that is not the cloud's.
    std::unique_ptr<ControlApi> brokenApi() {
        auto api = apiAt(cloud->url());
        api->tokenSource = []() -> QCoro::Task<std::optional<QString>> {
            throw std::runtime_error("the keychain is locked");
            co_return std::nullopt;
        };
        return api;
    }

    // The JSON body the stand-in recorded for the last request to that method and path.
    Json lastBody(const QByteArray& method, const QString& path) {
        const std::vector<Json> found = recorded(method, path);
        return found.empty() ? Json() : found.back().value("body", Json());
    }

    QString savePng(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(SAFETY_PNG_DIR)));
        const QString path = platform::testing::buildPath(QStringLiteral(SAFETY_PNG_DIR)) + u'/' + name +
                             QStringLiteral(".png");
        view.grab().save(path);
        return path;
    }

    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Safety")}};
};

} // namespace brenvik::safety_testing
