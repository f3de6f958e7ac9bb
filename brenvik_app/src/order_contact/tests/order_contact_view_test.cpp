// The order messages page as people see it over the cloud stand-in: the business view with its ready-made
// messages and no guest controls, the guest view with its e-mail card and swap buttons, the closed thread;
// pictures in light, dark and Persian right to left.

#include "brenvik_app/src/order_contact/order_contact_page_state.h"
#include "brenvik_app/src/order_contact/order_contact_words.h"
#include "brenvik_app/src/order_contact/tests/order_contact_fixture.h"
#include "brenvik_app/src/order_contact/tests/scripted_order_contact.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::order_contact_testing {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

// The page itself is loaded 40 lower than this, at 1060, while its width follows the parent.
constexpr QSize kContactViewSize{820, 1100};

// Each test drives one page through the inherited harness and finds its parts by object name. The
// page state lives with the harness, while the recorded addresses belong to the fixture and
// outlast a change of harness.
class OrderContactViewTest : public OrderContactTest {
protected:
    // The page as an opener makes it, on the owner's session; its thread loaded.
    OrderContactPageState* openView(const QString& wording, Look look, bool guest) {
        // Each arg call fills the lowest markers still open, so the calls must keep the order of
        // the numbers. The call with two values fills %2 and %3 in one pass. Wording and tenant
        // land between quotes in the QML text, so neither may hold a quote itself.
        const QString body =
            QStringLiteral("OrderContactPage { objectName: \"view\"; width: parent.width; height: %1; "
                           "wording: \"%2\"; tenant: \"%3\"; app: %4; order: %5; guestView: %6 }")
                .arg(kContactViewSize.height() - 40)
                .arg(wording, kContactTenant)
                .arg(kContactApp)
                .arg(kContactOrder)
                .arg(guest ? QStringLiteral("true") : QStringLiteral("false"));
        // Expectations rather than assertions are used here because a fatal assertion needs a
        // function that returns nothing. Callers get null instead and assert on it.
        QQuickItem* root = harness->load(body, kContactViewSize, look);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        QQuickItem* view = harness->find(QStringLiteral("view"));
        if (!view)
            return nullptr;
        // The state is read from the loaded page, which keeps it, so callers may use the pointer
        // only until they replace the harness.
        auto* page = view->property("state").value<OrderContactPageState*>();
        if (!page)
            return nullptr;
        // The opener is set before the session, so from the page's first work with the session an
        // address is recorded instead of reaching the system's browser. The answer true tells the
        // page that opening succeeded.
        page->setUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        // The page gets a plain pointer and the fixture keeps the session. The wait ends as soon
        // as loading is over, and fails after ten seconds.
        view->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !page->loading(); }, 10000));
        return page;
    }
    // A missing item counts as not enabled, so a false answer alone does not prove that the item
    // is there. Qt also reports an item as disabled when one of its parents is.
    bool enabledNow(const QString& name) {
        QQuickItem* found = item(name);
        return found && found->isEnabled();
    }
    // The thread's requests never carry a guest token.
    void expectNoToken() {
        // A request without a query is read as one with an empty query, so it passes.
        for (const Json& request : cloud->requests())
            EXPECT_FALSE(request.value("query", Json::object()).contains("t")) << request.dump();
    }

    // Addresses in the order the page asked to open them, over all pages a test has opened with
    // openView.
    std::vector<QUrl> opened{};
};

