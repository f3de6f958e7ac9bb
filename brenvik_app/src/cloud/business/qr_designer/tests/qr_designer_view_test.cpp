/*
 * Loads the real designer page into a test window and works it through its controls, found by
 * object name. The page gets its API from `ManagerExtrasApi::make`, which the fixture replaces for
 * the length of a test, so calls made by the page can be read from `extras`. `show()` comes first
 * in each test: it builds the window the helpers look into and returns the page's own state, which
 * the tests compare with what is on screen. The last test saves a picture of the page in each
 * look.
 */
#include "brenvik_app/src/cloud/business/qr_designer/tests/qr_designer_fixture.h"

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/checkout_paths.h"

#include "brenvik_app/src/views/share_sheet.h"
#include "brenvik_app/src/views/share_target.h"

#include <QDir>
#include <QQuickItem>
#include <QtQml/qqml.h>

#include <gtest/gtest.h>

using namespace brenvik;
using namespace brenvik::qr_testing;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

namespace {

// The three looks every page is pictured in.
struct QrViewLook {
    // Ends the picture's file name and names the look in a failure message.
    const char* suffix;
    const char* wording;
    Look look;
};
// The first flag of Look is on only in the dark row, the second only in the right-to-left row.
// Wording and direction are given separately, so the Persian row has to set both.
const QrViewLook kQrViewLooks[] = {
    {"light", "en", Look{false, false}},
    {"dark", "en", Look{true, false}},
    {"fa-rtl", "faDigits", Look{false, true}},
};

// The files handed to the share sheet, in place of the desktop's.
struct QrViewShareTarget : ShareTarget {
    void shareText(const QString&, const QString&, std::optional<QRectF>) override {}
    void shareFile(const QByteArray& bytes, const QString& fileName, const QString& mimeType,
                   std::optional<QRectF> anchor) override {
        // Keeps the name and type of each file in the order they came, and of its content only the
        // size.
        files.push_back({fileName, mimeType});
        sizes.push_back(bytes.size());
        // Tells whether the latest share named a place on the screen to open from.
        anchored = anchor.has_value();
    }
    std::vector<std::pair<QString, QString>> files;
    std::vector<qsizetype> sizes;
    bool anchored = false;
};

// The designer page as the hub opens it, its engine front the fake one.
class QrDesignerView : public ::testing::Test {
protected:
    void SetUp() override {
        // The factory is shared by the whole process, so the one found here is kept and put back
        // in TearDown.
        previousMake = ManagerExtrasApi::make;
        // The factory captures this pointer instead of the fixture, so it keeps the fake alive by
        // itself.
        std::shared_ptr<FakeExtras> shared = extras;
        ManagerExtrasApi::make = [shared](harlune::ui::AppModel*) {
            // The page wants to own its API, so it gets a copy of the fake. The copy works on the
            // same shared record, which is why its calls and answers can be reached through
            // `extras`.
            return std::make_unique<FakeExtras>(*shared);
        };
        // The fixture's members are read at the time of the call. A test can change `studio` or
        // `cards` before `show()` and the page will get the new value.
        extras->shared().answers[QStringLiteral("qrStudio")] = [this](const Json&) { return studio; };
        extras->shared().answers[QStringLiteral("qrCards")] = [this](const Json&) { return cards; };
        // Stores nothing and answers with the design that was sent.
        extras->shared().answers[QStringLiteral("saveQrDesign")] = [](const Json& params) {
            return Json{{"design", params["design"]}};
        };
        extras->shared().answers[QStringLiteral("designQrArt")] = [](const Json&) {
            return Json{{"variations",
                         Json::array({Json{{"art", "/files/a1.png"}}, Json{{"art", "/files/a2.png"}}})}};
        };
    }
    void TearDown() override {
        // The page goes first, while the fake factory is still in place; only then does the real
        // one return.
        harness.reset();
        ManagerExtrasApi::make = previousMake;
    }

