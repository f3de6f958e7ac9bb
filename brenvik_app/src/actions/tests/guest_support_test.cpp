/*
 * Tests which support page a person gets, and what the guest page says. The page tests mount a row
 * in a real view, start openSupport from it without waiting, and then look at or press the items
 * on screen; the returned task must finish only when the page is closed. Signed-in support is
 * tested with the default, which shows nothing, and with a replacement that records its calls. The
 * last test reads the texts object alone, without a view.
 */
#include "brenvik_app/src/actions/guest_support.h"

#include "brenvik_app/src/actions/tests/url_catcher.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace brenvik {
namespace {

using namespace harlune::ui::testing;
using actions_testing::UrlCatcher;

const QString host = QStringLiteral("support@brenvik.test");

class GuestSupport : public session_testing::SessionTest {
protected:
    // This body runs before the view member and the session part of the fixture are destroyed.
    // Deleting the root here and then handling the deletions still queued makes the page's items
    // go while the session they were opened with still exists.
    ~GuestSupport() override {
        delete view.root();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A side menu row to open support from, in that wording.
    QQuickItem* mount(const QString& wording) {
        // The layout is mirrored for each wording but "en", and the items inside inherit that. The
        // returned row is only the place support is opened from; nothing presses it.
        QQuickItem* page = view.load(
            QStringLiteral(
                "Item { width: 900; height: 760; property string wording: \"%1\"; "
                "LayoutMirroring.enabled: wording !== \"en\"; LayoutMirroring.childrenInherit: true; "
                "Item { objectName: \"support-row\" } }")
                .arg(wording),
            {900, 760});
        EXPECT_NE(page, nullptr) << view.errors().toStdString();
        view.grab();
        return view.find(QStringLiteral("support-row"));
    }

    // An item that is not shown gives an empty text, so the comparison fails with a readable
    // message instead of a crash.
    QString textOf(const QString& name) {
        QQuickItem* item = shown(view, name);
        return item ? item->property("text").toString() : QString();
    }

    // Texts shown under a key, in their order on screen.
    QStringList questionTitles() {
        // Looks up three fixed keys and adds an empty text for a card that is not shown. The list
        // thus has three entries in each case, and a missing question shows up at its own place.
        QStringList titles;
        for (const char* key :
             {"support-question-sign-in", "support-question-order", "support-question-browse"}) {
            QQuickItem* card = shown(view, QString::fromLatin1(key));
            QQuickItem* title = card ? findItem(card, QStringLiteral("support-question-title")) : nullptr;
            titles.append(title ? title->property("text").toString() : QString());
        }
        return titles;
    }

    // The pictures are for looking at: the result of saving is not checked, so no test depends on
    // them.
    void savePng(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(ACTIONS_PNG_DIR)));
        view.grab().save(platform::testing::buildPath(QStringLiteral(ACTIONS_PNG_DIR)) + u'/' + name +
                         QStringLiteral(".png"));
    }

    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Actions")}};
};

TEST_F(GuestSupport, SignedOutSupportIsTheGuestHelpUntilItIsClosed) {
    QQuickItem* row = mount(QStringLiteral("en"));
    // The task stays pending while the page is open, so the test must go on without waiting for
    // it. No session at all counts as not signed in.
    const Started<bool> opened = startVoid(openSupport(row, nullptr, std::nullopt));
    ASSERT_TRUE(waitShown(view, QStringLiteral("guest-support-page")));
    EXPECT_EQ(textOf(QStringLiteral("page-title")), QStringLiteral("Help & support"));
    EXPECT_EQ(textOf(QStringLiteral("support-heading")), QStringLiteral("How can we help?"));
    EXPECT_EQ(questionTitles(),
              (QStringList{QStringLiteral("Trouble signing in?"), QStringLiteral("Where is my order?"),
                           QStringLiteral("Can I browse without an account?")}));
    EXPECT_EQ(textOf(QStringLiteral("support-email-title")), QStringLiteral("Email us"));
    EXPECT_EQ(
        textOf(QStringLiteral("support-email-text")),
        QStringLiteral("You can email us even if you cannot sign in. Sign in to start a support conversation "
                       "in the app."));
    // The button keeps its words in "label" and not in "text", so textOf does not serve here.
    EXPECT_EQ(shown(view, QStringLiteral("support-email"))->property("label").toString(),
              QStringLiteral("Email ") + supportMailbox());
    savePng(QStringLiteral("guest-support-light"));

    // Has to exist before the press, so that the mail address is caught here and no mail program
    // starts.
    UrlCatcher mail({QStringLiteral("mailto")});
    ASSERT_TRUE(press(view, QStringLiteral("support-email")));
    ASSERT_EQ(mail.opened.size(), 1);
    EXPECT_EQ(mail.opened[0].scheme(), QStringLiteral("mailto"));
    // In a mailto address the path is the mailbox itself.
    EXPECT_EQ(mail.opened[0].path(), supportMailbox());
    EXPECT_TRUE(supportMailbox().startsWith(QStringLiteral("support@")));
    // "support@" has 8 characters, so a longer mailbox means that a host follows it.
    EXPECT_GT(supportMailbox().size(), 8);

    // Writing a mail leaves the page open; only going back ends the task.
    EXPECT_FALSE(opened.done());
    ASSERT_TRUE(press(view, QStringLiteral("page-back")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened.done(); }, 5000));
    EXPECT_FALSE(shown(view, QStringLiteral("guest-support-page")));
}

