// The signed-in help and support page as people use it, opened over a window like the side menu opens it,
// over the cloud stand-in; pictures in light, dark and Persian right to left.

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "brenvik_app/src/support/support_opener.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace harlune::ui::testing;
using platform::testing::runTask;

class SupportPageViews : public session_testing::SessionTest {
protected:
    ~SupportPageViews() override {
        harness.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The side menu's row support opens from, in that wording and look.
    QQuickItem* mount(const QString& wording, Look look = {}, QSize size = {900, 1100}) {
        // Replaces any earlier harness, so the row and items found through it must not be used
        // after another mount().
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        // At the default size the page is 868 by 1068, 32 less than the window each way. Mirroring
        // follows the wording: off for "en", on for anything else.
        QQuickItem* page = harness->load(
            QStringLiteral(
                "Item { width: %1; height: %2; property string wording: \"%3\"; "
                "LayoutMirroring.enabled: wording !== \"en\"; LayoutMirroring.childrenInherit: true; "
                "Item { objectName: \"support-row\" } }")
                .arg(size.width() - 32)
                .arg(size.height() - 32)
                .arg(wording),
            size, look);
        EXPECT_NE(page, nullptr) << harness->errors().toStdString();
        harness->grab();
        return harness->find(QStringLiteral("support-row"));
    }

    // Opens the page for that account and waits until its first answer is shown.
    Started<bool> openPage(const QString& account, const QString& appKind, const QString& wording = "en",
                           Look look = {}) {
        CloudSession& signedIn = signedInAs(account);
        QQuickItem* row = mount(wording, look);
        Started<bool> opened =
            startVoid(openSupportPage(row, signedIn, appKind, QStringLiteral("Orders"), std::nullopt));
        // Two waits: the chat part shows that the page is up, and the loading sign going away
        // shows that the first list request has ended. A failed request ends it too, so the error
        // test can use this helper as well.
        EXPECT_TRUE(waitShown(*harness, QStringLiteral("support-chat")));
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return !shown(*harness, QStringLiteral("support-loading")); }, 10000));
        return opened;
    }

    // An item that is missing or hidden reads the same as one with no text, so an empty result
    // means that nothing is visible to read.
    QString textOf(const QString& name) {
        QQuickItem* item = shown(*harness, name);
        return item ? item->property("text").toString() : QString();
    }
    // Buttons keep their words in label rather than text.
    QString labelOf(const QString& name) {
        QQuickItem* item = shown(*harness, name);
        return item ? item->property("label").toString() : QString();
    }
    // Rows count from 0. The title is searched for inside its row, because every row uses the same
    // object name for it.
    QString ticketTitle(int row) {
        QQuickItem* ticket = shown(*harness, QStringLiteral("support-ticket-%1").arg(row));
        QQuickItem* title = ticket ? findItem(ticket, QStringLiteral("support-ticket-title")) : nullptr;
        return title ? title->property("text").toString() : QString();
    }
    // Reports which of these three questions are shown, in the order of this list and not by their
    // place on the page. A question under another name would go unnoticed.
    QStringList questionKeys() {
        QStringList keys;
        for (const char* key :
             {"support-question-sign-in", "support-question-order", "support-question-browse"})
            if (shown(*harness, QString::fromLatin1(key)))
                keys.append(QString::fromLatin1(key));
        return keys;
    }
    // Counts the ticket list requests since the record was last cleared. The query is a separate
    // field of a record, so a request for older conversations counts too.
    std::size_t listRequests() {
        std::size_t count = 0;
        for (const Json& request : cloud->requests())
            if (request.value("method", std::string()) == "GET" &&
                request.value("path", std::string()) == "/api/support")
                ++count;
        return count;
    }
    // Saves the picture for people to look at; the test checks that it was written, not what it
    // shows.
    void savePng(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }
    // Presses the back arrow and waits until the task that opened the page has ended. A
    // conversation opened over the page must be closed first, as this presses back once.
    void leave(const Started<bool>& opened) {
        ASSERT_TRUE(press(*harness, QStringLiteral("page-back")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return opened.done(); }, 5000));
    }

    std::unique_ptr<ViewHarness> harness;
};

