#include "brenvik_app/src/cloud/pages/phone/tests/numbers_fixture.h"

#include <QQuickWindow>

#include <gtest/gtest.h>

namespace brenvik::numbers_testing {
namespace {

using namespace std::chrono_literals;

std::string isoIn(qint64 nowMs, qint64 days) {
    return QDateTime::fromMSecsSinceEpoch(nowMs + days * 24 * 3600 * 1000, Qt::UTC)
        .toString(Qt::ISODateWithMs)
        .toStdString();
}

// Every item's text in the window, the overlay's dialogs too.
void textsOf(QQuickItem* item, QStringList& into) {
    // Ends the walk quietly when there is no item, so callers can pass a pointer without checking
    // it.
    if (!item)
        return;
    // isVisible is the effective state in Qt Quick: a child of a hidden item counts as hidden too.
    // Hidden branches are still walked below but add no text.
    if (item->isVisible()) {
        const QVariant text = item->property("text");
        if (text.isValid())
            into << text.toString();
    }
    for (QQuickItem* child : item->childItems())
        textsOf(child, into);
}

// Signs in as the owner account, so that the tests see the managing actions, and adds helpers for
// texts, dialogs and scripted lists.
class Numbers : public NumbersTest {
protected:
    void SetUp() override { signInToWorkspace(QStringLiteral("acct_owner"), kBakery); }

