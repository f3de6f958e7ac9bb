// The card readers page's state over the owner's session on the cloud stand-in: what the list shows, the
// steps of pairing a reader and what they send, the test payment on a new reader, forgetting a reader, and
// a failed first load with its retry.

#include "brenvik_app/src/cloud/pay_in_person/card_readers_page.h"

#include "brenvik_app/src/cloud/pay_in_person/tests/pay_in_person_fixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {
namespace card_readers_page_cases {

using pay_in_person_testing::kApp;
using pay_in_person_testing::kTenant;
using pay_in_person_testing::PayInPersonTest;

// The tenant is spelled out here, so it has to stay the one kTenant names. Otherwise the counts
// over this path would match no request and the expectations of zero would pass for the wrong
// reason.
const QString kReadersPath = QStringLiteral("/api/t/biz_bakery/card-readers");

class CardReadersPageTest : public PayInPersonTest {
protected:
    // The page was handed a raw pointer to the session, so it is destroyed before the base
    // tear-down starts.
    void TearDown() override {
        page.reset();
        PayInPersonTest::TearDown();
    }
    // The page opened on the bakery, its first load done.
    CardReadersPageState& open(const QString& wording = QStringLiteral("en")) {
        // Opening again in the same test destroys the earlier page, so a reference returned by an
        // earlier open() must not be used after this line. The table tests rely on it to start
        // each case on the list step.
        page = std::make_unique<CardReadersPageState>();
        page->setWording(wording);
        page->setApp(kApp);
        page->setTenant(kTenant);
        // The session goes in last, when the app and the tenant are already set. The list test
        // counts exactly one GET after these calls, so setting the page up must not load it twice.
        page->setSessionObject(session.get());
        // EXPECT rather than ASSERT, because an ASSERT can only return from a void function and
        // this one returns a reference.
        EXPECT_TRUE(settled());
        return *page;
    }
    // Looks at busy() alone, so a request that failed settles just like one that worked. A caller
    // that cares about the outcome has to check error(), loaded() or stepName() afterwards.
    bool settled() {
        return waitOn(*page, [&] { return !page->busy(); });
    }
    // Through the device step to the code step with that model, then Connect with what is typed.
    void connectWith(const QString& code, const std::optional<QString>& name = std::nullopt) {
        page->addReader();
        page->chooseDevice(QStringLiteral("s700"));
        page->setCodeText(code);
        // The name is set after the model is chosen, because choosing a model fills the name in.
        // Passing no name keeps that filled-in one, while an empty string counts as the person
        // having cleared the field.
        if (name)
            page->setNameText(*name);
        page->connectReader();
        // A failed ASSERT here leaves only this helper and the test runs on, which is why callers
        // check stepName() or added() again before they use the new reader.
        ASSERT_TRUE(settled());
    }
    // The ids keep the order of the rows, so back() can be compared with a reader that has just
    // been added.
    QStringList rowIds() const {
        QStringList ids;
        for (const QVariant& row : page->readerRows())
            ids << row.toMap().value(QStringLiteral("id")).toString();
        return ids;
    }

