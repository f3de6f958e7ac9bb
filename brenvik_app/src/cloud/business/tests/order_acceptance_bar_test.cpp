/*
 * Drives the acceptance bar in a real view, one record at a time, and checks what it shows and
 * what it decides. Loading builds the bar from a record and hands its state a decider that notes
 * each decision and then waits for release, which makes the time between click and answer
 * observable. Tests press buttons by a key that carries the row "7-12", or call the state directly
 * to check it without a click. Some tests also save pictures, which are not compared with
 * anything.
 */
#include "brenvik_app/src/cloud/business/orders/order_acceptance_bar.h"

#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/checkout_paths.h"

#include <QCoroTimer>
#include <QDir>
#include <QJsonDocument>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace brenvik {
namespace {

using namespace harlune::ui::testing;

// The reason is unset for an acceptance. An empty string is a different value, so a comparison can
// tell a decline without text from no reason at all.
struct BarDecision {
    bool accepted = false;
    std::optional<QString> reason{};

    bool operator==(const BarDecision&) const = default;
};

QVariantMap barAcceptance(const char* state, const char* label, QVariantMap more = {}) {
    // Inserted last, so the state and label arguments win over entries of the same name in the
    // extra map.
    more.insert(QStringLiteral("state"), QString::fromLatin1(state));
    more.insert(QStringLiteral("label"), QString::fromLatin1(label));
    return more;
}

// A decider that holds every decision until the test lets it go, as a slow service does.
struct HeldBarDecider {
    std::vector<BarDecision> decisions{};
    bool release = false;

    OrderAcceptanceBarState::Decider decider() {
        // The lambda keeps a pointer to this object, so the object has to stay in place while the
        // bar may still call it.
        return [this](bool accepted, std::optional<QString> reason) -> QCoro::Task<void> {
            // Noted before the wait, so a test can see a decision that is still running.
            decisions.push_back({accepted, std::move(reason)});
            // Looks at the flag every 5 ms without blocking the event loop, so the view keeps
            // reacting meanwhile. With the flag set beforehand the decision ends at once.
            while (!release)
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        };
    }
};

class AcceptanceBar : public ::testing::Test {
protected:
    ~AcceptanceBar() override {
        // The destructor body runs before the members go, so the bar is deleted while the decider
        // it was given still exists.
        delete view.root();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // One bar for row "7-12" over `record`; `booking` marks a table booking.
    void load(const QVariantMap& record, bool booking = false, const QString& wording = QStringLiteral("en"),
              Look look = {}) {
        // A test may load several times. The old items go first, and the state pointer, which
        // belonged to them, is set again below.
        delete view.root();
        const QString body =
            QStringLiteral("Item { width: 460; height: 200; property string wording: \"%1\"\n"
                           " OrderAcceptanceBar { width: 440;"
                           " rowKey: \"7-12\"; acceptance: record; booking: %2;"
                           " wording: \"%1\" } }")
                .arg(wording, booking ? QStringLiteral("true") : QStringLiteral("false"));
        ASSERT_TRUE(view.load(body, {480, 220}, look, {{QStringLiteral("record"), record}}))
            << view.errors().toStdString();
        view.grab();
        QQuickItem* bar = view.find(QStringLiteral("acceptance-7-12"));
        ASSERT_TRUE(bar);
        state = qobject_cast<OrderAcceptanceBarState*>(bar->property("state").value<QObject*>());
        ASSERT_TRUE(state);
        state->setDecider(held.decider());
    }
    bool isShown(const QString& name) { return shown(view, name) != nullptr; }
    QString badgeText(const QString& key) {
        QQuickItem* badge = shown(view, key);
        // A badge that is absent or hidden gives an empty string, so the comparison fails with a
        // readable difference instead of a crash.
        QQuickItem* label = badge ? findItem(badge, QStringLiteral("order-badge-label")) : nullptr;
        return label ? label->property("text").toString() : QString();
    }
    // Pictures go under the build folder, in a directory created on demand.
    void savePng(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)));
        view.grab().save(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)) + u'/' + name +
                         QStringLiteral(".png"));
    }

    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Business")}};
    OrderAcceptanceBarState* state = nullptr;
    HeldBarDecider held{};
};

