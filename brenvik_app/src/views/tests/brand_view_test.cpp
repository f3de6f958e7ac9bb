/*
 * Loads BrenvikBrand from QML through the view harness and reads its parts back by objectName to
 * check logo, wording, colours and sizes. The fixture's brand() wraps it in a box that sets
 * Edition.edition or leaves it out, so the brand has to find its edition from above instead of
 * being told. Each test loads its scene first and then queries the fixture's `view`; a test that
 * loads again looks its items up afresh.
 */
#include "brenvik_app/src/views/brand_marks.h"
#include "brenvik_app/src/views/edition.h"

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/theme/hl_colors.h"

#include <QFont>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

class BrandView : public ::testing::Test {
protected:
    // The modules each loaded body can use. GoogleTest builds a new fixture for each test, so no
    // scene carries over from one to the next.
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Views")}};

    // A brand inside a box that may carry the business edition, as the root state provides it.
    QQuickItem* brand(const QString& brandProperties, bool business, Look look = {},
                      QSize size = {520, 120}) {
        // Both arguments go in with one arg call, which fills %1 and %2 in a single pass, so a
        // percent sequence in brandProperties is not taken for a place marker.
        const QString body =
            QStringLiteral("Item {\n width: parent.width; height: 80\n%1\n"
                           " BrenvikBrand { %2 }\n}")
                .arg(business ? QStringLiteral(" Edition.edition: edition") : QString(), brandProperties);
        // `edition` is handed over in both cases, but the body names it only for the business
        // edition; otherwise the attached property stays unset on the box.
        QQuickItem* root =
            view.load(body, size, look,
                      {{QStringLiteral("edition"), QVariant::fromValue<QObject*>(Edition::business())}});
        EXPECT_TRUE(root) << view.errors().toStdString();
        // After a failed load this is null, and the ASSERT in the calling test ends it before
        // anything is read from the scene.
        return root ? view.find(QStringLiteral("brenvik-brand")) : nullptr;
    }
    QString text(const char* name) { return view.property(QString::fromLatin1(name), "text").toString(); }
    // Qt reports `visible` as false for an item under a hidden parent too, so this tells whether
    // the part is really shown, not just how its own flag was set.
    bool visible(const char* name) { return view.property(QString::fromLatin1(name), "visible").toBool(); }
    QFont font(const char* name) { return view.property(QString::fromLatin1(name), "font").value<QFont>(); }
    QColor color(const char* name) {
        return view.property(QString::fromLatin1(name), "color").value<QColor>();
    }
};

TEST_F(BrandView, WithoutEditionShowsTheGeneralLogoAndNoBusinessWord) {
    ASSERT_TRUE(brand(QStringLiteral("size: 19"), false, {.dark = true}));
    view.savePng(QStringLiteral("brand-dark"));
    EXPECT_EQ(view.property("brand-logo", "source").toString(),
              QStringLiteral(":/brenvik_app/assets/branding/logo.png"));
    // The general logo gets a fully transparent backdrop, unlike the white one under the business
    // logo.
    EXPECT_EQ(view.property("brand-logo", "backdrop").value<QColor>().alpha(), 0);
    EXPECT_TRUE(view.property("brand-logo", "ready").toBool());
    EXPECT_FALSE(visible("brand-placeholder"));
    EXPECT_EQ(text("brand-word-head"), QStringLiteral("Bren"));
    EXPECT_EQ(text("brand-word-tail"), QStringLiteral("vik"));
    EXPECT_EQ(color("brand-word-tail"), harlune::ui::fixed::amber);
    EXPECT_EQ(color("brand-word-head"), QColor(Qt::white));
    EXPECT_FALSE(visible("brand-word-business"));
    EXPECT_EQ(font("brand-word-head").weight(), QFont::Bold);
    // QFont keeps letter spacing in steps of 1/64, and -0.4 is not a whole number of them, so the
    // value cannot come back exactly.
    EXPECT_NEAR(font("brand-word-head").letterSpacing(), -0.4, 0.01);
}

