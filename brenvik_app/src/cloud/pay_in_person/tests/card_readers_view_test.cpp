// The card readers page as a person sees it, over the owner's session on the cloud stand-in: the keyed
// controls of each step show where they should and act on the page; a picture of each step in light, dark
// and Persian right to left for a person to check.

#include "brenvik_app/src/cloud/pay_in_person/card_readers_page.h"

#include "brenvik_app/src/cloud/pay_in_person/tests/pay_in_person_fixture.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {
namespace card_readers_view_cases {

using harlune::ui::testing::Look;
using pay_in_person_testing::kApp;
using pay_in_person_testing::kTenant;
using pay_in_person_testing::PayInPersonTest;

// Works on the real view: press() and type() act on controls by their key, and the state object
// behind the view is read to know when a request has ended. Checks that look at once use
// shownNow(), those that follow a change of step use waitShown(), since the view may draw a step
// later than the state enters it.
class CardReadersViewTest : public PayInPersonTest {
protected:
    // The page on the bakery, its first load done (or failed).
    CardReadersPageState* showPage(const QString& wording, Look look) {
        QQuickItem* view = show(QStringLiteral("CardReadersPage"), wording, look, {760, 980});
        // Null stands for a view that did not come up, a missing state object or a load that never
        // ended. Callers assert on the result before using it.
        if (!view)
            return nullptr;
        view->setProperty("app", kApp);
        view->setProperty("tenant", kTenant);
        // The state comes from the view just shown, so a test that shows the page a second time
        // must take the pointer again and drop the old one.
        auto* state = view->property("state").value<CardReadersPageState*>();
        if (!state || !waitOn(*state, [&] { return !state->busy(); }))
            return nullptr;
        // Draws the page once its load is over, so that checks made without waiting see the
        // settled page.
        harness->grab();
        return state;
    }
    // Through the device and code steps to the check of a new practice reader.
    bool pairPractice(CardReadersPageState& state) {
        // Returns at the first control that can't be pressed, leaving it to the caller's ASSERT to
        // stop the test.
        if (!press(QStringLiteral("add-reader")) || !press(QStringLiteral("device-s710")))
            return false;
        type(QStringLiteral("reader-code"), QStringLiteral("simulated-wpe"));
        if (!press(QStringLiteral("reader-connect")))
            return false;
        // Waits for the state and then for the view. The state alone is not enough for a picture,
        // since the check step might not be drawn yet.
        return waitOn(state, [&] { return state.stepName() == u"check" && !state.busy(); }) &&
               waitShown(QStringLiteral("check-status"));
    }
};

TEST_F(CardReadersViewTest, EachStepShowsItsControlsAndTheyLeadOn) {
    CardReadersPageState* state = showPage(QStringLiteral("en"), {});
    ASSERT_TRUE(state);
    for (const char* name :
         {"reader-status-tmr_counter", "reader-status-tmr_patio", "forget-tmr_patio", "add-reader"})
        EXPECT_TRUE(shownNow(QString::fromLatin1(name))) << name;
    // Each of these belongs to a page that is loading, failed, empty or not set up, so after a
    // good load with readers none may show.
    for (const char* name : {"readers-off", "readers-payments", "readers-empty", "readers-loading",
                             "reader-error", "readers-retry"})
        EXPECT_FALSE(shownNow(QString::fromLatin1(name))) << name;
    EXPECT_EQ(textOf(QStringLiteral("reader-status-tmr_counter")), u"Connected");
    EXPECT_EQ(textOf(QStringLiteral("reader-status-tmr_patio")), u"Not connected");
    savePicture(QStringLiteral("card-readers-list-light"));

    ASSERT_TRUE(press(QStringLiteral("add-reader")));
    EXPECT_TRUE(waitShown(QStringLiteral("device-s700")));
    // No second wait is needed: both models belong to the same step, and the wait above has
    // already seen that step drawn.
    EXPECT_TRUE(shownNow(QStringLiteral("device-s710")));
    savePicture(QStringLiteral("card-readers-device-light"));
    ASSERT_TRUE(press(QStringLiteral("device-s710")));
    ASSERT_TRUE(waitShown(QStringLiteral("reader-code")));
    EXPECT_EQ(textOf(QStringLiteral("reader-name")), u"Door reader");
    EXPECT_TRUE(shownNow(QStringLiteral("reader-test-hint")));
    // The code field takes the focus by itself when the step opens, so a person can type the code
    // without pressing the field first.
    EXPECT_TRUE(item(QStringLiteral("reader-code"))->hasActiveFocus());
    type(QStringLiteral("reader-code"), QStringLiteral("simulated-wpe"));
    // Shows that the field is bound to the state: what is typed in the view is what
    // connectReader() will send.
    EXPECT_EQ(state->codeText(), u"simulated-wpe");
    savePicture(QStringLiteral("card-readers-code-light"));

    ASSERT_TRUE(press(QStringLiteral("reader-connect")));
    // Both conditions matter. The list is loaded again after a connect, and the controls are
    // disabled while a request runs, so the test payment below needs the page idle.
    ASSERT_TRUE(waitOn(*state, [&] { return state->stepName() == u"check" && !state->busy(); }))
        << state->error().toStdString();
    ASSERT_TRUE(waitShown(QStringLiteral("check-status")));
    EXPECT_EQ(textOf(QStringLiteral("check-status")), u"Door reader is connected.");
    EXPECT_EQ(textOf(QStringLiteral("reader-test")), u"Try a £0.30 test payment");
    // The result line stays hidden until a test payment has ended, so seeing it after the press
    // means this payment produced it.
    EXPECT_FALSE(shownNow(QStringLiteral("reader-tested")));
    ASSERT_TRUE(press(QStringLiteral("reader-test")));
    ASSERT_TRUE(waitShown(QStringLiteral("reader-tested"))) << state->error().toStdString();
    EXPECT_EQ(textOf(QStringLiteral("reader-tested")), u"The test payment went through.");
    savePicture(QStringLiteral("card-readers-check-light"));

    ASSERT_TRUE(press(QStringLiteral("reader-next")));
    ASSERT_TRUE(waitShown(QStringLiteral("reader-ready")));
    EXPECT_EQ(textOf(QStringLiteral("reader-ready-line")), u"Card payments can be taken on this reader.");
    savePicture(QStringLiteral("card-readers-ready-light"));
    ASSERT_TRUE(press(QStringLiteral("reader-done")));
    ASSERT_TRUE(waitShown(QStringLiteral("add-reader")));
    // The new reader is on the list.
    EXPECT_TRUE(shownNow(QStringLiteral("reader-status-") +
                         state->readerRows().last().toMap().value(QStringLiteral("id")).toString()));
}

TEST_F(CardReadersViewTest, ForgetTakesTheReaderOffAndAFailedFirstLoadOffersRetry) {
    CardReadersPageState* state = showPage(QStringLiteral("en"), {});
    ASSERT_TRUE(state);
    ASSERT_TRUE(press(QStringLiteral("forget-tmr_patio")));
    // The row goes only when the delete and the reload after it are done, hence a wait and not a
    // look at once.
    ASSERT_TRUE(waitGone(QStringLiteral("reader-status-tmr_patio")));
    EXPECT_TRUE(shownNow(QStringLiteral("reader-status-tmr_counter")));

    // Laid after the first page has finished, so only the load of the page shown next fails.
    cloud->fault(answerWith(QStringLiteral("/api/t/biz_bakery/card-readers"), 503,
                            Json{{"error", {{"code", "down"}, {"message", "Readers are down."}}}}));
    state = showPage(QStringLiteral("en"), {});
    ASSERT_TRUE(state);
    // The loading item is still up after the failed load, and the error shows together with it.
    EXPECT_TRUE(shownNow(QStringLiteral("readers-loading")));
    EXPECT_EQ(textOf(QStringLiteral("reader-error")), u"Readers are down.");
    EXPECT_FALSE(shownNow(QStringLiteral("add-reader")));
    savePicture(QStringLiteral("card-readers-failed-light"));
    cloud->clearFaults();
    ASSERT_TRUE(press(QStringLiteral("readers-retry")));
    ASSERT_TRUE(waitShown(QStringLiteral("add-reader")));
    EXPECT_FALSE(shownNow(QStringLiteral("reader-error")));
    EXPECT_FALSE(shownNow(QStringLiteral("readers-retry")));
}

TEST_F(CardReadersViewTest, AReaderNotOnlineYetEndsWithoutTheTickOrTheTestPayment) {
    // Test mode is off here, which takes the practice code hint off the code step.
    layCardReaders(Json{{"test", false}});
    CardReadersPageState* state = showPage(QStringLiteral("en"), {});
    ASSERT_TRUE(state);
    ASSERT_TRUE(press(QStringLiteral("add-reader")));
    ASSERT_TRUE(press(QStringLiteral("device-s700")));
    ASSERT_TRUE(waitShown(QStringLiteral("reader-code")));
    EXPECT_FALSE(shownNow(QStringLiteral("reader-test-hint")));
    type(QStringLiteral("reader-code"), QStringLiteral("apple-river-stone"));
    ASSERT_TRUE(press(QStringLiteral("reader-connect")));
    ASSERT_TRUE(waitOn(*state, [&] { return state->stepName() == u"check" && !state->busy(); }));
    ASSERT_TRUE(waitShown(QStringLiteral("check-status")));
    // No name was typed, so the sentence carries the one filled in for the s700, Till.
    EXPECT_EQ(textOf(QStringLiteral("check-status")),
              u"Till isn’t connected yet. Check it’s switched on and on the internet.");
    // The page is not in test mode and the reader is not online; with the two together the test
    // payment is not offered.
    EXPECT_FALSE(shownNow(QStringLiteral("reader-test")));
    ASSERT_TRUE(press(QStringLiteral("reader-next")));
    // The last step has two marks under separate keys, so this waits for the one without the tick
    // and then checks that the other is absent.
    ASSERT_TRUE(waitShown(QStringLiteral("reader-not-ready")));
    EXPECT_FALSE(shownNow(QStringLiteral("reader-ready")));
    EXPECT_EQ(textOf(QStringLiteral("reader-ready-line")),
              u"Card payments can be taken on this reader once it’s connected.");
    savePicture(QStringLiteral("card-readers-not-ready-light"));
}

TEST_F(CardReadersViewTest, WhileARequestRunsItsControlsAreDisabled) {
    CardReadersPageState* state = showPage(QStringLiteral("en"), {});
    ASSERT_TRUE(state);
    ASSERT_TRUE(press(QStringLiteral("add-reader")));
    ASSERT_TRUE(press(QStringLiteral("device-s700")));
    type(QStringLiteral("reader-code"), QStringLiteral("simulated-wpe"));
    // Holds back only the POST, so the pairing stays open for 400 milliseconds while the list's
    // GET is untouched. The checks of the disabled control have to fall inside that time.
    cloud->fault(holdAnswers(QStringLiteral("/api/t/biz_bakery/card-readers"), std::chrono::milliseconds(400),
                             "POST"));
    ASSERT_TRUE(press(QStringLiteral("reader-connect")));
    // Already busy when press() returns: the state is set as the request starts and not when an
    // answer comes, which leaves no gap for a second press.
    ASSERT_TRUE(state->busy());
    // Draws once more so that the control has taken over the busy state before it is examined.
    harness->grab();
    EXPECT_FALSE(item(QStringLiteral("reader-connect"))->isEnabled());
    // A second press sends nothing more.
    ASSERT_TRUE(press(QStringLiteral("reader-connect")));
    ASSERT_TRUE(waitOn(*state, [&] { return !state->busy(); }));
    // One POST after two presses. A second one would have tried to pair the same reader again.
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/t/biz_bakery/card-readers")), 1);
    EXPECT_EQ(state->stepName(), u"check");
}

TEST_F(CardReadersViewTest, OnlyTheLineShowsWhenReadersAreOffOrPaymentsAreMissing) {
    const struct {
        const char* name;
        Json laid;
        const char* shownLine;
        const char* text;
    } cases[] = {
        {"off", Json{{"enabled", false}}, "readers-off", "Card readers aren’t switched on yet."},
        {"payments", Json{{"available", false}}, "readers-payments",
         "Set up card payments for your business first (Payments), then add a reader here."},
        {"empty", Json{{"readers", Json::array()}}, "readers-empty", "No card reader yet."},
    };
    // Nothing is reset between the cases, so laying values has to replace what was laid before. If
    // enabled=false still held in the second case, the page would show the off line instead of the
    // payments one.
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        layCardReaders(one.laid);
        ASSERT_TRUE(showPage(QStringLiteral("en"), {}));
        EXPECT_EQ(textOf(QString::fromLatin1(one.shownLine)), QString::fromUtf8(one.text));
        EXPECT_TRUE(shownNow(QString::fromLatin1(one.shownLine)));
        // Adding is possible only in the empty case: with readers off or payments missing both
        // sides are false, with an empty list both are true.
        EXPECT_EQ(shownNow(QStringLiteral("add-reader")), std::string(one.name) == "empty");
        EXPECT_FALSE(shownNow(QStringLiteral("reader-status-tmr_counter")));
        if (std::string(one.name) == "off")
            savePicture(QStringLiteral("card-readers-off-light"));
    }
}

