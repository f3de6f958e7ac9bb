#include "brenvik_app/src/cloud/settings/tests/website_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::website_testing {
namespace {

// The tenant in this path must be the one given to readyIn; otherwise faults and request counts
// would look at an address the section does not ask.
const QString kDomains = QStringLiteral("/api/t/biz_bakery/domains");

class WebsiteDomainsTest : public WebsiteViewTest {
protected:
    // Returns once the load has settled. The checks inside are EXPECT because gtest's fatal
    // assertions need a function returning void, so callers must test the pointer themselves
    // before using it.
    DomainsSectionState* showSection(const QString& wording = QStringLiteral("en"), Look look = {}) {
        QQuickItem* view = show(QStringLiteral("DomainsSection"), wording, look, {760, 900});
        DomainsSectionState* state = modelOf<DomainsSectionState>(view);
        EXPECT_NE(state, nullptr);
        if (state) {
            // Either a list or an error ends the wait, so tests of a failing load get their state
            // back as well.
            EXPECT_TRUE(waitOn(*state, [&] { return state->domains() || !state->errorText().isEmpty(); }));
        }
        return state;
    }
    // Gives an empty map for an unknown id. Reading "facts" from that yields an empty list, so a
    // missing row fails the caller's size check instead of crashing.
    QVariantMap rowOf(DomainsSectionState& state, const QString& id) {
        for (const QVariant& row : state.rows()) {
            if (row.toMap()["id"] == id)
                return row.toMap();
        }
        return {};
    }
};

TEST_F(WebsiteDomainsTest, TheRowsShowEachDomainsStatusAndWhetherItMayMove) {
    readyIn(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
    DomainsSectionState* state = showSection();
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->rows().size(), 3);
    EXPECT_TRUE(shownNow(QStringLiteral("domains-title")));
    struct Case {
        const char* id;
        const char* pill;
        bool test;
        bool moveShown;
        bool moveEnabled;
        bool movableLine;
    };
    // The button and the line below it vary separately: dom_2 shows a disabled move button
    // together with the movable-from line, while dom_3 shows neither.
    const Case cases[] = {
        {"dom_1", "Active", false, true, true, false},
        {"dom_2", "Renew soon", true, true, false, true},
        {"dom_3", "Ran out", false, false, false, false},
    };
    for (const Case& c : cases) {
        const QString id = QString::fromLatin1(c.id);
        EXPECT_EQ(property(QStringLiteral("domain-status-") + id, "label"), QString::fromLatin1(c.pill))
            << c.id;
        EXPECT_EQ(shownNow(QStringLiteral("domain-test-") + id), c.test) << c.id;
        EXPECT_EQ(shownNow(QStringLiteral("domain-move-") + id), c.moveShown) << c.id;
        // A hidden button has no meaningful enabled state, so moveEnabled is read only for rows
        // that show one; the value given for dom_3 is just a filler.
        if (c.moveShown) {
            EXPECT_EQ(enabledNow(QStringLiteral("domain-move-") + id), c.moveEnabled) << c.id;
        }
        EXPECT_EQ(shownNow(QStringLiteral("domain-movable-from-") + id), c.movableLine) << c.id;
    }
    const QStringList facts = rowOf(*state, QStringLiteral("dom_1"))["facts"].toStringList();
    // Fatal, because the next lines index both entries. Only their endings are compared, which
    // pins the prices and leaves the text before them free.
    ASSERT_EQ(facts.size(), 2);
    EXPECT_TRUE(facts[0].endsWith(QStringLiteral(" for £15 a year"))) << facts[0].toStdString();
    EXPECT_TRUE(facts[1].endsWith(QStringLiteral(" for £12"))) << facts[1].toStdString();
    savePicture(QStringLiteral("website-domains-light"));
}

TEST_F(WebsiteDomainsTest, MovingShowsTheTransferCodeAndWithdrawingEndsTheMove) {
    readyIn(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
    DomainsSectionState* state = showSection();
    ASSERT_NE(state, nullptr);

    // Not now: nothing is sent.
    ASSERT_TRUE(press(QStringLiteral("domain-move-dom_1")));
    // The dialog opens after the press, so its button has to be waited for before anything in it
    // can be pressed.
    ASSERT_TRUE(waitShown(QStringLiteral("domain-move-yes")));
    savePicture(QStringLiteral("website-domains-move-dialog"));
    ASSERT_TRUE(press(QStringLiteral("confirm-no")));
    ASSERT_TRUE(waitGone(QStringLiteral("domain-move-yes")));
    // A request that should not happen cannot be waited for; the pause gives a wrongly sent POST
    // time to be recorded before the count is read.
    QTest::qWait(50);
    EXPECT_TRUE(sent("POST", kDomains + QStringLiteral("/dom_1/move")).empty());

    // Held while it is asked: every move and withdraw waits, the row reads "Asking…".
    cloud->fault(
        holdAnswers(kDomains + QStringLiteral("/dom_1/move"), std::chrono::milliseconds(500), "POST"));
    ASSERT_TRUE(press(QStringLiteral("domain-move-dom_1")));
    ASSERT_TRUE(press(QStringLiteral("domain-move-yes")));
    // The checks up to the snack must run while the answer is held for 500 ms, as askingId is
    // emptied once the move has been answered.
    ASSERT_TRUE(waitOn(*state, [&] { return state->askingId() == QStringLiteral("dom_1"); }));
    EXPECT_EQ(textOf(QStringLiteral("domain-move-dom_1")), QStringLiteral("Asking…"));
    EXPECT_FALSE(enabledNow(QStringLiteral("domain-move-dom_1")));
    ASSERT_TRUE(
        waitSnack(QStringLiteral("Asked. We’ll send the transfer code for oliviasbakery.co.uk by email and "
                                 "here, usually within one working day.")));
    ASSERT_TRUE(waitShown(QStringLiteral("domain-code-dom_1")));
    EXPECT_TRUE(state->askingId().isEmpty());
    const QString code = textOf(QStringLiteral("domain-code-dom_1"));
    // An empty code would let the clipboard comparison below succeed without proving that anything
    // was copied.
    ASSERT_FALSE(code.isEmpty());
    EXPECT_EQ(property(QStringLiteral("domain-status-dom_1"), "label"), QStringLiteral("Moving"));
    EXPECT_FALSE(shownNow(QStringLiteral("domain-move-dom_1")));
    EXPECT_TRUE(item(QStringLiteral("domain-code-dom_1"))->property("selectByMouse").toBool());
    // Reloaded once after the move.
    EXPECT_EQ(sent("GET", kDomains).size(), 2u);
    savePicture(QStringLiteral("website-domains-code"));

    ASSERT_TRUE(press(QStringLiteral("domain-copy-dom_1")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), code);
    EXPECT_TRUE(waitSnack(QStringLiteral("Transfer code copied.")));
    // The clipboard belongs to the whole application, so the code would otherwise outlive this
    // test.
    QGuiApplication::clipboard()->clear();

    // Withdrawing has a confirmation of its own; the DELETE counted below follows from pressing
    // its yes button.
    ASSERT_TRUE(press(QStringLiteral("domain-withdraw-dom_1")));
    ASSERT_TRUE(waitShown(QStringLiteral("withdraw-yes")));
    ASSERT_TRUE(press(QStringLiteral("withdraw-yes")));
    ASSERT_TRUE(waitSnack(QStringLiteral("Withdrawn. Nothing changes.")));
    ASSERT_TRUE(waitShown(QStringLiteral("domain-move-dom_1")));
    EXPECT_FALSE(shownNow(QStringLiteral("domain-request-dom_1")));
    // Withdrawn by the person: no "stopped" line.
    EXPECT_FALSE(shownNow(QStringLiteral("domain-stopped-dom_1")));
    // The withdrawal addresses the handover, ho_dom_1, and not the domain dom_1, so its path does
    // not start with kDomains.
    EXPECT_EQ(sent("DELETE", QStringLiteral("/api/t/biz_bakery/handovers/ho_dom_1")).size(), 1u);
    // The code is gone from the screen, and was never logged, recorded or kept elsewhere in the window.
    expectNowhere({code});
}

TEST_F(WebsiteDomainsTest, ARefusedMoveIsShownAndTheListStays) {
    readyIn(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
    DomainsSectionState* state = showSection();
    ASSERT_NE(state, nullptr);
    // Limited to POST and to the move's own path, so the refusal meets only the move. The cloud's
    // message is expected in the snack word for word.
    cloud->fault(answerWith(kDomains + QStringLiteral("/dom_1/move"), 409,
                            Json{{"error", {{"code", "owed"}, {"message", "Pay what is owed first."}}}},
                            "POST"));
    ASSERT_TRUE(press(QStringLiteral("domain-move-dom_1")));
    ASSERT_TRUE(press(QStringLiteral("domain-move-yes")));
    ASSERT_TRUE(waitSnack(QStringLiteral("Pay what is owed first.")));
    // The refusal must also release the row; if askingId kept its value, the move could not be
    // tried again.
    ASSERT_TRUE(waitOn(*state, [&] { return state->askingId().isEmpty(); }));
    EXPECT_TRUE(enabledNow(QStringLiteral("domain-move-dom_1")));
    // The single GET is the first load. A refused move does not reload the list, whereas an
    // accepted one brings the count to two.
    EXPECT_EQ(sent("GET", kDomains).size(), 1u);
}

TEST_F(WebsiteDomainsTest, ALoadThatIsRefusedOrEmptyShowsNothingAndAFailureOffersTryAgain) {
    struct Case {
        const char* name;
        int status;
        Json body;
    };
    // These answers all mean there is nothing to show, so the section hides without an error, even
    // for the 403 that carries a message.
    const Case hidden[] = {
        {"403", 403, Json{{"error", {{"code", "forbidden"}, {"message", "No."}}}}},
        {"404", 404, Json::object()},
        {"no domains member", 200, Json::object()},
        {"empty list", 200, Json{{"domains", Json::array()}}},
    };
    readyIn(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
    for (const Case& c : hidden) {
        // Each case starts without the previous case's fault and shows the section anew, so that
        // its own answer is the one loaded.
        cloud->clearFaults();
        cloud->fault(answerWith(kDomains, c.status, c.body));
        DomainsSectionState* state = showSection();
        ASSERT_NE(state, nullptr) << c.name;
        EXPECT_FALSE(shownNow(QStringLiteral("domains-section"))) << c.name;
        EXPECT_FALSE(shownNow(QStringLiteral("domains-title"))) << c.name;
    }

    cloud->clearFaults();
    // Here the list exists but its entry is a text instead of an object. Unlike a missing or empty
    // list, that counts as a failure and offers the retry.
    cloud->fault(answerWith(kDomains, 200, Json{{"domains", Json::array({"not a domain"})}}));
    DomainsSectionState* state = showSection();
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(waitShown(QStringLiteral("domains-failed")));
    EXPECT_FALSE(state->errorText().isEmpty());
    savePicture(QStringLiteral("website-domains-failed"));
    cloud->clearFaults();
    ASSERT_TRUE(press(QStringLiteral("domains-retry")));
    ASSERT_TRUE(waitOn(*state, [&] { return state->listShown(); }));
    EXPECT_FALSE(shownNow(QStringLiteral("domains-failed")));
    EXPECT_EQ(state->rows().size(), 3);

    // The real refusal of a member who is neither owner nor admin.
    runTask(session->signOut());
    // The owner's session is signed out and dropped before readyIn builds one for the other
    // account.
    session.reset();
    readyIn(QStringLiteral("acct_section"), QStringLiteral("biz_bakery"));
    state = showSection();
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(shownNow(QStringLiteral("domains-section")));
    // Shows that the section did ask and was refused, not that it hid without asking. readyIn
    // cleared the earlier requests, so the count starts at zero.
    EXPECT_EQ(sent("GET", kDomains).size(), 1u);
}

TEST_F(WebsiteDomainsTest, TheSectionInLightDarkAndPersianWithAMoveOpen) {
    readyIn(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
    // Asked through the API and not through the dialog. The cloud keeps the open move, so each of
    // the three renderings loads a row that already has its code.
    runTask(requestDomainMove(session->api(), QStringLiteral("biz_bakery"), QStringLiteral("dom_1")));
    struct Shot {
        const char* name;
        Look look;
        const char* wording;
        const char16_t* title;
    };
    const Shot shots[] = {
        {"website-domains-code-light", {}, "en", u"Your domains"},
        {"website-domains-code-dark", {.dark = true}, "en", u"Your domains"},
        {"website-domains-code-fa", {.rtl = true}, "faDigits", u"دامنه‌های شما"},
    };
    for (const Shot& s : shots) {
        DomainsSectionState* state = showSection(QString::fromLatin1(s.wording), s.look);
        ASSERT_NE(state, nullptr);
        // showSection also returns after a failed load; this stops a picture of the error from
        // being saved under the shot's name.
        ASSERT_TRUE(state->listShown()) << s.name;
        EXPECT_EQ(textOf(QStringLiteral("domains-title")), QString::fromUtf16(s.title));
        EXPECT_TRUE(shownNow(QStringLiteral("domain-code-dom_1"))) << s.name;
        savePicture(QString::fromLatin1(s.name));
    }
}

} // namespace
} // namespace brenvik::website_testing