// The driver account has no tickets at the start, so its page shows the empty line, with neither
// the list nor the button for older ones. An empty list is not an error, so no error line may
// appear either.
TEST_F(SupportPageViews, NoTicketsShowTheEmptyLineInTheBusinessForm) {
    const Started<bool> opened = openPage(QStringLiteral("acct_driver"), QStringLiteral("business"));
    EXPECT_EQ(textOf(QStringLiteral("support-none")),
              QStringLiteral("No conversations yet. Start one and our replies show here."));
    EXPECT_FALSE(shown(*harness, QStringLiteral("support-older")));
    EXPECT_FALSE(shown(*harness, QStringLiteral("support-tickets")));
    EXPECT_FALSE(shown(*harness, QStringLiteral("support-error")));
    // Business form: the page head carries the title and the bar has none.
    EXPECT_TRUE(textOf(QStringLiteral("page-title")).isEmpty());
    EXPECT_EQ(textOf(QStringLiteral("frame-page-title")), QStringLiteral("Help & support"));
    EXPECT_EQ(textOf(QStringLiteral("support-chat-title")), QStringLiteral("Chat with us"));
    EXPECT_TRUE(textOf(QStringLiteral("support-chat-text")).contains(QStringLiteral("business")));
    EXPECT_EQ(labelOf(QStringLiteral("support-new")), QStringLiteral("Start a conversation"));
    EXPECT_EQ(textOf(QStringLiteral("support-heading")), QStringLiteral("Common questions"));
    // The business form offers just the sign-in question; the customer form adds the one about
    // orders.
    EXPECT_EQ(questionKeys(), QStringList{QStringLiteral("support-question-sign-in")});
    EXPECT_EQ(textOf(QStringLiteral("support-email-text")),
              QStringLiteral("Prefer email? Write to us any time."));
    // Compared up to the @ sign, so the test does not depend on the mail domain.
    EXPECT_TRUE(labelOf(QStringLiteral("support-email")).startsWith(QStringLiteral("Email support@")));
    savePng(QStringLiteral("support_page_empty_light"));
    leave(opened);
}

// The same account in the other app kind: the title moves from the page head to the bar, the head
// is gone and the text no longer speaks of a business.
TEST_F(SupportPageViews, CustomerFormTitlesTheBarAndAsksAboutOrders) {
    const Started<bool> opened = openPage(QStringLiteral("acct_driver"), QStringLiteral("customer"));
    EXPECT_EQ(textOf(QStringLiteral("page-title")), QStringLiteral("Help & support"));
    EXPECT_FALSE(shown(*harness, QStringLiteral("support-page-head")));
    EXPECT_FALSE(textOf(QStringLiteral("support-chat-text")).contains(QStringLiteral("business")));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(questionKeys(), (QStringList{QStringLiteral("support-question-sign-in"),
                                           QStringLiteral("support-question-order")}));
    leave(opened);
}