TEST_F(CardReadersViewTest, DarkAndPersianRightToLeftLooks) {
    // The first flag of the look is dark, the second right to left; the empty look used elsewhere
    // is light and left to right.
    CardReadersPageState* state = showPage(QStringLiteral("en"), {true, false});
    ASSERT_TRUE(state);
    savePicture(QStringLiteral("card-readers-list-dark"));
    ASSERT_TRUE(pairPractice(*state));
    savePicture(QStringLiteral("card-readers-check-dark"));

    state = showPage(QStringLiteral("faDigits"), {false, true});
    ASSERT_TRUE(state);
    // U+200C is the zero-width non-joiner, which keeps the parts of the Persian word unjoined
    // without a space. It is escaped because it can't be seen, and the comparison fails without
    // it.
    EXPECT_EQ(textOf(QStringLiteral("readers-title")), QStringLiteral("کارت\u200cخوان\u200cها"));
    EXPECT_EQ(textOf(QStringLiteral("reader-status-tmr_counter")), u"متصل");
    savePicture(QStringLiteral("card-readers-list-fa"));
    ASSERT_TRUE(press(QStringLiteral("add-reader")));
    ASSERT_TRUE(waitShown(QStringLiteral("device-s700")));
    savePicture(QStringLiteral("card-readers-device-fa"));
    ASSERT_TRUE(press(QStringLiteral("device-s700")));
    ASSERT_TRUE(waitShown(QStringLiteral("reader-code")));
    savePicture(QStringLiteral("card-readers-code-fa"));
    type(QStringLiteral("reader-code"), QStringLiteral("simulated-wpe"));
    ASSERT_TRUE(press(QStringLiteral("reader-connect")));
    ASSERT_TRUE(waitOn(*state, [&] { return state->stepName() == u"check" && !state->busy(); }));
    ASSERT_TRUE(waitShown(QStringLiteral("reader-test")));
    // Looks for the amount alone, because the sentence around it also holds the invisible marks
    // that keep it left to right.
    EXPECT_TRUE(textOf(QStringLiteral("reader-test")).contains(QStringLiteral("£۰٫۳۰")));
    savePicture(QStringLiteral("card-readers-check-fa"));
    ASSERT_TRUE(press(QStringLiteral("reader-next")));
    ASSERT_TRUE(waitShown(QStringLiteral("reader-ready")));
    savePicture(QStringLiteral("card-readers-ready-fa"));
}

} // namespace card_readers_view_cases
} // namespace
} // namespace brenvik
