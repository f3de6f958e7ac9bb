/*
 * Loads the BusinessInviteCard component in a test window and checks what an owner sees and can
 * press: the invitation, its QR code, the retry, the offers action and the folded terms. Tests lay
 * any special answers first, then call showCard, and wait for a named item before reading or
 * pressing, because the content appears only after the card's load. Items are found by object name
 * throughout, so renaming one in the QML breaks these tests. Layout checks compare positions in
 * the scene, and the last test saves pictures of three looks.
 */
#include "brenvik_app/src/rewards/tests/referral_fixture.h"
#include "brenvik_app/src/views/testing/read_qr.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

#include <gtest/gtest.h>

namespace brenvik::referral_testing {
namespace {

// Adds to the shared fixture a way to show the card at a chosen wording, look and width, and
// helpers that measure or picture a named item.
class InviteCardView : public ReferralTest {
protected:
    // The card inside a snack messenger, `box.offers` counting the presses of its offers action when given.
    QQuickItem* showCard(const QString& wording = QStringLiteral("en"), Look look = {}, int width = 720,
                         bool offers = false) {
        // The context name `theSession` differs from the card's `session` property on purpose of
        // scope: in QML, `session: session` would bind the property to itself. %2 is left empty
        // without offers, so `offersAction` is then not set at all.
        const QString body =
            QStringLiteral(
                "Item { id: box; objectName: \"box\"; property int offers: 0; width: parent.width; "
                "height: parent.height\n SnackMessenger { objectName: \"snacks\"; width: parent.width; "
                "height: parent.height - 40\n  BusinessInviteCard { objectName: \"view\"; width: "
                "parent.width; wording: \"%1\"; session: theSession; %2 } } }")
                .arg(wording, offers ? QStringLiteral("offersAction: () => { box.offers++ }") : QString());
        QQuickItem* root =
            harness->load(body, {width, 1100}, look,
                          {{QStringLiteral("theSession"), QVariant::fromValue<QObject*>(session.get())}});
        // A QML mistake leaves no root, and the harness's error text is then the only clue to the
        // cause, so it is printed with the failure.
        EXPECT_TRUE(root) << harness->errors().toStdString();
        return harness->find(QStringLiteral("view"));
    }

    // The picture of an item as shown, on a wide white margin so the reader finds the code's edges.
    QImage pictureOf(const QString& name) {
        QQuickItem* found = item(name);
        // A missing item gives a null image, so the comparison that follows fails instead of the
        // test crashing.
        if (!found)
            return {};
        const QImage window = harness->grab();
        const qreal scale = window.width() / harness->window()->width();
        const QRectF at = found->mapRectToScene(QRectF(0, 0, found->width(), found->height()));
        const QImage cut = window.copy(QRectF(at.topLeft() * scale, at.size() * scale).toRect());
        // Adds 40 pixels on each side, so a 160 by 160 cut becomes 240 by 240. A QR code needs a
        // light border to be found, and the fill matters because a new QImage starts with
        // undefined pixels.
        QImage padded(cut.size() + QSize(80, 80), QImage::Format_RGB32);
        padded.fill(Qt::white);
        QPainter painter(&padded);
        painter.drawImage(40, 40, cut);
        return padded;
    }