    // Builds the page, takes the state from its "designer" property and waits until the studio and
    // the first preview are in. The pointer belongs to the page: it ends with the harness, and a
    // second `show()` replaces that. It is null if the page did not come up, so callers check it
    // first.
    QrDesignerState* show(const QString& wording = QStringLiteral("en"), Look look = {},
                          QSize size = {1200, 1300}) {
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        const QString body =
            QStringLiteral(
                "SnackMessenger { objectName: \"snacks\"; width: parent.width; height: %1\n"
                "QrDesignerScreen { objectName: \"view\"; anchors.fill: parent; app: 7; wording: \"%2\" } }")
                .arg(size.height() - 32)
                .arg(wording);
        // The ASSERT macros need a function that returns nothing, so failures here are only noted
        // and the code goes on to the null checks below.
        EXPECT_TRUE(harness->load(body, size, look)) << harness->errors().toStdString();
        QQuickItem* view = harness->find(QStringLiteral("view"));
        QrDesignerState* state = view ? view->property("designer").value<QrDesignerState*>() : nullptr;
        EXPECT_TRUE(state);
        if (state) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return state->hasStudio() && !state->updating() && !state->busy(); }));
        }
        // Draws the loaded page once before a test reads sizes and positions from it.
        harness->grab();
        return state;
    }
    // Finds an item whether it is shown or not, and gives null for an unknown name. `shownNow()`
    // is the one that asks about being visible.
    QQuickItem* item(const QString& name) {
        return harlune::ui::testing::findItem(harness->window()->contentItem(), name);
    }
    bool shownNow(const QString& name) { return harlune::ui::testing::shown(*harness, name) != nullptr; }
    bool press(const QString& name) { return harlune::ui::testing::press(*harness, name); }
    // An item that does not exist gives an empty text, so a comparison fails instead of crashing.
    QString textOf(const QString& name) {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    // Scene coordinates let items under different parents be compared. The item has to exist, as
    // its pointer is used directly.
    qreal sceneX(const QString& name) { return item(name)->mapToScene(QPointF(0, 0)).x(); }
    qreal sceneY(const QString& name) { return item(name)->mapToScene(QPointF(0, 0)).y(); }
    // Waits for exactly this many previews since the page opened, the first one included. No test
    // timers are set here, so the quiet time after an edit passes in real time, well within the
    // five seconds.
    bool cardsCalls(int n) {
        return QTest::qWaitFor([&] { return extras->count(QStringLiteral("qrCards")) == n; }, 5000);
    }
    void savePicture(const QString& name) {
        // The folder may not exist yet, and saving a picture does not create it.
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                         name + QStringLiteral(".png")));
    }

    ManagerExtrasApi::Factory previousMake;
    std::shared_ptr<FakeExtras> extras = std::make_shared<FakeExtras>();
    Json studio = studioAnswer(Json::array({Json{{"number", "1"}}, Json{{"number", "2"}}}));
    Json cards = cardsAnswer(
        {cardDoc(148, 105,
                 Json::array({Json{
                     {"t", "rect"}, {"x", 0}, {"y", 0}, {"w", 148}, {"h", 105}, {"fill", "#1E6B52"}}}))});
    std::shared_ptr<QrViewShareTarget> target = std::make_shared<QrViewShareTarget>();
    // Built from `target`, so it has to be declared after it.
    ShareSheet sheet{target};
    // Declared last and therefore destroyed first, should it still be there: the page goes before
    // the sheet and the fake it may use.
    std::unique_ptr<ViewHarness> harness;
};

TEST_F(QrDesignerView, StylesColoursAndSaveWorkFromTheirControls) {
    QrDesignerState* state = show();
    ASSERT_TRUE(state);
    EXPECT_EQ(extras->last(QStringLiteral("qrStudio")).app, 7);
    // Wide: the settings stand left of the preview.
    EXPECT_LT(sceneX(QStringLiteral("qr-settings")), sceneX(QStringLiteral("qr-preview-panel")));
    EXPECT_TRUE(shownNow(QStringLiteral("qr-card-drawing")));
    // The drawing keeps the card's own proportions of 148 to 105: at a width of 296 it has to be
    // 210 high.
    EXPECT_NEAR(item(QStringLiteral("qr-card-drawing"))->height(),
                item(QStringLiteral("qr-card-drawing"))->width() * 105 / 148, 0.01);
    EXPECT_EQ(textOf(QStringLiteral("qr-preview-status")), "Scan check passed. Ready to download.");
    EXPECT_EQ(textOf(QStringLiteral("qr-colour-name")), "Forest green");
    EXPECT_FALSE(shownNow(QStringLiteral("qr-preview")));
    EXPECT_TRUE(item(QStringLiteral("qr-pdf"))->isEnabled());

    // A style brings its colour along, so one press changes both the template and the accent, and
    // the colour's name with them.
    ASSERT_TRUE(press(QStringLiteral("qr-style-cafe")));
    EXPECT_EQ(state->design()["template"], "cafe");
    EXPECT_EQ(state->design()["accent"], "#805239");
    EXPECT_EQ(textOf(QStringLiteral("qr-colour-name")), "Coffee");
    // The press alone turns the download off, before any new preview has been asked for.
    EXPECT_FALSE(item(QStringLiteral("qr-pdf"))->isEnabled());
    ASSERT_TRUE(press(QStringLiteral("qr-swatch-#24558A")));
    EXPECT_EQ(state->design()["accent"], "#24558A");
    EXPECT_EQ(textOf(QStringLiteral("qr-colour-name")), "Ocean blue");
    // The style and the colour were pressed within one quiet time, so they share a single preview:
    // the count goes from 1 to 2, not to 3.
    ASSERT_TRUE(cardsCalls(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->updating(); }));

    // The PNG is shared from the preview panel through the share sheet placed above the page.
    auto* attached = qobject_cast<ShareSheetAttached*>(
        qmlAttachedPropertiesObject<ShareSheet>(harness->find(QStringLiteral("view")), true));
    // The attached object is made if the view has none yet, so a null here means it could not be
    // attached at all.
    ASSERT_TRUE(attached);
    // From here on, a share started inside the page ends in `target`, where the test can read it.
    attached->setSheet(&sheet);
    ASSERT_TRUE(press(QStringLiteral("qr-png")));
    // Drawing and encoding the PNG gets up to 30 seconds instead of the usual five. Waiting for
    // busy to end matters too, since the save pressed next is ignored while the state is busy.
    ASSERT_TRUE(QTest::qWaitFor([&] { return target->files.size() == 1 && !state->busy(); }, 30'000));
    EXPECT_EQ(target->files[0],
              std::make_pair(QStringLiteral("brenvik-qr-card.png"), QStringLiteral("image/png")));
    // The page has to pass on a place for the sheet to open from, not just the file.
    EXPECT_TRUE(target->anchored);

    ASSERT_TRUE(press(QStringLiteral("qr-save")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return extras->count(QStringLiteral("saveQrDesign")) == 1; }));
    EXPECT_EQ(extras->last(QStringLiteral("saveQrDesign")).params["design"]["accent"], "#24558A");
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return harness->property(QStringLiteral("snacks"), "text") == "QR design saved for your cards.";
    }));
    // The third preview is the one that follows a save and shows the stored design.
    ASSERT_TRUE(cardsCalls(3));
}

