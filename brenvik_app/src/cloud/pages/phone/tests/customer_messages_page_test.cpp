#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business/engine/customers_api.h"
#include "brenvik_app/src/cloud/pages/phone/tests/customer_messages_fixture.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace brenvik::customer_messages_testing {
namespace {

using namespace std::chrono_literals;

class CustomerMessages : public CustomerMessagesTest {
protected:
    // Only signs in. The data differs from test to test and has to be laid before the page's first
    // load.
    void SetUp() override { signInToWorkspace(QStringLiteral("acct_owner"), kBakery); }

    // What the send requests carried as "requestId", oldest first.
    QStringList sentRequestIds(const QString& numberId) {
        // One entry for each POST, refused ones included, so a failed send and its repeat give two
        // entries.
        QStringList ids;
        for (const Json& request : sent("POST", textsPath(numberId)))
            ids << platform::stringOf(request["body"]["requestId"]);
        return ids;
    }
    // The count of 1 uses the fault up on one send, so the next press reaches the ordinary
    // handler. The path is given with placeholders and thus holds for whichever number is
    // selected. The message in the body is the text the page is expected to show.
    void failNextSend() {
        fault(Json{{"method", "POST"},
                   {"path", "/api/t/{tenant}/phone/numbers/{id}/messages"},
                   {"kind", "answer"},
                   {"status", 500},
                   {"body", R"({"error": {"code": "unavailable", "message": "Texts are resting."}})"},
                   {"count", 1}});
    }
    void compose(const QString& to, const QString& text) {
        type(QStringLiteral("messages-to"), to);
        type(QStringLiteral("messages-body"), text);
    }
};

TEST_F(CustomerMessages, ShowsTheChosenNumbersLogCreditAndUsage) {
    // The amounts are chosen to show the conversion: 1234 pence becomes £12.34, and 90 seconds
    // become 1.5 minutes.
    layTwoNumbers(
        Json{{"creditPence", 1234}, {"creditEnabled", true}, {"usage", Json{{"calls", 3}, {"seconds", 90}}}});
    CustomerMessagesPageState* state = showPage();
    ASSERT_TRUE(state);
    // showPage passed an empty number id, so the first listed number is taken.
    EXPECT_EQ(state->selected(), QStringLiteral("num_a"));
    EXPECT_EQ(textOf(QStringLiteral("phone-credit")), QStringLiteral("SMS credit left: £12.34"));
    EXPECT_EQ(textOf(QStringLiteral("messages-usage")), QStringLiteral("This month: 3 calls · 1.5 minutes"));
    EXPECT_EQ(bodies(),
              (QStringList{QStringLiteral("Is the bakery open?"), QStringLiteral("Yes, until 6pm")}));
    EXPECT_EQ(textOf(QStringLiteral("message-title-0")), QStringLiteral("+447700900111 · Reply"));
    EXPECT_EQ(textOf(QStringLiteral("message-title-1")), QStringLiteral("+447700900111 · Sent"));
    EXPECT_EQ(textOf(QStringLiteral("message-meta-1")),
              QStringLiteral("2026-03-21T10:31:00Z · delivered · £0.08"));
    // The menu items are keyed by message id, not by row index. Only the inbound m1 has one; the
    // outbound m2 does not.
    EXPECT_TRUE(shownNow(QStringLiteral("content-menu-sms-m1")));
    EXPECT_FALSE(shownNow(QStringLiteral("content-menu-sms-m2")));
    EXPECT_TRUE(shownNow(QStringLiteral("messages-add-credit")));
    EXPECT_TRUE(item(QStringLiteral("messages-add-credit"))->isEnabled());
    EXPECT_FALSE(shownNow(QStringLiteral("messages-credit-waits")));
    EXPECT_FALSE(shownNow(QStringLiteral("messages-error")));
    EXPECT_TRUE(item(QStringLiteral("messages-send"))->isEnabled());
    savePicture(QStringLiteral("customer-messages"));
    // A new view replaces the first one here, so state is not used below this line; the text
    // helpers look at what is shown now.
    ASSERT_TRUE(showPage(QStringLiteral("en"), Look{true, false}));
    savePicture(QStringLiteral("customer-messages-dark"));
    ASSERT_TRUE(showPage(QStringLiteral("faDigits"), Look{false, true}));
    EXPECT_TRUE(textOf(QStringLiteral("phone-credit")).contains(QStringLiteral("۱۲")));
    // U+2066 is the left-to-right isolate, which keeps the amount in its own reading order inside
    // the right-to-left sentence.
    EXPECT_TRUE(textOf(QStringLiteral("phone-credit")).contains(QChar(0x2066)));
    EXPECT_TRUE(textOf(QStringLiteral("message-title-0")).contains(QStringLiteral("،")));
    EXPECT_EQ(textOf(QStringLiteral("messages-send")), QStringLiteral("ارسال پیامک"));
    savePicture(QStringLiteral("customer-messages-fa"));
}

TEST_F(CustomerMessages, TheFirstNumberWhenTheAskedOneIsNotTheBusinesss) {
    layTwoNumbers();
    // num_gone is not among the laid numbers, so the page must fall back to num_a instead of
    // asking for a log that does not exist.
    CustomerMessagesPageState* state = showPage(QStringLiteral("en"), {}, QStringLiteral("num_gone"));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->selected(), QStringLiteral("num_a"));
    ASSERT_TRUE(showPage(QStringLiteral("en"), {}, QStringLiteral("num_b")));
    // Read through page(), because state still belongs to the view of the first showPage.
    EXPECT_EQ(page()->selected(), QStringLiteral("num_b"));
    EXPECT_EQ(bodies(), QStringList{QStringLiteral("Table for two?")});
}

