/*
 * Runs CallFlowModel over a real engine and checks that dragged links, a moved card and the limit
 * on calls reach the database and are read back from it. Tests insert rows first, then call
 * page(), which returns once the page has loaded, and compare what the page did with rows or
 * settings read directly. Stopping and starting the engine opens the same data folder again. A
 * page must be gone before the engine stops, because it holds the model as a raw pointer.
 */
#include "harlune_ui/ui/pages/call_flow/call_flow_model.h"

#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/testing/run_task.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace harlune::ui {
namespace {

using platform::testing::runTask;
using testing::EngineTestModel;
using testing::EngineTestModelOptions;

using testing::kEngineUp;

// The real engine with a plan that allows three calls at once.
class CappedEngineModel : public EngineTestModel {
public:
    using EngineTestModel::EngineTestModel;
    std::optional<int> callsCap() const override { return 3; }
};

// The page over a real engine and its SQLite database in a folder that outlives one engine.
class CallFlowEngine : public ::testing::Test {
protected:
    // Declared before the model, so it is destroyed after it; the folder is deleted with this
    // object.
    QTemporaryDir folder;
    std::unique_ptr<CappedEngineModel> model;

    void SetUp() override { start(); }
    void TearDown() override { stop(); }
    void start() {
        EngineTestModelOptions options;
        options.dataDir = folder.path();
        model = std::make_unique<CappedEngineModel>(options);
        ASSERT_NO_THROW(runTask(model->open(), kEngineUp));
    }
    void stop() {
        // Empty after an earlier stop(), so calling it again does nothing.
        if (model)
            runTask(model->close(), kEngineUp);
        model.reset();
    }
    qint64 insert(const QString& table, Json values) { return runTask(model->db().insert(table, values)); }
    Json row(const QString& table, qint64 id) {
        const QList<Json> rows =
            runTask(model->db().all(table, QStringLiteral("id = ?"), QList<Json>{Json(id)}));
        return rows.isEmpty() ? Json() : rows.first();
    }
    qint64 agent(const char* name, const char* handles, const char* when = "") {
        return insert("agents", Json{{"name", name},
                                     {"role", "Team"},
                                     {"greeting", "Hello"},
                                     {"instructions", "Help"},
                                     {"handles", handles},
                                     {"transfer_when", when},
                                     {"access", "{}"}});
    }
    std::unique_ptr<CallFlowModel> page() {
        auto flow = std::make_unique<CallFlowModel>();
        // The spy has to exist before setModel(), which may already emit the signal. wait() only
        // notices later signals, hence the look at the count first.
        QSignalSpy loaded(flow.get(), &CallFlowModel::loaded);
        flow->setModel(model.get());
        EXPECT_TRUE(loaded.count() > 0 || loaded.wait(10000));
        return flow;
    }
    static void drag(CallFlowModel& flow, QPointF to) {
        // A link must have been started already. Its first point is where it begins, and
        // moveLink() takes a distance, so the target is turned into an offset from there.
        const QPointF from = flow.dragLink()->first;
        flow.moveLink(to.x() - from.x(), to.y() - from.y());
        // Set up before the link is dropped, so that the reload that follows the change is not
        // missed.
        QSignalSpy loaded(&flow, &CallFlowModel::loaded);
        flow.endLink();
        EXPECT_TRUE(loaded.count() > 0 || loaded.wait(10000));
    }
};

TEST_F(CallFlowEngine, DraggedLinksAreStoredInTheEngineDatabase) {
    const qint64 main = agent("Sam", "incoming");
    const qint64 desk = agent("Lily", "handoff", "bookings");
    const qint64 owner = agent("Me", "human");
    const qint64 line = insert("lines", Json{{"provider", "sip"},
                                             {"label", "Shop"},
                                             {"number", "+44 20 7946 0000"},
                                             {"config", R"({"host":"sip.example","agentId":1})"},
                                             {"status", "ok"}});
    auto flow = page();
    // Links from a line are started by its index on the page, links from an agent by id, so the
    // index is looked up here; -1 means the line is not shown.
    int lineIndex = -1;
    for (int i = 0; i < flow->lines().size(); ++i)
        if (flow->lines()[i].id == line)
            lineIndex = i;
    ASSERT_GE(lineIndex, 0);
    // Taken before the drag, while Lily still has the default targets that go with "{}". Her first
    // own link must write these out as well: storing only the new person would cut her off from
    // the main agent.
    QList<qint64> expected;
    for (const FlowAgent& shown : flow->agents())
        if (shown.id == desk)
            expected = passTargets(shown, flow->agents());
    ASSERT_TRUE(expected.contains(main));
    expected.append(owner);

    flow->startAgentLink(desk);
    // The offset of 30 puts the drop inside the card rather than on its corner.
    drag(*flow, flow->positions().at(QString::number(owner)) + QPointF(30, 30));
    const Json deskAccess = Json::parse(row("agents", desk).value("access", std::string("{}")));
    // Lily's default set (the main agent among them) plus the person she was linked to.
    Json ids = Json::array();
    for (const qint64 id : expected)
        ids.push_back(id);
    // Arrays are compared in order, so the new target has to come last.
    EXPECT_EQ(deskAccess.value("passTo", Json()), ids);

    flow->startLineLink(lineIndex);
    drag(*flow, flow->positions().at(QString::number(desk)) + QPointF(30, 30));
    const Json config = Json::parse(row("lines", line).value("config", std::string("{}")));
    EXPECT_EQ(config.value("agentId", Json()), Json(desk));
    // Linking replaces agentId alone; the rest of the line's configuration must survive.
    EXPECT_EQ(config.value("host", Json()), Json("sip.example"));
    // The page shows what is stored.
    EXPECT_EQ(flow->lines()[lineIndex].agentId, desk);
}

TEST_F(CallFlowEngine, LayoutSurvivesAReopen) {
    const qint64 main = agent("Sam", "incoming");
    {
        // The inner block destroys this page before stop() takes the model away.
        auto flow = page();
        const QPointF before = flow->positions().at(QString::number(main));
        flow->moveCard(main, 33, 44);
        flow->endCardMove();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return runTask(model->db().setting(QStringLiteral("flow.layout"))).has_value(); }, 10000));
        // moveCard() takes distances on screen, while positions are kept unscaled: at a scale of
        // 0.5 the card would move by 66 and 88.
        EXPECT_EQ(flow->positions().at(QString::number(main)), before + QPointF(33, 44) / flow->scale());
    }
    const std::optional<QString> stored = runTask(model->db().setting(QStringLiteral("flow.layout")));
    stop();
    start();
    EXPECT_EQ(runTask(model->db().setting(QStringLiteral("flow.layout"))), stored);
    auto reopened = page();
    const Json layout = Json::parse(stored->toStdString());
    // The layout maps each card's id, as text, to a pair of x and y.
    const Json& place = layout.at(std::to_string(main));
    EXPECT_EQ(reopened->positions().at(QString::number(main)),
              QPointF(place[0].get<double>(), place[1].get<double>()));
}

TEST_F(CallFlowEngine, CallsAtOnceStayWithinThePlan) {
    auto flow = page();
    // Six presses are more than the cap of 3 allows, so the later ones must change nothing.
    for (int i = 0; i < 6; ++i) {
        const int before = flow->shownMax();
        flow->plus();
        // At the cap no change will come, so there is nothing to wait for.
        if (before < 3) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return flow->shownMax() == before + 1; }, 10000));
        }
    }
    EXPECT_EQ(flow->shownMax(), 3);
    EXPECT_FALSE(flow->plusEnabled());
    EXPECT_EQ(flow->plusTip(), QStringLiteral("Your plan allows up to 3 at once: a bigger plan takes more"));
    EXPECT_EQ(runTask(model->db().setting(QStringLiteral("calls.max"))), QStringLiteral("3"));
    // A new page reads the stored choice.
    EXPECT_EQ(page()->maxCalls(), 3);
}

} // namespace
} // namespace harlune::ui
