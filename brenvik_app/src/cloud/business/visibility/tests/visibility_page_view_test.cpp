#include "brenvik_app/src/cloud/business/visibility/tests/visibility_page_fixture.h"
#include "platform/async/wakeup.h"

namespace brenvik::visibility_testing {
namespace {

using harlune::ui::testing::Look;

class VisibilityPageViewTest : public VisibilityPageTest {
protected:
    // The page over the session in a window of `size`; waits for the first report or error.
    // `more`: further members of the page.
    VisibilityPageState* showPage(const QString& wording, Look look, QSize size, const QString& more = {}) {
        const QString body =
            QStringLiteral("VisibilityPage { objectName: \"view\"; width: parent.width; height: %1; "
                           "wording: \"%2\"; tenant: \"biz_bakery\"; siteId: 7; %3 }")
                .arg(size.height() - 40)
                .arg(wording, more);
        QQuickItem* root = harness->load(body, size, look);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        QQuickItem* view = harness->find(QStringLiteral("view"));
        if (!view)
            return nullptr;
        view->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        auto* state = view->property("pageState").value<VisibilityPageState*>();
        EXPECT_TRUE(state);
        if (state) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return state->loadsEnded() >= 1; }, 10'000));
        }
        runFrames();
        return state;
    }
    qreal sceneY(const QString& name) {
        QQuickItem* found = item(name);
        return found ? found->mapToScene(QPointF(0, 0)).y() : -1;
    }
};

QCoro::Task<void> visibilityViewFixClosed(platform::Wakeup* closed) {
    co_await closed->wait();
}

TEST_F(VisibilityPageViewTest, WideReportSendsItsFixesAndScans) {
    enter();
    VisibilityPageState* state = showPage(QStringLiteral("en"), Look{}, QSize(1200, 1100));
    ASSERT_TRUE(state);
    ASSERT_TRUE(waitShown(QStringLiteral("visibility-columns")));
    EXPECT_FALSE(shownNow(QStringLiteral("visibility-column")));
    EXPECT_EQ(textOf(QStringLiteral("visibility-rating")), QStringLiteral("Fair, 1 thing to fix"));
    EXPECT_EQ(textOf(QStringLiteral("visibility-change")),
              QStringLiteral("+8 points since the previous scan"));
    EXPECT_TRUE(shownNow(QStringLiteral("visibility-hours")));
    EXPECT_TRUE(shownNow(QStringLiteral("visibility-orders")));
    EXPECT_FALSE(shownNow(QStringLiteral("visibility-fix-menu")));
    // The score panel sits left of the checks in a left-to-right page.
    QQuickItem* scorePanel = item(QStringLiteral("visibility-score"));
    QQuickItem* checksPanel = item(QStringLiteral("visibility-checks"));
    ASSERT_TRUE(scorePanel && checksPanel);
    EXPECT_LT(scorePanel->mapToScene(QPointF(0, 0)).x(), checksPanel->mapToScene(QPointF(0, 0)).x());
    savePicture(QStringLiteral("visibility_page_good_light"));
    QStringList opened;
    platform::Wakeup closed;
    state->setOnFix([&](QString fix) {
        opened << fix;
        return visibilityViewFixClosed(&closed);
    });
    ASSERT_TRUE(press(QStringLiteral("visibility-fix-hours")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 5000));
    EXPECT_EQ(opened, QStringList({"details"}));
    closed.wake();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->loadsEnded() >= 2; }, 10'000));
    // The history opens from its title row.
    EXPECT_FALSE(shownNow(QStringLiteral("visibility-history-0")));
    ASSERT_TRUE(press(QStringLiteral("visibility-history")));
    EXPECT_TRUE(waitShown(QStringLiteral("visibility-history-1")));
    ASSERT_TRUE(press(QStringLiteral("visibility-scan")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("POST", kScanPath).size() == 1; }, 10'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->scanning(); }, 10'000));
    EXPECT_EQ(textOf(QStringLiteral("visibility-scan")), QStringLiteral("Scan now"));
}