TEST_F(SupportPageViews, FiftyTicketsOfferOlderConversationsWhichAppendTheRest) {
    // The stand-in's owner has 51 tickets, numbered 1 to 51, the newest first.
    const Started<bool> opened = openPage(QStringLiteral("acct_owner"), QStringLiteral("business"));
    ASSERT_TRUE(shown(*harness, QStringLiteral("support-tickets")));
    EXPECT_EQ(ticketTitle(0), QStringLiteral("Ticket #51 · answered"));
    EXPECT_EQ(ticketTitle(1), QStringLiteral("Ticket #50 · open"));
    // The first answer holds 50 tickets, so rows 0 to 49 show tickets 51 down to 2. Row 50 is
    // looked up with find() because it must not exist yet, not merely be hidden.
    EXPECT_TRUE(shown(*harness, QStringLiteral("support-ticket-49")));
    EXPECT_FALSE(harness->find(QStringLiteral("support-ticket-50")));
    EXPECT_FALSE(shown(*harness, QStringLiteral("support-none")));
    ASSERT_EQ(labelOf(QStringLiteral("support-older")), QStringLiteral("Older conversations"));
    savePng(QStringLiteral("support_page_tickets_light"));
    // Cleared here so that the record holds just what the button asks for.
    cloud->clearRequests();

    // Scrolled to the end of the column, where the button is.
    QQuickItem* column = shown(*harness, QStringLiteral("guest-support-page"));
    ASSERT_NE(column, nullptr);
    column->setProperty("contentY", column->property("contentHeight").toReal() - column->height());
    ASSERT_TRUE(press(*harness, QStringLiteral("support-older")));
    ASSERT_TRUE(waitShown(*harness, QStringLiteral("support-ticket-50")));
    const std::vector<Json> lists = recorded("GET", QStringLiteral("/api/support"));
    ASSERT_EQ(lists.size(), 1u);
    // The request asks for tickets before number 2, the last one shown: 51 - 50 + 1 = 2. That
    // leaves ticket 1 as the whole second answer.
    EXPECT_EQ(lists[0]["query"], (Json{{"before", "2"}})) << lists[0].dump();
    // Ticket 1 lands in row 50 while ticket 51 stays in row 0, so the older rows were added after
    // the first ones and did not replace them.
    EXPECT_EQ(ticketTitle(50), QStringLiteral("Ticket #1 · closed"));
    EXPECT_EQ(ticketTitle(0), QStringLiteral("Ticket #51 · answered"));
    // With nothing older left, the button goes away.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !shown(*harness, QStringLiteral("support-older")); }, 5000));
    leave(opened);
}

TEST_F(SupportPageViews, AnUnknownStatusShowsAsSent) {
    // Signs in here instead of through openPage(), because the ticket must be made after signing
    // in and before the page loads its list.
    CloudSession& signedIn = signedInAs(QStringLiteral("acct_driver"));
    RequestOptions first;
    first.body = Json{{"app", "business"}, {"version", "2.1.0"}, {"page", "Orders"}, {"body", "Hello"}};
    const Json made = runTask(signedIn.api().send("POST", QStringLiteral("/api/support"), std::move(first)));
    const qint64 ticket = made.at("ticket_id").get<qint64>();
    cloud->control("POST", QStringLiteral("/_standin/support/%1/status").arg(ticket),
                   Json{{"status", "waiting"}});
    QQuickItem* row = mount(QStringLiteral("en"));
    const Started<bool> opened = startVoid(
        openSupportPage(row, signedIn, QStringLiteral("business"), QStringLiteral("Orders"), std::nullopt));
    ASSERT_TRUE(waitShown(*harness, QStringLiteral("support-ticket-0")));
    // The account had no tickets before, so the new one is row 0.
    EXPECT_EQ(ticketTitle(0), QStringLiteral("Ticket #%1 · waiting").arg(ticket));
    leave(opened);
}

TEST_F(SupportPageViews, StartingAConversationOpensItAndClosingItReloadsTheList) {
    const Started<bool> opened = openPage(QStringLiteral("acct_driver"), QStringLiteral("business"));
    // Taken after openPage() has waited for the first answer, so that request is already in the
    // count.
    const std::size_t before = listRequests();
    ASSERT_TRUE(press(*harness, QStringLiteral("support-new")));
    ASSERT_TRUE(waitShown(*harness, QStringLiteral("support-ticket-line")));
    EXPECT_EQ(textOf(QStringLiteral("support-ticket-line")),
              QStringLiteral("Send your first message to get a ticket number."));
    // Opening a conversation leaves the list alone; the reload belongs to closing it.
    EXPECT_EQ(listRequests(), before);
    // The conversation's back arrow, then the page's.
    ASSERT_TRUE(press(*harness, QStringLiteral("page-back")));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !shown(*harness, QStringLiteral("support-ticket-line")); }, 5000));
    // The reload starts after the conversation has closed, so it is waited for and not checked at
    // once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return listRequests() == before + 1; }, 10000));
    EXPECT_TRUE(shown(*harness, QStringLiteral("support-chat")));
    leave(opened);
}

