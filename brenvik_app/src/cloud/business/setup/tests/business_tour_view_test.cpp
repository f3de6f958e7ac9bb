// The tour overlay offscreen over a page of the test's own that carries some of the tour's keys: the hole and
// the bubble on each step, the texts in English and Persian, "Skip tour", Done and a back action, in light,
// dark and Persian right to left (pictures into PAGE_PNG_DIR).

#include "brenvik_app/src/cloud/business/setup/business_tour.h"
#include "brenvik_app/src/cloud/business/setup/tour_shade.h"

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/async/start_guarded.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace brenvik {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitUntil;

// Runs showTour as a coroutine and stores its bool in a shared optional, which lets a test click
// through the tour and poll for the answer at the same time. The page pointer and the optional are
// taken by value, so they stay valid in the coroutine while it is suspended. Tests on the fixture
// start with show(), which loads a page, starts this coroutine and waits until the overlay is
// measured and opaque. They then drive it by real clicks and keys, and compare its hole and bubble
// with the boxes of the page's elements. The last test starts it on an item outside any window.
QCoro::Task<void> keepTourAnswer(QPointer<QQuickItem> context, std::shared_ptr<std::optional<bool>> answer) {
    auto showing = showTour(context, businessTour());
    // Suspends until the tour has ended. The optional is therefore empty for as long as the tour
    // runs, and the tests use that to tell "still open" from "answered false".
    const bool finished = co_await std::move(showing);
    *answer = finished;
}

// A page like the business home: a menu tile near the top, a settings entry at the bottom, a More group in
// the middle; no today view, no chat entry.
const char* const kTourPage = R"(
Item {
    id: page
    objectName: "page"
    width: parent.width
    height: 720
    property string wording: "%1"
    Rectangle { objectName: "hub-menu"; x: 40; y: 40; width: 220; height: 90; radius: 12; color: "#e8dcc4"
        Text { anchors.centerIn: parent; text: "Menu" } }
    Rectangle { objectName: "hub-offers"; x: 300; y: 40; width: 220; height: 90; radius: 12; color: "#dfe8c4"
        Text { anchors.centerIn: parent; text: "Offers" } }
    Rectangle { objectName: "hub-more"; x: 40; y: 300; width: 480; height: 56; radius: 8; color: "#d4d8e8"
        Text { anchors.centerIn: parent; text: "More" } }
    Rectangle { objectName: "nav-settings"; x: 40; y: 620; width: 200; height: 44; radius: 8; color: "#e0e0e0"
        Text { anchors.centerIn: parent; text: "Settings" } }
}
)";

class BusinessTourView : public ::testing::Test {
protected:
    void show(const char* wording, Look look = {}) {
        // The only placeholder in the page text is its wording, which %1 fills in. The ASSERTs
        // below leave just this helper when they fail, not the test that called it.
        QQuickItem* root =
            harness.load(QString::fromLatin1(kTourPage).arg(QString::fromLatin1(wording)), {720, 760}, look);
        ASSERT_TRUE(root) << harness.errors().toStdString();
        page = harness.find(QStringLiteral("page"));
        ASSERT_TRUE(page);
        // A new optional for each tour. Reusing the old one would let a wait for the second tour's
        // answer succeed on the first tour's.
        answer = std::make_shared<std::optional<bool>>();
        platform::startGuarded(nullptr, keepTourAnswer(page, answer));
        // Waits for opacity as well as for the measurement, so that the pictures do not catch a
        // half transparent overlay.
        ASSERT_TRUE(waitUntil([&] { return state() && state()->ready() && opaque(); }));
    }

