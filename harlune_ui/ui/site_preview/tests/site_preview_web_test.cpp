#include "harlune_model/apps/setup_answers.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/site_preview/web_site_state.h"
#include "harlune_ui/ui/site_preview/web_view_support.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"
#include "platform/testing/run_under_x.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace harlune::ui::site_preview_web_tests {
namespace {

using namespace std::chrono_literals;
using platform::testing::HttpPeer;
using platform::testing::runTask;

constexpr auto kLoad = 60000; // ms: the first page load starts the browser engine

// A real web view needs a display: each test runs itself again under its own X display.
void runUnderX(const char* test) {
    platform::testing::expectPassesUnderX(QString::fromUtf8(test), platform::testing::webEngineEnvironment(),
                                          std::chrono::minutes(4));
}

WebSiteState* siteOf(QQuickItem* siteView) {
    return siteView ? siteView->property("site").value<WebSiteState*>() : nullptr;
}

bool loadedAt(WebSiteState* site, const QUrl& page, int timeout = kLoad) {
    return QTest::qWaitFor([&] { return site->loaded() && site->pageUrl() == page; }, timeout);
}

// What a script gives in the page of the preview, as text.
QString ask(testing::ViewHarness& view, const QString& script) {
    QQuickItem* box = view.find(QStringLiteral("box"));
    box->setProperty("answer", QVariant());
    QMetaObject::invokeMethod(box, "ask", Q_ARG(QVariant, script));
    if (!QTest::qWaitFor([&] { return box->property("answer").isValid(); }, 10000))
        return QStringLiteral("(the page's script never answered)");
    return box->property("answer").toString();
}

// Waits until the page is laid out at that width (the web engine resizes its page a moment after the view).
bool pageWidthIs(testing::ViewHarness& view, int width) {
    return QTest::qWaitFor([&] { return ask(view, QStringLiteral("window.innerWidth")).toInt() == width; },
                           20000);
}

// True when the area shows more than one colour: a page was drawn there.
bool drawn(const QImage& shot, QRect area) {
    const QColor first = shot.pixelColor(area.topLeft());
    for (int y = area.top(); y < area.bottom(); y += 4)
        for (int x = area.left(); x < area.right(); x += 4)
            if (shot.pixelColor(x, y) != first)
                return true;
    return false;
}

class SitePreviewWeb : public ::testing::Test {
protected:
    void SetUp() override {
        if (!platform::testing::runningUnderX())
            return;
        WebViewSupport::instance().setEnabled(true);
        ASSERT_TRUE(WebViewSupport::instance().available()) << WebViewSupport::blockedBecause().toStdString();
    }
    void TearDown() override {
        if (platform::testing::runningUnderX())
            WebViewSupport::instance().setEnabled(false);
    }
};

// A template app made through the apps service on the real engine: its site answers on its own port.
void appServersPageInThePhoneAndTheScaledComputer() {
    testing::EngineTestModel model;
    ASSERT_NO_THROW(runTask(model.open(), 60s));
    const AppTemplate* cafe = templateById("cafe");
    ASSERT_TRUE(cafe);
    SetupAnswers answers;
    answers.name = "Bella Pizza";
    answers.phone = "020 7946 0000";
    const qint64 id = runTask(model.apps().createFromTemplate(*cafe, answers), 60s);
    const std::optional<BuiltApp> app = runTask(model.apps().app(id));
    ASSERT_TRUE(app);
    if (model.apps().status(id) != AppRun::running)
        runTask(model.apps().start(id), 30s);
    const QString address = model.apps().siteUrl(*app);
    const QUrl page(address + u'/');

    testing::ViewHarness view{{"Harlune.Ui", "Harlune.Ui.SitePreview"}};
    const QString body = QStringLiteral(R"(Item { id: box; objectName: "box"; width: parent.width; height: 568
        property var answer
        function ask(script) {
            preview.view.web.runJavaScript(script, result => box.answer = String(result))
        }
        SitePreview { id: preview; objectName: "preview"; anchors.fill: parent; url: address; phone: true } })");
    ASSERT_TRUE(view.load(body, {900, 600}, {}, {{"address", address}})) << view.errors().toStdString();
    QQuickItem* preview = view.find("preview");
    WebSiteState* site = siteOf(view.find("site-view"));
    ASSERT_TRUE(site);
    ASSERT_TRUE(loadedAt(site, page)) << site->pageUrl().toString().toStdString();
    EXPECT_TRUE(ask(view, QStringLiteral("document.body.innerText")).contains(QStringLiteral("Bella Pizza")));
    EXPECT_EQ(site->loads(), 1);
    const int loads = site->pageLoads();

