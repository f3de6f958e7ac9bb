/*
 * Checks the shared style load, the retries of the views and the installed map hooks, up to a
 * complete TileMap. Styles come either from an HTTP peer, which counts the requests, or from a
 * scripted loader that fails a given number of times. Retries run on a manual clock, so fifteen
 * seconds pass without waiting. The loader, timers, renderer and hooks are shared by the process,
 * so the fixture sets the timers before each test and clears all of them afterwards. A test has to
 * set its loader before it makes a view, because a view asks for the style as soon as it is
 * complete.
 */
#include "brenvik_app/src/maps/base_map.h"
#include "brenvik_app/src/maps/base_map_tiles.h"
#include "brenvik_app/src/maps/english_style.h"
#include "brenvik_app/src/maps/map_style_error.h"
#include "brenvik_app/src/maps/tests/style_peer.h"
#include "brenvik_app/src/maps/vector_tile_renderer.h"
#include "brenvik_observability/monitoring.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/ui/map_picker/map_layers.h"
#include "harlune_ui/ui/map_picker/tile_map.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/testing/run_task.h"
#include "platform/testing/signal_wait.h"

#include <QQmlComponent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace brenvik {
namespace {

using harlune::ui::testing::ViewHarness;
using platform::testing::runTask;
using platform::testing::waitForSignals;
using testing::plainStyle;
using testing::stylePath;
using testing::StylePeer;

// Awaits nothing, so its outcome is settled by the time the call returns. A failure is stored in
// the task and thrown to whoever awaits it.
QCoro::Task<MapStyle> scriptedStyle(bool fail) {
    if (fail)
        throw MapStyleError(QStringLiteral("HTTP 503"));
    MapStyle style;
    style.name = QStringLiteral("Scripted");
    style.tileSources.insert(QStringLiteral("base"),
                             TileSource{QStringLiteral("vector"), QStringLiteral("t"), 1, 14, 0});
    style.theme = std::make_shared<const MapTheme>(plainStyle());
    co_return style;
}

// A renderer that draws a plain item and keeps what it was handed.
class RecordingRenderer : public VectorTileRenderer {
public:
    std::shared_ptr<const MapTheme> readTheme(const Json& document) const override {
        // Keeps the document as it arrives, which lets a test see whether the labels were
        // rewritten before the theme was read.
        themes->push_back(document);
        return std::make_shared<const MapTheme>(document);
    }
    std::shared_ptr<const SpriteIndex> readSpriteIndex(const Json& index) const override {
        return std::make_shared<const SpriteIndex>(index);
    }
    QQuickItem* createLayer(const MapStyle& style, QQuickItem* parent) const override {
        layers->push_back(style.tileSources);
        auto* layer = new QQuickItem(parent);
        layer->setObjectName(QStringLiteral("vector-layer"));
        return layer;
    }

    // The renderer's methods are const; going through pointers lets them add to the records all
    // the same.
    std::shared_ptr<std::vector<Json>> themes = std::make_shared<std::vector<Json>>();
    std::shared_ptr<std::vector<QMap<QString, TileSource>>> layers =
        std::make_shared<std::vector<QMap<QString, TileSource>>>();
};

class BaseMapTest : public ::testing::Test {
protected:
    void SetUp() override { BaseMap::setRetryTimers(&timers); }
    void TearDown() override {
        // An empty loader also forgets the stored style, which the next test would otherwise be
        // given without a fetch.
        BaseMap::setLoader({});
        BaseMap::setRetryTimers(nullptr);
        setVectorTileRenderer({});
        harlune::ui::setMapTilesHook({});
        harlune::ui::setMapAttributionHook({});
    }