TEST_F(GuestSupport, ASessionWithoutTokensGetsTheGuestHelpInItsWording) {
    CloudSession& signedOut = makeSession();
    restore();
    // The other way to be not signed in: a session exists but holds no tokens. Without this check
    // the test could pass for the wrong reason.
    ASSERT_FALSE(signedOut.auth().tokens().has_value());
    QQuickItem* row = mount(QStringLiteral("faDigits"));
    // A topic is given, yet the guest page keeps its general title.
    const Started<bool> opened =
        startVoid(openSupport(row, &signedOut, QStringLiteral("Phone line: demo AI allowance used up")));
    ASSERT_TRUE(waitShown(view, QStringLiteral("guest-support-page")));
    EXPECT_EQ(textOf(QStringLiteral("page-title")), QStringLiteral("راهنما و پشتیبانی"));
    const QString button = shown(view, QStringLiteral("support-email"))->property("label").toString();
    // The address keeps its Latin letters and digits inside the Persian label.
    EXPECT_TRUE(button.contains(supportMailbox())) << button.toStdString();
    EXPECT_TRUE(button.startsWith(QStringLiteral("ایمیل به "))) << button.toStdString();
    savePng(QStringLiteral("guest-support-persian"));
    ASSERT_TRUE(press(view, QStringLiteral("page-back")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened.done(); }, 5000));
}

TEST_F(GuestSupport, SignedInSupportShowsNoGuestPage) {
    CloudSession& signedIn = signedInAs(QStringLiteral("acct_owner"));
    ASSERT_TRUE(signedIn.auth().tokens().has_value());
    QQuickItem* row = mount(QStringLiteral("en"));
    const Started<bool> opened = startVoid(openSupport(row, &signedIn, std::nullopt));
    // By default nothing is shown for a signed-in person, so the task ends by itself, with no page
    // to close.
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened.done(); }, 5000));
    // Draws a frame after the task ended, so a page opened by mistake would be there for the check
    // below.
    view.grab();
    EXPECT_FALSE(shown(view, QStringLiteral("guest-support-page")));
}