// The hub's router as the page is given it: it records each fix and keeps the function that says the
// screen it opened is gone.
const char kRecordingRouter[] =
    "property var fixes: []; property var closers: []; "
    "open: (fix, closed) => { fixes = fixes.concat([fix]); closers = closers.concat([closed]) }";

TEST_F(VisibilityPageViewTest, TheHubsRouterOpensEachFixAndTheReportLoadsOnceItsScreenIsGone) {
    enter();
    cloud->control("POST", QStringLiteral("/_standin/visibility/recommendation"),
                   Json{{"business", kTenant.toStdString()},
                        {"id", "g"},
                        {"fix_action", "google"},
                        {"navigate", "google"}});
    // More open recommendations than the first frame makes: the others follow with the next.
    Json recommendations = Json::array(
        {Json{{"id", "g"}, {"fix_action", "google"}, {"status", "open"}, {"problem", "Not on Google"}}});
    for (int more = 1; more <= 7; ++more)
        recommendations.push_back(Json{{"id", "p" + std::to_string(more)},
                                       {"fix_action", "fill_phone"},
                                       {"status", "open"},
                                       {"problem", "No phone number"}});
    layReport(
        visibilityReport(Json::array({visibilityCheck("hours", "needs_attention", "details")}),
                         Json{{"recommendations_enabled", true}, {"recommendations", recommendations}}));
    VisibilityPageState* state =
        showPage(QStringLiteral("en"), Look{}, QSize(1200, 2400), QString::fromLatin1(kRecordingRouter));
    ASSERT_TRUE(state);
    // The section stands in for the Things to fix panel and holds the page's own rows.
    ASSERT_TRUE(waitShown(QStringLiteral("recommendation-g-main")));
    EXPECT_TRUE(waitShown(QStringLiteral("recommendation-p7-main")));
    EXPECT_FALSE(shownNow(QStringLiteral("visibility-checks")));
    QQuickItem* section = item(QStringLiteral("visibility-recommendations"));
    QQuickItem* row = item(QStringLiteral("visibility-fix-hours"));
    ASSERT_TRUE(section && row);
    EXPECT_TRUE(section->isAncestorOf(row));
    QQuickItem* view = item(QStringLiteral("view"));
    const auto fixes = [&] { return view->property("fixes").toStringList(); };

    ASSERT_TRUE(press(QStringLiteral("visibility-fix-hours")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixes().size() == 1; }, 5000));
    EXPECT_EQ(fixes(), QStringList{QStringLiteral("details")});
    runFrames();
    EXPECT_EQ(state->loadsStarted(), 1);
    QJSValue closed = view->property("closers").value<QJSValue>().property(0);
    ASSERT_TRUE(closed.isCallable());
    closed.call();
    closed.call();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->loadsEnded() >= 2; }, 10'000));
    runFrames();
    EXPECT_EQ(state->loadsStarted(), 2);

    // A recommendation that leads elsewhere goes through the same router once its preview says where.
    ASSERT_TRUE(press(QStringLiteral("recommendation-g-main")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixes().size() == 2; }, 10'000));
    EXPECT_EQ(fixes().last(), QStringLiteral("google"));
}

TEST_F(VisibilityPageViewTest, NarrowWindowsGetOneColumn) {
    enter();
    layReport(
        visibilityReport(Json::array({visibilityCheck("menu", "needs_attention", "menu")}),
                         Json{{"score", nullptr}, {"scan_checked_at", nullptr}, {"scanner_enabled", false}}));
    ASSERT_TRUE(showPage(QStringLiteral("en"), Look{}, QSize(990, 900)));
    ASSERT_TRUE(waitShown(QStringLiteral("visibility-column")));
    EXPECT_FALSE(shownNow(QStringLiteral("visibility-columns")));
    // Not launched: the fix panel comes first.
    EXPECT_LT(sceneY(QStringLiteral("visibility-checks")), sceneY(QStringLiteral("visibility-score")));
    EXPECT_FALSE(shownNow(QStringLiteral("visibility-scan")));
    EXPECT_FALSE(shownNow(QStringLiteral("visibility-history")));
    EXPECT_FALSE(shownNow(QStringLiteral("visibility-orders")));
    EXPECT_TRUE(shownNow(QStringLiteral("visibility-fix-menu")));
}