    // Looked up by object name on every call and never kept, because the overlay goes away when
    // the tour ends. A null result is how the tests see that it has gone.
    QObject* tour() const {
        QQuickItem* content = harness.window()->contentItem();
        return content ? content->findChild<QObject*>(QStringLiteral("business-tour")) : nullptr;
    }
    // Null once the overlay has gone, so waits that may run across the end of the tour test it
    // before use.
    TourOverlayState* state() const {
        QObject* shown = tour();
        return shown ? shown->property("tourState").value<TourOverlayState*>() : nullptr;
    }
    bool opaque() const { return tour() && tour()->property("opacity").toReal() > 0.99; }
    // Searches from the window's content item, which reaches the page's elements and the overlay's
    // own parts alike.
    QQuickItem* item(const char* name) const {
        return harlune::ui::testing::findItem(harness.window()->contentItem(), QString::fromLatin1(name));
    }
    // A missing item gives an empty text, so a comparison fails with a message where a direct
    // property read would crash.
    QString text(const char* name) const {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    bool visible(const char* name) const {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    // Scene coordinates, so boxes of items with different parents can be compared with each other
    // and with the hole.
    QRectF box(const char* name) const {
        QQuickItem* found = item(name);
        return found ? found->mapRectToScene(QRectF(0, 0, found->width(), found->height())) : QRectF();
    }
    // Next (or Done), then waits for the next step to be measured.
    void next() {
        // Read before the click, since the click changes it. The wait asks for exactly one step
        // further and for a finished measurement, because ready() falls back to false on each
        // move. Do not use this on the last step: the tour ends there and the wait would run out.
        const int at = state()->index();
        harness.click(item("tour-next"));
        ASSERT_TRUE(waitUntil([&] { return state() && state()->index() == at + 1 && state()->ready(); }));
    }
    // Only checks that the picture could be written; nothing compares it with an earlier one.
    void savePicture(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness.grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                        name + QStringLiteral(".png")));
    }

    ViewHarness harness{{QStringLiteral("Harlune.Ui"), QStringLiteral("QtQuick.Controls.Basic"),
                         QStringLiteral(PAGE_QML_MODULE)}};
    // Set anew by each show(); a pointer from an earlier load must not be used after it.
    QQuickItem* page = nullptr;
    std::shared_ptr<std::optional<bool>> answer;
};

TEST_F(BusinessTourView, WalksTheStepsOverThePageAndAnswersTrueOnDone) {
    struct Shown {
        const char* name;
        const char* wording;
        Look look;
    };
    const Shown looks[] = {
        {"light", "en", Look{}}, {"dark", "en", Look{.dark = true}}, {"fa_rtl", "fa", Look{.rtl = true}}};
    for (const Shown& shown : looks) {
        SCOPED_TRACE(shown.name);
        const bool persian = QString::fromLatin1(shown.wording) == u"fa";
        // Each round loads the page again and starts its own tour. The round ends by waiting for
        // the overlay to go, so the next lookup by name cannot find the old one.
        show(shown.wording, shown.look);

        // Step 1: no today view here, so a centred bubble with the body alone and no hole.
        EXPECT_FALSE(state()->hasTarget());
        EXPECT_EQ(text("tour-title"), persian ? QStringLiteral("امروز") : QStringLiteral("Today"));
        EXPECT_EQ(text("tour-counter"), persian ? QStringLiteral("1 از 8") : QStringLiteral("1 of 8"));
        EXPECT_TRUE(visible("tour-skip"));
        EXPECT_EQ(item("tour-skip")->property("label").toString(),
                  persian ? QStringLiteral("رد کردن راهنما") : QStringLiteral("Skip tour"));
        const QRectF centred = box("tour-bubble");
        // The window is 720 x 760, so its middle is (360, 380).
        EXPECT_NEAR(centred.center().x(), 360, 1);
        EXPECT_NEAR(centred.center().y(), 380, 1);
        savePicture(QStringLiteral("business_tour_centred_") + QString::fromLatin1(shown.name));

        // Step 2: the menu tile gets the hole, the bubble under it.
        next();
        ASSERT_TRUE(state()->hasTarget());
        const QRectF menu = box("hub-menu");
        // The state's rectangle and the hole the shade really cuts are checked separately: the
        // first could be right while the binding to the second is not.
        EXPECT_EQ(state()->targetRect(), menu.adjusted(-6, -6, 6, 6));
        EXPECT_EQ(qobject_cast<TourShade*>(item("tour-shade"))->hole(), menu.adjusted(-6, -6, 6, 6));
        // 6 for the hole's margin and 12 for the gap. The tile ends at y 40 + 90 = 130 on the
        // page, so the bubble starts at 148.
        EXPECT_NEAR(box("tour-bubble").top(), menu.bottom() + 6 + 12, 0.5);
        savePicture(QStringLiteral("business_tour_menu_") + QString::fromLatin1(shown.name));

        // "hub-websites" is the only key of this step and the page has no such element, so the
        // tour shows a centred bubble and does not skip the step.
        next(); // websites: not on this page
        EXPECT_FALSE(state()->hasTarget());
        next(); // offers
        EXPECT_EQ(state()->targetRect(), box("hub-offers").adjusted(-6, -6, 6, 6));
        // Step 5: no QR section, so its More group.
        next();
        // "hub-qr" is missing and the second key, "hub-more", takes its place.
        EXPECT_EQ(state()->targetRect(), box("hub-more").adjusted(-6, -6, 6, 6));
        // Step 6: no chat entry: the body and where to find it, in one text.
        next();
        EXPECT_FALSE(state()->hasTarget());
        EXPECT_EQ(
            text("tour-text"),
            persian
                ? QStringLiteral(
                      "دربارهٔ کسب‌وکارتان از هوش مصنوعی بپرسید. هوش "
                      "مصنوعی "
                      "در "
                      "منو "
                      "است: روی "
                      "عکس خود در بالای صفحه بزنید.")
                : QStringLiteral("Ask AI about your business. Your AI is in the menu: tap your picture at "
                                 "the top left."));
        // Step 7: the settings entry low on the page, the bubble above it.
        next();
        const QRectF settings = box("nav-settings");
        ASSERT_TRUE(state()->hasTarget());
        // The entry's centre, 620 + 22 = 642, is in the lower half of the window, so the bubble
        // ends above it at 620 - 6 - 12 = 602.
        EXPECT_NEAR(box("tour-bubble").bottom(), settings.top() - 6 - 12, 0.5);
        savePicture(QStringLiteral("business_tour_settings_") + QString::fromLatin1(shown.name));
        // Step 8: the last, without "Skip tour".
        next();
        EXPECT_EQ(text("tour-counter"), persian ? QStringLiteral("8 از 8") : QStringLiteral("8 of 8"));
        EXPECT_FALSE(visible("tour-skip"));
        EXPECT_EQ(item("tour-next")->property("label").toString(),
                  persian ? QStringLiteral("تمام") : QStringLiteral("Done"));
        // Reaching the last step is not yet an answer; only the click on Done is.
        EXPECT_FALSE(answer->has_value());
        // Clicked directly and not through next(), which would wait for a ninth step.
        harness.click(item("tour-next"));
        ASSERT_TRUE(waitUntil([&] { return answer->has_value(); }));
        // The first star goes through the shared pointer, the second through the optional.
        EXPECT_TRUE(**answer);
        EXPECT_TRUE(waitUntil([&] { return tour() == nullptr; }));
    }
}

