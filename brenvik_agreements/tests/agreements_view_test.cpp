/*
 * Mounts the QML views in a harness and checks what they show and which addresses their clicks
 * open. The fixture swaps the process-wide opener for a recorder, so addresses land in a list. The
 * tile tests hold each load and save until the test wakes it, which lets them look at the view
 * before and after the answer.
 */
#include "brenvik_agreements/ai_training_tile.h"
#include "brenvik_agreements/legal_pages.h"

#include "brenvik_agreements/tests/tile_calls.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QQuickItem>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace brenvik {
namespace {

using agreements_testing::HeldCalls;
using agreements_testing::heldLoad;
using agreements_testing::heldSave;
using agreements_testing::settle;
using harlune::ui::testing::findShownItem;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitUntil;

class AgreementsView : public ::testing::Test {
protected:
    // The current opener is saved before it is replaced. The recorder captures this fixture, so it
    // must not stay installed once the fixture is gone.
    void SetUp() override {
        kept = openLegalPage;
        openLegalPage = [this](const QString& address) { opened.append(address); };
    }
    void TearDown() override {
        // The view is deleted while the recorder is still installed; only then does the earlier
        // opener return.
        delete view.root();
        openLegalPage = kept;
    }

    QQuickItem* mount(const QString& body, Look look = {}, const QVariantMap& context = {}) {
        QQuickItem* page = view.load(body, {700, 420}, look, context);
        // A failed load prints the harness's errors but doesn't end the test, so tests assert that
        // an item exists before relying on it.
        EXPECT_NE(page, nullptr) << view.errors().toStdString();
        view.grab();
        return page;
    }
    QQuickItem* shown(const QString& name) { return findShownItem(view.root(), name); }
    void savePng(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(AGREEMENTS_PNG_DIR)));
        // The result of saving isn't checked, so the pictures don't decide whether a test passes.
        view.grab().save(platform::testing::buildPath(QStringLiteral(AGREEMENTS_PNG_DIR)) + u'/' + name +
                         QStringLiteral(".png"));
    }

    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Agreements")}};
    std::function<void(const QString&)> kept;
    QStringList opened;
};

TEST_F(AgreementsView, TheLinksOpenTheirPagesThroughTheOneOpener) {
    mount(QStringLiteral("Column { width: 600; spacing: 12; LegalLinks {} "
                         "LegalAgreement { width: 600; partner: true; action: \"Read\" } }"));
    ASSERT_NE(shown(QStringLiteral("legal-links-terms")), nullptr);
    view.click(shown(QStringLiteral("legal-links-terms")));
    view.click(shown(QStringLiteral("legal-links-privacy")));
    // Compares the whole list, so a click that opened nothing, opened twice or came out of order
    // would fail.
    EXPECT_EQ(opened, (QStringList{legalAddress(LegalPage::terms), legalAddress(LegalPage::privacy)}));

    QQuickItem* sentence = shown(QStringLiteral("legal-agreement"));
    ASSERT_NE(sentence, nullptr);
    EXPECT_TRUE(sentence->property("text").toString().startsWith(QStringLiteral("Read Brenvik’s <a href=")));
    // Emits the signal directly instead of clicking inside the text, which checks the wiring from
    // the sentence to the opener without depending on where the link is drawn.
    QMetaObject::invokeMethod(sentence, "linkActivated",
                              Q_ARG(QString, legalAddress(LegalPage::partnerTerms)));
    EXPECT_EQ(opened.last(), legalAddress(LegalPage::partnerTerms));
    savePng(QStringLiteral("legal-links"));
}

TEST_F(AgreementsView, TheTileLoadsShowsTheSwitchAndSavesAFlip) {
    auto calls = std::make_shared<HeldCalls>();
    AiTrainingTileState tile;
    // Both functions must be set before mounting, because showing the tile already starts the
    // load.
    tile.load = heldLoad(calls);
    tile.save = heldSave(calls);
    mount(QStringLiteral(
              "AiTrainingTile { width: 640; tileState: shownTile; description: \"Lets us learn.\" }"),
          {}, {{QStringLiteral("shownTile"), QVariant::fromValue<QObject*>(&tile)}});
    // The load has started but is still held, which is why progress shows and the switch doesn't.
    EXPECT_EQ(calls->loads, 1) << "showing the tile loads";
    EXPECT_NE(shown(QStringLiteral("ai-training-progress")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("ai-training-switch")), nullptr);
    calls->loadGo.wake();
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("ai-training-switch")) != nullptr; }));
    QQuickItem* toggle = shown(QStringLiteral("ai-training-switch"));
    // No answer was set in this test, so the checks rest on the default of HeldCalls: allowed, and
    // open to change.
    EXPECT_TRUE(toggle->property("checked").toBool());
    EXPECT_TRUE(toggle->isEnabled());
    EXPECT_EQ(shown(QStringLiteral("ai-training-owners")), nullptr);
    savePng(QStringLiteral("ai-training-tile"));

    // The switch is on, so the click asks for false. The request is recorded at once, while its
    // failure arrives only after the wake below.
    calls->saveAnswer = [](bool) -> bool { throw std::runtime_error("reset"); };
    view.click(toggle);
    EXPECT_EQ(calls->saves, std::vector<bool>{false});
    calls->saveGo.wake();
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("ai-training-error")) != nullptr; }));
    // The exception's own text, "reset", doesn't reach the user; the fixed sentence does.
    EXPECT_EQ(shown(QStringLiteral("ai-training-error"))->property("text").toString(),
              QStringLiteral("This setting could not be saved. Try again."));
    // Looked up again rather than assuming that the item clicked earlier is still the one shown.
    toggle = shown(QStringLiteral("ai-training-switch"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->property("checked").toBool()) << "the switch went back";

    view.click(shown(QStringLiteral("ai-training-how")));
    EXPECT_EQ(opened, (QStringList{legalAddress(LegalPage::aiData)}));
}

TEST_F(AgreementsView, AFailedLoadOffersTryAgainAndAReadOnlyAnswerExplainsWhy) {
    auto calls = std::make_shared<HeldCalls>();
    calls->loadAnswer = []() -> AiTrainingConsent { throw std::runtime_error("down"); };
    AiTrainingTileState tile;
    tile.load = heldLoad(calls);
    tile.save = heldSave(calls);
    mount(QStringLiteral("AiTrainingTile { width: 640; tileState: shownTile }"), {true, true},
          {{QStringLiteral("shownTile"), QVariant::fromValue<QObject*>(&tile)}});
    // Set before the load is let go, so the failure is worded in Persian.
    tile.setWording(QStringLiteral("fa"));
    calls->loadGo.wake();
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("ai-training-retry")) != nullptr; }));
    savePng(QStringLiteral("ai-training-failed-persian-dark"));
    // The first value says whether training is allowed, the second whether this user may change
    // it. It replaces the failing answer before the retry is let go.
    calls->loadAnswer = [] { return AiTrainingConsent{true, false}; };
    view.click(shown(QStringLiteral("ai-training-retry")));
    calls->loadGo.wake();
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("ai-training-owners")) != nullptr; }));
    // One load from mounting and one from the retry.
    EXPECT_EQ(calls->loads, 2);
    EXPECT_FALSE(shown(QStringLiteral("ai-training-switch"))->isEnabled());
    EXPECT_EQ(shown(QStringLiteral("ai-training-retry")), nullptr);
    settle();
}

} // namespace
} // namespace brenvik