// The loop checks and pictures three looks without sending anything, so the page opened after it
// starts with just the proposal in its thread. That start is what the later row counts of 2 and 3
// build on.
TEST_F(OrderContactViewTest, TheBusinessWritesAndSendsAndSeesNoGuestControls) {
    // The first flag of a look goes with the dark picture, the second with the Persian right to
    // left one.
    const struct {
        QString wording;
        Look look;
        QString picture;
    } looks[] = {
        {QStringLiteral("en"), {}, QStringLiteral("order-contact-business-light")},
        {QStringLiteral("en"), {true, false}, QStringLiteral("order-contact-business-dark")},
        {QStringLiteral("faDigits"), {false, true}, QStringLiteral("order-contact-business-fa")},
    };
    readyOwner();
    // Made once before the loop, so each page opened below shows the same message. Its id is part
    // of the item names: with id 7 the items would be contact-message-7 and contact-accept-7.
    const qint64 proposal = proposeSwap(Json::object());
    for (const auto& shown : looks) {
        SCOPED_TRACE(shown.picture.toStdString());
        OrderContactPageState* page = openView(shown.wording, shown.look, false);
        ASSERT_TRUE(page);
        ASSERT_TRUE(waitShown(QStringLiteral("contact-chip-allergies")));
        EXPECT_TRUE(shownNow(QStringLiteral("contact-chip-late")));
        EXPECT_TRUE(shownNow(QStringLiteral("contact-chip-swap")));
        EXPECT_TRUE(shownNow(QStringLiteral("contact-message-") + QString::number(proposal)));
        // The proposal is visible to the business, but the button that accepts it appears in the
        // guest view only.
        EXPECT_FALSE(shownNow(QStringLiteral("contact-accept-") + QString::number(proposal)));
        EXPECT_FALSE(shownNow(QStringLiteral("email-card")));
        EXPECT_FALSE(shownNow(QStringLiteral("contact-call")));
        EXPECT_TRUE(shownNow(QStringLiteral("contact-refresh")));
        EXPECT_FALSE(shownNow(QStringLiteral("contact-closed")));
        // This chip puts a draft in the field and sends nothing, unlike the allergies chip further
        // down, which sends at one press.
        ASSERT_TRUE(press(QStringLiteral("contact-chip-swap")));
        EXPECT_EQ(page->field()->text(), orderContactWord(QStringLiteral("swapDraft"), shown.wording));
        // The state and the visible field are compared as well, which shows that the draft reached
        // the screen.
        EXPECT_EQ(textOf(QStringLiteral("contact-field")), page->field()->text());
        savePicture(shown.picture);
        // A fresh harness gives the next look a page with no draft left over. The new one is built
        // before the old one goes, and the page pointer of this pass must not be used after it.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
    }

    OrderContactPageState* page = openView(QStringLiteral("en"), {}, false);
    ASSERT_TRUE(page);
    EXPECT_EQ(textOf(QStringLiteral("contact-title")), QStringLiteral("Order messages"));
    // Three spaces count as no text, so there is nothing to send.
    type(QStringLiteral("contact-field"), QStringLiteral("   "));
    EXPECT_FALSE(enabledNow(QStringLiteral("contact-send")));
    type(QStringLiteral("contact-field"), QStringLiteral("Ready at six."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabledNow(QStringLiteral("contact-send")); }));
    ASSERT_TRUE(press(QStringLiteral("contact-send")));
    // Row 0 is the proposal and row 1 the new message. Waiting for busy to end too keeps the next
    // press from falling into the running send.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->messages()->rowCount() == 2 && !page->busy(); }, 10000));
    EXPECT_EQ(page->messages()->rows()[1].body, QStringLiteral("Ready at six."));
    // The field is emptied once the message has gone out.
    EXPECT_EQ(textOf(QStringLiteral("contact-field")), QString());
    // No press on send follows: the chip alone brings the third row.
    ASSERT_TRUE(press(QStringLiteral("contact-chip-allergies")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->messages()->rowCount() == 3 && !page->busy(); }, 10000));
    // The two posts are the typed text and then the chip. The swap proposal is not among them, and
    // the chip's post names its template.
    const auto posts = contactRequests("POST", "/orders/1/42/messages");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[1].at("body").at("template"), "allergies");
    expectNoToken();
}