    // Scene coordinates make items under different parents comparable. A missing item gives (-1,
    // -1).
    QPointF topLeftOf(const QString& name) {
        QQuickItem* found = item(name);
        return found ? found->mapToScene(QPointF(0, 0)) : QPointF(-1, -1);
    }
};

TEST_F(InviteCardView, ShowsTheInvitationWhoseCodeReadsBackAsTheWholeLink) {
    readyOwner();
    // Two query parameters joined by "&" show that the code and the copy carry the link whole,
    // although the card prints only its host.
    const QString link = QStringLiteral("https://join.brenvik.co.uk/r/ROWNER?src=card&lang=en");
    layReferral(referralWith(link));
    ASSERT_TRUE(showCard());
    ASSERT_TRUE(waitShown(QStringLiteral("business-invite-rewards")));
    EXPECT_EQ(textOf(QStringLiteral("business-invite-host")), QStringLiteral("join.brenvik.co.uk"));
    EXPECT_EQ(textOf(QStringLiteral("business-invite-joined")), QStringLiteral("3 restaurants joined"));
    EXPECT_TRUE(shownNow(QStringLiteral("business-invite-share")));
    EXPECT_FALSE(shownNow(QStringLiteral("business-invite-retry")));
    EXPECT_FALSE(shownNow(QStringLiteral("business-invite-manage-offers")));
    QQuickItem* qr = item(QStringLiteral("business-invite-qr"));
    ASSERT_TRUE(qr);
    EXPECT_EQ(qr->width(), 160);
    EXPECT_EQ(qr->height(), 160);
    // Decodes the pixels as drawn, so this covers the rendering as well as the text handed to the
    // code.
    EXPECT_EQ(testing::readQr(pictureOf(QStringLiteral("business-invite-qr"))), link);

    // Cleared first, so the link found afterwards can only come from this press.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(press(QStringLiteral("business-invite-copy")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), link);
    EXPECT_TRUE(waitSnack(QStringLiteral("Link copied.")));
}

TEST_F(InviteCardView, AFailedLoadOffersARetryThatBringsTheCard) {
    readyOwner();
    layReferral(std::nullopt, std::nullopt, std::nullopt, QStringLiteral("conditions"));
    ASSERT_TRUE(showCard());
    ASSERT_TRUE(waitShown(QStringLiteral("business-invite-retry")));
    EXPECT_EQ(textOf(QStringLiteral("business-invite-retry")),
              QStringLiteral("Couldn’t load restaurant referrals. Try again"));
    EXPECT_FALSE(shownNow(QStringLiteral("business-invite-rewards")));
    // Must come before the press, which sends the new requests at once; otherwise the retry would
    // meet the same failure.
    layReferral(std::nullopt);
    ASSERT_TRUE(press(QStringLiteral("business-invite-retry")));
    ASSERT_TRUE(waitShown(QStringLiteral("business-invite-rewards")));
    EXPECT_FALSE(shownNow(QStringLiteral("business-invite-retry")));
    // One load from showing the card and one from the retry, with all three answers requested both
    // times.
    EXPECT_EQ(referralCalls(), (std::vector<size_t>{2, 2, 2}));
}

TEST_F(InviteCardView, TheCodeGoesUnderTheTextBelow560Wide) {
    readyOwner();
    struct Width {
        int width = 0;
        bool beside = false;
    };
    // The 560 limit applies to the invitation inside the card, not to the card's own width. The
    // pair 631 and 632 pins the edge: one unit more takes the invitation from under 560 to at
    // least 560, which puts the card's surroundings at about 72 units.
    for (const Width each : {Width{520, false}, Width{631, false}, Width{632, true}, Width{900, true}}) {
        SCOPED_TRACE(each.width);
        ASSERT_TRUE(showCard(QStringLiteral("en"), {}, each.width));
        ASSERT_TRUE(waitShown(QStringLiteral("business-invite-qr")));
        const qreal invitation = item(QStringLiteral("business-invite-invitation"))->width();
        const QPointF qr = topLeftOf(QStringLiteral("business-invite-qr"));
        const QPointF host = topLeftOf(QStringLiteral("business-invite-host"));
        // Beside means the code starts to the right of the host text and higher up; under means
        // its top lies below the top of the host text. Checking the invitation's width too ties
        // the switch to the limit itself.
        if (each.beside) {
            EXPECT_GE(invitation, 560);
            EXPECT_GT(qr.x(), host.x());
            EXPECT_LT(qr.y(), host.y());
        } else {
            EXPECT_LT(invitation, 560);
            EXPECT_GT(qr.y(), host.y());
        }
    }
}

TEST_F(InviteCardView, OffersTheWayToOwnOffersOnlyWhenGiven) {
    readyOwner();
    // The last argument sets the action. The case without it is covered by the invitation test
    // above, which expects the button to be hidden.
    ASSERT_TRUE(showCard(QStringLiteral("en"), {}, 720, true));
    ASSERT_TRUE(waitShown(QStringLiteral("business-invite-manage-offers")));
    ASSERT_TRUE(press(QStringLiteral("business-invite-manage-offers")));
    // The counter lives in the surrounding QML item, so a 1 proves that the press reached the
    // caller's function exactly once.
    EXPECT_EQ(harness->property(QStringLiteral("box"), "offers").toInt(), 1);
}

TEST_F(InviteCardView, FoldedTermsOpenToThePlansResults) {
    readyOwner();
    ASSERT_TRUE(showCard());
    // Waiting for the toggle first shows that the load is over, so the hidden results below mean
    // folded terms and not a card that is still empty.
    ASSERT_TRUE(waitShown(QStringLiteral("business-invite-terms-toggle")));
    EXPECT_FALSE(shownNow(QStringLiteral("business-invite-plan-results-0")));
    ASSERT_TRUE(press(QStringLiteral("business-invite-terms-toggle")));
    ASSERT_TRUE(waitShown(QStringLiteral("business-invite-plan-results-0")));
    EXPECT_EQ(textOf(QStringLiteral("business-invite-plan-results-0")),
              QStringLiteral("No paid results in the last 30 days yet. No odds are claimed until results are "
                             "available."));
}

TEST_F(InviteCardView, Pictures) {
    readyOwner();
    // Laid once before the loop and used for every look. Available and pending credit are both
    // present, so the pictures cover a card with credit as well as an invitation.
    layReferral(referralWith(kReferralLink, Json{{"conditions", "Credit on eligible sales for 6 months."}}),
                Json::array({referralVoucher("available", 450), referralVoucher("pending", 250)}));
    struct InviteLook {
        const char* name = "";
        const char* wording = "en";
        Look look{};
    };
    for (const InviteLook& each :
         {InviteLook{"light", "en", Look{}}, InviteLook{"dark", "en", Look{true, false}},
          InviteLook{"persian", "fa", Look{false, true}}}) {
        SCOPED_TRACE(each.name);
        ASSERT_TRUE(showCard(QLatin1String(each.wording), each.look, 720, true));
        ASSERT_TRUE(waitShown(QStringLiteral("business-invite-rewards")));
        // The card is loaded afresh on each pass and starts folded, so one press opens the terms;
        // on terms already open it would close them and the next wait would fail.
        ASSERT_TRUE(press(QStringLiteral("business-invite-terms-toggle")));
        ASSERT_TRUE(waitShown(QStringLiteral("business-invite-plan-results-0")));
        // The look's name ends the picture's name, so the three do not overwrite each other. The
        // test itself compares no pixels; it fails only when a step before the picture does.
        savePicture(QStringLiteral("business_invite_card_") + QLatin1String(each.name));
    }
}

} // namespace
} // namespace brenvik::referral_testing