TEST_F(SupportPageViews, PicturesInDarkAndPersian) {
    {
        // Every block leaves its page before the next one signs in and mounts again.
        const Started<bool> opened = openPage(QStringLiteral("acct_owner"), QStringLiteral("business"),
                                              QStringLiteral("en"), Look{true, false});
        savePng(QStringLiteral("support_page_tickets_dark"));
        leave(opened);
    }
    {
        const Started<bool> opened = openPage(QStringLiteral("acct_owner"), QStringLiteral("business"),
                                              QStringLiteral("fa"), Look{false, true});
        EXPECT_EQ(textOf(QStringLiteral("frame-page-title")), QStringLiteral("راهنما و پشتیبانی"));
        EXPECT_EQ(textOf(QStringLiteral("support-heading")), QStringLiteral("پرسش‌های رایج"));
        const QString title = ticketTitle(0);
        // The number can have direction marks around it, so the start and the Persian digits are
        // checked separately and the marks between them do not matter.
        EXPECT_TRUE(title.startsWith(QStringLiteral("تیکت #"))) << title.toStdString();
        EXPECT_TRUE(title.contains(QStringLiteral("۵۱"))) << title.toStdString();
        savePng(QStringLiteral("support_page_tickets_persian"));
        leave(opened);
    }
    {
        // The driver account gives the empty page in the customer form, so the right-to-left
        // pictures cover both forms.
        const Started<bool> opened = openPage(QStringLiteral("acct_driver"), QStringLiteral("customer"),
                                              QStringLiteral("fa"), Look{false, true});
        savePng(QStringLiteral("support_page_empty_persian"));
        leave(opened);
    }
}

TEST_F(SupportPageViews, AFailedListShowsTheServicesSentenceInsteadOfTheEmptyLine) {
    // Set before the page opens, so the first list request already gets the 503 answer with this
    // body.
    platform::testing::CloudStandin::Fault down;
    down.method = "GET";
    down.path = QStringLiteral("/api/support");
    down.kind = platform::testing::CloudStandin::FaultKind::answer;
    down.status = 503;
    down.body = R"({"error":{"code":"down","message":"Support is resting."}})";
    cloud->fault(down);
    const Started<bool> opened = openPage(QStringLiteral("acct_driver"), QStringLiteral("business"));
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return shown(*harness, QStringLiteral("support-error")) != nullptr; }, 10000));
    // The message from the error body is shown word for word.
    EXPECT_EQ(textOf(QStringLiteral("support-error")), QStringLiteral("Support is resting."));
    // A failed request says nothing about whether there are tickets, so the page must not claim
    // that there are none.
    EXPECT_FALSE(shown(*harness, QStringLiteral("support-none")));
    EXPECT_FALSE(shown(*harness, QStringLiteral("support-loading")));
    leave(opened);
}

TEST_F(SupportPageViews, NarrowPagePutsTheMailButtonUnderItsText) {
    CloudSession& signedIn = signedInAs(QStringLiteral("acct_driver"));
    // openPage() mounts at the default width of 900, so this test mounts by itself. A window 420
    // wide leaves the page 388.
    QQuickItem* row = mount(QStringLiteral("en"), Look{}, {420, 900});
    const Started<bool> opened = startVoid(
        openSupportPage(row, signedIn, QStringLiteral("business"), QStringLiteral("Orders"), std::nullopt));
    ASSERT_TRUE(waitShown(*harness, QStringLiteral("support-email")));
    QQuickItem* mail = shown(*harness, QStringLiteral("support-email"));
    QQuickItem* text = shown(*harness, QStringLiteral("support-email-text"));
    ASSERT_TRUE(mail && text);
    harness->grab();
    // Compares the button's top edge with the text's bottom edge. Both are mapped to the scene
    // because the two items may have different parents, where their own y values could not be
    // compared.
    EXPECT_GE(mail->mapToScene(QPointF(0, 0)).y(), text->mapToScene(QPointF(0, text->height())).y());
    savePng(QStringLiteral("support_page_narrow_light"));
    leave(opened);
}

} // namespace
} // namespace brenvik