    // The phone: 390 by 844 in an 8 px frame, scaled to the 568 high pane.
    QQuickItem* frame = view.find("site-preview-phone");
    ASSERT_TRUE(frame && frame->isVisible());
    QQuickItem* web = view.find("site-view-web");
    ASSERT_TRUE(web);
    EXPECT_EQ(web->width(), 390);
    EXPECT_EQ(web->height(), 844);
    const QRectF phone = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
    EXPECT_NEAR(phone.height(), 568, 1);
    EXPECT_NEAR(phone.center().x(), preview->mapToScene(QPointF(preview->width() / 2, 0)).x(), 1);
    EXPECT_TRUE(pageWidthIs(view, 390));
    QTest::qWait(300); // lets the page's pictures settle for the saved picture only
    QImage shot = view.grab();
    view.savePng(QStringLiteral("site-preview-phone-light"));
    EXPECT_EQ(shot.pixelColor(phone.center().toPoint().x(), int(phone.top()) + 3).rgb(), 0xFF111827u);
    const QRectF screen = web->mapRectToScene(QRectF(0, 0, web->width(), web->height()));
    EXPECT_TRUE(drawn(shot, screen.toRect().adjusted(10, 10, -10, -10)));

    // The computer: the same page, not loaded again, laid out at 1280 and scaled to the pane's width.
    preview->setProperty("phone", false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.find("site-preview-desktop")->isVisible(); }));
    EXPECT_EQ(site->pageLoads(), loads);
    EXPECT_EQ(web->width(), 1280);
    const QRectF desktop = web->mapRectToScene(QRectF(0, 0, web->width(), web->height()));
    EXPECT_NEAR(desktop.width(), preview->width(), 1);
    EXPECT_NEAR(desktop.height(), preview->height(), 1);
    EXPECT_TRUE(pageWidthIs(view, 1280));
    QTest::qWait(300); // for the saved picture only
    view.savePng(QStringLiteral("site-preview-desktop-light"));
    view.theme()->setDark(true);
    view.savePng(QStringLiteral("site-preview-desktop-dark"));

    // The same address again loads nothing; another loads once. Load events arrive in order, so one more
    // load in all shows the same address started none.
    preview->setProperty("url", address);
    preview->setProperty("url", QString(address + u' '));
    const QUrl other(address + QStringLiteral("/?shown=2"));
    preview->setProperty("url", other.toString());
    ASSERT_TRUE(loadedAt(site, other));
    EXPECT_EQ(site->pageLoads(), loads + 1);
    EXPECT_EQ(site->loads(), 2);

    // A pane at least 1280 wide shows the page unscaled.
    ASSERT_TRUE(view.load(body, {1400, 700}, {.rtl = true}, {{"address", address}}));
    preview = view.find("preview");
    preview->setProperty("phone", false);
    site = siteOf(view.find("site-view"));
    ASSERT_TRUE(loadedAt(site, page));
    web = view.find("site-view-web");
    EXPECT_EQ(web->width(), preview->width());
    EXPECT_EQ(web->mapRectToScene(QRectF(0, 0, web->width(), web->height())).width(), preview->width());
    EXPECT_TRUE(pageWidthIs(view, int(preview->width())));
    QTest::qWait(300); // for the saved picture only
    view.savePng(QStringLiteral("site-preview-desktop-rtl"));

    runTask(model.close(), 30s);
}

TEST_F(SitePreviewWeb, showsTheAppServersPageInThePhoneAndTheScaledComputerUnderX) {
    if (!platform::testing::runningUnderX())
        return runUnderX("SitePreviewWeb.showsTheAppServersPageInThePhoneAndTheScaledComputerUnderX");
    appServersPageInThePhoneAndTheScaledComputer();
}