TEST_F(QrDesignerView, TheCustomiseSectionEditsAndKeepsItsFields) {
    // Tall enough for the open section to fit without scrolling.
    QrDesignerState* state = show(QStringLiteral("en"), {}, {1200, 2100});
    ASSERT_TRUE(state);
    // The section starts closed, so its fields are not shown before the press.
    EXPECT_FALSE(shownNow(QStringLiteral("qr-cta")));
    ASSERT_TRUE(press(QStringLiteral("qr-customise")));
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("qr-cta")));
    EXPECT_EQ(textOf(QStringLiteral("qr-cta")), "Scan to order");
    EXPECT_TRUE(shownNow(QStringLiteral("qr-template-clean")));
    EXPECT_TRUE(shownNow(QStringLiteral("qr-layout-one")));
    // Opening the section does not show every field: the width stays away for the format this
    // studio has.
    EXPECT_FALSE(shownNow(QStringLiteral("qr-width")));
    // Typing adds to what the field holds: "Scan to order" and " now" give the text expected
    // below.
    harness->type(QStringLiteral("qr-cta"), QStringLiteral(" now"));
    EXPECT_EQ(state->design()["cta"], "Scan to order now");
    // Typed in Persian digits, the size still has to reach the design as the plain number 25.
    harness->type(QStringLiteral("qr-qr_mm"), QStringLiteral("۲۵"));
    EXPECT_DOUBLE_EQ(state->design()["qr_mm"].get<double>(), 25.0);
    // Both fields were edited within one quiet time, so one more preview covers them.
    ASSERT_TRUE(cardsCalls(2));

    // Closed and opened again, the field still holds what was typed.
    ASSERT_TRUE(press(QStringLiteral("qr-customise")));
    // Waits until the field is really gone, so that the next press opens the section again instead
    // of meeting it half closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownNow(QStringLiteral("qr-cta")); }));
    ASSERT_TRUE(press(QStringLiteral("qr-customise")));
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("qr-cta")));
    EXPECT_EQ(textOf(QStringLiteral("qr-cta")), "Scan to order now");

    // A style sets the advanced colour field from outside.
    ASSERT_TRUE(press(QStringLiteral("qr-style-clean")));
    // Draws a frame between the press and the reading, so the field has taken over the new colour.
    harness->grab();
    EXPECT_EQ(textOf(QStringLiteral("qr-accent")), "#1E6B52");

    ASSERT_TRUE(press(QStringLiteral("qr-create-backgrounds")));
    // Here the question is the page's own, so the test has to press its button before the call is
    // made.
    ASSERT_TRUE(press(QStringLiteral("qr-art-confirm")));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return extras->count(QStringLiteral("designQrArt")) == 1 && !state->busy(); }));
    // The names on the page count from one: background 2 is index 1 in the list, a2.png.
    ASSERT_TRUE(press(QStringLiteral("qr-background-2")));
    EXPECT_EQ(state->design()["art"], "/files/a2.png");
    ASSERT_TRUE(press(QStringLiteral("qr-remove-background")));
    EXPECT_TRUE(state->design()["art"].is_null());
}

