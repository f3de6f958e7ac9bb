/*
 * Checks the designer's preview at two levels. QrPreview::panel and QrPreview::aspectOf are called
 * directly with literal values, so their rules are tested without any designer state. The fixture
 * test then opens a designer on four cards and checks that previewCards() and previewPanel() apply
 * those rules to live data. The expected strings are exact, which makes a change of wording a test
 * failure too.
 */
#include "brenvik_app/src/cloud/business/qr_designer/preview.h"
#include "brenvik_app/src/cloud/business/qr_designer/qr_card_view.h"
#include "brenvik_app/src/cloud/business/qr_designer/tests/qr_designer_fixture.h"

#include <gtest/gtest.h>

using namespace brenvik;
using namespace brenvik::qr_testing;

namespace {

// Updating outranks a passed check in the status line, and "ready" needs both cards and a passed
// check: 0 cards with scanOk true still gives the "Preview first" text and no downloads. Saving
// depends on busy alone in these rows, not on the check.
TEST(QrPreview, TheStatusLineAndButtonsFollowTheCardsTheCheckAndTheWork) {
    struct Case {
        const char* name;
        int cards;
        bool updating;
        bool scanOk;
        bool busy;
        const char* status;
        bool empty;
        bool refresh;
        bool downloads;
        bool save;
        bool progress;
    };
    const char* ready = "Scan check passed. Ready to download.";
    const char* first = "Preview first: a successful scan check is needed to download.";
    const char* updating = "Updating your preview and checking the code…";
    const Case cases[] = {
        {"no cards, nothing running", 0, false, false, false, first, true, true, false, true, false},
        {"a passed check", 2, false, true, false, ready, false, false, true, true, false},
        {"a failed check", 2, false, false, false, first, false, true, false, true, false},
        {"updating after a passed check", 2, true, true, false, updating, false, false, false, true, true},
        {"busy with a passed check", 2, false, true, true, ready, false, false, false, false, false},
        {"a passed check without cards", 0, false, true, false, first, true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap panel = QrPreview::panel(c.cards, c.updating, c.scanOk, c.busy, "en");
        EXPECT_EQ(panel["statusText"], c.status);
        EXPECT_EQ(panel["emptyShown"].toBool(), c.empty);
        EXPECT_EQ(panel["refreshShown"].toBool(), c.refresh);
        // No column of its own, as it is the plain opposite of busy. The updating row therefore
        // expects a refresh button that is enabled though not shown.
        EXPECT_EQ(panel["refreshEnabled"].toBool(), !c.busy);
        EXPECT_EQ(panel["downloadsEnabled"].toBool(), c.downloads);
        EXPECT_EQ(panel["saveEnabled"].toBool(), c.save);
        EXPECT_EQ(panel["progressShown"].toBool(), c.progress);
    }
}

TEST(QrPreview, MoreThanThreeCardsSaysHowManyThePdfsHold) {
    // Three is the last count without the line and four the first with it. The "faDigits" wording
    // must also turn 3 and 12 into Persian digits.
    EXPECT_EQ(QrPreview::panel(3, false, true, false, "en")["showingLine"], "");
    EXPECT_EQ(QrPreview::panel(4, false, true, false, "en")["showingLine"],
              "Showing 3 of 4 cards. Both PDFs include all cards.");
    EXPECT_EQ(
        QrPreview::panel(12, false, true, false, "faDigits")["showingLine"],
        "نمایش ۳ کارت از ۱۲ کارت. هر دو فایل PDF همهٔ کارت‌ها را "
        "دارند.");
}

TEST(QrPreview, ACardIsDrawnInItsDocumentsProportions) {
    EXPECT_DOUBLE_EQ(QrPreview::aspectOf(Json{{"w", 200}, {"h", 100}}), 2.0);
    EXPECT_DOUBLE_EQ(QrPreview::aspectOf(Json{{"w", 105.0}, {"h", 148.0}}), 105.0 / 148.0);
    // A missing, zero or textual measure falls back to a square, so w 100 with h 0 gives 1.0
    // instead of a division by zero.
    for (const Json& doc :
         {Json::object(), Json{{"w", 100}}, Json{{"w", 100}, {"h", 0}}, Json{{"w", "wide"}, {"h", 5}}})
        EXPECT_DOUBLE_EQ(QrPreview::aspectOf(doc), 1.0) << doc.dump();
}

class QrPreviewDesigner : public QrDesignerFixture {};

TEST_F(QrPreviewDesigner, AtMostThreeCardsAreDrawnWhileAllAreKept) {
    cards = cardsAnswer({cardDoc(200, 100), cardDoc(100, 100), cardDoc(100, 50), cardDoc(80, 80)});
    open();
    EXPECT_EQ(state.cards().size(), 4u);
    const QVariantList shown = state.previewCards();
    // Asserted rather than expected, because the lines below index into the list.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_DOUBLE_EQ(shown[0].toMap()["aspect"].toDouble(), 2.0);
    // The third card is 100 by 50, hence 2.0; the square 80 by 80 card is the one left out.
    EXPECT_DOUBLE_EQ(shown[2].toMap()["aspect"].toDouble(), 2.0);
    const auto ref = shown[0].toMap()["picture"].value<QrCardPictureRef>();
    ASSERT_TRUE(ref.picture);
    EXPECT_FALSE(ref.picture->bleed());
    // The picture refers to the state's own image store, so the drawing and the state work from
    // the same pictures.
    EXPECT_EQ(ref.picture->images(), state.pictures());
    EXPECT_EQ((*ref.picture->doc())["w"], 200);
    EXPECT_EQ(state.previewPanel()["showingLine"], "Showing 3 of 4 cards. Both PDFs include all cards.");
    // The same drawing until another preview applies: the views repaint only then.
    EXPECT_EQ(state.previewCards()[0].toMap()["picture"].value<QrCardPictureRef>().picture, ref.picture);
}

} // namespace