TEST_F(CustomerMessages, NoNumbersAndNumbersWithoutIdsAskForNoMessages) {
    // An empty list has to end in the hint, with neither a number picker nor a loading sign left
    // standing.
    lay(Json{{"numbers", Json::array()}});
    ASSERT_TRUE(showPage());
    EXPECT_EQ(textOf(QStringLiteral("messages-no-numbers")),
              QStringLiteral("Connect a phone number in Lines first."));
    EXPECT_FALSE(shownNow(QStringLiteral("messages-number")));
    EXPECT_FALSE(shownNow(QStringLiteral("messages-loading")));

    // One number lacks the id and the other has a null one. Neither can form a messages path, so
    // neither may be offered or selected, though both carry a number text.
    lay(Json{{"numbers",
              Json::array({Json{{"number", "+442071234567"}}, Json{{"id", nullptr}, {"number", "+44"}}})}});
    // Drops the requests of the first page, so that the scan below sees those from here on.
    cloud->clearRequests();
    CustomerMessagesPageState* state = showPage();
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->selected());
    EXPECT_TRUE(view().value(QStringLiteral("numberItems")).toList().isEmpty());
    // Looks for the path part rather than one exact path, since a request built from a missing id
    // could carry anything in that place. The dump names the offending request.
    for (const Json& request : cloud->requests())
        EXPECT_FALSE(platform::stringOf(request["path"]).contains(QStringLiteral("/messages")))
            << request.dump();
    savePicture(QStringLiteral("customer-messages-no-id"));
}

TEST_F(CustomerMessages, DisabledTextsShowTheComposePanelDisabledAndBrenvikTextsShowNone) {
    // creditEnabled is left out as well, which is why the note about waiting credit and the
    // disabled button are expected below.
    layTwoNumbers(Json{{"enabled", false}});
    ASSERT_TRUE(showPage());
    EXPECT_TRUE(shownNow(QStringLiteral("messages-compose")));
    EXPECT_EQ(textOf(QStringLiteral("messages-activation")),
              QStringLiteral("Customer SMS awaits activation. Saved messages and replies are still shown."));
    for (const char* control : {"messages-to", "messages-body", "messages-send"})
        EXPECT_FALSE(item(QString::fromLatin1(control))->isEnabled()) << control;
    EXPECT_TRUE(shownNow(QStringLiteral("messages-credit-waits")));
    EXPECT_FALSE(item(QStringLiteral("messages-add-credit"))->isEnabled());
    savePicture(QStringLiteral("customer-messages-disabled"));

    // Texts are disabled here too, but writtenByBrenvik takes precedence: the compose panel and
    // the activation note both give way to the one sentence about texts to customers.
    layTwoNumbers(Json{{"enabled", false}, {"writtenByBrenvik", true}});
    ASSERT_TRUE(showPage());
    EXPECT_FALSE(shownNow(QStringLiteral("messages-compose")));
    EXPECT_FALSE(shownNow(QStringLiteral("messages-activation")));
    EXPECT_TRUE(
        textOf(QStringLiteral("texts-by-brenvik")).startsWith(QStringLiteral("Texts to your customers")));
}

