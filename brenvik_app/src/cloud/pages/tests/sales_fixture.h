#pragma once

// The sales summary page over a real cloud session on the stand-in, offscreen, with the business's places
// and summaries laid through the stand-in's control route.

#include "brenvik_app/src/cloud/pages/sales/sales_summary_page.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include "platform/json/json_fields.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::sales_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using harlune::ui::testing::waitUntil;
using platform::testing::CloudStandin;
using platform::testing::runTask;

inline const QString kBakery = QStringLiteral("biz_bakery");
inline const QString kCafe = QStringLiteral("biz_cafe");
inline const QString kPlaces = QStringLiteral("/api/t/biz_bakery/marketing");
inline const QString kInsights = QStringLiteral("/api/t/biz_bakery/marketing/insights");
inline const QString kEmail = QStringLiteral("/api/t/biz_bakery/marketing/insights-email");

class SalesSummaryTest : public AccountViewTest {
protected:
    SalesSummaryPageState* page() const { return modelOf<SalesSummaryPageState>(_view); }

    // A session of the account in the workspace; the record starts empty.
    void signInTo(const QString& account, const QString& tenant = kBakery) {
        signInToWorkspace(account, tenant);
    }

    // The page over the session, once its loads have ended (unless told not to wait).
    SalesSummaryPageState* showPage(const QString& wording = QStringLiteral("en"), Look look = {},
                                    bool wait = true) {
        _view = show(QStringLiteral("SalesSummaryPage"), wording, look, {900, 1000});
        SalesSummaryPageState* state = page();
        EXPECT_NE(state, nullptr);
        if (state && wait) {
            EXPECT_TRUE(settled());
        }
        return state;
    }

    // Nothing of the page on its way.
    bool settled() {
        SalesSummaryPageState* state = page();
        return state &&
               QTest::qWaitFor(
                   [&] { return !state->pageLoading() && !state->loading() && state->emailRequests() == 0; },
                   10'000);
    }

    // Lays the bakery's places and summaries on the stand-in.
    void marketing(Json body, const QString& business = kBakery) {
        body["business"] = platform::toStdString(business);
        cloud->control("POST", QStringLiteral("/_standin/marketing"), body);
    }

    void enter(const QString& tenant) {
        for (const Workspace& managed : session->managedWorkspaces()) {
            if (managed.id == tenant) {
                runTask(session->enterWorkspace(managed));
                break;
            }
        }
        ASSERT_EQ(session->workspaceId(), tenant);
    }

    QVariantMap view() { return page() ? page()->view() : QVariantMap(); }

    // The "place" and "refresh" of each summary request, oldest first.
    std::vector<std::pair<QString, QString>> summaryQueries(const QString& path = kInsights) {
        std::vector<std::pair<QString, QString>> asked;
        for (const Json& request : sent("GET", path)) {
            const Json query = request.value("query", Json::object());
            asked.emplace_back(platform::fields::textForm(query.value("place", Json())),
                               platform::fields::textForm(query.value("refresh", Json())));
        }
        return asked;
    }

private:
    QQuickItem* _view = nullptr;
};

// A summary as the service writes one.
inline Json summaryOf(const char* text, Json facts = Json::object()) {
    return Json{
        {"facts", std::move(facts)}, {"summary", text}, {"suggestions", Json::array({"Open earlier."})}};
}

} // namespace brenvik::sales_testing
