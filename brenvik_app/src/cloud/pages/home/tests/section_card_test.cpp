#include "brenvik_app/src/cloud/pages/home/home_texts.h"
#include "brenvik_app/src/cloud/pages/home/section_card.h"
#include "brenvik_app/src/cloud/pages/home/tests/home_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::home_testing {
namespace {

using namespace std::chrono_literals;

// Remembers the view loaded last, so the helpers read whichever card the latest showCard()
// produced. A test can call showCard() again to change the wording or the look while the session
// stays signed in.
class SectionCard : public HomeTest {
protected:
    // Tests wrap this call in ASSERT_TRUE, because later steps such as card()->opening() use the
    // model without checking it again.
    SectionCardState* showCard(const QString& wording = QStringLiteral("en"), Look look = {},
                               QSize size = {720, 260}) {
        _view = show(QStringLiteral("SectionCard"), wording, look, size);
        return modelOf<SectionCardState>(_view);
    }
    SectionCardState* card() const { return modelOf<SectionCardState>(_view); }
    QVariantMap view() const { return card() ? card()->view() : QVariantMap(); }
    // An empty map gives false as well, so a card without a model would read as hidden. That is
    // why the tests for a hidden card assert showCard() first.
    bool cardShown() const { return view().value(QStringLiteral("shown")).toBool(); }
    // Returns -1 when there is no view, which keeps that apart from the 0 of a loaded card that
    // takes no room.
    qreal cardHeight() const { return _view ? _view->implicitHeight() : -1; }
    // Waits for a running open request to end, whether it worked or failed. A missing model counts
    // as not idle, so the wait cannot pass by accident.
    bool idle() {
        return waitUntil([&] { return card() && !card()->opening(); });
    }

private:
    QQuickItem* _view = nullptr;
};

TEST_F(SectionCard, KitchenStaffOpenTheirSectionInTheBrowser) {
    enterAs(QStringLiteral("acct_section"), kBakery);
    ASSERT_TRUE(showCard());
    ASSERT_TRUE(cardShown());
    EXPECT_GT(cardHeight(), 0);
    // The business name sits between U+2068 (first strong isolate) and U+2069 (pop directional
    // isolate). They keep the direction of the name from reordering the words around it, which
    // matters once the title is Persian.
    EXPECT_EQ(textOf(QStringLiteral("section-card-title")),
              QStringLiteral("Kitchen · \u2068Olivia's Bakery\u2069"));
    EXPECT_EQ(
        textOf(QStringLiteral("section-card-text")),
        QStringLiteral("Your screen with the orders for you. New ones arrive as notifications, even with "
                       "the app closed."));
    EXPECT_EQ(textOf(QStringLiteral("open-section")), QStringLiteral("Open my section"));
    EXPECT_EQ(item(QStringLiteral("section-card-icon"))->property("name").toString(),
              QStringLiteral("restaurant"));
    savePicture(QStringLiteral("section-card"));

    ASSERT_TRUE(press(QStringLiteral("open-section")));
    // The link arrives through an asynchronous request, so the result is waited for and not read
    // straight after the press.
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened.front(), QUrl(kKitchenUrl));
    const std::vector<Json> asked = sent("POST", kBakeryLink);
    ASSERT_EQ(asked.size(), 1u);
    // The request must carry no body. The default of -1 makes a record without "bodyBytes" fail
    // here instead of passing as empty.
    EXPECT_EQ(asked.front().value("bodyBytes", -1), 0) << asked.front().dump();
    ASSERT_TRUE(idle());
    EXPECT_TRUE(snackText().isEmpty()) << snackText().toStdString();

