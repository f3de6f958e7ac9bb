#include "brenvik_app/src/cloud/business/visibility/tests/visibility_pro_fixture.h"

#include <QRegularExpression>

namespace brenvik::pro_testing {
namespace {

using namespace std::chrono_literals;

const QString kSearches = kProPath + QStringLiteral("/searches");

class VisibilityProPanelTest : public ProTest {
protected:
    // Fills the form as the owner types and starts a search; waits for it and its load.
    void startSearch() {
        panel->editName(QStringLiteral("Olivia's Bakery"));
        panel->editArea(QStringLiteral("N1 7GU"));
        panel->editCuisine(QStringLiteral("bakery"));
        panel->start();
        ASSERT_TRUE(settle());
    }
};

TEST_F(VisibilityProPanelTest, AStatusWithoutItsKeysTakesTheDefaults) {
    enter();
    lay(Json{{"paid_credits", nullptr},
             {"free_credits", nullptr},
             {"free_monthly", nullptr},
             {"pack_price_pence", nullptr},
             {"pack_size", nullptr},
             {"parts", nullptr}});
    VisibilityProPanel& pro = openPanel();
    ASSERT_TRUE(pro.loaded());
    EXPECT_FALSE(pro.comingSoon());
    EXPECT_EQ(pro.creditsText(), "0 searches left");
    EXPECT_EQ(pro.freeMonthlyText(), "1 free Pro search every month while you use Brenvik");
    EXPECT_FALSE(pro.formShown());
    EXPECT_TRUE(pro.checkoutEnabled());
    EXPECT_EQ(pro.buyLabel(), QStringLiteral("Buy 3 searches – £4.99"));
    EXPECT_TRUE(pro.buyFilled());
    for (const QVariant& tile : pro.features())
        EXPECT_EQ(tile.toMap().value("subtitle"), "Not available yet");
}

TEST_F(VisibilityProPanelTest, CreditsPricesAndTheBuyNote) {
    enter();
    const struct {
        Json status;
        const char* credits;
        const char* buy;
        const char* note;
        bool form;
    } cases[] = {
        {Json{{"free_credits", 1}, {"paid_credits", 0}}, "1 search left (1 free this month)",
         "Buy 3 searches – £4.99", "Buying more searches opens soon.", true},
        {Json{{"free_credits", 0}, {"paid_credits", 4}, {"pack_price_pence", 1000}}, "4 searches left",
         "Buy 3 searches – £10.00", "Buying more searches opens soon.", true},
        {Json{{"free_credits", 0}, {"paid_credits", 0}, {"pack_price_pence", 1250}, {"pack_size", 5}},
         "0 searches left", "Buy 5 searches – £12.50",
         "Buying searches opens soon. Your free monthly search arrives at the start of each month.", false},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.status.dump());
        lay(one.status);
        VisibilityProPanel& pro = openPanel();
        EXPECT_EQ(pro.creditsText(), QString::fromUtf8(one.credits));
        EXPECT_EQ(pro.buyLabel(), QString::fromUtf8(one.buy));
        EXPECT_EQ(pro.buySoonText(), QString::fromUtf8(one.note));
        EXPECT_EQ(pro.formShown(), one.form);
    }
    lay(Json{{"free_monthly", 0}});
    EXPECT_EQ(openPanel().freeMonthlyText(), "");
}

TEST_F(VisibilityProPanelTest, ASearchIsStartedChosenAndFollowedUntilItFinishes) {
    enter();
    VisibilityProPanel& pro = openPanel();
    EXPECT_FALSE(pro.polling());
    EXPECT_EQ(pro.name(), "Olivia's Bakery");
    startSearch();

    const Json body = lastBody("POST", kSearches);
    ASSERT_TRUE(body.is_object());
    std::vector<std::string> keys;
    for (const auto& [key, value] : body.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "area", "cuisine", "request_key"}));
    // Microseconds of the press, a hyphen and a secure random number below 2^31 - 1.
    const QString requestKey = QString::fromStdString(body["request_key"].get<std::string>());
    static const QRegularExpression shape(QStringLiteral("^(\\d+)-(\\d+)$"));
    const QRegularExpressionMatch match = shape.match(requestKey);
    ASSERT_TRUE(match.hasMatch()) << requestKey.toStdString();
    EXPECT_EQ(match.captured(1).toLongLong(), proClock.nowMs() * 1000);
    EXPECT_LT(match.captured(2).toLongLong(), VisibilityProPanel::kRequestKeyBound);

    // The new search is shown once, from the answer, and is polled while it is looked up.
    ASSERT_EQ(pro.reports().size(), 1);
    EXPECT_EQ(report(0)->record().value("state", Json()), "lookup");
    EXPECT_TRUE(pro.polling());
    VisibilityProReport* shown = report(0);
    QSignalSpy resets(&pro, &VisibilityProPanel::reportsChanged);

    cloud->advanceClock(31);
    const int before = gets();
    advance(19'999ms);
    EXPECT_EQ(gets(), before);
    advance(1ms);
    ASSERT_TRUE(settle());
    EXPECT_EQ(gets(), before + 1);
    // After the poll only the history is shown, in the same report, now asking for the listing.
    EXPECT_EQ(pro.current(), std::nullopt);
    ASSERT_EQ(pro.reports().size(), 1);
    EXPECT_EQ(report(0), shown);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(shown->record().value("state", Json()), "select");
    // Choosing does not poll; the choice is the owner's.
    EXPECT_FALSE(pro.polling());

    shown->select(QStringLiteral("pl_main"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(lastBody("POST", kSearches + QStringLiteral("/ps_1/select")), (Json{{"place_id", "pl_main"}}));
    EXPECT_EQ(report(0)->record().value("state", Json()), "running");
    EXPECT_TRUE(pro.polling());
    EXPECT_EQ(pro.creditsText(), "0 searches left");

    cloud->advanceClock(61);
    advance(20s);
    ASSERT_TRUE(settle());
    EXPECT_EQ(report(0)->record().value("state", Json()), "complete");
    EXPECT_FALSE(pro.polling());
    const int finished = gets();
    advance(60s);
    EXPECT_EQ(gets(), finished);
}

TEST_F(VisibilityProPanelTest, CancellingGivesTheCreditBackAndReloads) {
    enter();
    VisibilityProPanel& pro = openPanel();
    startSearch();
    cloud->advanceClock(31);
    pro.reload();
    ASSERT_TRUE(settle());
    ASSERT_NE(report(0), nullptr);
    report(0)->cancel();
    ASSERT_TRUE(settle());
    EXPECT_EQ(pro.message(), "Your credit is back. Check the name and postcode, then search again.");
    EXPECT_TRUE(pro.reports().isEmpty());
    EXPECT_EQ(pro.creditsText(), "1 search left (1 free this month)");
}

TEST_F(VisibilityProPanelTest, OneActionAtATimeAndAPollDueMeanwhileIsSkipped) {
    enter();
    VisibilityProPanel& pro = openPanel();
    startSearch();
    cloud->fault(holdAnswers(kSearches, 1500ms, "POST"));
    pro.start();
    ASSERT_TRUE(pro.busy());
    pro.start();
    pro.buy();
    pro.cancelSearch(QStringLiteral("ps_1"));
    const int before = gets();
    advance(20s);
    EXPECT_EQ(gets(), before);
    ASSERT_TRUE(settle());
    EXPECT_EQ(sent("POST", kSearches).size(), 2u);
    EXPECT_TRUE(sent("POST", kProPath + QStringLiteral("/checkout")).empty());
    EXPECT_TRUE(sent("POST", kSearches + QStringLiteral("/ps_1/cancel")).empty());
    // The end of the action starts the next poll.
    EXPECT_TRUE(pro.polling());
}

TEST_F(VisibilityProPanelTest, TheCheckoutOpensOnlyOnTheProvidersHost) {
    enter();
    VisibilityProPanel::setCheckoutHost(QStringLiteral("checkout.stripe.com"));
    VisibilityProPanel& pro = openPanel();
    const QString good = QStringLiteral("https://checkout.stripe.com/c/pay/cs_test_a1B2c3D4e5");
    lay(Json{{"checkout_url", good.toStdString()}});
    pro.buy();
    ASSERT_TRUE(settle());
    ASSERT_EQ(opened, QList<QUrl>{QUrl(good)});
    EXPECT_EQ(pro.message(),
              "After paying, tap Refresh to see your new searches. Your receipt arrives by email.");

    const char* refused[] = {
        "http://checkout.stripe.com/c/pay/cs_test_a1B2c3D4e5",
        "https://checkout.stripe.com.evil.test/c/pay/cs_test_a1B2c3D4e5",
        "https://pay.checkout.stripe.com/c/pay/cs_test_a1B2c3D4e5",
        "https://owner:secret@checkout.stripe.com/c/pay/cs_test_a1B2c3D4e5",
        "https://checkout.stripe.com@evil.test/c/pay",
        "https://checkout.stripe.com:8443/c/pay/cs_test_a1B2c3D4e5",
        "javascript:alert(1)",
        "https://check out.stripe.com/",
        "",
    };
    for (const char* link : refused) {
        SCOPED_TRACE(link);
        opened.clear();
        lay(Json{{"checkout_url", link}});
        pro.buy();
        ASSERT_TRUE(settle());
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(pro.message(), "Payment could not be opened.");
    }
    // No link in the answer, or a browser that did not open.
    cloud->fault(
        answerWith(kProPath + QStringLiteral("/checkout"), 200, Json{{"url", good.toStdString()}}, "POST"));
    pro.buy();
    ASSERT_TRUE(settle());
    EXPECT_EQ(pro.message(), "Payment could not be opened.");
    lay(Json{{"checkout_url", good.toStdString()}});
    openerOpens = false;
    pro.buy();
    ASSERT_TRUE(settle());
    EXPECT_EQ(pro.message(), "Payment could not be opened.");
    // A checkout link is no secret for the log either way.
    for (const QString& line : account_testing::loggedLines())
        EXPECT_FALSE(line.contains(QStringLiteral("cs_test_a1B2c3D4e5"))) << line.toStdString();
}

TEST_F(VisibilityProPanelTest, TheCheckoutPageOfTheStandInOpensOnItsTlsHostAndPort) {
    serveCheckoutPages();
    enter();
    const QUrl tls = cloud->tlsUrl();
    VisibilityProPanel::setCheckoutHost(QStringLiteral("127.0.0.1:%1").arg(tls.port()));
    VisibilityProPanel& pro = openPanel();
    pro.buy();
    ASSERT_TRUE(settle());
    ASSERT_EQ(opened.size(), 1) << pro.message().toStdString();
    EXPECT_EQ(opened[0].scheme(), "https");
    EXPECT_EQ(opened[0].port(), tls.port());
    EXPECT_TRUE(opened[0].path().startsWith(QStringLiteral("/pay/checkout/")));
    // The same host on another port is not the provider's.
    EXPECT_FALSE(VisibilityProPanel::isCheckoutLink(
        QStringLiteral("https://127.0.0.1:%1/pay/checkout/x").arg(tls.port() + 1),
        VisibilityProPanel::checkoutHost()));
}

TEST_F(VisibilityProPanelTest, FailuresShowTheirSentenceAndChangeNothingElse) {
    enter();
    cloud->fault(answerWith(kProPath, 503,
                            Json{{"error", {{"code", "unavailable"}, {"message", "Pro is resting."}}}}));
    VisibilityProPanel& pro = makePanel();
    pro.begin();
    ASSERT_TRUE(waitLoads(1));
    EXPECT_TRUE(pro.loadFailed());
    EXPECT_EQ(pro.loadError(), "Pro is resting.");
    EXPECT_FALSE(pro.polling());
    cloud->clearFaults();
    pro.reload();
    ASSERT_TRUE(waitLoads(2));
    EXPECT_TRUE(pro.loaded());

    // A refused start keeps the fields and does not reload.
    cloud->fault(answerWith(
        kSearches, 402,
        Json{{"error", {{"code", "no_credits"}, {"message", "You have no Pro searches left."}}}}, "POST"));
    const int before = gets();
    startSearch();
    EXPECT_EQ(pro.message(), "You have no Pro searches left.");
    EXPECT_EQ(pro.area(), "N1 7GU");
    EXPECT_EQ(gets(), before);
    EXPECT_TRUE(pro.reports().isEmpty());

    // A poll that fails shows the error and stops polling.
    cloud->clearFaults();
    startSearch();
    ASSERT_TRUE(pro.polling());
    cloud->fault(answerWith(kProPath, 500, Json::object()));
    advance(20s);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(pro.loadFailed());
    EXPECT_EQ(pro.loadError(), "Something went wrong (500). Please try again.");
    EXPECT_FALSE(pro.polling());
}

TEST_F(VisibilityProPanelTest, TheProfileFillsOnlyFieldsTheOwnerHasNotTouched) {
    enter();
    lay(Json{{"profile", {{"name", "Olivia's Bakery"}, {"area", "N1 7GU"}, {"cuisine", 7}}}});
    // Typed before the first load ends: kept.
    cloud->fault(holdAnswers(kProPath, 800ms));
    VisibilityProPanel& pro = makePanel();
    pro.begin();
    pro.editArea(QStringLiteral("E8"));
    ASSERT_TRUE(waitLoads(1));
    cloud->clearFaults();
    EXPECT_EQ(pro.name(), "Olivia's Bakery");
    EXPECT_EQ(pro.area(), "E8");
    EXPECT_EQ(pro.cuisine(), "7");

    // Emptied by the owner: stays empty through the next loads, a poll included.
    pro.editName(QString());
    pro.editArea(QString());
    pro.reload();
    ASSERT_TRUE(settle());
    EXPECT_EQ(pro.name(), "");
    EXPECT_EQ(pro.area(), "");
    EXPECT_EQ(pro.cuisine(), "7");
    pro.editName(QStringLiteral("Olivia's"));
    pro.editArea(QStringLiteral("N1"));
    pro.start();
    ASSERT_TRUE(settle());
    pro.editName(QString());
    advance(20s);
    ASSERT_TRUE(settle());
    EXPECT_EQ(pro.name(), "");
}

TEST_F(VisibilityProPanelTest, TheFormIsCheckedOnlyWhenStartIsPressed) {
    enter();
    VisibilityProPanel& pro = openPanel();
    pro.editName(QStringLiteral("   "));
    EXPECT_EQ(pro.nameError(), "");
    EXPECT_EQ(pro.startLabel(), "Use 1 Pro search");
    pro.start();
    EXPECT_EQ(pro.nameError(), "Enter restaurant name.");
    EXPECT_EQ(pro.areaError(), "Enter postcode or area.");
    EXPECT_EQ(pro.cuisineError(), "Enter cuisine.");
    EXPECT_FALSE(pro.busy());
    EXPECT_TRUE(sent("POST", kSearches).empty());
    pro.editName(QStringLiteral("  Crumb & Co  ") + QString(300, u'x'));
    EXPECT_EQ(pro.name().size(), VisibilityProPanel::kLongestField);
    pro.editName(QStringLiteral("  Crumb & Co  "));
    EXPECT_EQ(pro.startLabel(), "Check Crumb & Co");
    EXPECT_EQ(pro.nameError(), "Enter restaurant name.");
}

TEST_F(VisibilityProPanelTest, TheComingSoonNoticeIsAskedForOnce) {
    enter();
    lay(Json{{"status", "coming_soon"}});
    VisibilityProPanel& pro = openPanel();
    EXPECT_TRUE(pro.comingSoon());
    EXPECT_EQ(pro.noticeEmail(), "olivia.owen@example.test");
    EXPECT_EQ(pro.thanksText(), "");
    pro.notifyWhenReady();
    ASSERT_TRUE(settle());
    EXPECT_EQ(lastBody("POST", QStringLiteral("/api/visibility/pro/notify")),
              (Json{{"email", "olivia.owen@example.test"}}));
    EXPECT_TRUE(pro.notified());
    EXPECT_EQ(pro.thanksText(),
              QStringLiteral("Thanks. We’ll email olivia.owen@example.test once, when it’s ready."));
    EXPECT_FALSE(pro.polling());
    for (const QString& line : account_testing::loggedLines())
        EXPECT_FALSE(line.contains(QStringLiteral("olivia.owen"))) << line.toStdString();

    lay(Json{{"email", ""}});
    EXPECT_EQ(openPanel().noticeEmail(), "");
    EXPECT_FALSE(panel->notified());
}

TEST_F(VisibilityProPanelTest, ClosingThePanelStopsThePoll) {
    enter();
    openPanel();
    startSearch();
    ASSERT_TRUE(panel->polling());
    EXPECT_EQ(proTimers.activeCount(), 1);
    panel.reset();
    EXPECT_EQ(proTimers.activeCount(), 0);
    advance(20s);
}

TEST_F(VisibilityProPanelTest, IdsGoIntoPathsAsOneSegment) {
    enter();
    lay(Json{{"searches", Json::array({proRecord("complete"), Json{{"state", "select"}}})}});
    VisibilityProPanel& pro = openPanel();
    ASSERT_EQ(pro.reports().size(), 2);
    // An id holding a slash and a space is sent as one segment.
    pro.selectPlace(QStringLiteral("a/b c"), QStringLiteral("pl_main"));
    ASSERT_TRUE(settle());
    // The stand-in records the decoded path; its search route answering shows the id stayed one segment.
    EXPECT_EQ(sent("POST", kSearches + QStringLiteral("/a/b c/select")).size(), 1u);
    EXPECT_EQ(pro.message(), "That search does not exist.");
    // A dot-dot id would reach another route: it is refused before anything is sent.
    const std::size_t before = cloud->requests().size();
    pro.selectPlace(QStringLiteral(".."), QStringLiteral("pl_main"));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(pro.message().isEmpty());
    EXPECT_EQ(cloud->requests().size(), before);
}

} // namespace
} // namespace brenvik::pro_testing