    // Loads of the peer's style.
    void loadFromPeer() {
        const QUrl address = peer.url(stylePath);
        BaseMap::setLoader([address] { return loadEnglishStyle(address); });
    }
    // Loads that fail while `failures` lasts, then succeed; `calls` counts them.
    void loadScripted(int failures) {
        // With two failures, calls 0 and 1 fail and call 2 succeeds. The loader holds the
        // fixture's address, so TearDown() has to remove it.
        BaseMap::setLoader([this, failures] { return scriptedStyle(calls++ < failures); });
    }
    QList<BaseMapTiles*> views(const QString& body) {
        // A fatal assertion needs a void function, so a failed load gives an empty list here and
        // the callers assert its size.
        EXPECT_TRUE(view.load(body)) << view.errors().toStdString();
        return view.root() ? view.root()->findChildren<BaseMapTiles*>() : QList<BaseMapTiles*>{};
    }
    // Moves the clock on and runs the retries that are due.
    void pass(std::chrono::milliseconds time) {
        // The clock moves first, since fireDue() runs what is due at the clock's current time.
        clock.advance(time);
        timers.fireDue();
    }

    StylePeer peer;
    platform::ManualClock clock;
    // Declared after the clock it refers to and before the view, so it is still alive when the
    // view's items cancel their retries on destruction.
    platform::ClockTimers timers{clock};
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Maps")}};
    int calls = 0;
};

TEST_F(BaseMapTest, TwoViewsAtOnceShareOneFetchOfTheStyle) {
    peer.json(stylePath, plainStyle());
    loadFromPeer();
    const QList<BaseMapTiles*> made = views(QStringLiteral("Row { BaseMapTiles {} BaseMapTiles {} }"));
    ASSERT_EQ(made.size(), 2);
    for (BaseMapTiles* tiles : made) {
        QSignalSpy loaded(tiles, &BaseMapTiles::styleChanged);
        // loaded() is asked first: if the style came before the spy was attached, waiting for the
        // signal would time out.
        ASSERT_TRUE(tiles->loaded() || waitForSignals(loaded, 1));
    }
    // Compares pointers, so both views must hold the very same style object, not merely equal
    // ones.
    EXPECT_EQ(made[0]->style(), made[1]->style());
    EXPECT_EQ(made[0]->style()->name, QStringLiteral("Plain"));
    // A later request is answered from the kept load.
    EXPECT_EQ(runTask(BaseMap::style()), made[0]->style());
    EXPECT_EQ(peer.count(stylePath), 1);
}

TEST_F(BaseMapTest, AfterAFailureTheNextRequestFetchesAgain) {
    peer.json(stylePath, plainStyle(), 502);
    loadFromPeer();
    try {
        runTask(BaseMap::style());
        FAIL() << "the style loaded";
    } catch (const MapStyleError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("HTTP 502"));
    }
    peer.json(stylePath, plainStyle());
    const std::shared_ptr<const MapStyle> style = runTask(BaseMap::style());
    ASSERT_TRUE(style);
    EXPECT_EQ(style->tileSources.size(), 1);
    // The successful load is kept, so this third request adds no fetch: the count of two below is
    // the failed one and the good one.
    EXPECT_EQ(runTask(BaseMap::style()), style);
    EXPECT_EQ(peer.count(stylePath), 2);
}

TEST_F(BaseMapTest, RequestsWaitingTogetherShareTheFailure) {
    peer.json(stylePath, plainStyle(), 503);
    loadFromPeer();
    // Both requests are made before either is waited for, so the second joins the load that the
    // first has started.
    auto first = BaseMap::style();
    auto second = BaseMap::style();
    EXPECT_THROW(runTask(std::move(first)), MapStyleError);
    EXPECT_THROW(runTask(std::move(second)), MapStyleError);
    EXPECT_EQ(peer.count(stylePath), 1);
}