    ASSERT_TRUE(showCard(QStringLiteral("en"), Look{true, false}));
    savePicture(QStringLiteral("section-card-dark"));
    ASSERT_TRUE(showCard(QStringLiteral("faDigits"), Look{false, true}));
    EXPECT_EQ(textOf(QStringLiteral("section-card-title")),
              QStringLiteral("آشپزخانه ، \u2068Olivia's Bakery\u2069"));
    EXPECT_EQ(textOf(QStringLiteral("open-section")), QStringLiteral("باز کردن بخش من"));
    savePicture(QStringLiteral("section-card-fa"));
    ASSERT_TRUE(press(QStringLiteral("open-section")));
    // The list of opened links keeps growing through the test. The English press left one entry,
    // so the Persian press has to bring it to two.
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 2; }));
}

TEST_F(SectionCard, ShowsOnlyForStaffOfOneSectionWhoSeeTheWebsitesOrders) {
    // The six seeded people differ in role, section and permissions. "acct_t_narrow" has a section
    // just like "acct_t_counter", but its permission list names only "receipts", and that alone
    // takes the card away.
    seedPeople(
        {QStringLiteral("acct_t_viewer"), QStringLiteral("acct_t_bar"), QStringLiteral("acct_t_listed"),
         QStringLiteral("acct_t_admin"), QStringLiteral("acct_t_narrow"), QStringLiteral("acct_t_counter")},
        Json::array({membership("acct_t_viewer", kCafe, "viewer", {{"section", "waiter"}}),
                     membership("acct_t_counter", kCafe, "member", {{"section", "counter"}}),
                     membership("acct_t_bar", kCafe, "member", {{"section", "bar"}}),
                     membership("acct_t_listed", kCafe, "member", {{"sections", Json::array({"counter"})}}),
                     membership("acct_t_admin", kCafe, "admin", {{"section", "kitchen"}}),
                     membership("acct_t_narrow", kCafe, "member",
                                {{"section", "counter"}, {"permissions", Json::array({"receipts"})}})}));
    const struct {
        const char* account;
        const char* tenant;
        // A null title marks a person who must not see the card; the icon is null in the same
        // rows.
        const char* title;
        const char* icon;
    } people[] = {
        {"acct_t_counter", "biz_cafe", "Counter · \u2068Harbour Cafe\u2069", "storefront"},
        {"acct_t_viewer", "biz_cafe", "Waiting staff · \u2068Harbour Cafe\u2069", "seat"},
        // A section the card does not know: its own text, the delivery icon.
        {"acct_t_bar", "biz_cafe", "bar · \u2068Harbour Cafe\u2069", "local_shipping"},
        {"acct_owner", "biz_bakery", nullptr, nullptr},
        {"acct_admin", "biz_bakery", nullptr, nullptr},
        {"acct_baker", "biz_bakery", nullptr, nullptr},
        {"acct_viewer", "biz_bakery", nullptr, nullptr},
        // A list of sections without the single one, an admin with a section, a list without the orders.
        {"acct_t_listed", "biz_cafe", nullptr, nullptr},
        {"acct_t_admin", "biz_cafe", nullptr, nullptr},
        {"acct_t_narrow", "biz_cafe", nullptr, nullptr},
    };
    // The same fixture signs in one person after another, so the card also has to follow a change
    // of account. SCOPED_TRACE names the account in a failure, as the checks are shared by all
    // rows.
    for (const auto& person : people) {
        SCOPED_TRACE(person.account);
        enterAs(QString::fromLatin1(person.account), QString::fromLatin1(person.tenant));
        ASSERT_TRUE(showCard());
        // Leaves the row before its null title and icon are used. A hidden card must also give up
        // its height, or the page would keep an empty gap.
        if (!person.title) {
            EXPECT_FALSE(cardShown());
            EXPECT_EQ(cardHeight(), 0);
            EXPECT_FALSE(shownNow(QStringLiteral("open-section")));
            continue;
        }
        ASSERT_TRUE(cardShown());
        // The title holds characters outside Latin-1, such as the middle dot with the isolates, so
        // it is decoded as UTF-8. The account, tenant and icon names are plain ASCII.
        EXPECT_EQ(textOf(QStringLiteral("section-card-title")), QString::fromUtf8(person.title));
        EXPECT_EQ(item(QStringLiteral("section-card-icon"))->property("name").toString(),
                  QString::fromLatin1(person.icon));
        if (std::string(person.account) == "acct_t_viewer")
            savePicture(QStringLiteral("section-card-waiter"));
    }
    // Signed out: no workspace, no card.
    runTask(session->signOut());
    EXPECT_FALSE(cardShown());
}

