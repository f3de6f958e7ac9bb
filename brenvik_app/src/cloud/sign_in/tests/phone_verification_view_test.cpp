/*
 * These tests build two sign-in views offscreen, drive them by clicks and keys, and check what is
 * visible against the state object behind each view. A test sets the service's answer if it needs
 * a special one, mounts the view, waits until the state reports the stage it wants, and only then
 * looks at the controls. The fixture's client, timers and account id are shared by the view's
 * state and the test body. Several tests repeat their checks for each entry of one list of looks
 * and locales, and save pictures as they go.
 */
#include "brenvik_app/src/cloud/sign_in/tests/phone_fixture.h"

#include "brenvik_app/src/cloud/sign_in/tests/sign_in_pictures.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/ui/widgets/text_controller.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace brenvik::phone_testing {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

using sign_in_pictures::Shot;
const std::vector<Shot>& shots = sign_in_pictures::lightDarkPersian();

class PhoneVerificationView : public PhoneTest {
protected:
    // The view goes first, while the timers and client that its state was given still exist: both
    // belong to the base class, whose members are destroyed after this body. Objects handed to
    // deleteLater() would otherwise wait for an event loop that may not run again, so their
    // deletion is forced here.
    ~PhoneVerificationView() override {
        delete view.root();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The view `type` offscreen; its state gets the signed-in client and the account once the view is built.
    template <typename State>
    State* mount(const QString& type, Look look = {}, const QString& locale = QStringLiteral("en")) {
        // For the offer in English this builds PhoneVerificationOffer { objectName: "shown";
        // width: 560; height: 600; locale: "en" }. The object name is what the lookup of the model
        // below, and the tests, find the view by.
        QQuickItem* page =
            // The panel takes the height it needs; the offer is given the window's.
            view.load(type + QStringLiteral(" { objectName: \"shown\"; width: 560; %1locale: \"%2\" }")
                                 .arg(type.endsWith(u"Offer") ? QStringLiteral("height: 600; ") : QString(),
                                      locale),
                      {600, 640}, look);
        // EXPECT with an explicit return, because googletest's ASSERT macros can only be used in
        // functions that return void. Callers must check for null themselves.
        EXPECT_NE(page, nullptr) << view.errors().toStdString();
        if (!page)
            return nullptr;
        // The cast gives null when the model is missing or is not a State, so a test that names
        // the wrong state type for a view fails here.
        auto* state =
            qobject_cast<State*>(view.find(QStringLiteral("shown"))->property("model").value<QObject*>());
        EXPECT_NE(state, nullptr);
        if (!state)
            return nullptr;
        // The test's timers go in before the client and the account, so anything those two calls
        // set off already finds them. The state keeps a plain pointer to them.
        state->timers = &timers;
        state->setApi(api.get());
        state->setAccountId(askedId);
        return state;
    }

    // The view in the look and wording of `shot`, once its state says `ready`; null (a failure) otherwise.
    template <typename State>
    State* mountShown(const QString& type, const Shot& shot, bool (State::*ready)() const) {
        State* state = mount<State>(type, shot.look, QString::fromLatin1(shot.locale));
        // A failed mount skips the wait, since there is no state to ask. Both failures come back
        // as null, which lets a looping test stop with one ASSERT_NE.
        if (!state || !waitOn(*state, [&] { return (state->*ready)(); })) {
            ADD_FAILURE() << "the view never became ready";
            return nullptr;
        }
        return state;
    }

    // Controls of pages laid over the window are found there, not under the view.
    QQuickItem* findAnywhere(const QString& name) {
        if (QQuickItem* item = view.find(name))
            return item;
        return view.window()->contentItem()->findChild<QQuickItem*>(name);
    }

    // A missing item counts as not shown, just like a hidden one, so a false result does not prove
    // that the control exists. isVisible() is also false when a parent is hidden. The grab comes
    // first so that the answer is read after a frame has been asked for.
    bool shows(const QString& name) {
        view.grab();
        QQuickItem* item = findAnywhere(name);
        return item && item->isVisible();
    }

    QString savePng(const QString& name) { return sign_in_pictures::savePngOf(view, name); }

    // Googletest makes a new fixture object for each test, so no view is carried over from one
    // test to the next.
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.SignIn")}};
};

TEST_F(PhoneVerificationView, PanelRowInLightDarkAndPersian) {
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        auto* panel = mountShown<PhoneVerificationPanelState>(QStringLiteral("PhoneVerificationPanel"), shot,
                                                              &PhoneVerificationPanelState::showRow);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(shows(QStringLiteral("phone-verification")));
        EXPECT_TRUE(shows(QStringLiteral("contact-send")));
        EXPECT_TRUE(shows(QStringLiteral("contact-phone")));
        EXPECT_FALSE(shows(QStringLiteral("contact-retry")));
        // Compared with the state's own label and not with a literal, so the same check holds for
        // the Persian entry too.
        EXPECT_EQ(view.property(QStringLiteral("contact-send"), "label").toString(), panel->sendLabel());
        EXPECT_TRUE(
            QFileInfo(savePng(QStringLiteral("phone_panel_") + QString::fromLatin1(shot.name))).size() > 0);
    }
}

