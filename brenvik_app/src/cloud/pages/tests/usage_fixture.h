#pragma once

// The usage report over a real cloud session on the stand-in: the business's report figures laid over its
// money state, and the section shown on a clock of its own, so "today" is whatever day the test needs.

#include "brenvik_app/src/cloud/pages/usage/usage_report_section.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include "platform/async/clock.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

namespace brenvik::usage_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using platform::testing::CloudStandin;
using platform::testing::runTask;

inline const QString owner = QStringLiteral("acct_owner");
inline const QString bakery = QStringLiteral("biz_bakery");
inline const QString reportPath = QStringLiteral("/api/t/biz_bakery/billing/usage/report");

// The report members laid over what the business's report answers (null removes a member).
inline void layReport(platform::testing::CloudStandin& cloud, const QString& business, const Json& report) {
    cloud.control("POST", QStringLiteral("/_standin/money"),
                  Json{{"business", platform::toStdString(business)}, {"report", report}});
}

// A local moment of that day.
inline qint64 localMs(QDate day, QTime time = QTime(10, 30)) {
    return QDateTime(day, time).toMSecsSinceEpoch();
}

class UsageSectionTest : public AccountViewTest {
protected:
    // The section inside a snack messenger, on `reportClock`, then handed the session: its first request
    // asks for the clock's today.
    UsageReportSectionState* showSection(const QString& wording = QStringLiteral("en"), Look look = {},
                                         QSize size = {760, 1100}) {
        const QString body = QStringLiteral("SnackMessenger { objectName: \"snacks\"; width: parent.width; "
                                            "height: %1\n  UsageReportSection { objectName: \"view\"; "
                                            "width: parent.width; wording: \"%2\" } }")
                                 .arg(size.height() - 40)
                                 .arg(wording);
        QQuickItem* root = harness->load(body, size, look);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        QQuickItem* view = harness->find(QStringLiteral("view"));
        UsageReportSectionState* state = modelOf<UsageReportSectionState>(view);
        EXPECT_NE(state, nullptr);
        if (!state)
            return nullptr;
        state->useClock(&reportClock);
        view->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        return state;
    }

    // The section once its request has ended.
    UsageReportSectionState* showLoaded(const QString& wording = QStringLiteral("en"), Look look = {},
                                        QSize size = {760, 1100}) {
        UsageReportSectionState* state = showSection(wording, look, size);
        if (state) {
            EXPECT_TRUE(waitOn(*state, [&] { return !state->loading() && state->phase() != u"loading"; }));
        }
        harness->grab();
        return state;
    }

    // The ("from", "to") of the recorded report requests, oldest first.
    std::vector<std::pair<std::string, std::string>> askedDays() {
        std::vector<std::pair<std::string, std::string>> days;
        for (const Json& request : sent("GET", reportPath)) {
            const Json query = request.value("query", Json::object());
            days.emplace_back(query.value("from", std::string()), query.value("to", std::string()));
        }
        return days;
    }

    void setReloadCount(int count) { item(QStringLiteral("view"))->setProperty("reloadCount", count); }

    platform::ManualClock reportClock{localMs(QDate(2026, 12, 16))};
};

} // namespace brenvik::usage_testing