TEST_F(CustomerMessages, ARepeatedSendKeepsItsRequestIdAndTheServiceStoresOne) {
    layTwoNumbers();
    CustomerMessagesPageState* state = showPage();
    ASSERT_TRUE(state);
    // The spaces around both texts are there to be told apart later: the fields keep them, while
    // the request carries the trimmed forms.
    compose(QStringLiteral(" +447700900333 "), QStringLiteral(" Your cake is ready "));
    failNextSend();
    ASSERT_TRUE(press(QStringLiteral("messages-send")));
    ASSERT_TRUE(settled());
    EXPECT_EQ(textOf(QStringLiteral("messages-error")), QStringLiteral("Texts are resting."));
    // The failed send leaves its id pending. The service may have stored a text whose answer was
    // lost, and only the same id lets it recognise the repeat.
    ASSERT_TRUE(state->pendingRequestId());
    // Copied out, because the successful repeat clears the pending id.
    const QString first = *state->pendingRequestId();
    EXPECT_EQ(state->messageText(), QStringLiteral(" Your cake is ready "));
    EXPECT_FALSE(state->sending());

    ASSERT_TRUE(press(QStringLiteral("messages-send")));
    ASSERT_TRUE(settled());
    // Two requests went out, the refused one and the repeat, both under the first id.
    EXPECT_EQ(sentRequestIds(QStringLiteral("num_a")), (QStringList{first, first}));
    const std::vector<Json> posts = sent("POST", textsPath(QStringLiteral("num_a")));
    EXPECT_EQ(posts.back()["body"]["to"], "+447700900333");
    EXPECT_EQ(posts.back()["body"]["body"], "Your cake is ready");
    // Success clears the id and the message but leaves the recipient as typed, spaces included,
    // ready for another text to the same person.
    EXPECT_FALSE(state->pendingRequestId());
    EXPECT_EQ(state->messageText(), QString());
    EXPECT_EQ(state->numberText(), QStringLiteral(" +447700900333 "));
    EXPECT_FALSE(shownNow(QStringLiteral("messages-error")));
    // The refresh after the send shows the one text the service stored.
    EXPECT_EQ(bodies().count(QStringLiteral("Your cake is ready")), 1);
    // Rows 0 and 1 are the laid messages, so the new text is row 2. It has no charge yet, and the
    // line says so instead of naming an amount.
    EXPECT_TRUE(textOf(QStringLiteral("message-meta-2")).endsWith(QStringLiteral("cost pending")));

    // After an edit a failed send's id is not reused.
    type(QStringLiteral("messages-body"), QStringLiteral("Ready at 5"));
    failNextSend();
    ASSERT_TRUE(press(QStringLiteral("messages-send")));
    ASSERT_TRUE(settled());
    // With no pending id this gives an empty string, so the comparison with ids[2] fails cleanly
    // instead of reading an empty optional.
    const QString third = state->pendingRequestId().value_or(QString());
    type(QStringLiteral("messages-body"), QStringLiteral("!"));
    // The edit alone drops the id, before any send. Kept, it would make the service take the
    // changed text for a repeat of the old one.
    EXPECT_FALSE(state->pendingRequestId());
    ASSERT_TRUE(press(QStringLiteral("messages-send")));
    ASSERT_TRUE(settled());
    const QStringList ids = sentRequestIds(QStringLiteral("num_a"));
    // Has to stop the test on a mismatch, since ids[2] and ids[3] are read next. The four are:
    // first, its repeat, the failed "Ready at 5", and the edited text under a fresh id.
    ASSERT_EQ(ids.size(), 4);
    EXPECT_NE(ids[2], first);
    EXPECT_EQ(ids[2], third);
    EXPECT_NE(ids[3], third);
}