TEST_F(QrDesignerView, NarrowPagesPutThePreviewFirstAndAFailedLoadOffersTryAgain) {
    QrDesignerState* state = show(QStringLiteral("en"), {}, {700, 1300});
    ASSERT_TRUE(state);
    // At a width of 700 the two parts stand below each other, so their order is read from the
    // height, not from left and right.
    EXPECT_LT(sceneY(QStringLiteral("qr-preview-panel")), sceneY(QStringLiteral("qr-settings")));

    // The record is shared with the fakes the factory hands out, so the next page finds no studio
    // answer and its load fails.
    extras->shared().answers.erase(QStringLiteral("qrStudio"));
    // This ends the first page, and `state` with it; the rest of the test goes by what is on
    // screen.
    harness.reset();
    harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
    // Loaded by hand, because `show()` waits for a studio that will not come here.
    ASSERT_TRUE(harness->load(
        QStringLiteral("QrDesignerScreen { objectName: \"view\"; anchors.fill: parent; app: 7 }"),
        {700, 500}));
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("qr-error")));
    EXPECT_EQ(textOf(QStringLiteral("qr-error")), "No answer for qrStudio");
    EXPECT_FALSE(shownNow(QStringLiteral("qr-settings")));
    // With the answer back, the same page has to recover through its own button, without being
    // loaded again.
    extras->shared().answers[QStringLiteral("qrStudio")] = [this](const Json&) { return studio; };
    ASSERT_TRUE(press(QStringLiteral("qr-retry")));
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("qr-settings")));
    EXPECT_FALSE(shownNow(QStringLiteral("qr-error")));
}

TEST_F(QrDesignerView, PicturesOfTheDesigner) {
    // Four cards of their own colours, with the business's name and a line of words.
    std::vector<Json> docs;
    for (const char* colour : {"#805239", "#1E6B52", "#24558A", "#963F53"}) {
        // The card is 148 wide. The words run from 10 to 76 and the white square from 84 to 136,
        // so they stand side by side without touching.
        docs.push_back(cardDoc(
            148, 105,
            Json::array({Json{{"t", "rect"}, {"x", 0}, {"y", 0}, {"w", 148}, {"h", 105}, {"fill", colour}},
                         Json{{"t", "rect"},
                              {"x", 84},
                              {"y", 20},
                              {"w", 52},
                              {"h", 52},
                              {"r", 3},
                              {"fill", "#FFFFFF"}},
                         Json{{"t", "text"},
                              {"x", 10},
                              {"y", 22},
                              {"w", 66},
                              {"h", 20},
                              {"text", "Olive"},
                              {"colour", "#FFFFFF"},
                              {"size", 12},
                              {"weight", 700},
                              {"align", "left"}},
                         Json{{"t", "text"},
                              {"x", 10},
                              {"y", 50},
                              {"w", 66},
                              {"h", 12},
                              {"text", "Scan to order"},
                              {"colour", "#FFFFFF"},
                              {"size", 6},
                              {"align", "left"}}})));
    }
    // Has to be set before the first `show()`, whose opening preview reads it.
    cards = cardsAnswer(docs);
    for (const QrViewLook& look : kQrViewLooks) {
        SCOPED_TRACE(look.suffix);
        // Each round builds a new page, so no open section or edit carries over from the look
        // before.
        QrDesignerState* state = show(QString::fromLatin1(look.wording), look.look);
        ASSERT_TRUE(state);
        ASSERT_TRUE(press(QStringLiteral("qr-customise")));
        ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("qr-cta")));
        // The field counts as shown as soon as it appears. The extra time lets the section finish
        // opening before the picture is taken.
        QTest::qWait(100);
        savePicture(QStringLiteral("qr-designer-") + look.suffix);
        // The wrapper compares the letters; comparing the two bare pointers would only tell
        // whether they point to the same place.
        if (QLatin1String(look.wording) == QLatin1String("faDigits")) {
            // Four cards came but only three are drawn, and the line has to say so with both
            // numbers in Persian digits.
            EXPECT_EQ(textOf(QStringLiteral("qr-preview-showing")), "نمایش ۳ کارت از ۴ کارت. هر دو فایل PDF "
                                                                    "همهٔ کارت‌ها را "
                                                                    "دارند.");
            // Right to left: the settings stand right of the preview.
            EXPECT_GT(sceneX(QStringLiteral("qr-settings")), sceneX(QStringLiteral("qr-preview-panel")));
        }
    }
}

} // namespace
