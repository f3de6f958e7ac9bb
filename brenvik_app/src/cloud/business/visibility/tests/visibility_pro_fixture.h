#pragma once

// The Pro panel over a real cloud session on the stand-in, with its time and poll on the test's clock and
// its links noted instead of opened; and search records of every state for the report.

#include "brenvik_app/src/cloud/business/visibility/visibility_pro_panel.h"
#include "brenvik_app/src/cloud/business/visibility/visibility_pro_report.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QList>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::pro_testing {

using account_testing::AccountViewTest;
using platform::testing::runTask;

inline const QString kProTenant = QStringLiteral("biz_bakery");
inline const QString kProPath = QStringLiteral("/api/t/biz_bakery/visibility/pro");

// Search records as the cloud sends them, by state.
inline Json proRecord(const char* name) {
    static const Json records = *platform::parseJson(QByteArrayLiteral(R"({
      "lookup": {"id": "ps_a", "state": "lookup", "inputs": {"name": "Olivia's Bakery"}},
      "select": {"id": "ps_b", "state": "select", "inputs": {"name": "Olivia's Bakery"},
        "places": {"candidates": [
          {"place_id": "pl_main", "name": "Olivia's Bakery", "address": "12 High Street", "rating": 4,
           "review_count": 128},
          {"place_id": 77, "address": "3 Station Road"}]}},
      "selectEmpty": {"id": "ps_c", "state": "select", "places": {"candidates": []}},
      "running": {"id": "ps_d", "state": "running", "inputs": {"name": "Olivia's Bakery"},
        "places": {"restaurant": {"name": "Olivia's Bakery", "rating": 4.6},
                   "ranking": [{"query": "bakery near me", "position": 3}]},
        "result": {"ranking": {"status": "running"}}},
      "complete": {"id": "ps_e", "state": "complete", "inputs": {"name": "Olivia's Bakery"},
        "checked_at": "2024-03-05T09:07:00Z",
        "places": {
          "restaurant": {"name": "Olivia's Bakery", "address": "12 High Street", "rating": 4.6,
                         "review_count": 128, "website": "https://olivias-bakery.example.test/",
                         "opening_hours": {"weekday_descriptions": ["Monday: 8:00 – 17:00", "Tuesday: 8:00 – 17:00"]}},
          "ranking": [{"query": "bakery near me", "position": 3}, {"query": "best bakery", "position": 7, "total": 15},
                      {"query": "cake shop"}]},
        "result": {
          "ranking": {"status": "complete"},
          "ai": {"perplexity": {"status": "other", "label": "Asked on Tuesday"},
                 "openai": {"status": "complete", "answers": [
                   {"question": "Where is good bread?", "mentioned": false, "competitors": ["Blue Door", "Crumb"]}]},
                 "gemini": {"status": "complete", "answers": [
                   {"question": "Best bakery nearby?", "mentioned": true, "position": 2,
                    "cited_links": ["https://a.example.test/x", "ftp://b.example.test/y", "http://c.example.test/",
                                    "https://d.example.test/", "https://e.example.test/"]}]}}},
        "places_expired": true,
        "summary": {"headline": "You show up in 2 of 3 searches",
                    "lines": ["You show up in 2 of 3 searches", "Gemini mentions you"],
                    "refund_message": "One assistant did not answer; we refunded it.",
                    "next_steps": [{"title": "Add your menu", "detail": "Menus help assistants."},
                                   {"title": "Ask for reviews", "detail": "Recent reviews help."}]}},
      "unfinished": {"id": "ps_f", "state": "complete", "checked_at": "last Tuesday",
        "places": {"ranking": []},
        "result": {"ranking": {"status": "not_completed", "label": "Google was busy"},
                   "ai": {"gemini": {"status": "not_completed", "reason": "Timed out"},
                          "openai": {"status": "not_completed", "answers": [
                            {"question": "Q1", "mentioned": true, "position": "1"}, {"question": "Q2"}]}}}},
      "strangeAi": {"id": "ps_g", "state": "done", "result": {"ai": {"claude": {"status": "complete"}},
                    "ranking": {"status": "complete"}}}
    })"));
    return records.at(name);
}

class ProTest : public AccountViewTest {
protected:
    ProTest() { _keptHost = VisibilityProPanel::checkoutHost(); }
    ~ProTest() override {
        VisibilityProPanel::setCheckoutHost(_keptHost);
        harness.reset();
        panel.reset();
        session.reset();
        runFrames();
    }

    void enter() { signInToWorkspace(QStringLiteral("acct_owner"), kProTenant); }

    // Lays members of the bakery's Pro status (and "checkout_url", "searches").
    Json lay(const Json& members) {
        Json body{{"business", kProTenant.toStdString()}};
        for (const auto& [key, value] : members.items())
            body[key] = value;
        return cloud->control("POST", QStringLiteral("/_standin/visibility-pro"), body);
    }

    // Noting what would be opened, answering `openerOpens`.
    platform::UrlOpener noter() {
        return [this](const QUrl& link) {
            opened << link;
            return openerOpens;
        };
    }

    VisibilityProPanel& makePanel() {
        panel = std::make_unique<VisibilityProPanel>();
        panel->useClock(proClock);
        panel->useTimers(proTimers);
        panel->setUrlOpener(noter());
        panel->setSessionObject(session.get());
        panel->setTenant(kProTenant);
        return *panel;
    }
    // The panel opened and its first load ended.
    VisibilityProPanel& openPanel() {
        makePanel().begin();
        EXPECT_TRUE(waitLoads(1));
        return *panel;
    }
    bool waitLoads(int ended) {
        return QTest::qWaitFor([&] { return panel && panel->loadsEnded() >= ended; }, 10'000);
    }
    bool waitIdle() {
        return QTest::qWaitFor([&] { return panel && !panel->busy(); }, 10'000);
    }
    // An action ran to its end and the load it started (if any) too.
    bool settle() {
        return waitIdle() &&
               QTest::qWaitFor([&] { return panel->loadsEnded() == panel->loadsStarted(); }, 10'000);
    }
    void advance(std::chrono::milliseconds by) {
        proClock.advance(by);
        proTimers.fireDue();
    }
    VisibilityProReport* report(int index) {
        const QList<QObject*> shown = panel->reports();
        return index < shown.size() ? qobject_cast<VisibilityProReport*>(shown[index]) : nullptr;
    }
    int gets() { return int(sent("GET", kProPath).size()); }
    Json lastBody(const char* method, const QString& path) {
        const std::vector<Json> found = sent(method, path);
        return found.empty() ? Json() : found.back().value("body", Json());
    }

    platform::ManualClock proClock{1'709'629'620'000};
    platform::ClockTimers proTimers{proClock};
    std::unique_ptr<VisibilityProPanel> panel;
    QList<QUrl> opened;
    bool openerOpens = true;

private:
    QString _keptHost;
};

} // namespace brenvik::pro_testing
