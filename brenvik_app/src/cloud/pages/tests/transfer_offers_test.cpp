#include "brenvik_app/src/cloud/pages/tests/transfer_fixture.h"

#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"

#include <QSignalSpy>

#include <vector>

namespace brenvik::transfer_testing {
namespace {

class TransferOffersTest : public TransferTest {
protected:
    // The owner offers the cafe and the admin opens the offers; the offer's id.
    QString offeredToAdmin() {
        auto owner = clientOf(kOwner);
        const QString id = offerCafe(*owner);
        signInTo(kAdmin, QStringLiteral("biz_bakery"));
        return id;
    }

    // "Take it", the terms ticked when they are not yet, then "Take it" in the dialog; waits for the end.
    void take(TransferOffersState& state, const QString& id) {
        ASSERT_TRUE(press(QStringLiteral("offer-accept-") + id));
        ASSERT_TRUE(waitShown(QStringLiteral("offer-accept-dialog")));
        // The button's state tells whether the terms are ticked; pressing them when they are would
        // untick them and leave the button off.
        if (!item(QStringLiteral("offer-accept-go"))->isEnabled()) {
            ASSERT_TRUE(press(QStringLiteral("offer-terms")));
        }
        // acceptEnded also comes for a refused take and for a closed dialog, so this helper proves
        // the end and not success; callers check the message.
        QSignalSpy ended(&state, &TransferOffersState::acceptEnded);
        ASSERT_TRUE(press(QStringLiteral("offer-accept-go")));
        ASSERT_TRUE(ended.wait(10'000));
    }
};

TEST_F(TransferOffersTest, TheNewOwnerTakesItWithTheEmailedTokenAndItChangesHandsOnItsDate) {
    const QString id = offeredToAdmin();
    const EmailLink link = offerLink();
    ASSERT_EQ(link.id, id);
    TransferOffersState* state = showOffers();
    ASSERT_TRUE(state);
    const QString card = QStringLiteral("offer-") + id;
    ASSERT_TRUE(waitShown(card));
    EXPECT_EQ(textOf(card + QStringLiteral("-title")), QStringLiteral("Harbour Cafe"));
    EXPECT_EQ(textOf(card + QStringLiteral("-subtitle")),
              QStringLiteral("From %1%2%3").arg(kLri, standin_client::ownerEmail, kPdi));
    savePicture(QStringLiteral("transfer_offers_waiting"));

    // The terms must be ticked first: the stand-in's offers need them.
    ASSERT_TRUE(press(QStringLiteral("offer-accept-") + id));
    ASSERT_TRUE(waitShown(QStringLiteral("offer-accept-dialog")));
    EXPECT_FALSE(item(QStringLiteral("offer-accept-go"))->isEnabled());
    EXPECT_TRUE(shownNow(QStringLiteral("offer-terms-hint")));
    // The choice to keep getting help belongs to offers of the handover kind, and this one is a
    // transfer from another owner.
    EXPECT_FALSE(shownNow(QStringLiteral("offer-keep-help")));
    const std::optional<QDateTime> at = state->offers().front().date("effectiveAt");
    ASSERT_TRUE(at);
    EXPECT_EQ(
        textOf(QStringLiteral("offer-accept-text")),
        QStringLiteral(
            "%1%2%3 is giving it to you, from %4. Then add your card for its plan and connect your "
            "own bank to take card payments.")
            .arg(kLri, standin_client::ownerEmail, kPdi, AccountDates::format(*at, QStringLiteral("en"))));
    savePicture(QStringLiteral("transfer_offers_accept_dialog"));
    ASSERT_TRUE(press(QStringLiteral("offer-read-terms")));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front().path(), QStringLiteral("/terms/"));
    QSignalSpy ended(state, &TransferOffersState::acceptEnded);
    // Closing the dialog still emits acceptEnded; the empty record then shows that opening it and
    // reading the terms send nothing.
    harlune::ui::testing::pressKey(harness->window(), Qt::Key_Escape);
    ASSERT_TRUE(ended.wait(10'000));
    EXPECT_TRUE(sent("POST", QStringLiteral("/api/me/transfers/") + id + QStringLiteral("/accept")).empty());

    // A link of another transfer sends no token, and stays; the cloud refuses a take without one.
    pendingTransferLink() =
        EmailLink{EmailLinkKind::transfer, QStringLiteral("other-token"), QStringLiteral("xfer_other")};
    // The pending id xfer_other differs from the card's id, so the token is left out of the body;
    // the link is kept because it still belongs to its own offer.
    take(*state, id);
    EXPECT_EQ(snackText(), QStringLiteral("Open the link in our email to take this business."));
    ASSERT_TRUE(pendingTransferLink());
    EXPECT_EQ(pendingTransferLink()->id, QStringLiteral("xfer_other"));
    const QString acceptPath = QStringLiteral("/api/me/transfers/") + id + QStringLiteral("/accept");
    ASSERT_EQ(sent("POST", acceptPath).size(), 1u);
    EXPECT_FALSE(sent("POST", acceptPath).front()["body"].contains("token"));

    // The e-mailed link of this offer: taken, and the link is spent.
    pendingTransferLink() = link;
    take(*state, id);
    ASSERT_TRUE(waitSnack(QStringLiteral("Accepted. Harbour Cafe is yours from %1.")
                              .arg(AccountDates::format(*at, QStringLiteral("en")))));
    EXPECT_FALSE(pendingTransferLink());
    // The path now has two entries, the refused take and this one, so the last is read.
    const Json body = sent("POST", acceptPath).back()["body"];
    EXPECT_EQ(body["termsVersion"], "2026-10-26");
    EXPECT_TRUE(body.contains("token"));
    EXPECT_FALSE(body.contains("keepStaffHelp"));
    EXPECT_TRUE(waitOn(*state, [state] { return !state->loading(); }));
    EXPECT_EQ(
        textOf(card + QStringLiteral("-subtitle")),
        QStringLiteral("Accepted: yours from %1.").arg(AccountDates::format(*at, QStringLiteral("en"))));
    EXPECT_FALSE(shownNow(QStringLiteral("offer-accept-") + id));
    savePicture(QStringLiteral("transfer_offers_accepted"));
    expectNowhere({link.token});

    // On its date the next load finds it done: the panel is empty and the admin owns the cafe.
    moveClockDays(7);
    // Seven days are 604800 seconds, enough to reach the date. The test does not rely on the panel
    // noticing the moved clock, so it calls load(), with the spy made first.
    QSignalSpy loaded(state, &TransferOffersState::loadEnded);
    state->load();
    ASSERT_TRUE(loaded.wait(10'000));
    EXPECT_FALSE(state->shown());
    EXPECT_FALSE(shownNow(QStringLiteral("transfer-offers")));
    const Me me = runTask(session->loadMe());
    bool owns = false;
    // Both conditions must hold for one workspace: being listed in the cafe with another role is
    // not ownership.
    for (const Workspace& workspace : me.workspaces)
        owns = owns || (workspace.id == u"biz_cafe" && workspace.role == u"owner");
    EXPECT_TRUE(owns);
}

TEST_F(TransferOffersTest, ATakeAfterItsDateIsDoneAndEntersTheBusiness) {
    const QString id = offeredToAdmin();
    // The link is set before the clock moves. Eight days later the date has passed while the offer
    // can still be taken, and the take then has effect at once instead of being accepted for a
    // later day.
    pendingTransferLink() = offerLink();
    moveClockDays(8);
    TransferOffersState* state = showOffers();
    ASSERT_TRUE(state);
    // Its date has passed: the dialog no longer names it.
    ASSERT_TRUE(press(QStringLiteral("offer-accept-") + id));
    ASSERT_TRUE(waitShown(QStringLiteral("offer-accept-text")));
    EXPECT_EQ(textOf(QStringLiteral("offer-accept-text")),
              QStringLiteral(
                  "%1%2%3 is giving it to you. Then add your card for its plan and connect your own bank "
                  "to take card payments.")
                  .arg(kLri, standin_client::ownerEmail, kPdi));
    // The dialog was opened just to read it. It must be closed and acting() false before take(),
    // which begins by pressing the card's button.
    harlune::ui::testing::pressKey(harness->window(), Qt::Key_Escape);
    ASSERT_TRUE(waitOn(*state, [state] { return !state->acting(); }));
    take(*state, id);
    EXPECT_TRUE(waitSnack(QStringLiteral("Harbour Cafe is yours.")));
    // Entering the business may go on after acceptEnded, so this polls. The workspace is optional,
    // so its presence is tested before its id is read.
    ASSERT_TRUE(waitFor([this] { return session->workspace() && session->workspace()->id == u"biz_cafe"; }));
    EXPECT_EQ(session->workspace()->role, QStringLiteral("owner"));
}

TEST_F(TransferOffersTest, ADeclinedOrCancelledOfferLeavesThePanelEmpty) {
    const QString id = offeredToAdmin();
    TransferOffersState* state = showOffers();
    ASSERT_TRUE(state);
    ASSERT_TRUE(waitShown(QStringLiteral("offer-decline-") + id));
    QSignalSpy declined(state, &TransferOffersState::declineEnded);
    ASSERT_TRUE(press(QStringLiteral("offer-decline-") + id));
    ASSERT_TRUE(declined.wait(10'000));
    EXPECT_TRUE(waitOn(*state, [state] { return !state->loading(); }));
    EXPECT_FALSE(state->shown());
    EXPECT_EQ(sent("POST", QStringLiteral("/api/me/transfers/") + id + QStringLiteral("/decline")).size(),
              1u);

    // Offered again, then cancelled by the giver: gone at the next load.
    auto owner = clientOf(kOwner);
    const QString again = offerCafe(*owner);
    // One spy serves both loads, as wait() waits for the next signal and not for an earlier one.
    QSignalSpy loaded(state, &TransferOffersState::loadEnded);
    state->load();
    ASSERT_TRUE(loaded.wait(10'000));
    EXPECT_TRUE(waitShown(QStringLiteral("offer-") + again));
    runTask(owner->_request("DELETE", kCafeTransfer));
    state->load();
    ASSERT_TRUE(loaded.wait(10'000));
    EXPECT_FALSE(state->shown());
    // A decline of an offer that ended shows the cloud's message.
    state->decline(again);
    EXPECT_FALSE(state->updating());
}

TEST_F(TransferOffersTest, OffersAsTheCloudSendsThemAndAFailedLoad) {
    signInTo(kAdmin, QStringLiteral("biz_bakery"));
    // Four offers become three cards: the done one is left out and the others keep their order, so
    // a3 is at index 2. Fields are missing here: w2 names no giver and is shown as from its owner,
    // and a3 has no date, which its subtitle says.
    const Json offers{
        {"offers",
         Json::array(
             {Json{{"id", "h/1"}, {"status", "waiting"}, {"kind", "handover"}, {"business", "Gift Shop"}},
              Json{{"id", "w2"}, {"status", "waiting"}, {"business", "Corner Deli"}, {"needsTerms", "yes"}},
              Json{{"id", "a3"}, {"status", "accepted"}, {"business", "Old Mill"}},
              Json{{"id", "d4"}, {"status", "done"}, {"business", "Gone"}}})}};
    cloud->fault(answerWith(QStringLiteral("/api/me/transfers"), 200, offers));
    TransferOffersState* state = showOffers(QStringLiteral("en"), Look{true, false});
    ASSERT_TRUE(state);
    const QVariantList cards = state->cards();
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[2].toMap()[QStringLiteral("id")], QStringLiteral("a3"));
    // Item names hold the raw id, slash included; the encoding concerns the request path.
    EXPECT_EQ(textOf(QStringLiteral("offer-h/1-subtitle")), QStringLiteral("Set up for you by Brenvik"));
    EXPECT_EQ(textOf(QStringLiteral("offer-w2-subtitle")), QStringLiteral("From Its owner"));
    EXPECT_EQ(textOf(QStringLiteral("offer-a3-subtitle")),
              QStringLiteral("Accepted. The transfer date is not available yet."));
    EXPECT_FALSE(shownNow(QStringLiteral("offer-d4")));
    savePicture(QStringLiteral("transfer_offers_dark"));

    // A hand-over: terms ticked (not exactly needed), 30 days of help offered, sent only when ticked; the id
    // is encoded as one path segment.
    ASSERT_TRUE(press(QStringLiteral("offer-accept-h/1")));
    ASSERT_TRUE(waitShown(QStringLiteral("offer-keep-help")));
    // This offer has no needsTerms field, so the terms start ticked, the button is on at once and
    // no hint shows.
    EXPECT_TRUE(item(QStringLiteral("offer-accept-go"))->isEnabled());
    EXPECT_FALSE(shownNow(QStringLiteral("offer-terms-hint")));
    EXPECT_EQ(textOf(QStringLiteral("offer-keep-help-label")),
              QStringLiteral("Keep Brenvik helping me for 30 days"));
    savePicture(QStringLiteral("transfer_offers_handover_dialog_dark"));
    ASSERT_TRUE(press(QStringLiteral("offer-keep-help")));
    QSignalSpy ended(state, &TransferOffersState::acceptEnded);
    ASSERT_TRUE(press(QStringLiteral("offer-accept-go")));
    ASSERT_TRUE(ended.wait(10'000));
    // The record shows the path decoded; the stand-in's own refusal of an unknown offer (not its 404 for a
    // path of more segments) shows the id reached it as one segment.
    const std::vector<Json> sentAccept = sent("POST", QStringLiteral("/api/me/transfers/h/1/accept"));
    ASSERT_EQ(sentAccept.size(), 1u);
    // The whole body is compared, which also shows that no token goes out: no link is pending in
    // this test.
    EXPECT_EQ(sentAccept.front()["body"], (Json{{"termsVersion", "2026-10-26"}, {"keepStaffHelp", true}}));
    EXPECT_EQ(snackText(), QStringLiteral("That transfer is not available."));

    cloud->clearFaults();
    platform::testing::CloudStandin::Fault down =
        answerWith(QStringLiteral("/api/me/transfers"), 503,
                   Json{{"error", {{"code", "unavailable"}, {"message", "Offers are resting."}}}});
    down.count = 1;
    cloud->fault(down);
    QSignalSpy loaded(state, &TransferOffersState::loadEnded);
    state->load();
    ASSERT_TRUE(loaded.wait(10'000));
    EXPECT_TRUE(waitShown(QStringLiteral("offers-error")));
    EXPECT_EQ(textOf(QStringLiteral("offers-error")), QStringLiteral("Offers are resting."));
    // The offers from before stay, their buttons off while the error shows.
    EXPECT_EQ(state->cards().size(), 3);
    EXPECT_FALSE(item(QStringLiteral("offer-accept-w2"))->isEnabled());
    ASSERT_TRUE(press(QStringLiteral("offers-retry")));
    ASSERT_TRUE(loaded.wait(10'000));
    EXPECT_FALSE(state->hasError());
    EXPECT_FALSE(state->shown());
}

TEST_F(TransferOffersTest, PicturesOfTheAcceptDialogInPersian) {
    const QString id = offeredToAdmin();
    TransferOffersState* state = showOffers(QStringLiteral("faDigits"), Look{false, true});
    ASSERT_TRUE(state);
    ASSERT_TRUE(waitShown(QStringLiteral("offer-") + id));
    savePicture(QStringLiteral("transfer_offers_fa"));
    ASSERT_TRUE(press(QStringLiteral("offer-accept-") + id));
    ASSERT_TRUE(waitShown(QStringLiteral("offer-accept-text")));
    // The sentence is translated but the address is not, so the check looks for the address inside
    // it.
    EXPECT_TRUE(textOf(QStringLiteral("offer-accept-text")).contains(standin_client::ownerEmail));
    EXPECT_EQ(textOf(QStringLiteral("offer-accept-go")), QStringLiteral("قبول می‌کنم"));
    savePicture(QStringLiteral("transfer_offers_accept_dialog_fa"));
}

} // namespace
} // namespace brenvik::transfer_testing
