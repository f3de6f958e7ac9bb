#include "brenvik_app/src/cloud/business/website/website_design_screen.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business_requests.h"
#include "brenvik_app/src/cloud/purchase/browser.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"
#include "brenvik_environment/api_exception.h"
#include "platform/core/user_error.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace brenvik {
namespace {

using account_testing::AccountViewTest;
using harlune::RestaurantTheme;
using platform::testing::CloudStandin;
using platform::testing::runTask;

const QString kDesignTenant = QStringLiteral("biz_bakery");
const QString kDesignPath = QStringLiteral("/api/t/biz_bakery/sites/7/design");
const QString kLoadFailed = QStringLiteral("Could not load your design. Please try again.");

std::string designName(int id) {
    // The pick is dereferenced unchecked, so the id has to name a known theme that has a palette
    // 1.
    return RestaurantTheme::pick(id, 1)->name();
}

TEST(WebsiteDesignTexts, LabelsAddressesColoursAndColumns) {
    // Theme 42 is a classic one, so its label gets a prefix; 203 further down belongs to the
    // designs on offer and shows its bare name.
    const RestaurantTheme classic = *RestaurantTheme::pick(42, 3);
    EXPECT_EQ(designLabel(classic, QStringLiteral("en")),
              QStringLiteral("Classic · ") + QString::fromStdString(classic.name()));
    EXPECT_EQ(designLabel(classic, QStringLiteral("fa")),
              QStringLiteral("کلاسیک ، ") + QString::fromStdString(classic.name()));
    const RestaurantTheme design = *RestaurantTheme::pick(203, 1);
    EXPECT_EQ(designLabel(design, QStringLiteral("fa")), QString::fromStdString(design.name()));

    EXPECT_EQ(designPreviewAddress(QStringLiteral("https://c.example.test/preview/b/7"), 203, 2),
              QStringLiteral("https://c.example.test/preview/b/7/203?palette=2"));

    // The digits are read as one hexadecimal number under full alpha. So "#0b0" is 0x0B0 and gives
    // 0xFF0000B0, a dark blue, not the green that CSS shorthand would make of it.
    const struct {
        const char* text;
        QRgb rgb;
    } colours[] = {
        {"#1A2B3C", 0xFF1A2B3C},
        {"#ffffff", 0xFFFFFFFF},
        {"#000000", 0xFF000000},
        {"#0b0", 0xFF0000B0},
    };
    for (const auto& one : colours) {
        SCOPED_TRACE(one.text);
        const QColor colour = designColour(QString::fromLatin1(one.text));
        EXPECT_EQ(colour.rgba(), one.rgb);
        EXPECT_EQ(colour.alpha(), 255);
    }

    // With tiles of at most 200 and gaps of 12, two columns reach up to 2 * 200 + 12 = 412. At 413
    // a third is needed, which makes each tile (413 - 24) / 3, about 130 wide. A width of 0 still
    // gives one column.
    const struct {
        qreal width;
        int columns;
    } widths[] = {{0, 1}, {150, 1}, {200, 1}, {212, 2}, {412, 2}, {413, 3}, {1048, 5}, {1060, 6}};
    for (const auto& one : widths) {
        SCOPED_TRACE(one.width);
        const int columns = designGridColumns(one.width);
        EXPECT_EQ(columns, one.columns);
        // Each tile at most 200 wide once the gaps are taken.
        EXPECT_LE((one.width - 12 * (columns - 1)) / columns, 200.0);
    }
}

class WebsiteDesignTest : public AccountViewTest {
protected:
    ~WebsiteDesignTest() override {
        // The page was given the screen's pointer and the screen the session's, so each goes
        // before what it points to.
        page.reset();
        screen.reset();
        session.reset();
        runFrames();
    }
    void signInOwner() { signInToWorkspace(QStringLiteral("acct_owner"), kDesignTenant); }
    // A design the owner saved earlier, as the cloud keeps it.
    void savedEarlier(int theme, int palette) {
        // Needs signInOwner() first, as it saves through the session's api. The requests are
        // cleared afterwards, so that a test counts only what its screen sends.
        runTask(setSiteDesign(session->api(), kDesignTenant, 7, theme, palette));
        cloud->clearRequests();
    }
    WebsiteDesignScreenState& makeScreen() {
        // Ends the screen before it, so references to the old one must not be used after this
        // call.
        screen = std::make_unique<WebsiteDesignScreenState>();
        screen->setSessionObject(session.get());
        screen->setTenant(kDesignTenant);
        screen->setApp(7);
        return *screen;
    }
    bool waitLoaded() {
        // A failed load ends the wait too; tests tell the two apart by error().
        return QTest::qWaitFor([&] { return screen && !screen->loading(); }, 10'000);
    }
    // The screen shown, after its first load.
    WebsiteDesignScreenState& shownScreen() {
        makeScreen();
        screen->start();
        // Loading has to be set by the time start() returns. Otherwise waitLoaded() could end
        // before the load had begun.
        EXPECT_TRUE(screen->loading());
        EXPECT_TRUE(waitLoaded());
        return *screen;
    }
    // The preview page a tap on that tile opens, over the screen.
    DesignPreviewPageState& openTile(int theme) {
        // An ignored tap yields an empty map. This is only an EXPECT, so the helper would go on
        // with theme 0.
        const QVariantMap opened = screen->tapped(theme);
        EXPECT_FALSE(opened.isEmpty()) << theme;
        // Replaces the page opened before; a reference from an earlier openTile() is dead from
        // here.
        page = std::make_unique<DesignPreviewPageState>();
        page->setScreenObject(screen.get());
        page->setThemeId(opened.value(QStringLiteral("theme")).toInt());
        page->setInitialPalette(opened.value(QStringLiteral("initialPalette")).toInt());
        // For a design that is not the saved one the map lacks this key, so an invalid QVariant is
        // passed, which the page takes as no current palette.
        page->setCurrentPalette(opened.value(QStringLiteral("currentPalette")));
        // Comes after the setters, because the page does not follow changes of its inputs once
        // started.
        page->start();
        return *page;
    }
    bool waitIdle() {
        return QTest::qWaitFor([&] { return page && !page->busy(); }, 10'000);
    }
    QString base() const {
        QUrl preview = cloud->url();
        // The service gives a path only; the screen is expected to resolve it against the cloud's
        // own address.
        preview.setPath(QStringLiteral("/preview/olivias-bakery/7"));
        return preview.toString(QUrl::FullyEncoded);
    }
    static int selectedCount(const std::vector<DesignTile>& tiles) {
        int count = 0;
        for (const DesignTile& tile : tiles)
            count += tile.selected ? 1 : 0;
        return count;
    }

    std::unique_ptr<WebsiteDesignScreenState> screen;
    std::unique_ptr<DesignPreviewPageState> page;
};

TEST_F(WebsiteDesignTest, WithoutASavedDesignTheThirtyDesignsShowAtTheirFirstPalette) {
    signInOwner();
    WebsiteDesignScreenState& state = shownScreen();
    EXPECT_TRUE(state.error().isEmpty());
    EXPECT_EQ(countOf("GET", kDesignPath), 1);
    EXPECT_FALSE(state.savedTheme());
    EXPECT_EQ(state.previewBase(), base());
    const std::vector<DesignTile> tiles = state.tileList();
    // Without a saved design the grid is the catalogue itself, in its order, each design at
    // palette 1 and none marked.
    ASSERT_EQ(tiles.size(), 30u);
    EXPECT_EQ(selectedCount(tiles), 0);
    for (size_t i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tiles[i].theme.id(), RestaurantTheme::catalog()[i].id());
        EXPECT_EQ(tiles[i].thumbnail,
                  base() + QStringLiteral("/%1?palette=1").arg(RestaurantTheme::catalog()[i].id()));
    }
    const QVariantMap first = state.tiles().front().toMap();
    EXPECT_EQ(first.value(QStringLiteral("key")),
              QStringLiteral("design-%1").arg(RestaurantTheme::catalog()[0].id()));
    // With no saved design the spoken label gets no ", current design" added.
    EXPECT_EQ(first.value(QStringLiteral("accessible")), first.value(QStringLiteral("label")));
    EXPECT_EQ(first.value(QStringLiteral("swatches")).toList().size(),
              qsizetype(RestaurantTheme::catalog()[0].palettes().size()));
}

TEST_F(WebsiteDesignTest, ASavedClassicThemeComesFirstUntilAnotherDesignIsSaved) {
    signInOwner();
    savedEarlier(42, 3);
    WebsiteDesignScreenState& state = shownScreen();
    std::vector<DesignTile> tiles = state.tileList();
    // The saved classic theme stands in front of the 30 designs, which makes 31 and moves the
    // first catalogue design to index 1.
    ASSERT_EQ(tiles.size(), 31u);
    EXPECT_EQ(tiles[0].theme.id(), 42);
    EXPECT_EQ(tiles[0].theme.paletteId(), 3);
    EXPECT_TRUE(tiles[0].selected);
    EXPECT_EQ(selectedCount(tiles), 1);
    EXPECT_EQ(tiles[0].thumbnail, base() + QStringLiteral("/42?palette=3"));
    EXPECT_EQ(tiles[1].theme.id(), RestaurantTheme::catalog()[0].id());
    const QVariantMap first = state.tiles().front().toMap();
    const QString label = QStringLiteral("Classic · ") + QString::fromStdString(designName(42));
    EXPECT_EQ(first.value(QStringLiteral("label")), label);
    EXPECT_EQ(first.value(QStringLiteral("accessible")), label + QStringLiteral(", current design"));
    // The colour placeholder wears the saved palette.
    EXPECT_EQ(first.value(QStringLiteral("bg")).value<QColor>(),
              designColour(QString::fromStdString(RestaurantTheme::pick(42, 3)->tokens()["bg"])));

    DesignPreviewPageState& preview = openTile(42);
    EXPECT_EQ(preview.title(), label);
    EXPECT_EQ(preview.palette(), 3);
    EXPECT_EQ(preview.currentChip(), QStringLiteral("Current design"));

    // Another design saved from its own page: the classic theme is no longer offered.
    QSignalSpy snacks(&state, &WebsiteDesignScreenState::savedShown);
    // Opening this tile ends the page that preview refers to, so preview is not used any more.
    DesignPreviewPageState& other = openTile(203);
    other.choosePalette(2);
    other.use();
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(other.error().isEmpty());
    ASSERT_EQ(snacks.size(), 1);
    EXPECT_EQ(snacks.front().front().toString(),
              QStringLiteral("Design saved. Your menu, photos and bookings are kept."));
    // The grid is read again without a load() in between: the save alone has moved the mark to 203
    // and dropped the classic tile.
    tiles = state.tileList();
    ASSERT_EQ(tiles.size(), 30u);
    for (const DesignTile& tile : tiles)
        EXPECT_NE(tile.theme.id(), 42);
    EXPECT_EQ(state.savedTheme(), 203);
    EXPECT_EQ(state.savedPalette(), 2);
}

TEST_F(WebsiteDesignTest, ASavedDesignIsMarkedInPlaceAtItsSavedPalette) {
    signInOwner();
    savedEarlier(208, 2);
    WebsiteDesignScreenState& state = shownScreen();
    const std::vector<DesignTile> tiles = state.tileList();
    ASSERT_EQ(tiles.size(), 30u);
    EXPECT_EQ(selectedCount(tiles), 1);
    // Unlike a classic theme, a saved design keeps its catalogue place; only its palette and mark
    // differ, so 208 asks for palette 2 and the others for 1.
    for (size_t i = 0; i < tiles.size(); ++i) {
        const int id = RestaurantTheme::catalog()[i].id();
        SCOPED_TRACE(id);
        EXPECT_EQ(tiles[i].theme.id(), id);
        EXPECT_EQ(tiles[i].selected, id == 208);
        EXPECT_EQ(tiles[i].thumbnail,
                  base() + QStringLiteral("/%1?palette=%2").arg(id).arg(id == 208 ? 2 : 1));
    }
    // The saved tile opens at its palette with the chip; any other at palette 1 without one.
    const QVariantMap saved = state.tapped(208);
    EXPECT_EQ(saved.value(QStringLiteral("initialPalette")), 2);
    EXPECT_EQ(saved.value(QStringLiteral("currentPalette")), 2);
    EXPECT_EQ(saved.value(QStringLiteral("title")), QString::fromStdString(designName(208)));
    const QVariantMap other = state.tapped(203);
    EXPECT_EQ(other.value(QStringLiteral("initialPalette")), 1);
    // The key is left out altogether rather than set to null, which is how the page learns that
    // this design is not the saved one.
    EXPECT_FALSE(other.contains(QStringLiteral("currentPalette")));
    // A classic theme that is not the saved one is never offered.
    EXPECT_TRUE(state.tapped(42).isEmpty());
}

TEST_F(WebsiteDesignTest, TapsBeforeTheFirstSuccessfulLoadDoNothing) {
    signInOwner();
    // Holding the answer for 400 ms keeps the screen loading while the taps and the second load()
    // are tried.
    cloud->fault(holdAnswers(kDesignPath, std::chrono::milliseconds(400)));
    WebsiteDesignScreenState& state = makeScreen();
    state.start();
    ASSERT_TRUE(state.loading());
    EXPECT_TRUE(state.tapped(203).isEmpty());
    EXPECT_FALSE(state.previewKnown());
    // Taps of the reload controls while loading start nothing more.
    state.load();
    ASSERT_TRUE(waitLoaded());
    // The load() made during loading sent nothing, so a single GET was counted.
    EXPECT_EQ(countOf("GET", kDesignPath), 1);
    cloud->clearFaults();

    // A failed first load: placeholders only, taps still ignored.
    auto failed =
        answerWith(kDesignPath, 500, Json{{"error", {{"code", "down"}, {"message", "Down for now."}}}});
    // Fails one load only, so the reload at the end of the test gets a good answer.
    failed.count = 1;
    cloud->fault(failed);
    makeScreen().start();
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(screen->error(), QStringLiteral("Down for now."));
    EXPECT_TRUE(screen->tapped(203).isEmpty());
    for (const DesignTile& tile : screen->tileList())
        EXPECT_FALSE(tile.thumbnail);
    // The tile holds no thumbnail at all, but the map made for the view turns that into an empty
    // string.
    EXPECT_EQ(screen->tiles().front().toMap().value(QStringLiteral("thumbnail")), QString());
    // "Reload preview" brings it.
    screen->load();
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(screen->error().isEmpty());
    EXPECT_FALSE(screen->tapped(203).isEmpty());
}

TEST_F(WebsiteDesignTest, AnswersOfTheWrongShapeFailTheLoadAndKeepWhatWasThere) {
    signInOwner();
    savedEarlier(208, 2);
    WebsiteDesignScreenState& state = shownScreen();
    ASSERT_EQ(state.savedTheme(), 208);
    // The types are strict: 1.0 is refused although it is whole, since it is written as a real.
    // 4294967296 is 2^32 and would become 0 if cut to 32 bits. The script case needs the R"j(
    // delimiter because its text contains a bracket followed by a quote, which would end a plain
    // raw string.
    const struct {
        const char* name;
        int status;
        const char* body;
        QString error;
    } cases[] = {
        {"theme as text", 200, R"({"theme": "203", "palette": 1, "previewPath": "/p/7"})", kLoadFailed},
        {"theme with a fraction", 200, R"({"theme": 203.5, "palette": 1, "previewPath": "/p/7"})",
         kLoadFailed},
        {"palette as text", 200, R"({"theme": 203, "palette": "1", "previewPath": "/p/7"})", kLoadFailed},
        {"palette as a real", 200, R"({"theme": 203, "palette": 1.0, "previewPath": "/p/7"})", kLoadFailed},
        {"theme past any number", 200, R"({"theme": 4294967296, "palette": 1, "previewPath": "/p/7"})",
         kLoadFailed},
        {"no preview path", 200, R"({"theme": 203, "palette": 1})", kLoadFailed},
        {"preview path a number", 200, R"({"theme": 203, "palette": 1, "previewPath": 7})", kLoadFailed},
        {"preview path a script", 200,
         R"j({"theme": 203, "palette": 1, "previewPath": "javascript:alert(1)"})j", kLoadFailed},
        {"a refusal", 403, R"({"error": {"code": "forbidden", "message": "Only the owner can do that."}})",
         QStringLiteral("Only the owner can do that.")},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        CloudStandin::Fault fault;
        fault.method = "GET";
        fault.path = kDesignPath;
        fault.kind = CloudStandin::FaultKind::answer;
        fault.status = one.status;
        fault.body = QByteArray(one.body);
        fault.count = 1;
        cloud->fault(fault);
        state.load();
        ASSERT_TRUE(waitLoaded());
        EXPECT_EQ(state.error(), one.error);
        // Each failed load leaves the last good values alone, so the saved mark, the preview base
        // and the taps go on working beside the error.
        EXPECT_EQ(state.savedTheme(), 208);
        EXPECT_EQ(state.savedPalette(), 2);
        EXPECT_EQ(state.previewBase(), base());
        EXPECT_FALSE(state.tapped(208).isEmpty());
    }
    // An absent or null palette counts as 1.
    for (const char* body : {R"({"theme": 203, "previewPath": "/p/7"})",
                             R"({"theme": 203, "palette": null, "previewPath": "/p/7"})"}) {
        SCOPED_TRACE(body);
        CloudStandin::Fault fault;
        fault.method = "GET";
        fault.path = kDesignPath;
        fault.kind = CloudStandin::FaultKind::answer;
        fault.body = QByteArray(body);
        fault.count = 1;
        cloud->fault(fault);
        state.load();
        ASSERT_TRUE(waitLoaded());
        EXPECT_TRUE(state.error().isEmpty());
        // A good answer, by contrast, does replace the 208 that survived the failures above.
        EXPECT_EQ(state.savedTheme(), 203);
        EXPECT_EQ(state.savedPalette(), 1);
        QUrl resolved = cloud->url();
        resolved.setPath(QStringLiteral("/p/7"));
        EXPECT_EQ(state.previewBase(), resolved.toString(QUrl::FullyEncoded));
    }
}

// A saved palette the theme does not have: a saved design stays marked in place at its first palette and
// opens there with "other colours", so that a palette it has can be saved; a saved classic theme is not
// offered.
TEST_F(WebsiteDesignTest, ASavedPaletteOutsideTheThemesPalettesIsHandledSoundly) {
    signInOwner();
    // Theme 208 has palettes 1 and 2 only, so 3, 0 and -1 all miss. Theme 5 is a classic one,
    // which is not offered when its saved palette is unknown.
    const struct {
        int theme;
        int palette;
        bool marked;
    } cases[] = {
        {208, 3, true}, {208, 0, true}, {208, -1, true}, {203, 99, true}, {5, 7, false}, {5, 0, false},
    };
    for (const auto& one : cases) {
        // Puts both values into one number for the trace: 208 with palette 3 reads 208003, and 208
        // with -1 reads 207999.
        SCOPED_TRACE(one.theme * 1000 + one.palette);
        auto fault = answerWith(
            kDesignPath, 200, Json{{"theme", one.theme}, {"palette", one.palette}, {"previewPath", "/p/7"}});
        fault.count = 1;
        cloud->fault(fault);
        WebsiteDesignScreenState& state = shownScreen();
        ASSERT_TRUE(state.error().isEmpty());
        const std::vector<DesignTile> tiles = state.tileList();
        ASSERT_EQ(tiles.size(), 30u);
        EXPECT_EQ(selectedCount(tiles), one.marked ? 1 : 0);
        for (const DesignTile& tile : tiles) {
            // Every tile falls back to palette 1, the marked one included, so no thumbnail asks
            // for a palette the theme lacks.
            EXPECT_EQ(tile.theme.paletteId(), 1);
            EXPECT_TRUE(tile.thumbnail->endsWith(QStringLiteral("?palette=1")));
            // For theme 5 no tile has that id, so both sides are false throughout.
            EXPECT_EQ(tile.selected, tile.theme.id() == one.theme);
        }
        if (!one.marked) {
            EXPECT_TRUE(state.tapped(one.theme).isEmpty());
            continue;
        }
        DesignPreviewPageState& preview = openTile(one.theme);
        EXPECT_EQ(preview.palette(), 1);
        // The page shows palette 1 but keeps the saved number, such as 99, as the current one. The
        // two differ, which gives the "other colours" chip and leaves the button on.
        EXPECT_EQ(preview.current(), one.palette);
        EXPECT_EQ(preview.currentChip(), QStringLiteral("Current design, other colours"));
        EXPECT_TRUE(preview.useEnabled());
        EXPECT_TRUE(preview.previewAddress().endsWith(QStringLiteral("/%1?palette=1").arg(one.theme)));
    }
}

TEST_F(WebsiteDesignTest, TheSaveSendsExactlyTwoWholeNumbersAndThePageStaysOpen) {
    signInOwner();
    savedEarlier(208, 1);
    WebsiteDesignScreenState& state = shownScreen();
    DesignPreviewPageState& preview = openTile(208);
    preview.choosePalette(2);
    EXPECT_EQ(preview.previewAddress(), base() + QStringLiteral("/208?palette=2"));
    // Only the PUT is held, for 300 ms, so the page can be watched while its save is under way.
    auto held = holdAnswers(kDesignPath, std::chrono::milliseconds(300), "PUT");
    held.count = 1;
    cloud->fault(held);
    preview.use();
    EXPECT_TRUE(preview.busy());
    EXPECT_FALSE(preview.useEnabled());
    // While it runs, neither the palette nor another save moves.
    preview.choosePalette(1);
    EXPECT_EQ(preview.palette(), 2);
    // A second use() during the save has to send nothing; the single PUT counted below shows it.
    preview.use();
    ASSERT_TRUE(waitIdle());
    const std::vector<Json> puts = sent("PUT", kDesignPath);
    ASSERT_EQ(puts.size(), 1u);
    const Json body = puts.front()["body"];
    EXPECT_EQ(body, (Json{{"theme", 208}, {"palette", 2}}));
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body.begin().key(), "theme");
    // The comparison above would also accept 208.0, since the Json type holds equal whole and real
    // numbers for the same. The type is therefore checked apart.
    EXPECT_TRUE(body["theme"].is_number_integer());
    EXPECT_TRUE(body["palette"].is_number_integer());
    EXPECT_TRUE(preview.isCurrent());
    EXPECT_EQ(preview.currentChip(), QStringLiteral("Current design"));
    EXPECT_EQ(preview.useLabel(), QStringLiteral("This is your design"));
    // The grid underneath already marks it.
    EXPECT_EQ(state.savedPalette(), 2);
    // The page updates the screen it came from, so a new tap opens at palette 2 before any reload.
    EXPECT_EQ(state.tapped(208).value(QStringLiteral("initialPalette")), 2);
    // What the cloud keeps is what the screen loads next.
    state.load();
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(state.savedTheme(), 208);
    EXPECT_EQ(state.savedPalette(), 2);
}

TEST_F(WebsiteDesignTest, AFailedSaveShowsItsTextOnThePageAndChangesNothing) {
    signInOwner();
    savedEarlier(208, 1);
    WebsiteDesignScreenState& state = shownScreen();
    QSignalSpy snacks(&state, &WebsiteDesignScreenState::savedShown);
    DesignPreviewPageState& preview = openTile(203);
    auto refused = answerWith(
        kDesignPath, 400,
        Json{{"error", {{"code", "invalid_request"}, {"message", "That design is resting."}}}}, "PUT");
    refused.count = 1;
    cloud->fault(refused);
    preview.use();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(preview.error(), QStringLiteral("That design is resting."));
    // Design 203 was opened without a current palette, and the failed save must not give it one.
    EXPECT_FALSE(preview.current());
    EXPECT_TRUE(preview.useEnabled());
    EXPECT_EQ(snacks.size(), 0);
    EXPECT_EQ(state.savedTheme(), 208);
    EXPECT_EQ(state.savedPalette(), 1);
    EXPECT_EQ(selectedCount(state.tileList()), 1);
    // The index of 208 in the catalogue also fits the tile list, as a saved design adds no tile in
    // front.
    EXPECT_TRUE(state
                    .tileList()[size_t(std::find_if(RestaurantTheme::catalog().begin(),
                                                    RestaurantTheme::catalog().end(),
                                                    [](const RestaurantTheme& t) { return t.id() == 208; }) -
                                       RestaurantTheme::catalog().begin())]
                    .selected);
    // The next try clears the text and saves.
    preview.use();
    // Checked before waiting: the old text goes when the new try starts, not when its answer
    // comes.
    EXPECT_TRUE(preview.error().isEmpty());
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(preview.error().isEmpty());
    EXPECT_EQ(state.savedTheme(), 203);
    // Two tries but one signal, as the refused save announces nothing.
    EXPECT_EQ(snacks.size(), 1);
}

TEST(DesignPreviewPage, ChipsAndTheUseButtonFollowThePaletteShown) {
    DesignPreviewPageState page;
    page.setThemeId(208);
    page.setInitialPalette(2);
    // The same palette is both shown first and saved, so the page starts as the current design
    // with its button off.
    page.setCurrentPalette(2);
    std::vector<int> asked;
    page.address = [](int palette) {
        return QStringLiteral("https://p.example.test/208?palette=%1").arg(palette);
    };
    // The outer lambda only notes the palette and starts a coroutine without captures. The palette
    // goes in as a parameter and so lives in the coroutine's frame, independent of the lambda.
    page.useAction = [&asked](int palette) -> QCoro::Task<void> {
        asked.push_back(palette);
        return [](int) -> QCoro::Task<void> { co_return; }(palette);
    };
    page.start();
    EXPECT_EQ(page.title(), QString::fromStdString(designName(208)));
    EXPECT_EQ(page.palette(), 2);
    EXPECT_TRUE(page.phone());
    EXPECT_EQ(page.currentChip(), QStringLiteral("Current design"));
    EXPECT_EQ(page.useLabel(), QStringLiteral("This is your design"));
    EXPECT_FALSE(page.useEnabled());
    const QVariantList chips = page.palettes();
    ASSERT_EQ(chips.size(), qsizetype(RestaurantTheme::pick(208, 1)->palettes().size()));
    // Palettes are numbered from 1 but the list counts from 0, so chips[1] is palette 2, the one
    // selected here.
    EXPECT_EQ(chips[0].toMap().value(QStringLiteral("key")), QStringLiteral("palette-1"));
    EXPECT_FALSE(chips[0].toMap().value(QStringLiteral("selected")).toBool());
    EXPECT_TRUE(chips[1].toMap().value(QStringLiteral("selected")).toBool());
    EXPECT_EQ(chips[1].toMap().value(QStringLiteral("name")).toString().toStdString(),
              RestaurantTheme::pick(208, 1)->palettes()[1]["name"].get<std::string>());
    // Using the current palette does nothing.
    page.use();
    EXPECT_TRUE(asked.empty());

    // Moving off the saved palette brings the button back: same design, other colours.
    page.choosePalette(1);
    EXPECT_EQ(page.currentChip(), QStringLiteral("Current design, other colours"));
    EXPECT_EQ(page.useLabel(), QStringLiteral("Use this design"));
    EXPECT_TRUE(page.useEnabled());
    EXPECT_EQ(page.previewAddress(), QStringLiteral("https://p.example.test/208?palette=1"));
    // Palettes the design does not have are not chosen.
    for (int n : {0, -1, 3, 99}) {
        page.choosePalette(n);
        EXPECT_EQ(page.palette(), 1) << n;
    }
    // Later changes of the page's inputs are not followed.
    page.setInitialPalette(2);
    // Even an emptied current palette is ignored after start(): the page goes on showing 1 and
    // remembering 2.
    page.setCurrentPalette(QVariant());
    EXPECT_EQ(page.palette(), 1);
    EXPECT_EQ(page.current(), 2);

    page.setPhone(false);
    EXPECT_FALSE(page.phone());
    std::vector<QUrl> opened;
    // The opener is set for more than this page and the lambda refers to a local vector, so the
    // former one is put back right after the call.
    const platform::UrlOpener before = setBrowserOpener([&opened](const QUrl& link) {
        opened.push_back(link);
        return true;
    });
    page.openInBrowser();
    setBrowserOpener(before);
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QStringLiteral("https://p.example.test/208?palette=1"))});

    page.use();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.busy(); }, 5'000));
    // The action gets the palette shown at the press, 1, not the one the page opened with.
    EXPECT_EQ(asked, std::vector<int>{1});
    // When the action ends without an exception, the page takes the palette it used as the current
    // one by itself.
    EXPECT_TRUE(page.isCurrent());
    EXPECT_EQ(page.currentChip(), QStringLiteral("Current design"));
}