// Runs one card through a series of failures without reloading it, then ends with a press that
// works. A failure that left the card stuck would therefore break the steps after it.
TEST_F(SectionCard, AnUnusableLinkOrARefusalOpensNothing) {
    enterAs(QStringLiteral("acct_section"), kBakery);
    ASSERT_TRUE(showCard());
    const QString refusal = QStringLiteral("Only staff with a section screen can open it.");
    const struct {
        const char* name;
        Json laid;
        std::optional<Json> fault;
        // A reference member, so `refusal` has to be declared before the table and live as long as
        // it does.
        const QString& snack;
    } cases[] = {
        {"no url", Json::object(), std::nullopt, kUnreadable},
        {"plain http", Json{{"url", "http://olivias-bakery.brenvik.test/staff/kitchen"}}, std::nullopt,
         kUnreadable},
        {"a file", Json{{"url", "file:///etc/passwd"}}, std::nullopt, kUnreadable},
        {"a script", Json{{"url", "javascript:alert(1)"}}, std::nullopt, kUnreadable},
        {"no host", Json{{"url", "https://"}}, std::nullopt, kUnreadable},
        {"a number", Json{{"url", 42}}, std::nullopt, kUnreadable},
        {"null", Json{{"url", nullptr}}, std::nullopt, kUnreadable},
        {"a refusal", Json(), Json{{"error", {{"code", "forbidden"}, {"message", refusal.toStdString()}}}},
         refusal},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.name);
        laySectionLink(kBakery, bad.laid);
        // The fault of the previous row is cleared before a new one is set; clearing afterwards
        // would drop the one this row needs.
        cloud->clearFaults();
        if (bad.fault) {
            CloudStandin::Fault refused = answerWith(kBakeryLink, 403, *bad.fault, "POST");
            cloud->fault(refused);
        }
        // Most rows expect the same sentence, so the snack left by the previous row would satisfy
        // waitSnack() at once if it were not replaced.
        replaceSnack();
        // Requests add up over the rows, so the count is taken before the press and compared with
        // exactly one more afterwards. A silent retry would fail that check.
        const int asked = countOf("POST", kBakeryLink);
        ASSERT_TRUE(press(QStringLiteral("open-section")));
        EXPECT_TRUE(waitSnack(bad.snack)) << snackText().toStdString();
        ASSERT_TRUE(idle());
        EXPECT_EQ(countOf("POST", kBakeryLink), asked + 1);
        // `offered` holds what was handed to the browser and `opened` what it took. An unusable
        // link must not even be offered.
        EXPECT_TRUE(offered.empty());
        EXPECT_TRUE(item(QStringLiteral("open-section"))->isEnabled());
        if (std::string(bad.name) == "no url")
            savePicture(QStringLiteral("section-card-failed"));
    }
    cloud->clearFaults();

    // A link the browser does not take.
    laySectionLink(kBakery, Json());
    // The link is good this time and the browser turns it down, so the failure comes at the last
    // step: one link offered, none opened.
    browserTakes = false;
    replaceSnack();
    ASSERT_TRUE(press(QStringLiteral("open-section")));
    EXPECT_TRUE(waitSnack(QStringLiteral("Could not complete that. Please try again.")))
        << snackText().toStdString();
    ASSERT_TRUE(idle());
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_TRUE(opened.empty());

    // A dropped connection and a broken gateway leave the card usable.
    browserTakes = true;
    for (const CloudStandin::FaultKind kind :
         {CloudStandin::FaultKind::reset, CloudStandin::FaultKind::html502}) {
        CloudStandin::Fault broken;
        broken.method = "POST";
        broken.path = kBakeryLink;
        broken.kind = kind;
        cloud->fault(broken);
        replaceSnack();
        const int asked = countOf("POST", kBakeryLink);
        ASSERT_TRUE(press(QStringLiteral("open-section")));
        // Waiting for the new request as well as for the end of opening stops the check from
        // passing before the request has gone out. A higher count is enough here, so a repeated
        // connection attempt is accepted.
        EXPECT_TRUE(
            waitUntil([&] { return countOf("POST", kBakeryLink) > asked && card() && !card()->opening(); }));
        // The wording for these failures is left open. It only has to be something other than a
        // lone dash and not empty.
        EXPECT_NE(snackText(), QStringLiteral("-"));
        EXPECT_FALSE(snackText().isEmpty());
        EXPECT_TRUE(opened.empty());
        cloud->clearFaults();
        QTest::qWait(50);
    }
    // No link was opened during the failures, so the first success makes the size exactly 1.
    ASSERT_TRUE(press(QStringLiteral("open-section")));
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened.front(), QUrl(kKitchenUrl));
}