TEST_F(BusinessTourView, ATapOnTheDimmedLayerGoesOn) {
    show("en");
    // Near the bottom right corner: outside the centred bubble, which is at most 380 wide, and
    // below the page, which ends at y 720. The click can only land on the dimmed layer.
    QTest::mouseClick(harness.window(), Qt::LeftButton, {}, QPoint(700, 740));
    ASSERT_TRUE(waitUntil([&] { return state()->index() == 1 && state()->ready(); }));
    EXPECT_TRUE(state()->hasTarget());
}

TEST_F(BusinessTourView, SkipAndABackActionAnswerFalse) {
    show("en");
    harness.click(item("tour-skip"));
    ASSERT_TRUE(waitUntil([&] { return answer->has_value(); }));
    EXPECT_FALSE(**answer);
    // The second tour must not start while the first overlay is still there, or the lookups by
    // name could return the old one.
    ASSERT_TRUE(waitUntil([&] { return tour() == nullptr; }));

    show("en");
    next();
    // Sent from the second step, to show that a back action ends the whole tour and does not
    // return to the step before.
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return answer->has_value(); }));
    EXPECT_FALSE(**answer);
}

TEST_F(BusinessTourView, TheShadeRepaintsOnlyWhenTheHoleMoves) {
    show("en");
    auto* shade = qobject_cast<TourShade*>(item("tour-shade"));
    ASSERT_TRUE(shade);
    // The first grab brings the painting up to date, so the count read next is a settled starting
    // point.
    harness.grab();
    const int painted = shade->paints();
    // Setting the same rectangle must cost no repaint; the grab after it would show one if it had
    // been requested.
    shade->setHole(shade->hole());
    harness.grab();
    EXPECT_EQ(shade->paints(), painted);
    shade->setHole(QRectF(10, 10, 50, 50));
    harness.grab();
    EXPECT_GT(shade->paints(), painted);
}

TEST(BusinessTourShow, WithoutAShownPageItAnswersFalse) {
    auto answer = std::make_shared<std::optional<bool>>();
    // An item with no window and no parent. It stays alive to the end of the test, so the false
    // answer comes from its not being shown and not from a deleted item.
    auto orphan = std::make_unique<QQuickItem>();
    platform::startGuarded(nullptr, keepTourAnswer(orphan.get(), answer));
    ASSERT_TRUE(waitUntil([&] { return answer->has_value(); }));
    EXPECT_FALSE(**answer);
}

} // namespace
} // namespace brenvik
