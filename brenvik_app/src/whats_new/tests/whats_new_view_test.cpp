/*
 * Loads the real page offscreen and checks what a person would see in it: which parts are visible,
 * their texts, and that drawing the list sends the seen report. Each test signs in and sets its
 * faults first, since loading the page starts the first read. It then waits on the page's state
 * object and grabs a frame before looking at the items. The last test saves pictures of the page
 * in three looks.
 */
#include "brenvik_app/src/whats_new/tests/whats_new_fixture.h"
#include "brenvik_app/src/whats_new/whats_new_texts.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::whats_new_testing {
namespace {

class WhatsNewView : public WhatsNewTest {
protected:
    // Loads the page with the fixture's session and returns the state object behind it. The result
    // is null if the page or its state is not found, so callers must assert on it before use.
    WhatsNewPageState* shown(Look look = {}, const QString& locale = QStringLiteral("en")) {
        QQuickItem* page = view.load(
            QStringLiteral(
                "WhatsNewPage { objectName: \"screen\"; width: 560; height: 520; session: shownSession; "
                "locale: \"%1\" }")
                .arg(locale),
            {600, 560}, look,
            {{QStringLiteral("shownSession"), QVariant::fromValue<QObject*>(session.get())}});
        EXPECT_NE(page, nullptr) << view.errors().toStdString();
        QQuickItem* screen = view.find(QStringLiteral("screen"));
        auto* state = screen
                          ? qobject_cast<WhatsNewPageState*>(screen->property("pageState").value<QObject*>())
                          : nullptr;
        EXPECT_NE(state, nullptr);
        return state;
    }
    // A name that matches no item counts as not visible.
    bool visible(const char* name) {
        QQuickItem* item = view.find(QString::fromLatin1(name));
        return item && item->isVisible();
    }
    QString savePng(const QString& name) {
        // Saving an image does not create folders, so the path is made first.
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(WHATS_NEW_PNG_DIR)));
        const QString path = platform::testing::buildPath(QStringLiteral(WHATS_NEW_PNG_DIR)) + u'/' + name +
                             QStringLiteral(".png");
        view.grab().save(path);
        return path;
    }
};

TEST_F(WhatsNewView, TheReleasesShowAsCardsAndAreReportedSeenOnceDrawn) {
    signedInAs(owner);
    WhatsNewPageState* page = shown();
    ASSERT_NE(page, nullptr);
    // The read has been started but its answer needs the event loop, which first runs in the wait
    // below.
    EXPECT_TRUE(visible("whats-new-loading"));
    ASSERT_TRUE(waitOn(*page, [&] { return page->loaded(); }));
    view.grab();
    EXPECT_TRUE(visible("whats-new-list"));
    EXPECT_FALSE(visible("whats-new-loading"));
    EXPECT_FALSE(visible("whats-new-empty"));
    EXPECT_EQ(view.property(QStringLiteral("whats-new-title"), "text"), QStringLiteral("What’s new"));
    EXPECT_EQ(view.property(QStringLiteral("whats-new-release-title"), "text"),
              QStringLiteral("Plans and sign-in"));
    EXPECT_EQ(view.property(QStringLiteral("whats-new-note"), "text"),
              QStringLiteral("• Sign in with a passkey or your fingerprint."));
    // The frame that showed the list sends the report.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !seenReports().empty(); }, 5000));
}

TEST_F(WhatsNewView, AFailureShowsItsSentenceAndTryAgainReadsAgain) {
    signedInAs(owner);
    // Must come before shown(), or the first read would succeed.
    cloud->fault(answerWith(businessFeed, 500, Json{{"error", Json{{"code", "boom"}}}}));
    WhatsNewPageState* page = shown();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitOn(*page, [&] { return page->error().has_value(); }));
    view.grab();
    EXPECT_TRUE(visible("whats-new-error"));
    EXPECT_FALSE(visible("whats-new-list"));
    EXPECT_FALSE(visible("whats-new-loading"));
    cloud->clearFaults();
    view.click(QStringLiteral("whats-new-try-again"));
    // The error stays set while the new read runs and is cleared only by its success, so this wait
    // ends with the finished read.
    ASSERT_TRUE(waitOn(*page, [&] { return !page->error().has_value(); }));
    view.grab();
    EXPECT_TRUE(visible("whats-new-list"));
}

TEST_F(WhatsNewView, AnEmptyFeedSaysSo) {
    signedInAs(owner);
    // The answer has no "unread" field; the page needs only the "releases" array.
    cloud->fault(answerWith(businessFeed, 200, Json{{"releases", Json::array()}}));
    WhatsNewPageState* page = shown({}, QStringLiteral("fa"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitOn(*page, [&] { return page->loaded(); }));
    view.grab();
    EXPECT_TRUE(visible("whats-new-empty"));
    EXPECT_EQ(view.property(QStringLiteral("whats-new-empty"), "text"),
              whatsNewWord(QStringLiteral("empty"), QStringLiteral("fa")));
}

// Writes whats-new-light.png, whats-new-dark.png and whats-new-persian.png. Only the existence of
// each file is checked; no pixels are compared.
TEST_F(WhatsNewView, PicturesOfThePage) {
    signedInAs(owner);
    const struct {
        const char* name;
        Look look;
        const char* locale;
    } shots[] = {{"light", {}, "en"}, {"dark", {true, false}, "en"}, {"persian", {false, true}, "fa"}};
    for (const auto& shot : shots) {
        // Removes the page of the previous look, so that find() cannot meet two items called
        // "screen".
        delete view.root();
        WhatsNewPageState* page = shown(shot.look, QString::fromLatin1(shot.locale));
        ASSERT_NE(page, nullptr) << shot.name;
        ASSERT_TRUE(waitOn(*page, [&] { return page->loaded(); })) << shot.name;
        EXPECT_TRUE(QFileInfo::exists(savePng(QStringLiteral("whats-new-") + QLatin1String(shot.name))));
    }
}

} // namespace
} // namespace brenvik::whats_new_testing
