#pragma once

// The reviews page over a real cloud session on the stand-in, offscreen.

#include "brenvik_app/src/cloud/pages/reviews/business_reviews_page.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::reviews_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using harlune::ui::testing::waitUntil;
using platform::testing::CloudStandin;
using platform::testing::runTask;

inline const QString kOwnPath = QStringLiteral("/api/t/biz_bakery/market/reviews");
inline const QString kGooglePath = QStringLiteral("/api/t/biz_bakery/google-profile/reviews");

class ReviewsTest : public AccountViewTest {
protected:
    BusinessReviewsPageState* page() const { return modelOf<BusinessReviewsPageState>(_view); }

    // The page over a session of the account in the bakery, once its load has ended (unless told not to
    // wait).
    BusinessReviewsPageState* showPage(const QString& wording = QStringLiteral("en"), Look look = {},
                                       bool wait = true, QSize size = {720, 1800}) {
        _view = show(QStringLiteral("BusinessReviewsPage"), wording, look, size);
        BusinessReviewsPageState* state = page();
        EXPECT_NE(state, nullptr);
        if (state && wait) {
            EXPECT_TRUE(idle());
        }
        return state;
    }
    QQuickItem* view() const { return _view; }

    // No load and no reply flow on its way.
    bool idle() {
        BusinessReviewsPageState* state = page();
        return state &&
               QTest::qWaitFor([&] { return !state->loading() && state->actionsRunning() == 0; }, 10'000);
    }
    bool loaded() {
        BusinessReviewsPageState* state = page();
        return state && QTest::qWaitFor([&] { return !state->loading(); }, 10'000);
    }

    // Lays the bakery's reviews on the stand-in ("market", "google", "replyEnabled", "drafts").
    void lay(const Json& members) {
        Json body{{"business", "biz_bakery"}};
        for (const auto& [key, value] : members.items())
            body[key] = value;
        cloud->control("POST", QStringLiteral("/_standin/reviews"), body);
    }

    QVariantMap shownView() { return page() ? page()->view() : QVariantMap(); }
    QStringList cardIds() {
        QStringList ids;
        for (const QVariant& card : shownView().value(QStringLiteral("cards")).toList())
            ids << card.toMap().value(QStringLiteral("id")).toString();
        return ids;
    }
    bool visibleNow(const QString& name) { return shownNow(name); }

private:
    QQuickItem* _view = nullptr;
};

// A review as the service writes it.
inline Json review(const char* id, qint64 stars, const char* author, Json more = Json::object()) {
    Json entry{{"id", id}, {"stars", stars}, {"author", author}};
    for (const auto& [key, value] : more.items())
        entry[key] = value;
    return entry;
}

} // namespace brenvik::reviews_testing