TEST_F(SectionCard, OneRequestAtATimeAndNothingOpensForABusinessLeftMeanwhile) {
    // The person works in two businesses with different sections, so a mix-up between them would
    // show both in the title and in the link.
    seedPeople({QStringLiteral("acct_t_two")},
               Json::array({membership("acct_t_two", kBakery, "member", {{"section", "kitchen"}}),
                            membership("acct_t_two", kCafe, "member", {{"section", "counter"}})}));
    enterAs(QStringLiteral("acct_t_two"), kBakery);
    ASSERT_TRUE(showCard());
    // Holding the answer for 1500 ms leaves time to press, call open() again and change business
    // while the request is still running.
    cloud->fault(holdAnswers(kBakeryLink, 1500ms, "POST"));
    ASSERT_TRUE(press(QStringLiteral("open-section")));
    ASSERT_TRUE(waitUntil([&] { return card()->opening(); }));
    EXPECT_FALSE(item(QStringLiteral("open-section"))->isEnabled());
    // Calls the state directly, because the disabled button would swallow a second press. This
    // checks the guard inside open(); the single POST counted below proves that it held.
    card()->open(item(QStringLiteral("open-section")));
    enter(kCafe);
    EXPECT_EQ(textOf(QStringLiteral("section-card-title")),
              QStringLiteral("Counter · \u2068Harbour Cafe\u2069"));
    ASSERT_TRUE(idle());
    // Keeps the event loop running a little longer, so that a late answer could still cause an
    // effect before the checks that nothing happened.
    QTest::qWait(100);
    EXPECT_EQ(countOf("POST", kBakeryLink), 1);
    EXPECT_TRUE(offered.empty()) << "the bakery's link opened after leaving it";
    EXPECT_TRUE(snackText().isEmpty()) << snackText().toStdString();

    // The hold applies to the bakery's path, so the cafe's request is answered normally. The new
    // business must be able to open its own link after the dropped one.
    ASSERT_TRUE(press(QStringLiteral("open-section")));
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened.front(), QUrl(QStringLiteral("https://harbour-cafe.brenvik.test/staff/counter")));
}