TEST_F(VisibilityPageViewTest, FailedLoadRetries) {
    enter();
    cloud->fault(
        visibilityAnswer("GET", kReportPath, 503,
                         R"({"error": {"code": "down", "message": "The report is <b>resting</b>."}})"));
    VisibilityPageState* state = showPage(QStringLiteral("en"), Look{}, QSize(800, 600));
    ASSERT_TRUE(state);
    ASSERT_TRUE(waitShown(QStringLiteral("visibility-retry")));
    // The paid panel is shown whatever became of the report.
    EXPECT_TRUE(waitShown(QStringLiteral("visibility-pro-panel")));
    EXPECT_EQ(textOf(QStringLiteral("visibility-load-error-text")),
              QStringLiteral("The report is <b>resting</b>."));
    EXPECT_EQ(item(QStringLiteral("visibility-load-error-text"))->property("textFormat").toInt(), 0);
    ASSERT_TRUE(press(QStringLiteral("visibility-retry")));
    EXPECT_TRUE(waitShown(QStringLiteral("visibility-score")));
    EXPECT_FALSE(shownNow(QStringLiteral("visibility-retry")));
}

TEST_F(VisibilityPageViewTest, Pictures) {
    enter();
    const Json unfinished = visibilityReport(
        Json::array({visibilityCheck("hours", "needs_attention", "details"),
                     visibilityCheck("photos", "unknown"), visibilityCheck("ai_claudebot", "complete")}),
        Json{{"score", nullptr}, {"scan_problem", "blocked"}, {"score_change", nullptr}});
    const Json notLaunched =
        visibilityReport(Json::array({visibilityCheck("menu", "needs_attention", "menu")}),
                         Json{{"score", nullptr}, {"scan_checked_at", nullptr}, {"scanner_enabled", false}});
    const struct {
        const char* name;
        Json report;
        QSize size;
    } reports[] = {{"good", Json(), QSize(1200, 1000)},
                   {"unfinished", unfinished, QSize(760, 1100)},
                   {"not_launched", notLaunched, QSize(760, 900)}};
    const struct {
        const char* name;
        const char* wording;
        Look look;
    } looks[] = {
        {"light", "en", Look{}}, {"dark", "en", Look{true, false}}, {"fa", "faDigits", Look{false, true}}};
    for (const auto& report : reports) {
        if (!report.report.is_null())
            layReport(report.report);
        for (const auto& look : looks) {
            SCOPED_TRACE(std::string(report.name) + " " + look.name);
            harness = std::make_unique<harlune::ui::testing::ViewHarness>(
                QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
            VisibilityPageState* state = showPage(QString::fromLatin1(look.wording), look.look, report.size);
            ASSERT_TRUE(state);
            ASSERT_TRUE(waitShown(QStringLiteral("visibility-score")));
            if (look.look.rtl) {
                EXPECT_FALSE(
                    textOf(QStringLiteral("visibility-intro")).startsWith(QStringLiteral("Get found")));
            }
            // Wide and right to left: the score panel is on the right.
            if (look.look.rtl && shownNow(QStringLiteral("visibility-columns"))) {
                EXPECT_GT(item(QStringLiteral("visibility-score"))->mapToScene(QPointF(0, 0)).x(),
                          item(QStringLiteral("visibility-checks"))->mapToScene(QPointF(0, 0)).x());
            }
            savePicture(QStringLiteral("visibility_page_%1_%2")
                            .arg(QLatin1String(report.name), QLatin1String(look.name)));
        }
    }
}

} // namespace
} // namespace brenvik::visibility_testing