TEST_F(BrandView, BusinessEditionAboveShowsItsLogoOnWhiteAndTheBusinessWord) {
    ASSERT_TRUE(brand(QStringLiteral("size: 22; onLight: true"), true));
    view.savePng(QStringLiteral("brand-light-business"));
    EXPECT_EQ(view.property("brand-logo", "source").toString(),
              QStringLiteral(":/brenvik_app/assets/branding/business.png"));
    EXPECT_EQ(view.property("brand-logo", "backdrop").value<QColor>(), QColor(Qt::white));
    EXPECT_TRUE(visible("brand-word-business"));
    EXPECT_EQ(text("brand-word-business"), QStringLiteral(" Business"));
    EXPECT_EQ(font("brand-word-business").weight(), QFont::Medium);
    // On a light background the name takes the ink colour; the amber syllable stays amber.
    EXPECT_EQ(color("brand-word-head"), harlune::ui::HLColors::light().ink);
    EXPECT_EQ(color("brand-word-business"), harlune::ui::HLColors::light().ink);
    EXPECT_EQ(color("brand-word-tail"), harlune::ui::fixed::amber);
    // At size 22 the box is 35.2 wide and the radius 9.24, by the same factors that
    // BrandMarks::logoSide and logoRadius are tested for.
    EXPECT_DOUBLE_EQ(view.property("brand-logo-box", "width").toReal(), 22 * 1.6);
    EXPECT_DOUBLE_EQ(view.property("brand-logo", "radius").toReal(), 22 * 0.42);
}

TEST_F(BrandView, PersianWordmarkIsOnePartThenTheBusinessWord) {
    QQuickItem* item = brand(QStringLiteral("wording: \"fa\""), true, {.rtl = true});
    ASSERT_TRUE(item);
    EXPECT_EQ(text("brand-word-head"), QStringLiteral("برنویک"));
    // The Persian name sits whole in the head and its tail is empty, so the tail item has to be
    // hidden.
    EXPECT_FALSE(visible("brand-word-tail"));
    EXPECT_EQ(text("brand-word-business"), QStringLiteral(" بیزینس"));
    EXPECT_EQ(font("brand-word-head").family(), QStringLiteral("Noto Sans Arabic"));
    // Read from the right: the business word stands left of the name.
    QQuickItem* head = view.find(QStringLiteral("brand-word-head"));
    QQuickItem* word = view.find(QStringLiteral("brand-word-business"));
    // mapToScene with an empty point gives each item's own origin in scene coordinates, so the two
    // can be compared whatever their parents are.
    EXPECT_LT(word->mapToScene({}).x(), head->mapToScene({}).x());
    view.savePng(QStringLiteral("brand-persian"));
}

TEST_F(BrandView, NarrowBoxShrinksTheWordmarkNeverTheLogo) {
    QQuickItem* natural = brand(QStringLiteral("size: 19"), true);
    ASSERT_TRUE(natural);
    // Taken before the later loads build new brands: this unconstrained width is what the narrow
    // case halves.
    const qreal naturalWidth = natural->implicitWidth();
    // The scale is read from the item that holds the words; the text's own scale would not show
    // the shrinking.
    EXPECT_DOUBLE_EQ(view.find(QStringLiteral("brand-word-head"))->parentItem()->scale(), 1);

    // Room to spare never grows it.
    ASSERT_TRUE(brand(QStringLiteral("size: 19; width: 500"), true));
    EXPECT_DOUBLE_EQ(view.find(QStringLiteral("brand-word-head"))->parentItem()->scale(), 1);

    // Half the natural width cannot hold the words at full size beside a logo that keeps its 30.4,
    // so their scale has to drop below 1, yet stay above 0 to leave something to read.
    QQuickItem* narrow = brand(QStringLiteral("size: 19; width: %1").arg(naturalWidth / 2), true);
    ASSERT_TRUE(narrow);
    QQuickItem* words = view.find(QStringLiteral("brand-word-head"))->parentItem();
    EXPECT_LT(words->scale(), 1);
    EXPECT_GT(words->scale(), 0);
    // Still one line, and it ends inside the box.
    QQuickItem* box = view.find(QStringLiteral("brand-wordmark"));
    EXPECT_LE(box->x() + box->width(), narrow->width() + 0.5);
    EXPECT_DOUBLE_EQ(view.property("brand-logo-box", "width").toReal(), 19 * 1.6);
    EXPECT_EQ(view.find(QStringLiteral("brand-word-head"))->property("lineCount").toInt(), 1);
}

