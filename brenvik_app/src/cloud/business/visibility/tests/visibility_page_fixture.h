#pragma once

// The visibility page's state over a real cloud session on the stand-in, in a region with Google Maps
// unless a test moves it; reports and scan answers are laid through the stand-in's control route.

#include "brenvik_app/src/cloud/business/visibility/visibility_page.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"
#include "brenvik_environment/server_capabilities.h"
#include "brenvik_environment/server_region.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::visibility_testing {

using account_testing::AccountViewTest;

inline const QString kTenant = QStringLiteral("biz_bakery");
inline const QString kReportPath = QStringLiteral("/api/t/biz_bakery/sites/7/visibility");
inline const QString kScanPath = QStringLiteral("/api/t/biz_bakery/visibility/scan");

inline Json visibilityCheck(const char* id, const char* status, const char* fix = "websites") {
    return Json{{"id", id}, {"status", status}, {"fix", fix}};
}

// A launched report with a score and the given checks; `extra` members are laid over it.
inline Json visibilityReport(Json checks, const Json& extra = Json::object()) {
    Json report{{"checks", std::move(checks)}, {"score", 80},
                {"score_change", nullptr},     {"scan_checked_at", "2025-03-04T10:00:00Z"},
                {"scan_problem", nullptr},     {"scanner_enabled", true}};
    for (const auto& [key, value] : extra.items())
        report[key] = value;
    return report;
}

// One request of that method and path answered late, or with that status and body.
inline platform::testing::CloudStandin::Fault visibilityDelay(QByteArray method, QString path, int ms) {
    platform::testing::CloudStandin::Fault fault;
    fault.method = std::move(method);
    fault.path = std::move(path);
    fault.kind = platform::testing::CloudStandin::FaultKind::delay;
    fault.delay = std::chrono::milliseconds(ms);
    fault.count = 1;
    return fault;
}
inline platform::testing::CloudStandin::Fault visibilityAnswer(QByteArray method, QString path, int status,
                                                               QByteArray body) {
    platform::testing::CloudStandin::Fault fault;
    fault.method = std::move(method);
    fault.path = std::move(path);
    fault.kind = platform::testing::CloudStandin::FaultKind::answer;
    fault.count = 1;
    fault.status = status;
    fault.body = std::move(body);
    return fault;
}

class VisibilityPageTest : public AccountViewTest {
protected:
    VisibilityPageTest() {
        setCurrentRegion(ServerRegion::uk);
        ServerCapabilities::resetForTesting();
    }
    ~VisibilityPageTest() override {
        harness.reset();
        page.reset();
        session.reset();
        runFrames();
        clearCurrentRegionForTesting();
        ServerCapabilities::resetForTesting();
    }

    void enter() { signInToWorkspace(QStringLiteral("acct_owner"), kTenant); }

    Json lay(const Json& members) {
        Json body{{"business", kTenant.toStdString()}, {"site", 7}};
        for (const auto& [key, value] : members.items())
            body[key] = value;
        return cloud->control("POST", QStringLiteral("/_standin/visibility"), body);
    }
    Json layReport(const Json& report) { return lay(Json{{"report", report}}); }

    VisibilityPageState& makePage(const QString& wording = QStringLiteral("en")) {
        page = std::make_unique<VisibilityPageState>();
        page->setWording(wording);
        page->setSessionObject(session.get());
        page->setTenant(kTenant);
        page->setSiteId(7);
        return *page;
    }
    // The page opened and its first load ended.
    VisibilityPageState& openPage(const QString& wording = QStringLiteral("en")) {
        makePage(wording).start();
        EXPECT_TRUE(waitLoads(1));
        return *page;
    }
    bool waitLoads(int ended) {
        return QTest::qWaitFor([&] { return page->loadsEnded() >= ended; }, 10'000);
    }
    // Loads the report again and waits for the answer.
    void reloadPage() {
        const int ended = page->loadsEnded();
        page->reload();
        ASSERT_TRUE(waitLoads(ended + 1));
    }
    bool waitScanEnd() {
        return QTest::qWaitFor([&] { return !page->scanning(); }, 10'000);
    }
    QString scoreText(const char* key) {
        return page->scorePanel().value(QString::fromLatin1(key)).toString();
    }

    std::unique_ptr<VisibilityPageState> page;
};

} // namespace brenvik::visibility_testing