TEST(DesignPreviewPage, AnotherDesignStartsAtItsFirstPaletteWithoutAChip) {
    DesignPreviewPageState page;
    page.setThemeId(203);
    // An invalid QVariant means the design is not the saved one. No initial palette is set either,
    // so the page starts at palette 1.
    page.setCurrentPalette(QVariant());
    page.start();
    EXPECT_EQ(page.palette(), 1);
    EXPECT_FALSE(page.current());
    EXPECT_TRUE(page.currentChip().isEmpty());
    EXPECT_EQ(page.useLabel(), QStringLiteral("Use this design"));
    EXPECT_TRUE(page.useEnabled());
    EXPECT_TRUE(page.palettes().front().toMap().value(QStringLiteral("selected")).toBool());
}

TEST(DesignPreviewPage, FailuresReadAsTheCloudsTextOrThePagesOwn) {
    // Only an ApiException has its message shown. Another error, here "socket closed", is replaced
    // by the page's own sentence, so its inner wording does not reach the reader.
    const struct {
        const char* name;
        std::function<void()> fail;
        const char* text;
    } cases[] = {
        {"cloud refusal",
         [] { throw ApiException(409, QStringLiteral("busy"), QStringLiteral("Try in a minute.")); },
         "Try in a minute."},
        {"anything else", [] { throw platform::UserError(QStringLiteral("socket closed")); },
         "Could not save your design. Please try again."},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        DesignPreviewPageState page;
        page.setThemeId(203);
        page.setWording(QStringLiteral("en"));
        const std::function<void()> fail = one.fail;
        page.useAction = [fail](int) -> QCoro::Task<void> {
            // The throwing function is handed over as a parameter and kept in the coroutine's
            // frame. It throws inside the coroutine, so the page meets the error when it awaits
            // the task, as with a real save.
            return [](std::function<void()> thrower) -> QCoro::Task<void> {
                thrower();
                co_return;
            }(fail);
        };
        page.start();
        page.use();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page.busy(); }, 5'000));
        EXPECT_EQ(page.error(), QString::fromUtf8(one.text));
        // After a failure the page must not claim the design as current.
        EXPECT_FALSE(page.current());
    }
    DesignPreviewPageState persian;
    persian.setThemeId(203);
    persian.setWording(QStringLiteral("fa"));
    persian.useAction = [](int) -> QCoro::Task<void> {
        return []() -> QCoro::Task<void> {
            throw platform::UserError(QStringLiteral("x"));
            // Never reached, but it makes the lambda a coroutine. Without it the exception would
            // leave the call itself instead of being carried by the task.
            co_return;
        }();
    };
    persian.start();
    persian.use();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !persian.busy(); }, 5'000));
    // The page's own sentence follows the wording that was set, so the same failure reads in
    // Persian here.
    EXPECT_EQ(persian.error(), QStringLiteral("طرح شما ذخیره نشد. لطفاً دوباره تلاش کنید."));
}

} // namespace
} // namespace brenvik
