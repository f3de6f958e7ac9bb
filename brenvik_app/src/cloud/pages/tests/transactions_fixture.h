#pragma once

// The Transactions page over a real cloud session on the stand-in, offscreen, with the bakery's card
// payments recorded at chosen times through the stand-in's control route.

#include "brenvik_app/src/cloud/pages/transactions/transactions_page.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <vector>

namespace brenvik::transactions_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using platform::testing::runTask;

inline const QString kOwner = QStringLiteral("acct_owner");
inline const QString kAdmin = QStringLiteral("acct_admin");
inline const QString kBakery = QStringLiteral("biz_bakery");
inline const QString kBakeryTakings = QStringLiteral("/api/t/biz_bakery/transactions/website");
inline const QString kBakeryStatement = QStringLiteral("/api/t/biz_bakery/transactions/brenvik");
inline const QString kCafeTakings = QStringLiteral("/api/t/biz_cafe/transactions/website");

// One payment to record: its order, amount in pence and time.
struct Paid {
    qint64 order = 0;
    qint64 amount = 0;
    QDateTime at{};
};

// The first day of this month, moved by `months`.
inline QDate monthFromNow(int months) {
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), 1).addMonths(months);
}

// Noon UTC on that day of the month.
inline QDateTime dayOf(const QDate& month, int day, int minute = 0) {
    return QDateTime(QDate(month.year(), month.month(), day), QTime(12, minute), QTimeZone::utc());
}

class TransactionsPageTest : public AccountViewTest {
protected:
    TransactionsPageState* page() const { return modelOf<TransactionsPageState>(_view); }

    // A session of the account in the bakery; the record starts empty.
    void signInToBakery(const QString& account) { signInToWorkspace(account, kBakery); }

    // The page over the signed-in session, once its first month load has ended (unless told not to wait).
    TransactionsPageState* showPage(const QString& wording = QStringLiteral("en"), Look look = {},
                                    QSize size = {900, 1400}, bool wait = true) {
        _view = show(QStringLiteral("TransactionsPage"), wording, look, size);
        TransactionsPageState* state = page();
        EXPECT_NE(state, nullptr);
        if (state && wait) {
            EXPECT_TRUE(settled());
        }
        return state;
    }

    bool settled() {
        TransactionsPageState* state = page();
        return state && QTest::qWaitFor([&] { return !state->loading() && !state->loadingMore(); }, 10'000);
    }

    // Records the payments of the business (the bakery unless told) and sets its page size and mode.
    Json record(const std::vector<Paid>& payments, Json settings = Json::object(),
                const char* business = "biz_bakery") {
        Json list = Json::array();
        for (const Paid& one : payments)
            list.push_back(Json{{"order", one.order},
                                {"amount", one.amount},
                                {"at", one.at.toUTC().toString(Qt::ISODateWithMs).toStdString()}});
        settings["business"] = business;
        settings["payments"] = std::move(list);
        return cloud->control("POST", QStringLiteral("/_standin/takings"), settings);
    }

    // The query of the last recorded request of that method and path, as an object of its keys.
    Json lastQuery(const char* method, const QString& path) {
        const std::vector<Json> found = sent(method, path);
        if (found.empty())
            return Json();
        return found.back().value("query", Json::object());
    }

    QVariantMap view() { return page() ? page()->view() : QVariantMap(); }

    // A stat box's value by its key.
    QString statValue(const QString& key) {
        for (const QVariant& box : view().value(QStringLiteral("stats")).toList()) {
            if (box.toMap().value(QStringLiteral("key")) == key)
                return box.toMap().value(QStringLiteral("value")).toString();
        }
        return {};
    }

    QQuickItem* _view = nullptr;
};

} // namespace brenvik::transactions_testing
