#pragma once

// The Google Maps guide over a real cloud session on the stand-in, in a region with Google Maps; the
// stand-in's control route lays the profile, its listings and analysis, and moves the manager invitation.

#include "brenvik_app/src/cloud/business/hub/google/google_maps_guide.h"
#include "brenvik_app/src/cloud/purchase/external_link.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"
#include "brenvik_environment/server_capabilities.h"
#include "brenvik_environment/server_region.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/http/http_client.h"

#include <QList>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::google_testing {

using account_testing::AccountViewTest;
using platform::testing::runTask;

inline const QString kTenant = QStringLiteral("biz_bakery");
inline const QString kBase = QStringLiteral("/api/t/biz_bakery/google-profile");

class GoogleTest : public AccountViewTest {
protected:
    GoogleTest() {
        ServerCapabilities::resetForTesting();
        setCurrentRegion(ServerRegion::uk);
        _keptOpener = setExternalLinkOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    ~GoogleTest() override {
        setExternalLinkOpener(_keptOpener);
        harness.reset();
        guide.reset();
        session.reset();
        runFrames();
        ServerCapabilities::resetForTesting();
        clearCurrentRegionForTesting();
    }

    // A session of the account in the bakery; the record starts empty.
    void enterAs(const QString& account) { signInToWorkspace(account, kTenant); }

    // Lays members of the bakery's Google state ("profile", "listings", "analysis", "managerWaiting").
    Json lay(const Json& members) {
        Json body{{"business", kTenant.toStdString()}};
        for (const auto& [key, value] : members.items())
            body[key] = value;
        return cloud->control("POST", QStringLiteral("/_standin/google"), body);
    }
    Json layProfile(const Json& profile) { return lay(Json{{"profile", profile}}); }
    // The profile connected with the first listing chosen and the given publication.
    void layChosen(bool website = true, bool ordering = true, const Json& more = Json::object()) {
        Json profile{{"connected", true},
                     {"status", "ready"},
                     {"listing", Json{{"name", "locations/101"}, {"title", "Olivia's Bakery"}}},
                     {"publish_website", website},
                     {"publish_ordering", ordering}};
        for (const auto& [key, value] : more.items())
            profile[key] = value;
        layProfile(profile);
    }

    // The guide state over the session, its poll on the test's clock, not yet started.
    GoogleMapsGuide& makeGuide() {
        guide = std::make_unique<GoogleMapsGuide>();
        guide->useTimers(pollTimers);
        guide->setSessionObject(session.get());
        guide->setTenant(kTenant);
        return *guide;
    }
    bool waitIdle() {
        return QTest::qWaitFor([&] { return guide && !guide->busy(); }, 10'000);
    }

    // How many requests of that method reached the profile path with that ending ("" for the base).
    int count(const char* method, const QString& ending) { return int(sent(method, kBase + ending).size()); }
    bool waitCount(const char* method, const QString& ending, int wanted) {
        return QTest::qWaitFor([&] { return count(method, ending) == wanted; }, 10'000);
    }
    Json lastBody(const char* method, const QString& ending) {
        const std::vector<Json> found = sent(method, kBase + ending);
        return found.empty() ? Json() : found.back().value("body", Json());
    }

    // What a browser does with the consent page: visits it.
    int visit(const QUrl& url) {
        platform::http::ClientRequest request;
        request.method = "GET";
        request.url = url;
        request.timeout = std::chrono::seconds(10);
        return runTask(browser.send(request)).status;
    }
    void advance(std::chrono::milliseconds by) {
        pollClock.advance(by);
        pollTimers.fireDue();
    }

    platform::ManualClock pollClock;
    platform::ClockTimers pollTimers{pollClock};
    std::unique_ptr<GoogleMapsGuide> guide;
    QList<QUrl> opened;
    platform::http::HttpClient browser;

private:
    platform::UrlOpener _keptOpener;
};

} // namespace brenvik::google_testing