TEST_F(AcceptanceBar, NothingAsksNothingAndTakesNoSpace) {
    // Two of these ask for nothing by their state; the others have no usable label or carry a
    // value of the wrong kind.
    const QVariantMap nothing[] = {
        barAcceptance("none", "Waiting to accept"),
        barAcceptance("accepted", "Accepted"),
        {{QStringLiteral("state"), QStringLiteral("waiting")}},
        {{QStringLiteral("state"), QStringLiteral("waiting")}, {QStringLiteral("label"), 5}},
        // A status of the wrong kind reads as nothing rather than failing.
        barAcceptance("waiting", "Waiting", {{QStringLiteral("decline_status"), 3}}),
        {},
    };
    for (const QVariantMap& record : nothing) {
        SCOPED_TRACE(QJsonDocument::fromVariant(record).toJson().toStdString());
        load(record);
        QQuickItem* bar = view.find(QStringLiteral("acceptance-7-12"));
        ASSERT_TRUE(bar);
        EXPECT_FALSE(bar->isVisible());
        // Being hidden is not enough: an invisible item keeps its implicit height, and a parent
        // that reads it would leave a gap.
        EXPECT_EQ(bar->implicitHeight(), 0);
    }
}

TEST_F(AcceptanceBar, WaitingForPaymentShowsOnlyItsBadges) {
    load(barAcceptance("payment", "Waiting for payment", {{QStringLiteral("card_held"), true}}));
    EXPECT_TRUE(isShown(QStringLiteral("acceptance-7-12")));
    EXPECT_EQ(badgeText(QStringLiteral("acceptance-label-7-12")), QStringLiteral("Waiting for payment"));
    EXPECT_EQ(badgeText(QStringLiteral("acceptance-card-held-7-12")), QStringLiteral("Card held"));
    // The first badge is the label. Its tone follows the state: blue while payment is awaited,
    // amber while a decision is.
    EXPECT_EQ(state->badges().at(0).toMap().value(QStringLiteral("tone")), QStringLiteral("blue"));
    EXPECT_FALSE(isShown(QStringLiteral("accept-7-12")));
    EXPECT_FALSE(isShown(QStringLiteral("decline-7-12")));
    EXPECT_FALSE(isShown(QStringLiteral("acceptance-refund-note-7-12")));
}

TEST_F(AcceptanceBar, ALabelThatSaysCardHeldIsNotRepeated) {
    load(barAcceptance("waiting", "Card held",
                       {{QStringLiteral("card_held"), true}, {QStringLiteral("brenvik"), true}}));
    EXPECT_EQ(badgeText(QStringLiteral("acceptance-label-7-12")), QStringLiteral("Card held"));
    EXPECT_EQ(state->badges().at(0).toMap().value(QStringLiteral("tone")), QStringLiteral("amber"));
    // The held card would add a second badge, but the label already says the same, so one badge
    // remains.
    EXPECT_FALSE(isShown(QStringLiteral("acceptance-card-held-7-12")));
    EXPECT_EQ(state->badges().size(), 1);
}

TEST_F(AcceptanceBar, MoneyTakenOnlineCannotBeDeclinedHere) {
    // With neither "brenvik" nor "decline_status" in the record, Decline gives way to the note.
    // The second record brings Decline back with a status of arbitrary text; other tests do so
    // with "brenvik".
    load(barAcceptance("waiting", "Waiting to accept"));
    EXPECT_TRUE(isShown(QStringLiteral("accept-7-12")));
    EXPECT_FALSE(isShown(QStringLiteral("decline-7-12")));
    EXPECT_EQ(shown(view, QStringLiteral("acceptance-refund-note-7-12"))->property("text").toString(),
              QStringLiteral("Paid online: to turn it down, refund it in Manage order."));
    savePng(QStringLiteral("acceptance-bar-paid-online-light"));

    load(barAcceptance("waiting", "Waiting to accept",
                       {{QStringLiteral("decline_status"), QStringLiteral("x")}}));
    EXPECT_TRUE(isShown(QStringLiteral("decline-7-12")));
    EXPECT_FALSE(isShown(QStringLiteral("acceptance-refund-note-7-12")));
}