    // The text must equal an item's whole text, case included; part of a longer sentence does not
    // match. The list is gathered anew on each call, so it can be polled.
    bool textShown(const QString& text) {
        QStringList texts;
        textsOf(harness->window()->contentItem(), texts);
        return texts.contains(text);
    }
    // Dialogs appear some time after the press, so the window is searched again until the text is
    // there or ten seconds have passed.
    bool waitText(const QString& text) {
        return QTest::qWaitFor([&] { return textShown(text); }, 10'000);
    }
    // The numbers list answered by the service as `body` (with keys the laid list lacks), `count` times.
    void answerList(const Json& body, int count = 20) {
        fault(Json{{"method", "GET"},
                   {"path", "/api/t/{tenant}/phone/numbers"},
                   {"kind", "answer"},
                   {"status", 200},
                   {"body", body.dump()},
                   {"count", count}});
    }
    // Keys keep the order of the rows, so comparing the list checks order and number of rows as
    // well as their names.
    QStringList rowKeys() {
        QStringList keys;
        for (const QVariant& shown : rows())
            keys << shown.toMap().value(QStringLiteral("key")).toString();
        return keys;
    }
    // An ASSERT here leaves only this helper, not the test that called it. Each caller therefore
    // goes on to assert the snack that must follow the confirmation.
    void confirmWith(const char* yes = "confirm") {
        ASSERT_TRUE(waitShown(QString::fromLatin1(yes)));
        ASSERT_TRUE(press(QString::fromLatin1(yes)));
    }
};

TEST_F(Numbers, ShowsEachKindOfNumberKeptNumbersAndTheirActions) {
    const qint64 now = cloud->now();
    lay(Json{
        {"numbers",
         Json::array({number("num_a", "+442071234567",
                             Json{{"paid_until", isoIn(now, 10)},
                                  {"runtime_line_id", "line_main"},
                                  {"answer_mode", "ring_then_ai"}}),
                      number("num_own", "+14155550123", Json{{"mode", "own"}}),
                      number("num_pay", "+442071234568", Json{{"status", "payment"}}),
                      number("num_bad", "+442071234569",
                             Json{{"status", "failed"}, {"error", "The carrier refused the number."}}),
                      Json{{"number", "+447700900556"}, {"runtime_line_id", "line_x"}}})},
        {"kept", Json::array({Json{{"id", "k1"}, {"number", "+442079460999"}, {"keep_until", isoIn(now, 40)}},
                              Json{{"id", "k2"}, {"number", "+442079460998"}, {"keep_until", "soon"}}})}});
    NumbersPageState* state = showPage();
    ASSERT_TRUE(state);
    // The fifth entry has no id, so its row is named after its place counted from zero:
    // "number-row-4". The rows follow the order of the laid list.
    EXPECT_EQ(rowKeys(), (QStringList{"number-num_a", "number-num_own", "number-num_pay", "number-num_bad",
                                      "number-row-4"}));
    EXPECT_EQ(row(0).value("title"), QStringLiteral("+44 20 7123 4567"));
    // Ten days ahead lies within the 30 days in which a paid number is marked for renewal, so the
    // line has both the date and the hint. The date itself moves with the clock and is not
    // compared.
    EXPECT_TRUE(row(0).value("statusLine").toString().startsWith(QStringLiteral("Paid until ")));
    EXPECT_TRUE(row(0).value("statusLine").toString().endsWith(QStringLiteral("(renew soon)")));
    EXPECT_EQ(row(1).value("statusLine"), QStringLiteral("From your own Twilio account"));
    EXPECT_EQ(row(2).value("statusLine"),
              QStringLiteral("Held for you while you pay. Refresh once it’s paid."));
    EXPECT_EQ(row(2).value("chip"), QStringLiteral("Waiting for payment"));
    EXPECT_EQ(row(3).value("statusLine"), QStringLiteral("The carrier refused the number."));
    EXPECT_EQ(row(3).value("chip"), QStringLiteral("Problem"));
    EXPECT_TRUE(row(4).value("last").toBool());

    EXPECT_TRUE(shownNow(QStringLiteral("number-answer-number-num_a")));
    // num_a has a line and may choose who answers; num_pay is still being paid for and has neither
    // that choice nor a move button. num_own can be released but not moved.
    EXPECT_FALSE(shownNow(QStringLiteral("number-answer-number-num_pay")));
    EXPECT_TRUE(shownNow(QStringLiteral("move-num_a")));
    EXPECT_FALSE(shownNow(QStringLiteral("move-num_own")));
    EXPECT_FALSE(shownNow(QStringLiteral("move-num_pay")));
    EXPECT_TRUE(shownNow(QStringLiteral("release-num_own")));
    // A number without an id is shown with nothing to press.
    for (const char* key : {"answer", "usage", "release", "move", "withdraw"})
        EXPECT_FALSE(row(4).value(QString::fromLatin1(key)).toBool()) << key;
    // These are the names the buttons would have if the row without an id still made them: one
    // from an empty id, one from the row's key.
    EXPECT_FALSE(shownNow(QStringLiteral("release-")));
    EXPECT_FALSE(shownNow(QStringLiteral("number-usage-number-row-4")));

    // One unreadable kept number hides only itself.
    EXPECT_TRUE(shownNow(QStringLiteral("number-kept-k1")));
    EXPECT_FALSE(shownNow(QStringLiteral("number-kept-k2")));
    {
        // The logged lines are shared, so they are read under their lock, held just for these two
        // checks. The message names the entry by its place, 1 being the second, and the phone
        // number must not appear in the log.
        const std::lock_guard<std::mutex> held(account_testing::logLock());
        EXPECT_TRUE(account_testing::loggedLines().filter(QStringLiteral("Kept number 1 skipped")).size() ==
                    1);
        EXPECT_TRUE(account_testing::loggedLines().filter(QStringLiteral("+442079460998")).isEmpty());
    }
    EXPECT_TRUE(textShown(QStringLiteral("You kept +44 20 7946 0999")));
    EXPECT_TRUE(shownNow(QStringLiteral("numbers-purchase-history")));
    EXPECT_TRUE(shownNow(QStringLiteral("twilio-section")));
    EXPECT_FALSE(shownNow(QStringLiteral("numbers-unavailable")));
    EXPECT_FALSE(shownNow(QStringLiteral("numbers-only-managers")));
    savePicture(QStringLiteral("numbers"));

    // A missing id pasted into an address would give "/null" or an empty segment. Looking through
    // all recorded requests catches this for any call the page made, not just the list.
    for (const Json& request : cloud->requests()) {
        const QString path = platform::toQString(request.value("path", std::string()));
        EXPECT_FALSE(path.contains(QStringLiteral("/null")) || path.contains(QStringLiteral("numbers//")))
            << path.toStdString();
    }

    // Each showPage builds a new view over the same laid data and waits for its load, so the
    // wordings and looks are checked without laying the numbers again.
    ASSERT_TRUE(showPage(QStringLiteral("en"), Look{true, false}));
    savePicture(QStringLiteral("numbers-dark"));
    ASSERT_TRUE(showPage(QStringLiteral("faDigits"), Look{false, true}));
    EXPECT_EQ(row(0).value("chip"), QStringLiteral("فعال"));
    EXPECT_EQ(textOf(QStringLiteral("release-num_a")), QStringLiteral("رها کردن"));
    savePicture(QStringLiteral("numbers-fa"));
}

TEST_F(Numbers, ReleasingAsksThenSendsAndReloads) {
    lay(Json{{"numbers", Json::array({number("num_a", "+442071234567"),
                                      number("num_own", "+14155550123", Json{{"mode", "own"}})})}});
    ASSERT_TRUE(showPage());
    // Later counts are taken relative to this one, so the test does not depend on how many loads
    // opening the page took.
    const size_t before = loads();
    ASSERT_TRUE(press(QStringLiteral("release-num_own")));
    // This number is shown without groups, as only London numbers are spaced. Its mode is "own",
    // which also picks the milder text below: the number stays in the Twilio account.
    ASSERT_TRUE(waitText(QStringLiteral("Release +14155550123?")));
    EXPECT_TRUE(textShown(QStringLiteral(
        "Callers won’t reach your assistant on this number any more. It stays in your own Twilio account.")));
    confirmWith();
    ASSERT_TRUE(waitSnack(QStringLiteral("+14155550123 was released.")));
    // The row disappears only when the reloaded list arrives, so waiting for it makes the load
    // count below final for this step.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rowKeys() == QStringList{QStringLiteral("number-num_a")}; }, 10'000));
    EXPECT_EQ(sent("DELETE", kNumbers + QStringLiteral("/num_own")).size(), 1u);
    EXPECT_EQ(loads(), before + 1);

    // Refused: the snack says why, the button is free again and nothing reloads.
    fault(Json{{"method", "DELETE"},
               {"path", "/api/t/{tenant}/phone/numbers/{id}"},
               {"kind", "answer"},
               {"status", 409},
               {"body", R"({"error": {"code": "number_busy", "message": "This number is being renewed."}})"},
               {"count", 1}});
    // num_a is not from the user's own account, so the question warns that the number itself will
    // be lost.
    ASSERT_TRUE(press(QStringLiteral("release-num_a")));
    ASSERT_TRUE(waitText(QStringLiteral("Callers won’t reach you on this number any more. You’ll lose "
                                        "+44 20 7123 4567; it may not be possible to get it back.")));
    confirmWith();
    ASSERT_TRUE(waitSnack(QStringLiteral("This number is being renewed.")));
    // The snack can show before the page has finished its work. The label and enabled state are
    // checked once it is no longer busy.
    ASSERT_TRUE(settled());
    EXPECT_EQ(textOf(QStringLiteral("release-num_a")), QStringLiteral("Release"));
    EXPECT_TRUE(item(QStringLiteral("release-num_a"))->isEnabled());
    EXPECT_EQ(loads(), before + 1);

    // "Cancel" sends nothing.
    ASSERT_TRUE(press(QStringLiteral("release-num_a")));
    ASSERT_TRUE(waitShown(QStringLiteral("confirm")));
    QTest::keyClick(harness->window(), Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("confirm")));
    // The single DELETE counted here is the refused one from above; closing the dialog with Escape
    // added none.
    EXPECT_EQ(sent("DELETE", kNumbers + QStringLiteral("/num_a")).size(), 1u);
}

TEST_F(Numbers, AKeptNumberIsAddedAfterTheQuestion) {
    lay(Json{
        {"numbers", Json::array()},
        {"kept", Json::array({Json{
                     {"id", "k1"}, {"number", "+442079460999"}, {"keep_until", isoIn(cloud->now(), 40)}}})}});
    ASSERT_TRUE(showPage());
    // With no numbers but one kept number, the page does not count as empty, so the offer to add
    // it is not replaced by the empty view.
    EXPECT_FALSE(view().value("empty").toBool());
    ASSERT_TRUE(press(QStringLiteral("number-kept-claim-k1")));
    ASSERT_TRUE(waitText(QStringLiteral("Add +44 20 7946 0999 to this business?")));
    confirmWith();
    ASSERT_TRUE(waitSnack(QStringLiteral("+44 20 7946 0999 is in this business now.")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return rowKeys() == QStringList{QStringLiteral("number-num_kept_k1")}; }, 10'000));
    EXPECT_FALSE(shownNow(QStringLiteral("number-kept-k1")));
    EXPECT_EQ(sent("POST", QStringLiteral("/api/t/biz_bakery/phone/kept/k1/claim")).size(), 1u);
}

TEST_F(Numbers, ANumberWaitingForPaymentIsWatchedEveryFiveSecondsUntilPaid) {
    lay(Json{{"numbers", Json::array({number("num_a", "+442071234567"),
                                      number("num_pay", "+442071234568", Json{{"status", "payment"}})})}});
    NumbersPageState* state = showPage();
    ASSERT_TRUE(state);
    // The page remembers which ids were waiting for payment. It needs this to tell a number that
    // has just been paid from one that was active all along, such as num_a.
    EXPECT_EQ(state->awaitingPayment(), QSet<QString>{QStringLiteral("num_pay")});
    EXPECT_TRUE(state->paymentWatchArmed());
    EXPECT_EQ(loads(), 1u);
    // Four seconds must not trigger a load and the fifth must, which pins the interval from both
    // sides.
    wait(4s);
    ASSERT_TRUE(settled());
    EXPECT_EQ(loads(), 1u);
    wait(1s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads() == 2u; }, 10'000));
    ASSERT_TRUE(settled());
    // The second load still found the number unpaid, so it must pass without a message.
    EXPECT_EQ(snackText(), QString());

    // Laying the number again without a status makes it paid. The next tick, five seconds on,
    // finds the change and announces it once, bringing the loads to three.
    lay(Json{
        {"numbers", Json::array({number("num_a", "+442071234567"), number("num_pay", "+442071234568")})}});
    wait(5s);
    ASSERT_TRUE(
        waitSnack(QStringLiteral("+44 20 7123 4568 is yours. Calls to it now reach your assistant.")));
    ASSERT_TRUE(settled());
    EXPECT_EQ(loads(), 3u);
    EXPECT_FALSE(state->paymentWatchArmed());
    // Thirty seconds would be six more ticks if the watch were still running; the count must stay
    // at three.
    wait(30s);
    ASSERT_TRUE(settled());
    EXPECT_EQ(loads(), 3u);
}

TEST_F(Numbers, WhetherNewNumbersAreAvailableShapesTheEmptyViewAndSections) {
    struct Case {
        const char* name;
        Json answer;
        const char* emptyTitle;
        bool panel;
        bool twilio;
    };
    // A list that says nothing about availability is treated like one that says true. The separate
    // notice appears only when numbers are unavailable but one is already there; with none, the
    // empty view's title says it instead.
    const Case cases[] = {
        {"no key, no numbers", Json{{"numbers", Json::array()}}, "No numbers yet", false, true},
        {"unavailable, no numbers", Json{{"numbers", Json::array()}, {"numbers_available", false}},
         "Numbers are coming soon", false, false},
        {"unavailable, a number",
         Json{{"numbers", Json::array({number("num_a", "+442071234567")})}, {"numbers_available", false}},
         nullptr, true, false},
        {"available", Json{{"numbers", Json::array()}, {"numbers_available", true}}, "No numbers yet", false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case queues its answer 20 times and uses few of them. The rest must be cleared, or
        // they could answer the next case.
        cloud->control("DELETE", QStringLiteral("/_standin/faults"), Json::object());
        answerList(c.answer);
        NumbersPageState* state = showPage();
        ASSERT_TRUE(state);
        EXPECT_EQ(shownNow(QStringLiteral("numbers-empty")), c.emptyTitle != nullptr);
        if (c.emptyTitle) {
            EXPECT_EQ(view().value("emptyTitle"), QString::fromUtf8(c.emptyTitle));
        }
        EXPECT_EQ(shownNow(QStringLiteral("numbers-unavailable")), c.panel);
        EXPECT_EQ(shownNow(QStringLiteral("twilio-section")), c.twilio);
    }
    savePicture(QStringLiteral("numbers-unavailable"));
}

TEST_F(Numbers, OnlyTheLoadStartedLastIsShown) {
    lay(Json{{"numbers", Json::array({number("num_old", "+442071234567")})}});
    // Both faults serve one request each: the first load is held for 1500 ms and would bring
    // num_old, while the reload gets num_new. The older request can thus end after the newer one.
    fault(Json{{"method", "GET"},
               {"path", "/api/t/{tenant}/phone/numbers"},
               {"kind", "delay"},
               {"ms", 1500},
               {"count", 1}});
    answerList(Json{{"numbers", Json::array({number("num_new", "+442071234568")})}}, 1);
    // Does not wait for the first load, which must still be running when the reload starts.
    NumbersPageState* state = showPage(QStringLiteral("en"), {}, false);
    ASSERT_TRUE(state);
    // The reload may start only once the first request has arrived; otherwise the delay could fall
    // on the wrong request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads() == 1u; }, 10'000));
    state->reload();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rowKeys() == QStringList{QStringLiteral("number-num_new")}; }, 10'000));
    ASSERT_TRUE(settled());
    EXPECT_EQ(loads(), 2u);
    EXPECT_EQ(rowKeys(), QStringList{QStringLiteral("number-num_new")});
}

TEST_F(Numbers, ChoosingWhoAnswersSendsTheModeAndReloads) {
    lay(Json{{"numbers", Json::array({number("num_a", "+442079460123",
                                             Json{{"runtime_line_id", "line_main"}, {"answer_mode", "ai"}}),
                                      number("num_off", "+442079460124",
                                             Json{{"runtime_line_id", "line_x"}, {"status", "pending"}}),
                                      number("num_none", "+442079460125")})}});
    NumbersPageState* state = showPage();
    ASSERT_TRUE(state);
    // Choosing who answers needs both a line and a number that is in service. num_off has a line
    // but is pending, and num_none has no line.
    EXPECT_TRUE(row(0).value("answer").toBool());
    EXPECT_FALSE(row(1).value("answer").toBool());
    EXPECT_FALSE(row(2).value("answer").toBool());
    state->setAnswerMode(QStringLiteral("num_a"), QStringLiteral("ring"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads() == 2u; }, 10'000));
    ASSERT_TRUE(settled());
    // The mode belongs to the line, so the request carries line_main and not the number's id.
    // Comparing the whole body shows that nothing besides the mode is sent.
    const std::vector<Json> puts =
        sent("PUT", QStringLiteral("/api/t/biz_bakery/phone/lines/line_main/answer"));
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0]["body"], (Json{{"mode", "ring"}}));
}

TEST_F(Numbers, CompactFormKeepsOnlyTheNumbersWhoAnswersAndMessages) {
    lay(Json{
        {"numbers", Json::array({number("num_a", "+442079460123", Json{{"runtime_line_id", "line_main"}})})},
        {"kept", Json::array({Json{
                     {"id", "k1"}, {"number", "+442079460999"}, {"keep_until", isoIn(cloud->now(), 40)}}})}});
    NumbersPageState* state = showPage(QStringLiteral("en"), {}, true, true);
    ASSERT_TRUE(state);
    // The fixture sets the compact property only after the page exists, so earlier requests may
    // belong to the full form. Clearing them and reloading leaves just what the compact page asks
    // for, and the load count starts from zero.
    cloud->clearRequests();
    state->reload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads() == 1u; }, 10'000));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(sent("GET", QStringLiteral("/api/t/biz_bakery/phone/kept")).empty());
    EXPECT_TRUE(shownNow(QStringLiteral("number-answer-number-num_a")));
    EXPECT_TRUE(shownNow(QStringLiteral("number-usage-number-num_a")));
    for (const char* gone : {"release-num_a", "move-num_a", "number-kept-k1", "twilio-section",
                             "numbers-purchase-history", "numbers-only-managers"})
        EXPECT_FALSE(shownNow(QString::fromLatin1(gone))) << gone;
    savePicture(QStringLiteral("numbers-compact"));
}

TEST_F(Numbers, TheMessagesButtonOpensTheNumbersCustomerMessages) {
    lay(Json{{"numbers", Json::array({number("num_a", "+442071234567")})}});
    ASSERT_TRUE(showPage());
    ASSERT_TRUE(press(QStringLiteral("number-usage-number-num_a")));
    ASSERT_TRUE(waitShown(QStringLiteral("number-messages")));
    // The dialog can open before its request is recorded, so the request is waited for separately.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !sent("GET", kNumbers + QStringLiteral("/num_a/messages")).empty(); }, 10'000));
    EXPECT_TRUE(textShown(QStringLiteral("+44 20 7123 4567")));
    ASSERT_TRUE(press(QStringLiteral("number-messages-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("number-messages")));
}

TEST_F(Numbers, AFailedListShowsItsErrorAndTryAgainLoads) {
    // The answer has status 200, but the entry's error is a number instead of a text and the phone
    // number is missing. The failure thus comes from reading the body, and since it is served
    // once, the retry gets the laid list.
    answerList(Json{{"numbers", Json::array({Json{{"id", "num_a"}, {"error", 5}}})}}, 1);
    ASSERT_TRUE(showPage());
    EXPECT_TRUE(shownNow(QStringLiteral("numbers-error")));
    EXPECT_FALSE(view().value("failText").toString().isEmpty());
    EXPECT_EQ(view().value("sectionTitle"), QStringLiteral("Your numbers"));
    // A failed list takes only its own section down; the Twilio section stays usable.
    EXPECT_TRUE(shownNow(QStringLiteral("twilio-section")));
    savePicture(QStringLiteral("numbers-failed"));
    lay(Json{{"numbers", Json::array({number("num_a", "+442071234567")})}});
    ASSERT_TRUE(press(QStringLiteral("numbers-retry")));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rowKeys() == QStringList{QStringLiteral("number-num_a")}; }, 10'000));
    EXPECT_FALSE(shownNow(QStringLiteral("numbers-error")));
}

TEST_F(Numbers, ServiceTextsShowAsPlainText) {
    const QString longText = QString(10'000, u'x');
    // Holds tags and the right-to-left override character, which can make a name read differently
    // from what it is. The text must arrive unchanged and be shown as characters, not as
    // formatting.
    const QString markup = QStringLiteral("<b>bold</b> \u202Egnp.exe");
    lay(Json{
        {"numbers", Json::array({number("num_a", "+442071234567", Json{{"error", markup.toStdString()}}),
                                 number("num_b", "<i>+44</i>", Json{{"error", longText.toStdString()}})})}});
    ASSERT_TRUE(showPage());
    QQuickItem* status = item(QStringLiteral("number-status-number-num_a"));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->property("text").toString(), markup);
    // With plain text set, Qt Quick does not interpret tags; under its automatic format the same
    // string could turn bold.
    EXPECT_EQ(status->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(textOf(QStringLiteral("number-title-number-num_b")), QStringLiteral("<i>+44</i>"));
    // The page passes on the full 10,000 characters; it does not cut the text itself.
    EXPECT_EQ(textOf(QStringLiteral("number-status-number-num_b")).size(), 10'000);
    savePicture(QStringLiteral("numbers-odd-texts"));
}

// Derives from the base fixture and not from Numbers, whose SetUp would sign in the owner instead.
class NumbersAsViewer : public NumbersTest {
protected:
    void SetUp() override { signInToWorkspace(QStringLiteral("acct_viewer"), kBakery); }
};

TEST_F(NumbersAsViewer, SomeoneWhoMayNotManageNumbersSeesTheNote) {
    ASSERT_TRUE(showPage());
    EXPECT_TRUE(shownNow(QStringLiteral("numbers-only-managers")));
    EXPECT_FALSE(shownNow(QStringLiteral("twilio-section")));
    // The sections are not just hidden: for this account the page does not even ask for handovers
    // or kept numbers.
    EXPECT_TRUE(sent("GET", QStringLiteral("/api/t/biz_bakery/handovers/numbers")).empty());
    EXPECT_TRUE(sent("GET", QStringLiteral("/api/t/biz_bakery/phone/kept")).empty());
}

} // namespace
} // namespace brenvik::numbers_testing