TEST_F(SectionCard, MarkupAndDirectionMarksInTheNameStayPlainText) {
    const std::string name = "<b>Bold</b> \u202Edrawkcab " + std::string(10'000, 'x');
    Json businesses = Json::array();
    businesses.push_back(Json{{"id", "biz_t_odd"}, {"slug", "odd-place"}, {"name", name}});
    Json memberships = Json::array();
    memberships.push_back(
        membership("acct_t_odd", QStringLiteral("biz_t_odd"), "member", {{"section", "kitchen"}}));
    seedPeople({QStringLiteral("acct_t_odd")}, memberships, businesses);
    enterAs(QStringLiteral("acct_t_odd"), QStringLiteral("biz_t_odd"));
    ASSERT_TRUE(showCard());
    const QString title = textOf(QStringLiteral("section-card-title"));
    EXPECT_EQ(title,
              QStringLiteral("Kitchen · \u2068") + QString::fromStdString(name) + QStringLiteral("\u2069"));
    // A Qt Quick Text guesses the format by default and would draw the bold tag as bold. PlainText
    // makes it show the tag as characters.
    EXPECT_EQ(item(QStringLiteral("section-card-title"))->property("textFormat").toInt(), int(Qt::PlainText));
    savePicture(QStringLiteral("section-card-long-name"));
    ASSERT_TRUE(press(QStringLiteral("open-section")));
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    // The host comes from the slug "odd-place", so the strange name has no effect on the link.
    EXPECT_EQ(opened.front(), QUrl(QStringLiteral("https://odd-place.brenvik.test/staff/kitchen")));
}

// People with a driver section are sent to the delivery app, so the driver's card is checked here.
TEST(SectionCardWords, EachSectionHasItsLabelAndIcon) {
    const struct {
        const char* section;
        const char* english;
        const char16_t* persian;
        const char* icon;
    } sections[] = {
        {"kitchen", "Kitchen", u"آشپزخانه", "restaurant"},
        {"counter", "Counter", u"پیشخوان", "storefront"},
        {"waiter", "Waiting staff", u"گارسون‌ها", "seat"},
        {"driver", "Delivery", u"تحویل", "local_shipping"},
        {"bar", "bar", u"bar", "local_shipping"},
    };
    for (const auto& entry : sections) {
        const QString section = QString::fromLatin1(entry.section);
        EXPECT_EQ(home_texts::sectionLabel(QStringLiteral("en"), section), QString::fromUtf8(entry.english));
        EXPECT_EQ(home_texts::sectionLabel(QStringLiteral("fa"), section), QString::fromUtf16(entry.persian));
        EXPECT_EQ(home_texts::sectionIcon(section), QString::fromLatin1(entry.icon));
    }
    Workspace driver;
    driver.role = QStringLiteral("member");
    driver.section = QStringLiteral("driver");
    EXPECT_EQ(SectionCardState::cardSection(driver), QStringLiteral("driver"));
    // Permissions that are not set do not hide the card, while a set list without the orders does.
    // The list is reset below so that the next check depends on the role alone.
    driver.permissions = QSet<QString>{QStringLiteral("receipts")};
    EXPECT_EQ(SectionCardState::cardSection(driver), std::nullopt);
    driver.permissions.reset();
    driver.role = QStringLiteral("owner");
    EXPECT_EQ(SectionCardState::cardSection(driver), std::nullopt);
    // A viewer can have a card, as the waiter's row above shows, so the missing section is what
    // gives nullopt here.
    driver.role = QStringLiteral("viewer");
    driver.section = QString();
    EXPECT_EQ(SectionCardState::cardSection(driver), std::nullopt);
}

// The expected widths equal the window minus 140, kept between 160 and 520. For example, 301 gives
// 161 and 500 gives 360, while 299 would give 159 and is raised to 160. At 660 the upper bound is
// reached exactly, and 1920 stays at 520.
TEST(SectionCardWidth, TheTextColumnFollowsTheWindowWithinItsBounds) {
    const struct {
        qreal window;
        qreal text;
    } widths[] = {{0, 160}, {299, 160}, {300, 160}, {301, 161}, {500, 360}, {660, 520}, {1920, 520}};
    for (const auto& width : widths)
        EXPECT_EQ(SectionCardState::textWidth(width.window), width.text) << width.window;
}

} // namespace
} // namespace brenvik::home_testing