// A page that counts the presses and wheel turns that reach it.
void thumbnailIgnoresPointerInput() {
    HttpPeer peer;
    peer.otherwise(HttpPeer::raw("<!doctype html><title>counts</title><body style='margin:0;height:300vh;"
                                 "background:#c33'><script>window.seen = 0;"
                                 "addEventListener('pointerdown', () => window.seen++);"
                                 "addEventListener('wheel', () => window.seen++);</script>",
                                 200, "text/html; charset=utf-8"));
    const QString address = peer.url() + QStringLiteral("/counts");

    testing::ViewHarness view{{"Harlune.Ui", "Harlune.Ui.SitePreview"}};
    ASSERT_TRUE(
        view.load(QStringLiteral(R"(Item { id: box; objectName: "box"; width: parent.width; height: 440
        property var answers: ({})
        function ask(name, script) {
            const web = name === "thumb" ? thumb.view.web : live.web
            web.runJavaScript(script, result => { box.answers[name] = String(result); box.answersChanged() })
        }
        SiteThumbnail { id: thumb; objectName: "thumb"; width: 195; height: 422; url: address
            fallback: Rectangle { objectName: "thumb-placeholder" } }
        SiteView { id: live; objectName: "live"; x: 240; width: 195; height: 422; url: address } })"),
                  {480, 480}, {}, {{"address", address}}))
        << view.errors().toStdString();
    QQuickItem* thumb = view.find("thumb");
    QQuickItem* box = view.find("box");
    WebSiteState* still = siteOf(thumb->property("view").value<QQuickItem*>());
    WebSiteState* live = siteOf(view.find("live"));
    ASSERT_TRUE(still && live);
    ASSERT_TRUE(loadedAt(still, QUrl(address)));
    ASSERT_TRUE(loadedAt(live, QUrl(address)));
    EXPECT_FALSE(view.find("thumb-placeholder"));
    const auto seenBy = [&](const QString& name) {
        QMetaObject::invokeMethod(box, "ask", Q_ARG(QVariant, name),
                                  Q_ARG(QVariant, QStringLiteral("window.seen")));
        QString answer;
        (void)QTest::qWaitFor(
            [&] {
                answer = box->property("answers").toMap().value(name).toString();
                return !answer.isEmpty();
            },
            10000);
        box->setProperty("answers", QVariantMap());
        return answer.toInt();
    };
    QQuickWindow* window = view.window();
    const auto press = [&](QQuickItem* item) {
        QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(QPointF(97, 200)).toPoint());
    };
    const auto wheel = [&](QQuickItem* item) {
        const QPointF at = item->mapToScene(QPointF(97, 200));
        QWheelEvent turn(at, window->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &turn);
    };

    // The live view's page hears a press and a wheel turn.
    press(view.find("live"));
    wheel(view.find("live"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return seenBy(QStringLiteral("live")) == 2; }, 20000));
    QTest::qWait(300); // the first frame, for the saved picture only
    view.savePng(QStringLiteral("site-thumbnail-light"));

    // The thumbnail's hears nothing: the live view, pressed after it, hears its press first.
    press(thumb);
    wheel(thumb);
    press(view.find("live"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return seenBy(QStringLiteral("live")) == 3; }, 20000));
    EXPECT_EQ(seenBy(QStringLiteral("thumb")), 0);
    EXPECT_EQ(still->pageLoads(), 1);
    std::size_t pages = 0;
    for (const HttpPeer::Seen& seen : peer.seen())
        pages += seen.target == "/counts" ? 1 : 0;
    EXPECT_EQ(pages, 2u) << "each view asks for its page once";
}

TEST_F(SitePreviewWeb, thumbnailIgnoresPointerInputUnderX) {
    if (!platform::testing::runningUnderX())
        return runUnderX("SitePreviewWeb.thumbnailIgnoresPointerInputUnderX");
    thumbnailIgnoresPointerInput();
}

} // namespace
} // namespace harlune::ui::site_preview_web_tests