TEST_F(BaseMapTest, AFailedViewTriesAgainAfterFifteenSeconds) {
    // Two failures take the view through the first load and one retry before the third load
    // succeeds.
    loadScripted(2);
    const QList<BaseMapTiles*> made = views(QStringLiteral("BaseMapTiles {}"));
    ASSERT_EQ(made.size(), 1);
    BaseMapTiles* tiles = made[0];
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(tiles->retryScheduled());
    EXPECT_FALSE(tiles->loaded());

    // One millisecond short of retryAfter, so nothing may run yet; the next step reaches exactly
    // 15,000.
    pass(std::chrono::milliseconds(14'999));
    EXPECT_EQ(calls, 1);
    pass(std::chrono::milliseconds(1));
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(tiles->retryScheduled());

    QSignalSpy loaded(tiles, &BaseMapTiles::styleChanged);
    pass(std::chrono::seconds(15));
    EXPECT_EQ(calls, 3);
    ASSERT_TRUE(tiles->loaded() || waitForSignals(loaded, 1));
    EXPECT_FALSE(tiles->retryScheduled());
    EXPECT_EQ(tiles->style()->name, QStringLiteral("Scripted"));
    // Success leaves no timer behind, so the view does not go on loading.
    EXPECT_EQ(timers.activeCount(), 0);
}

TEST_F(BaseMapTest, ADisposedViewStopsTrying) {
    // More failures than the test can use up, so the view could stop only because it was deleted.
    loadScripted(100);
    const QList<BaseMapTiles*> made = views(QStringLiteral("BaseMapTiles {}"));
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(timers.activeCount(), 1);
    delete made[0];
    EXPECT_EQ(timers.activeCount(), 0);
    // Four retry periods; a timer that was left over would raise the number of calls.
    pass(std::chrono::seconds(60));
    EXPECT_EQ(calls, 1);
}

TEST_F(BaseMapTest, AStyleTooLargeFailsAndTheViewTriesAgain) {
    Json style = plainStyle();
    // The padding alone is four times the limit of 1024 bytes set below.
    style["metadata"] = std::string(4096, 'x');
    peer.json(stylePath, style);
    const QUrl address = peer.url(stylePath);
    StyleFetchOptions options;
    options.maxDocumentBytes = 1024;
    BaseMap::setLoader([address, options] { return loadEnglishStyle(address, options); });
    const QList<BaseMapTiles*> made = views(QStringLiteral("BaseMapTiles {}"));
    ASSERT_EQ(made.size(), 1);
    QSignalSpy failed(made[0], &BaseMapTiles::loadFailed);
    ASSERT_TRUE(made[0]->retryScheduled() || waitForSignals(failed, 1));
    EXPECT_FALSE(made[0]->loaded());
    EXPECT_TRUE(made[0]->retryScheduled());
    // Still one request: the retry is scheduled, but the manual clock has not moved.
    EXPECT_EQ(peer.count(stylePath), 1);
}

TEST_F(BaseMapTest, WithoutARendererTheLayerDrawsNothing) {
    loadScripted(0);
    const QList<BaseMapTiles*> made = views(QStringLiteral("BaseMapTiles {}"));
    ASSERT_EQ(made.size(), 1);
    // loaded() tells only that the style has arrived; it is true even though there is no layer.
    EXPECT_TRUE(made[0]->loaded());
    EXPECT_EQ(made[0]->layer(), nullptr);
    EXPECT_FALSE(made[0]->flags().testFlag(QQuickItem::ItemHasContents));
    EXPECT_EQ(made[0]->implicitWidth(), 0);
    EXPECT_EQ(made[0]->implicitHeight(), 0);
}

TEST_F(BaseMapTest, WithARendererTheLayerShowsTheStyleItWasGiven) {
    auto renderer = std::make_shared<RecordingRenderer>();
    setVectorTileRenderer(renderer);
    Json document = plainStyle();
    // A label that names a place, so that the rewrite has something to change.
    document["layers"] = Json::array({Json{{"id", "place"}, {"layout", {{"text-field", "{name}"}}}}});
    peer.json(stylePath, document);
    loadFromPeer();
    const QList<BaseMapTiles*> made = views(QStringLiteral("BaseMapTiles {}"));
    ASSERT_EQ(made.size(), 1);
    QSignalSpy loaded(made[0], &BaseMapTiles::styleChanged);
    ASSERT_TRUE(made[0]->loaded() || waitForSignals(loaded, 1));
    ASSERT_TRUE(made[0]->layer());
    EXPECT_EQ(made[0]->layer()->parentItem(), made[0]);
    ASSERT_EQ(renderer->layers->size(), 1u);
    EXPECT_EQ(renderer->layers->front(), made[0]->style()->tileSources);
    // The renderer read the theme from the rewritten document.
    ASSERT_EQ(renderer->themes->size(), 1u);
    // The first element is the operator of the new expression; an untouched field would still be
    // the text "{name}".
    EXPECT_EQ(renderer->themes->front()["layers"][0]["layout"]["text-field"][0], "coalesce");
}

// Records what the error-report client would send.
struct CapturedEvents {
    // Shared with the transport lambda, so the test sees what the client counts even though the
    // lambda holds a copy of the pointer.
    std::shared_ptr<int> count = std::make_shared<int>(0);

    std::shared_ptr<ErrorReportClient> client() const {
        ErrorReportOptions options;
        options.transport = [count = count](const Json&) { ++*count; };
        return std::make_shared<ErrorReportClient>(options);
    }
};

TEST_F(BaseMapTest, InstallSetsTheMapHooksAndKeepsTileCancellationsOutOfReports) {
    Monitoring monitoring([] { return true; });
    CapturedEvents events;
    monitoring.setClient(events.client());
    BaseMap::install(monitoring);

    monitoring.captureError(std::make_exception_ptr(TileJobCancelled()));
    EXPECT_EQ(*events.count, 0);
    // An ordinary error must get through. Without this check, a client that reports nothing at all
    // would pass the one above.
    monitoring.captureError(std::make_exception_ptr(std::runtime_error("tile decode failed")));
    EXPECT_EQ(*events.count, 1);

    loadScripted(0);
    ASSERT_TRUE(harlune::ui::mapTilesHook());
    ASSERT_TRUE(harlune::ui::mapAttributionHook());
    ASSERT_TRUE(view.load(QStringLiteral("Item { anchors.fill: parent }")));
    // The test owns both the component and the item made from it. The item is declared later and
    // so destroyed first.
    std::unique_ptr<QQmlComponent> tiles(harlune::ui::mapTilesHook()(view.engine()));
    std::unique_ptr<QObject> tilesItem(tiles->create());
    ASSERT_TRUE(tilesItem) << tiles->errorString().toStdString();
    EXPECT_TRUE(qobject_cast<BaseMapTiles*>(tilesItem.get()));
    std::unique_ptr<QQmlComponent> credit(harlune::ui::mapAttributionHook()(view.engine()));
    std::unique_ptr<QObject> creditItem(credit->create());
    ASSERT_TRUE(creditItem) << credit->errorString().toStdString();
    EXPECT_TRUE(creditItem->findChild<QObject*>(QStringLiteral("map-attribution")));
}

TEST_F(BaseMapTest, AMapDrawsTheBaseMapAndTheStripOnceInstalled) {
    Monitoring monitoring([] { return false; });
    BaseMap::install(monitoring);
    // Set before the map is loaded, since the tiles ask for their style while the map is being
    // made.
    loadScripted(0);
    ViewHarness maps{{QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Ui.MapPicker")}};
    ASSERT_TRUE(
        maps.load(QStringLiteral("TileMap { objectName: \"map\"; width: 400; height: 300 }"), {440, 340}))
        << maps.errors().toStdString();
    auto* map = maps.findAs<harlune::ui::TileMap>(QStringLiteral("map"));
    ASSERT_TRUE(map);
    // The map must have taken the installed layer in place of its own raster tiles.
    EXPECT_FALSE(map->rasterTiles());
    auto* tiles = map->findChild<BaseMapTiles*>();
    ASSERT_TRUE(tiles);
    // Checked without waiting, because the scripted load has nothing to wait for.
    EXPECT_TRUE(tiles->loaded());
    QQuickItem* strip = maps.find(QStringLiteral("map-attribution"));
    ASSERT_TRUE(strip);
    EXPECT_TRUE(strip->isVisible());
    // The picture is only saved here; no assertion depends on it.
    maps.savePng(QStringLiteral("base-map-without-renderer"));
}

} // namespace
} // namespace brenvik