TEST_F(AcceptanceBar, ADoubleClickOnAcceptDecidesOnceAndTheButtonsWaitForTheDecision) {
    load(barAcceptance("waiting", "Waiting to accept", {{QStringLiteral("brenvik"), true}}));
    savePng(QStringLiteral("acceptance-bar-waiting-light"));
    // The first press starts a decision that stays open because nothing has released it. The two
    // later presses still succeed as clicks, yet add no decision.
    ASSERT_TRUE(press(view, QStringLiteral("accept-7-12")));
    ASSERT_TRUE(press(view, QStringLiteral("accept-7-12")));
    ASSERT_TRUE(press(view, QStringLiteral("decline-7-12")));
    EXPECT_EQ(held.decisions, (std::vector<BarDecision>{{true, std::nullopt}}));
    EXPECT_FALSE(shown(view, QStringLiteral("accept-7-12"))->isEnabled());
    EXPECT_FALSE(shown(view, QStringLiteral("decline-7-12"))->isEnabled());

    held.release = true;
    // The held decision notices the release on its next look at the flag, so the buttons come back
    // a little later and have to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->buttonsEnabled(); }));
    view.grab();
    EXPECT_TRUE(shown(view, QStringLiteral("accept-7-12"))->isEnabled());
}

TEST_F(AcceptanceBar, TheCallersBusyFlagDisablesBothButtons) {
    load(barAcceptance("waiting", "Waiting to accept", {{QStringLiteral("brenvik"), true}}));
    // This flag comes from outside and does not depend on a running decision. It must also stop a
    // direct accept() and not just disable the buttons.
    view.find(QStringLiteral("acceptance-7-12"))->setProperty("busy", true);
    view.grab();
    EXPECT_FALSE(shown(view, QStringLiteral("accept-7-12"))->isEnabled());
    EXPECT_FALSE(shown(view, QStringLiteral("decline-7-12"))->isEnabled());
    state->accept();
    EXPECT_TRUE(held.decisions.empty());
}

TEST_F(AcceptanceBar, DecliningAnOrderMaySendAnEmptyReasonAndCancellingSendsNothing) {
    // Set before loading, so a decision ends at once and the test can concentrate on the dialog.
    held.release = true;
    load(barAcceptance("waiting", "Waiting to accept",
                       {{QStringLiteral("brenvik"), true}, {QStringLiteral("card_held"), true}}));
    ASSERT_TRUE(press(view, QStringLiteral("decline-7-12")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("decline-confirm")));
    EXPECT_EQ(shown(view, QStringLiteral("order-dialog-title"))->property("text").toString(),
              QStringLiteral("Decline this order?"));
    EXPECT_EQ(shown(view, QStringLiteral("decline-reason-text"))->property("text").toString(),
              QStringLiteral("The customer isn’t charged: the hold on their card is released."));
    // While the dialog asks, the bar takes no other decision.
    state->accept();
    ASSERT_TRUE(press(view, QStringLiteral("decline-cancel")));
    // The dialog may take a moment to close, so the test waits for that before checking that
    // neither accept() nor the cancelled decline was noted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(view, QStringLiteral("decline-reason-dialog")); }));
    EXPECT_TRUE(held.decisions.empty());

    ASSERT_TRUE(QTest::qWaitFor([&] { return state->buttonsEnabled(); }));
    ASSERT_TRUE(press(view, QStringLiteral("decline-7-12")));
    ASSERT_TRUE(press(view, QStringLiteral("decline-confirm")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !held.decisions.empty(); }));
    // Confirming without text sends an empty string as the reason, not an unset one as an
    // acceptance does.
    EXPECT_EQ(held.decisions, (std::vector<BarDecision>{{false, QString()}}));
}

TEST_F(AcceptanceBar, ABookingIsDeclinedOnlyWithAReason) {
    held.release = true;
    load(barAcceptance("waiting", "Waiting to accept", {{QStringLiteral("brenvik"), true}}), true);
    ASSERT_TRUE(press(view, QStringLiteral("decline-7-12")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("decline-confirm")));
    EXPECT_EQ(shown(view, QStringLiteral("order-dialog-title"))->property("text").toString(),
              QStringLiteral("Decline this booking?"));
    EXPECT_EQ(shown(view, QStringLiteral("decline-reason-text"))->property("text").toString(),
              QStringLiteral("The customer is told you can’t take it."));
    // Blanks alone do not count as a reason for a booking, so the confirm button stays disabled.
    typeInto(view.window(), shown(view, QStringLiteral("decline-reason")), QStringLiteral("   "));
    view.grab();
    EXPECT_FALSE(shown(view, QStringLiteral("decline-confirm"))->isEnabled());
    // The reason is trimmed: the blank typed at the end is absent from the decision below.
    typeInto(view.window(), shown(view, QStringLiteral("decline-reason")), QStringLiteral("No tables left "));
    view.grab();
    ASSERT_TRUE(press(view, QStringLiteral("decline-confirm")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !held.decisions.empty(); }));
    EXPECT_EQ(held.decisions, (std::vector<BarDecision>{{false, QStringLiteral("No tables left")}}));
}