TEST_F(GuestSupport, SignedInSupportRunsTheInstalledPageWithTheTopic) {
    CloudSession& signedIn = signedInAs(QStringLiteral("acct_owner"));
    // signedInSupport is one variable for the whole program, so it is put back below for the tests
    // that run later.
    const SignedInSupport previous = signedInSupport;
    std::vector<QString> pages;
    CloudSession* given = nullptr;
    // Refers to locals of this test, so it must not stay installed after the test returns. Keep
    // ASSERT out of the lines up to the restoring one: a failed ASSERT would return early and
    // leave it in place.
    signedInSupport = [&pages, &given](QQuickItem*, CloudSession& opened, QString page) -> QCoro::Task<void> {
        given = &opened;
        pages.push_back(page);
        co_return;
    };
    QQuickItem* row = mount(QStringLiteral("en"));
    const Started<bool> withTopic = startVoid(openSupport(row, &signedIn, QStringLiteral("Orders")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return withTopic.done(); }, 5000));
    const Started<bool> without = startVoid(openSupport(row, &signedIn, std::nullopt));
    EXPECT_TRUE(QTest::qWaitFor([&] { return without.done(); }, 5000));
    // Nobody signed in: the guest page, never the installed one.
    const Started<bool> guest = startVoid(openSupport(row, nullptr, QStringLiteral("Orders")));
    EXPECT_TRUE(waitShown(view, QStringLiteral("guest-support-page")));
    // Put back while the guest page is still open; closing that page does not need the
    // replacement.
    signedInSupport = previous;
    // A missing topic arrives as an empty page text, and the guest opening adds no third entry.
    EXPECT_EQ(pages, (std::vector<QString>{QStringLiteral("Orders"), QString()}));
    // Compares addresses: the replacement is handed the caller's own session, not a copy.
    EXPECT_EQ(given, &signedIn);
    ASSERT_TRUE(press(view, QStringLiteral("page-back")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return guest.done(); }, 5000));
}

TEST(GuestSupportTexts, TheColumnFollowsSignInAndWording) {
    const QString guestMail = QStringLiteral(
        "You can email us even if you cannot sign in. Sign in to start a support conversation in the app.");
    const QString signedInMail = QStringLiteral("Prefer email? Write to us any time.");
    const QString title = QStringLiteral("Help & support");
    // The sign-in question is in all four cases. The order question is left out only for a
    // signed-in person in the business form, and the browse question appears only for a guest in
    // the customer form. Heading and mail text follow signing in alone, while the form alone
    // decides whether the title goes to the bar or the page head.
    const struct {
        const char* name;
        bool signedIn;
        bool customer;
        QString heading;
        QStringList questions;
        QString mail;
        QString barTitle;
        QString pageHead;
    } cases[] = {
        {"guest, customer wording",
         false,
         true,
         QStringLiteral("How can we help?"),
         {"support-question-sign-in", "support-question-order", "support-question-browse"},
         guestMail,
         title,
         {}},
        {"guest, business wording",
         false,
         false,
         QStringLiteral("How can we help?"),
         {"support-question-sign-in", "support-question-order"},
         guestMail,
         {},
         title},
        {"signed in, customer wording",
         true,
         true,
         QStringLiteral("Common questions"),
         {"support-question-sign-in", "support-question-order"},
         signedInMail,
         title,
         {}},
        {"signed in, business wording",
         true,
         false,
         QStringLiteral("Common questions"),
         {"support-question-sign-in"},
         signedInMail,
         {},
         title},
    };
    for (const auto& c : cases) {
        GuestSupportTexts texts;
        texts.setSignedIn(c.signedIn);
        texts.setCustomerWording(c.customer);
        QStringList keys;
        // Compares the keys and not the titles, so the order and choice of questions are tested
        // apart from their wording.
        for (const QVariant& question : texts.questions())
            keys.append(question.toMap().value(QStringLiteral("key")).toString());
        EXPECT_EQ(texts.heading(), c.heading) << c.name;
        EXPECT_EQ(keys, c.questions) << c.name;
        EXPECT_EQ(texts.emailText(), c.mail) << c.name;
        EXPECT_EQ(texts.barTitle(), c.barTitle) << c.name;
        EXPECT_EQ(texts.pageHead(), c.pageHead) << c.name;
    }
    // The guest page's defaults.
    GuestSupportTexts guest;
    EXPECT_FALSE(guest.signedIn());
    EXPECT_TRUE(guest.customerWording());
    QSignalSpy changes(&guest, &GuestSupportTexts::changed);
    guest.setSignedIn(true);
    // Setting the value it already has must not signal again, hence the count of one.
    guest.setSignedIn(true);
    EXPECT_EQ(changes.count(), 1);
    // The object was signed in just above, so the Persian texts expected below are those for
    // "Common questions" and "Prefer email?", not the guest ones.
    guest.setWording(QStringLiteral("fa"));
    EXPECT_EQ(guest.heading(), QStringLiteral("پرسش‌های رایج"));
    EXPECT_EQ(
        guest.emailText(),
        QStringLiteral(
            "ایمیل را ترجیح می‌دهید؟ هر زمان برایمان بنویسید."));
}

} // namespace
} // namespace brenvik