TEST_F(CustomerMessages, BlankNumberOrMessageSendsNothing) {
    layTwoNumbers();
    ASSERT_TRUE(showPage());
    struct Case {
        const char* to;
        const char* body;
    };
    // Each case leaves exactly one of the two blank, the second with a newline among its spaces,
    // so neither check can hide behind the other.
    for (const Case& c : {Case{"   ", "Hello"}, Case{"+447700900333", "  \n "}}) {
        page()->editNumber(QString::fromLatin1(c.to));
        page()->editMessage(QString::fromLatin1(c.body));
        ASSERT_TRUE(press(QStringLiteral("messages-send")));
        ASSERT_TRUE(settled());
        EXPECT_FALSE(page()->sending());
        // A refused press must not create an id either, as no request exists that it could belong
        // to.
        EXPECT_FALSE(page()->pendingRequestId());
    }
    EXPECT_TRUE(sent("POST", textsPath(QStringLiteral("num_a"))).empty());
}

TEST_F(CustomerMessages, RefreshesEveryThirtySecondsAndOnResume) {
    layTwoNumbers();
    CustomerMessagesPageState* state = showPage();
    ASSERT_TRUE(state);
    // The base for the counts below; the load on opening accounts for this one read.
    const size_t first = reads(QStringLiteral("num_a"));
    EXPECT_EQ(first, 1u);
    // Changed behind the page's back, so the new body can only appear through another read. The
    // numbers laid before stay in place.
    lay(Json{{"messages", Json{{"num_a", Json::array({inbound("m9", "+447700900999", "Still open?")})}}}});
    // One second short of the interval, so no read may happen; the next step of one second reaches
    // 30 and sets it off.
    wait(29s);
    ASSERT_TRUE(settled());
    EXPECT_EQ(reads(QStringLiteral("num_a")), first);
    wait(1s);
    // Waits for the row itself, because settled() could return before the refresh has even
    // started.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return bodies() == QStringList{QStringLiteral("Still open?")}; }, 10'000));
    EXPECT_EQ(reads(QStringLiteral("num_a")), first + 1);
    // A second full interval shows that the refresh goes on repeating and was not a single shot.
    wait(30s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads(QStringLiteral("num_a")) == first + 2; }, 10'000));

    // The signal is emitted by hand, as nothing puts an offscreen application in the background.
    // Inactive comes first so that Active is a return. The test's clock stands still meanwhile, so
    // the extra read cannot come from the timer.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads(QStringLiteral("num_a")) == first + 3; }, 10'000));
    // Lets the last refresh finish before the page is torn down.
    ASSERT_TRUE(settled());
}