TEST_F(AcceptanceBar, AFailingDecisionLetsTheBarDecideAgain) {
    load(barAcceptance("waiting", "Waiting to accept", {{QStringLiteral("brenvik"), true}}));
    int calls = 0;
    // The co_return is not reached, but it makes the lambda a coroutine, so the exception is
    // stored in the task and surfaces where the task is awaited, as it would from a failed
    // asynchronous request.
    state->setDecider([&calls](bool, std::optional<QString>) -> QCoro::Task<void> {
        ++calls;
        throw std::runtime_error("offline");
        co_return;
    });
    state->accept();
    // Enabled buttons show that the failed decision no longer holds the bar. The second accept()
    // must then reach the decider again, which gives two calls.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->buttonsEnabled(); }));
    state->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 2; }));
}

TEST_F(AcceptanceBar, WithoutADeciderTheDecisionIsTold) {
    load(barAcceptance("waiting", "Waiting to accept", {{QStringLiteral("brenvik"), true}}));
    // With an empty decider the bar emits decided instead of running the decision itself; the
    // signal's first argument is true for an acceptance.
    state->setDecider({});
    QSignalSpy decided(state, &OrderAcceptanceBarState::decided);
    ASSERT_TRUE(press(view, QStringLiteral("accept-7-12")));
    ASSERT_EQ(decided.count(), 1);
    EXPECT_TRUE(decided.at(0).at(0).toBool());
}

TEST_F(AcceptanceBar, InTheDarkLookAndInPersianRightToLeft) {
    const QVariantMap waiting =
        barAcceptance("waiting", "Waiting to accept",
                      {{QStringLiteral("brenvik"), true}, {QStringLiteral("card_held"), true}});
    load(waiting, false, QStringLiteral("en"), {.dark = true});
    savePng(QStringLiteral("acceptance-bar-waiting-dark"));

    // The record's label stays English. Known labels are translated for the Persian wordings, so
    // the badges are expected in Persian.
    load(waiting, false, QStringLiteral("faDigits"), {.rtl = true});
    EXPECT_EQ(badgeText(QStringLiteral("acceptance-label-7-12")), QStringLiteral("در انتظار تأیید"));
    EXPECT_EQ(badgeText(QStringLiteral("acceptance-card-held-7-12")),
              QStringLiteral("مبلغ روی کارت مسدود است"));
    QQuickItem* accept = shown(view, QStringLiteral("accept-7-12"));
    QQuickItem* decline = shown(view, QStringLiteral("decline-7-12"));
    ASSERT_TRUE(accept && decline);
    EXPECT_EQ(accept->property("label").toString(), QStringLiteral("پذیرفتن"));
    // Right to left: Decline comes first, at the right.
    EXPECT_GT(decline->mapToScene({0, 0}).x(), accept->mapToScene({0, 0}).x());
    savePng(QStringLiteral("acceptance-bar-waiting-persian"));

    // An unknown label is shown as sent, isolated from the Persian around it.
    load(barAcceptance("waiting", "Awaiting rider 2", {{QStringLiteral("brenvik"), true}}), false,
         QStringLiteral("fa"), {.rtl = true});
    // U+2068 and U+2069 form a first-strong isolate, which lets the label keep its own direction.
    // Its words stay as sent, but the digit 2 becomes ۲.
    EXPECT_EQ(badgeText(QStringLiteral("acceptance-label-7-12")),
              QStringLiteral("\u2068Awaiting rider ۲\u2069"));
    load(barAcceptance("payment", "Waiting for payment"), false, QStringLiteral("fa"), {.rtl = true});
    savePng(QStringLiteral("acceptance-bar-payment-persian"));
}

} // namespace
} // namespace brenvik