    std::unique_ptr<CardReadersPageState> page;
};

TEST_F(CardReadersPageTest, TheListShowsEachReaderWithItsConnectionState) {
    CardReadersPageState& state = open();
    ASSERT_TRUE(state.loaded()) << state.error().toStdString();
    EXPECT_EQ(state.stepName(), u"list");
    EXPECT_TRUE(state.testMode());
    EXPECT_TRUE(state.addShown());
    const QVariantList rows = state.readerRows();
    // An ASSERT, since the lines below index rows 0 to 2 and a shorter list would be read out of
    // range.
    ASSERT_EQ(rows.size(), 3);
    const QVariantMap counter = rows[0].toMap();
    EXPECT_EQ(counter.value(QStringLiteral("id")).toString(), u"tmr_counter");
    EXPECT_EQ(counter.value(QStringLiteral("label")).toString(), u"Counter");
    EXPECT_EQ(counter.value(QStringLiteral("status")).toString(), u"Connected");
    EXPECT_EQ(rows[1].toMap().value(QStringLiteral("status")).toString(), u"Not connected");
    // No label: an empty one.
    EXPECT_EQ(rows[2].toMap().value(QStringLiteral("label")).toString(), u"");
    EXPECT_EQ(countOf("GET", kReadersPath), 1);
}

TEST_F(CardReadersPageTest, SwitchedOffOrWithoutCardPaymentsOnlyItsLineShows) {
    // What is laid changes only the keys it names: laying nothing but test=false still gives the
    // three usual readers. Each row then says which of the two notices is on, whether a reader can
    // be added, and how many rows remain.
    const struct {
        const char* name;
        Json laid;
        bool off;
        bool payments;
        bool add;
        int rows;
    } cases[] = {
        {"switched off", Json{{"enabled", false}}, true, false, false, 0},
        {"payments not set up", Json{{"available", false}}, false, true, false, 0},
        {"no reader yet", Json{{"readers", Json::array()}}, false, false, true, 0},
        {"not test mode", Json{{"test", false}}, false, false, true, 3},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        // Laid before open(), because the page takes these values from its first load.
        layCardReaders(one.laid);
        CardReadersPageState& state = open();
        ASSERT_TRUE(state.loaded());
        EXPECT_EQ(state.readersOff(), one.off);
        EXPECT_EQ(state.paymentsMissing(), one.payments);
        EXPECT_EQ(state.addShown(), one.add);
        EXPECT_EQ(state.readerRows().size(), one.rows);
        // Without the add control nothing leads off the list.
        state.addReader();
        // The refusal sits in addReader() itself and not just in a hidden control. With readers
        // switched off the call leaves the step at list, while with an empty list it moves on to
        // device.
        EXPECT_EQ(state.stepName(), one.add ? u"device" : u"list");
        layCardReaders(nullptr);
    }
}

TEST_F(CardReadersPageTest, AFailedFirstLoadShowsItsErrorAndRetryLoadsAgain) {
    // The fault has to be in place before open() sends the first GET. Its message is expected on
    // the page word for word, so the service's own wording is what the person reads.
    cloud->fault(
        answerWith(kReadersPath, 503, Json{{"error", {{"code", "down"}, {"message", "Readers are down."}}}}));
    CardReadersPageState& state = open();
    EXPECT_FALSE(state.loaded());
    EXPECT_EQ(state.error(), u"Readers are down.");
    EXPECT_TRUE(state.retryShown());
    EXPECT_FALSE(state.addShown());
    cloud->clearFaults();
    state.retry();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(state.loaded());
    EXPECT_EQ(state.error(), u"");
    EXPECT_FALSE(state.retryShown());
    EXPECT_EQ(state.readerRows().size(), 3);
}

TEST_F(CardReadersPageTest, ChoosingAModelFillsInTheNameAndBackRetracesTheSteps) {
    CardReadersPageState& state = open();
    state.addReader();
    EXPECT_EQ(state.stepName(), u"device");
    state.chooseDevice(QStringLiteral("s710"));
    EXPECT_EQ(state.stepName(), u"code");
    EXPECT_EQ(state.nameText(), u"Door reader");
    state.back();
    EXPECT_EQ(state.stepName(), u"device");
    // Going back and choosing another model replaces the name the first one filled in: s710 gave
    // Door reader, s700 now gives Till.
    state.chooseDevice(QStringLiteral("s700"));
    EXPECT_EQ(state.nameText(), u"Till");
    // Two steps back from here: code to device, then device to list.
    state.back();
    state.back();
    EXPECT_EQ(state.stepName(), u"list");
    // Nothing was sent on the way.
    EXPECT_EQ(countOf("POST", kReadersPath), 0);
}

TEST_F(CardReadersPageTest, ConnectSendsTheCodeAsTypedAndTheNameTrimmedOrTill) {
    // The label is trimmed first and replaced by Till if nothing is left. Three spaces trim to an
    // empty string and go out as Till, while "  Door  " goes out as Door.
    const struct {
        const char* name;
        const char* typedName;
        const char* sentLabel;
    } cases[] = {
        {"only spaces", "   ", "Till"},
        {"spaces around", "  Door  ", "Door"},
        {"empty", "", "Till"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        // The log is emptied for each case, so the single POST expected below is this case's own
        // and sentPairs[0] can be read directly.
        cloud->clearRequests();
        open();
        connectWith(QStringLiteral("simulated-wpe"), QString::fromUtf8(one.typedName));
        const std::vector<Json> sentPairs = recorded("POST", kReadersPath);
        ASSERT_EQ(sentPairs.size(), 1u);
        // The request log masks the code.
        EXPECT_EQ(sentPairs[0]["body"], (Json{{"code", "***"}, {"label", one.sentLabel}}));
        EXPECT_EQ(page->stepName(), u"check");
    }
    // A code with spaces goes out with them, so the service refuses it; the page stays on the code step as
    // typed.
    open();
    cloud->clearRequests();
    connectWith(QStringLiteral(" simulated-wpe "), QStringLiteral("Door"));
    // One POST was sent even though the code has spaces around it, so the refusal comes from the
    // service's answer and not from a check in the page.
    EXPECT_EQ(recorded("POST", kReadersPath).size(), 1u);
    EXPECT_EQ(page->stepName(), u"code");
    EXPECT_EQ(page->error(), u"That pairing code isn’t right. Check the code on the reader and try again.");
    EXPECT_EQ(page->codeText(), u" simulated-wpe ");
    EXPECT_EQ(page->nameText(), u"Door");
    EXPECT_FALSE(page->added().has_value());
}

TEST_F(CardReadersPageTest, AnOnlineReaderIsReadyAndDoneStartsAgainKeepingTheName) {
    CardReadersPageState& state = open();
    connectWith(QStringLiteral("simulated-wpe"), QStringLiteral("Door"));
    ASSERT_EQ(state.stepName(), u"check") << state.error().toStdString();
    ASSERT_TRUE(state.added().has_value());
    EXPECT_TRUE(state.addedOnline());
    EXPECT_EQ(state.checkLine(), u"Door is connected.");
    // The list was loaded again after the connect and holds the new reader.
    EXPECT_EQ(countOf("GET", kReadersPath), 2);
    // Three usual readers and the new one make four, with the new one last.
    EXPECT_EQ(rowIds().size(), 4);
    EXPECT_EQ(rowIds().back(), state.added()->id);
    // Leaves the check step without a test payment, which is optional on the way to ready.
    state.next();
    EXPECT_EQ(state.stepName(), u"ready");
    EXPECT_EQ(state.readyTitle(), u"Ready");
    EXPECT_EQ(state.readyLine(), u"Card payments can be taken on this reader.");
    // Finishing clears the code, the added reader and the test result, so the next pairing can't
    // show anything of this one. The name alone is kept.
    state.done();
    EXPECT_EQ(state.stepName(), u"list");
    EXPECT_EQ(state.codeText(), u"");
    EXPECT_EQ(state.nameText(), u"Door");
    EXPECT_FALSE(state.added().has_value());
    EXPECT_EQ(state.tested(), u"");
}

TEST_F(CardReadersPageTest, AReaderNotOnlineYetIsNeverCalledReadyToTakeCards) {
    CardReadersPageState& state = open();
    connectWith(QStringLiteral("apple-river-stone"), QStringLiteral("Patio 2"));
    ASSERT_EQ(state.stepName(), u"check") << state.error().toStdString();
    EXPECT_FALSE(state.addedOnline());
    EXPECT_EQ(state.checkLine(), u"Patio 2 isn’t connected yet. Check it’s switched on and on the internet.");
    // Next leads on all the same, but the last step does not promise card payments.
    state.next();
    EXPECT_EQ(state.stepName(), u"ready");
    EXPECT_EQ(state.readyTitle(), u"Not connected yet");
    EXPECT_EQ(state.readyLine(), u"Card payments can be taken on this reader once it’s connected.");
}

TEST_F(CardReadersPageTest, TheCheckLineInPersianKeepsTheLabelAsTyped) {
    CardReadersPageState& state = open(QStringLiteral("faDigits"));
    connectWith(QStringLiteral("simulated-wpe"), QStringLiteral("Till 2"));
    ASSERT_EQ(state.stepName(), u"check");
    // The 2 in the label stays a Latin digit although this wording writes amounts in Persian
    // digits: the label is the person's own text and is not converted.
    EXPECT_EQ(state.checkLine(), u"Till 2 وصل است.");
    // U+2066 and U+2069 open and close a left-to-right isolate. Without them the pound sign and
    // the digits could be reordered inside the right-to-left sentence. They are written as code
    // points because they are invisible in the source.
    EXPECT_EQ(state.testLabel(), QStringLiteral("یک پرداخت آزمایشی ") + QChar(0x2066) +
                                     QStringLiteral("£۰٫۳۰") + QChar(0x2069) +
                                     QStringLiteral(" امتحان کنید"));
    // The wording changes on a page already standing on the check step. The label has to follow at
    // once: fa keeps the Latin digits of £0.30, faDigits above writes the same 30 pence in Persian
    // ones.
    state.setWording(QStringLiteral("fa"));
    EXPECT_EQ(state.testLabel(), QStringLiteral("یک پرداخت آزمایشی ") + QChar(0x2066) +
                                     QStringLiteral("£0.30") + QChar(0x2069) +
                                     QStringLiteral(" امتحان کنید"));
    state.setWording(QStringLiteral("en"));
    EXPECT_EQ(state.testLabel(), u"Try a £0.30 test payment");
}

TEST_F(CardReadersPageTest, TheTestPaymentTakesThirtyPenceOnTheNewReaderAndSaysItWentThrough) {
    CardReadersPageState& state = open();
    connectWith(QStringLiteral("simulated-wpe"), QStringLiteral("Door"));
    ASSERT_TRUE(state.added().has_value()) << state.error().toStdString();
    const QString reader = state.added()->id;
    // Drops the requests of opening and pairing, so that indexes 0 to 3 below belong to the test
    // payment alone.
    cloud->clearRequests();
    state.testPayment();
    ASSERT_TRUE(settled());
    EXPECT_EQ(state.error(), u"");
    EXPECT_EQ(state.tested(), u"The test payment went through.");

    const std::vector<Json> bills = recorded("POST", QStringLiteral("/api/t/biz_bakery/in-person/bills"));
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_EQ(bills[0]["body"], (Json{{"app", kApp}, {"food", 30}, {"description", "Reader test"}}));
    // Bill, card, the pretend card and the part's latest state, one after another.
    const Json requests = cloud->requests();
    ASSERT_EQ(requests.size(), 4u) << requests.dump();
    const QString billPath = QStringLiteral("/api/t/biz_bakery/in-person/bills/");
    const QString cardPath = platform::toQString(requests[1]["path"].get<std::string>());
    EXPECT_TRUE(cardPath.startsWith(billPath) && cardPath.endsWith(u"/card")) << cardPath.toStdString();
    const Json card = requests[1]["body"];
    EXPECT_EQ(card["amount"], 30);
    EXPECT_EQ(card["tip"], 0);
    EXPECT_EQ(card["reader"], platform::toStdString(reader));
    static const QRegularExpression form(QStringLiteral("^reader-test-\\d{16,}$"));
    // value() with a default turns a missing request id into an empty string, which fails the
    // match with the card's dump instead of throwing.
    EXPECT_TRUE(form.match(platform::toQString(card.value("request", std::string()))).hasMatch())
        << card.dump();
    EXPECT_TRUE(platform::toQString(requests[2]["path"].get<std::string>()).contains(u"/parts/"));
    EXPECT_EQ(requests[2]["body"], (Json{{"action", "simulate"}}));
    // Both calls post to the part's own path and only the body tells them apart: action simulate
    // presents the pretend card, an empty object asks for the part's state.
    EXPECT_EQ(requests[3]["path"], requests[2]["path"]);
    EXPECT_EQ(requests[3]["body"], Json::object());
    // Each press is a payment of its own, under an id of its own.
    state.testPayment();
    ASSERT_TRUE(settled());
    EXPECT_EQ(state.tested(), u"The test payment went through.");
    const Json ledgerLines = ledger();
    ASSERT_EQ(ledgerLines.size(), 2u) << ledgerLines.dump();
    // Two different request ids make two payments. Had the second press reused the first id, it
    // would look like a retry of the same payment.
    EXPECT_NE(ledgerLines[0]["request"], ledgerLines[1]["request"]);
}

TEST_F(CardReadersPageTest, ATestPaymentThatDidNotGoThroughSaysWhyOrThatItDidNot) {
    const struct {
        const char* name;
        // Each case a bill of its own: the one before leaves its card waiting.
        const char* bill;
        Json answer;
        const char* tested;
    } cases[] = {
        {"declined with a message", "bill-t1",
         Json{{"id", "bill-t1"},
              {"status", "open"},
              {"reader", {{"state", "declined"}, {"message", "Card declined."}}}},
         "Card declined."},
        {"open without a reader message", "bill-t2",
         Json{{"id", "bill-t2"}, {"status", "open"}, {"reader", nullptr}},
         "The test payment didn’t go through."},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        CardReadersPageState& state = open();
        connectWith(QStringLiteral("simulated-wpe"), QStringLiteral("Door"));
        ASSERT_TRUE(state.added().has_value()) << state.error().toStdString();
        const QString bill = QString::fromLatin1(one.bill);
        nextIds(bill, bill + QStringLiteral("-part"));
        auto fault = answerWith(QStringLiteral("/api/t/biz_bakery/in-person/bills/") + bill +
                                    QStringLiteral("/parts/") + bill + QStringLiteral("-part"),
                                200, one.answer, "POST");
        fault.count = 2;
        cloud->fault(fault);
        state.testPayment();
        ASSERT_TRUE(settled());
        // A declined card is a result of the test and not a failed request, so it belongs in
        // tested() and leaves error() empty. The reader's message is used when there is one, a
        // general sentence when reader is null.
        EXPECT_EQ(state.error(), u"");
        EXPECT_EQ(state.tested(), QString::fromUtf8(one.tested));
        // The card the stand-in still holds at the reader goes through, so the next case's can wait.
        cloud->clearFaults();
        decide(bill, true);
    }
}

TEST_F(CardReadersPageTest, AFailedTestPaymentShowsTheErrorAndKeepsTheLastResult) {
    CardReadersPageState& state = open();
    connectWith(QStringLiteral("simulated-wpe"), QStringLiteral("Door"));
    ASSERT_TRUE(state.added().has_value()) << state.error().toStdString();
    state.testPayment();
    ASSERT_TRUE(settled());
    ASSERT_EQ(state.tested(), u"The test payment went through.");
    // Real readers now: the pretend card is refused.
    setTestMode(false);
    state.testPayment();
    ASSERT_TRUE(settled());
    EXPECT_NE(state.error(), u"");
    // The failed attempt leaves the earlier result standing beside the new error, and the page
    // stays on the check step so it can be tried again.
    EXPECT_EQ(state.tested(), u"The test payment went through.");
    EXPECT_EQ(state.stepName(), u"check");

    // A card payment answer naming no part ends the test too, before any part is asked for.
    setTestMode(true);
    cloud->fault(answerWith(QStringLiteral("/api/t/biz_bakery/in-person/bills/{bill}/card"), 200,
                            Json{{"id", "b"}, {"status", "open"}, {"part", nullptr}}, "POST"));
    cloud->clearRequests();
    state.testPayment();
    ASSERT_TRUE(settled());
    EXPECT_EQ(state.error(), u"The reader didn’t start the test payment.");
    // The bill and the card request, and nothing after them: without a part id there is no path to
    // simulate on.
    EXPECT_EQ(requestLines().size(), 2u);
}

TEST_F(CardReadersPageTest, ForgetSendsTheDeleteAndTheReaderLeavesWithTheReload) {
    // The second id holds a slash and a space on purpose. Put into the path unencoded, the slash
    // would split it into two segments.
    layCardReaders(
        Json{{"readers", Json::array({Json{{"id", "tmr_counter"}, {"label", "Counter"}, {"online", true}},
                                      Json{{"id", "a/b c"}, {"label", "Odd"}, {"online", false}}})}});
    CardReadersPageState& state = open();
    ASSERT_EQ(rowIds(), (QStringList{QStringLiteral("tmr_counter"), QStringLiteral("a/b c")}));
    cloud->clearRequests();
    state.forget(QStringLiteral("a/b c"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(state.error(), u"");
    // The log shows the path decoded: the id reached the route as one segment only because it went encoded.
    EXPECT_EQ(requestLines(), (std::vector<std::string>{"DELETE /api/t/biz_bakery/card-readers/a/b c",
                                                        "GET /api/t/biz_bakery/card-readers"}));
    EXPECT_EQ(rowIds(), QStringList{QStringLiteral("tmr_counter")});
    // A reader the service no longer has: the error, and the list stays as it was.
    state.forget(QStringLiteral("a/b c"));
    ASSERT_TRUE(settled());
    EXPECT_NE(state.error(), u"");
    // The refused delete must not take a row off or empty the list; the rows of the last good load
    // remain.
    EXPECT_EQ(rowIds(), QStringList{QStringLiteral("tmr_counter")});
}

} // namespace card_readers_page_cases
} // namespace
} // namespace brenvik