TEST_F(PhoneVerificationView, PanelVerifiedWhileTextsAreOffShowsNoFieldOrButton) {
    // Verified and unavailable together: the row still shows, with its title and badge, but there
    // is nothing left to type or send.
    answerPhone({{"phone", "+447700900150"}, {"verified", true}, {"available", false}});
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        auto* panel = mountShown<PhoneVerificationPanelState>(QStringLiteral("PhoneVerificationPanel"), shot,
                                                              &PhoneVerificationPanelState::showRow);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(view.property(QStringLiteral("phone-verification-title"), "text").toString(),
                  panel->title());
        EXPECT_EQ(view.find(QStringLiteral("phone-verification-badge"))->property("icon").toString(),
                  QStringLiteral("check_circle"));
        EXPECT_FALSE(shows(QStringLiteral("contact-send")));
        EXPECT_FALSE(shows(QStringLiteral("contact-phone")));
        savePng(QStringLiteral("phone_panel_verified_") + QString::fromLatin1(shot.name));
    }
}

TEST_F(PhoneVerificationView, PanelLoadFailureOffersTryAgain) {
    answerPhone({{"error", {{"code", "phone_lookup_failed"}, {"message", "Phone details are resting."}}}},
                503);
    // Plain mount() is used because the row never becomes ready under this answer; the wait below
    // is for the failure instead.
    auto* panel = mount<PhoneVerificationPanelState>(QStringLiteral("PhoneVerificationPanel"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitOn(*panel, [&] { return panel->showLoadFailure(); }));
    EXPECT_TRUE(shows(QStringLiteral("contact-retry")));
    EXPECT_FALSE(shows(QStringLiteral("phone-verification")));
    savePng(QStringLiteral("phone_panel_failed"));
    // The failing answer has to be gone before the click, or the retry would meet the same 503 and
    // the row would not appear.
    cloud->clearFaults();
    view.click(QStringLiteral("contact-retry"));
    ASSERT_TRUE(waitOn(*panel, [&] { return panel->showRow(); }));
    EXPECT_FALSE(shows(QStringLiteral("contact-retry")));
    EXPECT_TRUE(shows(QStringLiteral("phone-verification")));
}

TEST_F(PhoneVerificationView, PanelSendPushesTheCodePage) {
    auto* panel = mount<PhoneVerificationPanelState>(QStringLiteral("PhoneVerificationPanel"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitOn(*panel, [&] { return panel->showRow(); }));
    view.click(QStringLiteral("contact-send"));
    // This wait polls the view and not the state, because the code page has to be found and
    // visible before its controls can be checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows(QStringLiteral("verification-code")); }, 10'000));
    EXPECT_TRUE(shows(QStringLiteral("verification-sign-out")));
    // The screen sets the number apart left to right; the digits are the number that was sent.
    EXPECT_TRUE(findAnywhere(QStringLiteral("verification-destination"))
                    ->property("text")
                    .toString()
                    .contains(askedPhone));
    savePng(QStringLiteral("phone_panel_code_page"));
    // The item is looked up first and then clicked, as the page lies over the window and a search
    // under the view alone would not reach it.
    view.click(findAnywhere(QStringLiteral("verification-sign-out")));
    ASSERT_TRUE(waitOn(*panel, [&] { return !panel->busy(); }));
    EXPECT_FALSE(shows(QStringLiteral("verification-code"))) << "sign-out closes the page";
}

TEST_F(PhoneVerificationView, OfferCoversThePagesOnlyWhileItShows) {
    answerPhone({{"contact_ask", false}, {"available", true}});
    auto* offer = mount<PhoneVerificationOfferState>(QStringLiteral("PhoneVerificationOffer"));
    ASSERT_NE(offer, nullptr);
    QQuickItem* shown = view.find(QStringLiteral("shown"));
    // An offer that has not heard from the service is hidden as well, so the check is run before
    // looking. Otherwise the two expectations could pass without the answer having been used.
    runTask(offer->_check());
    EXPECT_FALSE(shown->isVisible());
    EXPECT_FALSE(shown->property("covering").toBool());

    // Signed in again: the service asks now.
    cloud->clearFaults();
    // Going through no account makes the next call a real change of account and not a repeat of
    // the id set by mount().
    offer->setAccountId(std::nullopt);
    offer->setAccountId(askedId);
    ASSERT_TRUE(waitOn(*offer, [&] { return offer->visible(); }));
    view.grab();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->property("covering").toBool());
    EXPECT_TRUE(shows(QStringLiteral("phone-offer-form")));

    // Escape is the system's back action: the offer leaves.
    QTest::keyClick(view.window(), Qt::Key_Escape);
    // Both sides are checked after the key: the state has dropped the offer, and the item on
    // screen has followed it.
    view.grab();
    EXPECT_FALSE(offer->visible());
    EXPECT_FALSE(shown->isVisible());
}

TEST_F(PhoneVerificationView, OfferSendsTheInternationalNumberAndChangeNumberKeepsIt) {
    // Each look asks again, and the service's wait between two codes for one account has passed.
    answerPhone({{"contact_ask", true}, {"available", true}});
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        auto* offer = mountShown<PhoneVerificationOfferState>(QStringLiteral("PhoneVerificationOffer"), shot,
                                                              &PhoneVerificationOfferState::visible);
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(view.property(QStringLiteral("phone-offer-title"), "text").toString(),
                  offer->word(QStringLiteral("verifyTitle")))
            << "in the wording of the view";
        savePng(QStringLiteral("phone_offer_") + QString::fromLatin1(shot.name));
        // Persian digits, as a Persian keyboard types them.
        view.type(QStringLiteral("contact-phone"), QString::fromUtf16(u"+۴۴۷۷۰۰۹۰۰۱۸۸"));
        view.click(QStringLiteral("contact-send"));
        // Waiting for either outcome ends the wait as soon as a send is refused, and the error
        // text then goes into the failure message. The assertion after it is the one that demands
        // success.
        ASSERT_TRUE(waitOn(*offer, [&] { return offer->codeSent() || !offer->errorText().isEmpty(); }))
            << offer->errorText().toStdString();
        ASSERT_TRUE(offer->codeSent()) << offer->errorText().toStdString();
        // The typed ۴۴۷۷۰۰۹۰۰۱۸۸ has become 447700900188 behind the same plus sign, so the state
        // holds Latin digits whatever keyboard was used.
        EXPECT_EQ(offer->numberInput()->text(), QStringLiteral("+447700900188"));
        EXPECT_TRUE(shows(QStringLiteral("verification-code")));
        EXPECT_TRUE(shows(QStringLiteral("verification-not-now")));
        EXPECT_FALSE(shows(QStringLiteral("phone-offer-form")));
        savePng(QStringLiteral("phone_offer_code_") + QString::fromLatin1(shot.name));

        view.click(findAnywhere(QStringLiteral("verification-change")));
        EXPECT_FALSE(offer->codeSent());
        EXPECT_TRUE(shows(QStringLiteral("phone-offer-form")));
        // Going back shows the converted number in the field, not the Persian digits that were
        // typed.
        EXPECT_EQ(view.property(QStringLiteral("contact-phone"), "text").toString(),
                  QStringLiteral("+447700900188"));
        view.click(QStringLiteral("phone-offer-not-now"));
        EXPECT_FALSE(offer->visible());
        // The next pass sends to the same account again, so the clock moves on before it starts.
        cloud->advanceClock(61);
    }
}

} // namespace
} // namespace brenvik::phone_testing
