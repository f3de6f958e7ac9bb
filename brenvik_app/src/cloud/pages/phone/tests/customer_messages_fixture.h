#pragma once

// The customer messages page over a real cloud session on the stand-in, offscreen, its refresh on the
// test's clock.

#include "brenvik_app/src/cloud/pages/phone/customer_messages_page.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::customer_messages_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;

inline const QString kBakery = QStringLiteral("biz_bakery");
inline const QString kNumbers = QStringLiteral("/api/t/biz_bakery/phone/numbers");

// The log is read with GET and a text is sent with POST on this same path, so callers tell the two
// apart by method.
inline QString textsPath(const QString& numberId) {
    return kNumbers + u'/' + numberId + QStringLiteral("/messages");
}

class CustomerMessagesTest : public AccountViewTest {
protected:
    // Looked up from the current view on each call, so it follows the latest showPage, while a
    // pointer kept from an earlier one does not.
    CustomerMessagesPageState* page() const { return modelOf<CustomerMessagesPageState>(_view); }

    // Two numbers of the bakery with a log each, as the control route lays them.
    void layTwoNumbers(const Json& texts = Json::object()) {
        // num_a comes first on purpose: tests that ask for no number expect the first listed one
        // to be selected.
        lay(Json{
            {"numbers", Json::array({Json{{"id", "num_a"}, {"number", "+442071234567"}},
                                     Json{{"id", "num_b"}, {"number", "+442071234568"}}})},
            {"texts", texts},
            {"messages", Json{{"num_a", Json::array({inbound("m1", "+447700900111", "Is the bakery open?"),
                                                     outbound("m2", "+447700900111", "Yes, until 6pm", 8)})},
                              {"num_b", Json::array({inbound("m3", "+447700900222", "Table for two?")})}}}});
    }
    static Json inbound(const char* id, const char* peer, const char* body) {
        return Json{{"id", id},
                    {"direction", "inbound"},
                    {"peer", peer},
                    {"body", body},
                    {"created_at", "2026-03-21T10:30:00Z"},
                    {"status", "received"},
                    {"charged_pence", 4}};
    }
    // The charge is in pence: 8 is shown as £0.08 in the row's meta line.
    static Json outbound(const char* id, const char* peer, const char* body, qint64 charged) {
        return Json{{"id", id},
                    {"direction", "outbound"},
                    {"peer", peer},
                    {"body", body},
                    {"created_at", "2026-03-21T10:31:00Z"},
                    {"status", "delivered"},
                    {"charged_pence", charged}};
    }
    // Takes its own copy so that the business can be added without touching the caller's object.
    void lay(Json body) {
        body["business"] = kBakery.toStdString();
        cloud->control("POST", QStringLiteral("/_standin/phone"), body);
    }
    void fault(Json body) { cloud->control("POST", QStringLiteral("/_standin/faults"), body); }

    // The page over the session, its refresh on the test's timers, once its first load and refresh ended
    // (unless told not to wait).
    CustomerMessagesPageState* showPage(const QString& wording = QStringLiteral("en"), Look look = {},
                                        const QString& numberId = {}, bool wait = true) {
        _view = show(QStringLiteral("CustomerMessagesPage"), wording, look, {720, 1100});
        CustomerMessagesPageState* state = page();
        // ASSERT_NE would not compile in a function that returns a value, so a missing page is
        // recorded here and callers assert on the returned pointer.
        EXPECT_NE(state, nullptr);
        if (!state)
            return nullptr;
        state->setNumberId(numberId);
        state->useTimers(&timers);
        if (wait) {
            EXPECT_TRUE(settled());
        }
        return state;
    }

    // The condition is tested before any waiting, so a page that has not yet begun its work counts
    // as settled. Tests that expect a later request therefore wait for its count or its result
    // first. The ten seconds are real time, not the test's clock.
    bool settled() {
        CustomerMessagesPageState* state = page();
        return state && QTest::qWaitFor([&] { return !state->loading() && !state->busy(); }, 10'000);
    }

    // An empty map without a page lets rows and bodies come back empty, so a comparison fails
    // instead of the test crashing.
    QVariantMap view() { return page() ? page()->view() : QVariantMap(); }
    QVariantList rows() { return view().value(QStringLiteral("rows")).toList(); }
    QStringList bodies() {
        QStringList shown;
        for (const QVariant& row : rows())
            shown << row.toMap().value(QStringLiteral("body")).toString();
        return shown;
    }
    size_t reads(const QString& numberId) { return sent("GET", textsPath(numberId)).size(); }

    // Moves the stand-in's and the session's clocks and runs the page's timers that came due.
    void wait(std::chrono::seconds by) { advanceBoth(by); }

private:
    QQuickItem* _view = nullptr;
};

} // namespace brenvik::customer_messages_testing