// The loop stops at the waiting code field for each look and neither confirms nor accepts, so the
// last page still finds the e-mail unconfirmed and the swap open.
TEST_F(OrderContactViewTest, TheGuestConfirmsTheEmailWithPersianDigitsAndAcceptsTheSwap) {
    readyOwner();
    // The checkout address set here is the one the acceptance must open at the end.
    const qint64 proposal = proposeSwap(Json{{"checkout_url", "https://pay.test/checkout/42"}});
    const QString acceptKey = QStringLiteral("contact-accept-") + QString::number(proposal);
    const struct {
        QString wording;
        Look look;
        QString picture;
    } looks[] = {
        {QStringLiteral("en"), {}, QStringLiteral("order-contact-guest-light")},
        {QStringLiteral("en"), {true, false}, QStringLiteral("order-contact-guest-dark")},
        {QStringLiteral("faDigits"), {false, true}, QStringLiteral("order-contact-guest-fa")},
    };
    for (const auto& shown : looks) {
        SCOPED_TRACE(shown.picture.toStdString());
        ASSERT_TRUE(openView(shown.wording, shown.look, true));
        ASSERT_TRUE(waitShown(QStringLiteral("email-card")));
        EXPECT_TRUE(shownNow(QStringLiteral("text-card")));
        EXPECT_TRUE(shownNow(acceptKey));
        // Accepting does not depend on a confirmed e-mail: the button is enabled while the e-mail
        // card is still showing.
        EXPECT_TRUE(enabledNow(acceptKey));
        EXPECT_FALSE(shownNow(QStringLiteral("contact-chip-allergies")));
        EXPECT_TRUE(shownNow(QStringLiteral("contact-field")));
        // The e-mail card as it waits for the code.
        ASSERT_TRUE(press(QStringLiteral("email-request")));
        ASSERT_TRUE(waitShown(QStringLiteral("email-code-field")));
        EXPECT_TRUE(shownNow(QStringLiteral("email-code-notice")));
        savePicture(shown.picture);
        // The new page starts again at the request button, as the code asked for in this pass
        // belonged to the page that goes.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
    }

    OrderContactPageState* page = openView(QStringLiteral("en"), {}, true);
    ASSERT_TRUE(page);
    ASSERT_TRUE(press(QStringLiteral("email-request")));
    ASSERT_TRUE(waitShown(QStringLiteral("email-code-field")));
    // The code field is still empty, so there is nothing to verify.
    EXPECT_FALSE(enabledNow(QStringLiteral("email-verify")));
    // Read only after this page's own request has brought up the code field, since the loop has
    // asked for codes as well. If none was kept, the empty default fails the length check below.
    const std::string code = contactCodes().value("email_code", std::string());
    ASSERT_EQ(code.size(), 6u);
    QString persian;
    // U+06F0 is the Persian zero and the ten digits follow in order, so '4' becomes U+06F4. The
    // page has to accept these as the same code.
    for (const char digit : code)
        persian += QChar(0x06F0 + (digit - '0'));
    type(QStringLiteral("email-code-field"), persian);
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabledNow(QStringLiteral("email-verify")); }));
    ASSERT_TRUE(press(QStringLiteral("email-verify")));
    // The mark appears only after the answer has come back, so the card is checked after this
    // wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNow(QStringLiteral("contact-email-verified")); }, 10000));
    EXPECT_FALSE(shownNow(QStringLiteral("email-card")));

    ASSERT_TRUE(press(acceptKey));
    // The notice starts out empty, so its first text is the sign that the acceptance was answered.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return harness->property(QStringLiteral("contact-snacks"), "text").toString() != u""; },
        10000));
    // Only the beginning is compared, so the notice may go on after this sentence.
    EXPECT_TRUE(harness->property(QStringLiteral("contact-snacks"), "text")
                    .toString()
                    .startsWith(QStringLiteral("The changes are approved.")));
    // Exactly one address was opened, and the entry read next is known to exist.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://pay.test/checkout/42")));
    // The same item stays in place after the acceptance and changes its label, so the guest can
    // still reach the payment.
    ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(acceptKey) == u"Pay difference"; }, 10000));
}

// The guest view is used because it is the one that would otherwise show the e-mail card.
TEST_F(OrderContactViewTest, AClosedThreadShowsTheClosedLineAndNoComposer) {
    readyOwner();
    // Closed before the page opens, so the first load already brings the closed thread.
    closeContact();
    ASSERT_TRUE(openView(QStringLiteral("en"), {}, true));
    ASSERT_TRUE(waitShown(QStringLiteral("contact-closed")));
    EXPECT_EQ(textOf(QStringLiteral("contact-closed")), QStringLiteral("Contact is closed for this order."));
    EXPECT_FALSE(shownNow(QStringLiteral("contact-composer")));
    EXPECT_FALSE(shownNow(QStringLiteral("email-card")));
    // No message was made here, so the line for an empty thread stands beside the closed line.
    EXPECT_TRUE(shownNow(QStringLiteral("contact-empty")));
}