TEST_F(BrandView, BusinessLogoIsClippedToARoundedSquareOnWhite) {
    ASSERT_TRUE(brand(QStringLiteral("size: 40"), true, {.dark = true}));
    QQuickItem* logo = view.find(QStringLiteral("brand-logo"));
    const QImage frame = view.grab();
    // At size 40 the logo is 64 wide with a radius of 16.8. The point (1, 1) is about 22.3 from
    // the centre of the corner's arc, so it lies outside the clip; (32, 2) lies under the straight
    // part of the top edge, inside it.
    const QPointF corner = logo->mapToScene({1, 1});
    const QPointF edge = logo->mapToScene({logo->width() / 2, 2});
    // The corner shows the page behind the rounded clip; the top edge shows the white backdrop.
    EXPECT_EQ(frame.pixelColor(corner.toPoint()), harlune::ui::HLColors::dark().pageBg);
    EXPECT_EQ(frame.pixelColor(edge.toPoint()), QColor(Qt::white));
    view.savePng(QStringLiteral("brand-business-dark"));
}

TEST_F(BrandView, MissingImageShowsThePlaceholder) {
    QQuickItem* root = view.load(QStringLiteral("BrandLogo { objectName: \"missing\"; width: 30; height: 30;"
                                                " source: \":/brenvik_app/assets/branding/none.png\" }"));
    ASSERT_TRUE(root) << view.errors().toStdString();
    EXPECT_FALSE(view.property("missing", "ready").toBool());

    ASSERT_TRUE(brand(QStringLiteral("size: 19"), false));
    QQuickItem* logo = view.find(QStringLiteral("brand-logo"));
    // Changing the source of a logo that is already loaded covers the switch at run time: `ready`
    // turns false and the placeholder appears without a new scene.
    logo->setProperty("source", QStringLiteral(":/brenvik_app/assets/branding/none.png"));
    EXPECT_FALSE(logo->property("ready").toBool());
    EXPECT_TRUE(visible("brand-placeholder"));
    EXPECT_EQ(view.property("brand-placeholder", "size").toReal(), 19);
    EXPECT_EQ(view.property("brand-placeholder", "color").value<QColor>(), QColor(0x10, 0x23, 0x3A));
}

// An explicit null counts as a value: it ends the search at the inner box, so the hidden brand
// does not reach the business edition further out. Separate objectNames keep the two brands apart
// in the lookups.
TEST_F(BrandView, EditionIsReadFromTheNearestAncestor) {
    // Set on the outer box, read two levels down; an inner box may hide it again.
    const QString body = QStringLiteral("Item { width: 400; height: 100; Edition.edition: edition\n"
                                        " Column { BrenvikBrand { objectName: \"outer\" }\n"
                                        "  Item { width: 300; height: 40; Edition.edition: null\n"
                                        "   BrenvikBrand { objectName: \"hidden\" } } } }");
    ASSERT_TRUE(view.load(body, {520, 200}, {},
                          {{QStringLiteral("edition"), QVariant::fromValue<QObject*>(Edition::business())}}))
        << view.errors().toStdString();
    EXPECT_TRUE(view.property("outer", "business").toBool());
    EXPECT_FALSE(view.property("hidden", "business").toBool());
    EXPECT_EQ(Edition::business()->id(), QStringLiteral("business"));
    EXPECT_EQ(Edition::business()->name(), QStringLiteral("Brenvik Business"));
}

} // namespace
} // namespace brenvik
