#pragma once

// The numbers page over a real cloud session on the stand-in, offscreen, its payment watch on the test's
// clock.

#include "brenvik_app/src/cloud/pages/phone/numbers_page.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::numbers_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;

inline const QString kBakery = QStringLiteral("biz_bakery");
inline const QString kNumbers = QStringLiteral("/api/t/biz_bakery/phone/numbers");

inline Json number(const char* id, const char* text, Json more = Json::object()) {
    Json entry{{"id", id}, {"number", text}};
    for (auto member = more.begin(); member != more.end(); ++member)
        entry[member.key()] = member.value();
    return entry;
}

class NumbersTest : public AccountViewTest {
protected:
    NumbersPageState* page() const { return modelOf<NumbersPageState>(_view); }

    void lay(Json body) {
        body["business"] = kBakery.toStdString();
        cloud->control("POST", QStringLiteral("/_standin/phone"), body);
    }
    void fault(Json body) { cloud->control("POST", QStringLiteral("/_standin/faults"), body); }

    // The page over the session, on the test's clock and timers, once its first load ended (unless told
    // not to wait).
    NumbersPageState* showPage(const QString& wording = QStringLiteral("en"), Look look = {},
                               bool wait = true, bool compact = false) {
        _view = show(QStringLiteral("NumbersPage"), wording, look, {900, 1300});
        NumbersPageState* state = page();
        EXPECT_NE(state, nullptr);
        if (!state)
            return nullptr;
        state->useClock(&clock);
        state->useTimers(&timers);
        if (compact)
            _view->setProperty("compact", true);
        if (wait) {
            EXPECT_TRUE(settled());
        }
        return state;
    }

    bool settled() {
        NumbersPageState* state = page();
        return state &&
               QTest::qWaitFor([&] { return state->numbers().has_value() || !state->busy(); }, 10'000) &&
               QTest::qWaitFor([&] { return !state->busy(); }, 10'000);
    }

    QVariantMap view() { return page() ? page()->view() : QVariantMap(); }
    QVariantList rows() { return view().value(QStringLiteral("rows")).toList(); }
    QVariantMap row(int index) { return rows().value(index).toMap(); }
    size_t loads() { return sent("GET", kNumbers).size(); }

    // Moves the stand-in's and the session's clocks and runs the page's timers that came due.
    void wait(std::chrono::seconds by) { advanceBoth(by); }

private:
    QQuickItem* _view = nullptr;
};

} // namespace brenvik::numbers_testing