// Only a real boolean true opens contact. The text "true" is taken as closed, yet the messages
// that came with it are still shown.
TEST_F(OrderContactViewTest, ContactGivenAsTheTextTrueCountsAsClosed) {
    const auto script = std::make_shared<ScriptedOrderContact>();
    script->thread = Json{{"messages", Json::array({Json{{"id", 1}, {"sender", "Bakery"}, {"body", "Hi"}}})},
                          {"can_contact", "true"},
                          {"contact_email_available", true}};
    // A local of the test body, while the harness belongs to the fixture and would outlive it.
    // That is why the harness is reset at the end of the body.
    OrderContactPageState given;
    given.setApi(script);
    given.setGuestView(true);
    int rung = 0;
    // With a call action given, the call button has something to offer and is shown. It is not
    // pressed here.
    given.setCall([&rung]() -> QCoro::Task<void> {
        ++rung;
        co_return;
    });
    // The page works on the state passed as given, so no tenant, order or session is named. The
    // variant carries only a pointer and the test keeps the object.
    QQuickItem* root = harness->load(
        QStringLiteral(
            "OrderContactPage { objectName: \"view\"; width: parent.width; height: %1; given: contact }")
            .arg(kContactViewSize.height() - 40),
        kContactViewSize, {}, {{QStringLiteral("contact"), QVariant::fromValue<QObject*>(&given)}});
    ASSERT_TRUE(root) << harness->errors().toStdString();
    ASSERT_TRUE(waitShown(QStringLiteral("contact-closed")));
    EXPECT_FALSE(shownNow(QStringLiteral("contact-composer")));
    EXPECT_FALSE(shownNow(QStringLiteral("email-card")));
    EXPECT_TRUE(shownNow(QStringLiteral("contact-message-1")));
    // The call needs contact to be open.
    ASSERT_TRUE(shownNow(QStringLiteral("contact-call")));
    // Checked after the button is known to be shown, because enabledNow also says false for a
    // missing item.
    EXPECT_FALSE(enabledNow(QStringLiteral("contact-call")));
    // The page goes before the state it was given.
    harness.reset();
}

// The page compares its own frame with the host's current page, and the state must follow each
// change at once, with no waiting.
TEST_F(OrderContactViewTest, ThePageIsTheTopRouteOnlyWhileItsFrameIsTheHostsCurrentPage) {
    const auto script = std::make_shared<ScriptedOrderContact>();
    OrderContactPageState given;
    given.setApi(script);
    // Plain objects are enough for the frames, since only their identity matters.
    QObject frame;
    QObject other;
    // The host is an inline object with nothing but a current page, which starts as null.
    QQuickItem* root = harness->load(
        QStringLiteral(
            "OrderContactPage { objectName: \"view\"; width: parent.width; height: %1; given: contact; "
            "hubPage: frame; pages: QtObject { property var currentPage: null } }")
            .arg(kContactViewSize.height() - 40),
        kContactViewSize, {},
        {{QStringLiteral("contact"), QVariant::fromValue<QObject*>(&given)},
         {QStringLiteral("frame"), QVariant::fromValue<QObject*>(&frame)}});
    ASSERT_TRUE(root) << harness->errors().toStdString();
    // The host was made inside the QML text, so it is fetched back through the page's property.
    QObject* host = harness->find(QStringLiteral("view"))->property("pages").value<QObject*>();
    ASSERT_TRUE(host);
    // Null is not the page's frame, so the page does not count as top before the host shows
    // something.
    EXPECT_FALSE(given.topRoute());
    host->setProperty("currentPage", QVariant::fromValue<QObject*>(&frame));
    EXPECT_TRUE(given.topRoute());
    // Moving to another page must take the top place away again, not just grant it once.
    host->setProperty("currentPage", QVariant::fromValue<QObject*>(&other));
    EXPECT_FALSE(given.topRoute());
    harness.reset();
}

} // namespace
} // namespace brenvik::order_contact_testing