TEST_F(CustomerMessages, AFailedRefreshKeepsTheLogAndTryAgainReloads) {
    layTwoNumbers();
    ASSERT_TRUE(showPage());
    // Laid after the page has loaded; before it, the first load would use up the single fault and
    // no log would be there to keep.
    fault(Json{{"method", "GET"},
               {"path", "/api/t/{tenant}/phone/numbers/{id}/messages"},
               {"kind", "html502"},
               {"count", 1}});
    ASSERT_TRUE(press(QStringLiteral("messages-refresh")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNow(QStringLiteral("messages-error")); }, 10'000));
    ASSERT_TRUE(settled());
    EXPECT_FALSE(textOf(QStringLiteral("messages-error")).isEmpty());
    // The gateway's answer is a web page, and none of its markup may end up in the message.
    EXPECT_FALSE(textOf(QStringLiteral("messages-error")).contains(QStringLiteral("html")));
    EXPECT_EQ(bodies().size(), 2);
    // The one fault is spent, so this reload gets the real log and the error goes away while both
    // rows remain.
    ASSERT_TRUE(press(QStringLiteral("messages-retry")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownNow(QStringLiteral("messages-error")); }, 10'000));
    ASSERT_TRUE(settled());
    EXPECT_EQ(bodies().size(), 2);
}

TEST_F(CustomerMessages, AnOldNumbersLateAnswerIsDropped) {
    layTwoNumbers();
    CustomerMessagesPageState* state = showPage();
    ASSERT_TRUE(state);
    // Names num_a outright instead of the {id} placeholder, so the read for num_b is not slowed
    // down and can overtake it.
    fault(Json{{"method", "GET"},
               {"path", "/api/t/{tenant}/phone/numbers/num_a/messages"},
               {"kind", "delay"},
               {"ms", 1500},
               {"count", 1}});
    // The order matters: the slow read of num_a has to be on its way before the choice moves to
    // num_b, or there would be no late answer to drop.
    state->refresh();
    state->choose(QStringLiteral("num_b"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(state->selected(), QStringLiteral("num_b"));
    EXPECT_EQ(bodies(), QStringList{QStringLiteral("Table for two?")});
    // The first load and the delayed refresh, which proves that the old number's request was
    // really sent.
    EXPECT_EQ(reads(QStringLiteral("num_a")), 2u);
}

TEST_F(CustomerMessages, TappingARowFillsTheNumberAndAddCreditOpensTheWebsite) {
    layTwoNumbers(Json{{"creditEnabled", true}});
    CustomerMessagesPageState* state = showPage();
    ASSERT_TRUE(state);
    std::vector<QUrl> opened;
    // Takes the place of opening a browser and reports success. It holds a reference to the local
    // vector, so the link must arrive while the test still runs; the wait below sees to that.
    state->setOpenLink([&opened](const QUrl& link) {
        opened.push_back(link);
        return true;
    });
    // Row 0 is the inbound message, and its peer is what lands in the number field.
    state->pickRow(0);
    EXPECT_EQ(textOf(QStringLiteral("messages-to")), QStringLiteral("+447700900111"));
    ASSERT_TRUE(press(QStringLiteral("messages-add-credit")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, 10'000));
    EXPECT_EQ(opened.front().scheme(), QStringLiteral("https"));
    // One press asks the service for one link.
    EXPECT_EQ(sent("POST", QStringLiteral("/api/auth/business-browser")).size(), 1u);
    // The one-time link stays out of the logs, the record and the window.
    expectNowhere({opened.front().fragment()});
}

// The business's customers as the engine would list them, or its refusal.
class ListedCustomers : public CustomersApi {
public:
    // An empty refusal means that the list is given; any other text becomes the message of the
    // failure.
    explicit ListedCustomers(std::vector<Member> members, QString refusal = {})
        : _members(std::move(members))
        , _refusal(std::move(refusal)) {}

    // As a coroutine it does not throw at the call: the exception is kept in the task and thrown
    // where the caller awaits it, the way a failed request would surface. The answer holds a copy
    // of the members, so the same object can be asked again.
    QCoro::Task<CustomersAnswer> customers() const override {
        if (!_refusal.isEmpty())
            throw ApiException(503, QStringLiteral("unavailable"), _refusal);
        co_return CustomersAnswer{_members, false};
    }
    QCoro::Task<PointsInfo> points(qint64) const override { co_return PointsInfo{}; }
    QCoro::Task<PointsInfo> adjustPoints(qint64, qint64, QString) const override { co_return PointsInfo{}; }

private:
    std::vector<Member> _members;
    QString _refusal;
};

// Adds control over which customers the picker gets. CustomersApi::make is a static shared by all
// tests in the process, so it is saved when the fixture is built and restored in TearDown.
class ChooseCustomer : public CustomerMessages {
protected:
    void TearDown() override {
        CustomersApi::make = _before;
        CustomerMessages::TearDown();
    }
    // Must run before the customer button is pressed. The factory captures its arguments by value,
    // because it is called after this function has returned, and each call builds a new
    // ListedCustomers from them.
    void listCustomers(std::vector<Member> members, QString refusal = {}) {
        CustomersApi::make = [members, refusal](harlune::ui::AppModel*) {
            return std::unique_ptr<CustomersApi>(new ListedCustomers(members, refusal));
        };
    }
    static Member member(const char* name, const char* phone) {
        Member listed;
        listed.name = QString::fromUtf8(name);
        listed.phone = QString::fromUtf8(phone);
        return listed;
    }
    // Searches the whole window rather than the page's view, so a dialog is found wherever it
    // hangs. Null means that it is not shown, which the tests use as the sign of a closed dialog.
    QQuickItem* dialogPart(const QString& name) const {
        return harlune::ui::testing::findShownItem(harness->window()->contentItem(), name);
    }

private:
    // Initialised with the fixture object, before a test body can replace the factory.
    CustomersApi::Factory _before = CustomersApi::make;
};

TEST_F(ChooseCustomer, OffersTheCustomersWithAPhoneInTheirOrderAndTheChosenOneFillsTheNumber) {
    // The customer without a phone stands between the other two, so the offered rows must close
    // up: Sam Hill is row 0, Ana Díaz is row 1, and there is no row 2.
    listCustomers(
        {member("Sam Hill", "+447700900333"), member("No Phone", ""), member("Ana Díaz", "+447700900444")});
    layTwoNumbers();
    CustomerMessagesPageState* state = showPage();
    ASSERT_TRUE(state);
    compose(QStringLiteral("+447700900999"), QStringLiteral("Your cake is ready"));
    // A failed send keeps its request id; choosing another customer starts a new one.
    failNextSend();
    ASSERT_TRUE(press(QStringLiteral("messages-send")));
    ASSERT_TRUE(settled());
    ASSERT_TRUE(state->pendingRequestId().has_value());

    ASSERT_TRUE(press(QStringLiteral("messages-choose-customer")));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return dialogPart(QStringLiteral("choose-customer-1")) != nullptr; }, 10'000));
    EXPECT_EQ(dialogPart(QStringLiteral("choose-customer-title"))->property("text").toString(),
              QStringLiteral("Choose a customer"));
    EXPECT_EQ(dialogPart(QStringLiteral("choose-customer-0"))->property("title").toString(),
              QStringLiteral("Sam Hill · +447700900333"));
    EXPECT_EQ(dialogPart(QStringLiteral("choose-customer-1"))->property("title").toString(),
              QString::fromUtf8("Ana Díaz · +447700900444"));
    EXPECT_EQ(dialogPart(QStringLiteral("choose-customer-2")), nullptr);
    EXPECT_EQ(dialogPart(QStringLiteral("choose-customer-none")), nullptr);
    savePicture(QStringLiteral("customer-messages-choose-customer"));
    // Row 1 is the third customer listed. A picker that mapped the row back to the unfiltered list
    // would fill in an empty phone here.
    harlune::ui::testing::clickItem(harness->window(), dialogPart(QStringLiteral("choose-customer-1")));
    // Waits for the dialog and its row to be gone, so the field is read after the choice has taken
    // effect.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return dialogPart(QStringLiteral("choose-customer-dialog")) == nullptr &&
                   dialogPart(QStringLiteral("choose-customer-1")) == nullptr;
        },
        10'000));
    EXPECT_EQ(textOf(QStringLiteral("messages-to")), QStringLiteral("+447700900444"));
    // A new recipient counts as an edit, so the failed send's id is dropped, while the message
    // text stays for the next send.
    EXPECT_EQ(state->pendingRequestId(), std::nullopt);
    EXPECT_EQ(state->messageText(), QStringLiteral("Your cake is ready"));
}

TEST_F(ChooseCustomer, WithoutACustomerPhoneItSaysSoAndClosingItChangesNothing) {
    listCustomers({member("No Phone", "")});
    layTwoNumbers();
    CustomerMessagesPageState* state = showPage(QStringLiteral("fa"), Look{false, true});
    ASSERT_TRUE(state);
    // Gives the number field a value that must still be there after the dialog is dismissed.
    compose(QStringLiteral("+447700900999"), QString());
    ASSERT_TRUE(press(QStringLiteral("messages-choose-customer")));
    // The dialog still opens when no listed customer has a phone, and holds a sentence in place of
    // rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogPart(QStringLiteral("choose-customer-none")) != nullptr; },
                                10'000));
    EXPECT_EQ(dialogPart(QStringLiteral("choose-customer-none"))->property("text").toString(),
              QStringLiteral("هیچ شمارهٔ تلفن مشتری ذخیره نشده است."));
    QTest::keyClick(harness->window(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogPart(QStringLiteral("choose-customer-none")) == nullptr; },
                                10'000));
    EXPECT_EQ(textOf(QStringLiteral("messages-to")), QStringLiteral("+447700900999"));
}

TEST_F(ChooseCustomer, AFailedCustomerListShowsItsErrorAtTheTop) {
    // The list is empty, but it is the refusal that counts: customers() throws before it would
    // answer.
    listCustomers({}, QStringLiteral("The customer list is resting."));
    layTwoNumbers();
    ASSERT_TRUE(showPage());
    ASSERT_TRUE(press(QStringLiteral("messages-choose-customer")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !textOf(QStringLiteral("messages-error")).isEmpty(); }, 10'000));
    // The service's own words are shown in the page's error line, and no dialog opens over it.
    EXPECT_EQ(textOf(QStringLiteral("messages-error")), QStringLiteral("The customer list is resting."));
    EXPECT_EQ(dialogPart(QStringLiteral("choose-customer-dialog")), nullptr);
}

} // namespace
} // namespace brenvik::customer_messages_testing
