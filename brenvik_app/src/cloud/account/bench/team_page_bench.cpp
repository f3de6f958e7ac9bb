// The team page offscreen with 500 members and 200 invitations: the time to its first frame (goal: within
// 50 ms), and a role change of one member laid over the shown lists, which must update that one row and
// never reset the list. Not run by the tests.
//
//     build/brenvik_app/src/cloud/account/brenvik_team_page_bench

#include "brenvik_app/src/cloud/account/team/team_page.h"
#include "brenvik_app/src/cloud/session.h"
#include "harlune_ui/theme/engine_setup.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace brenvik;

constexpr int memberCount = 500;
constexpr int inviteCount = 200;

// The traits repeat at different strides (role every 5, ring every 3, permissions every 4, section
// every 7), so neighbouring rows differ. Member 0 gets "owner" because 0 % 5 is 0, which agrees
// with the workspace role from owner() when "acct_0" is passed as the person's id.
std::vector<TeamMember> team() {
    std::vector<TeamMember> members;
    const char* roles[] = {"owner", "admin", "member", "member", "viewer"};
    for (int i = 0; i < memberCount; ++i) {
        Json member{{"id", "acct_" + std::to_string(i)},
                    {"name", "Person " + std::to_string(i)},
                    {"email", "person" + std::to_string(i) + "@example.test"},
                    {"role", roles[i % 5]},
                    {"ring", i % 3 != 0}};
        if (i % 4 == 0)
            member["permissions"] = Json::array({"calls_answer", "contacts"});
        if (i % 7 == 0)
            member["section"] = "kitchen";
        members.push_back(TeamMember::fromJson(member));
    }
    return members;
}

std::vector<TeamInvite> invitations() {
    std::vector<TeamInvite> invites;
    const char* states[] = {"waiting", "declined", "expired"};
    for (int i = 0; i < inviteCount; ++i)
        invites.push_back(
            TeamInvite::fromJson(Json{{"id", std::to_string(i)},
                                      {"email", "invited" + std::to_string(i) + "@example.test"},
                                      {"status", states[i % 3]}}));
    return invites;
}

Workspace owner() {
    Workspace workspace;
    workspace.id = QStringLiteral("biz");
    workspace.name = QStringLiteral("Bench Bakery");
    workspace.role = QStringLiteral("owner");
    return workspace;
}

// A window holding the page, made afresh for each measure.
struct ShownPage {
    // The engine and the window are set up once, outside the timed part, and every page made later
    // is put into this same window.
    ShownPage() {
        harlune::ui::setUpEngine(engine);
        window.resize(1200, 1000);
        window.show();
    }

    // Makes the page, gives it the lists and draws its first frame.
    void show(const std::vector<TeamMember>& members, const std::vector<TeamInvite>& invites) {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Brenvik.Account\nItem { anchors.fill: parent; "
                          "TeamPage { anchors.fill: parent; wording: \"en\" } }",
                          QUrl(QStringLiteral("qrc:/bench/TeamPageBench.qml")));
        // Replaces any earlier page. A failed create() gives null, and a root that isn't a
        // QQuickItem becomes null in the cast, so both end in the exception below.
        holder.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!holder)
            throw std::runtime_error(component.errorString().toStdString());
        // The visual parent makes the page part of the window's scene but doesn't own it; holder
        // still does.
        holder->setParentItem(window.contentItem());
        holder->setSize(window.size());
        // Searches the whole object tree under holder. The pointer isn't owned here and must not
        // be used once holder is reset or show() runs again.
        model = holder->findChild<TeamPageModel*>();
        if (!model)
            throw std::runtime_error("no page model");
        model->showLoaded(owner(), QStringLiteral("acct_0"), members, invites);
        // Grabbing renders the scene and waits for the image, so the caller's clock includes the
        // drawing and not just the setting of the model. The image itself is dropped.
        window.grabWindow();
    }

    // Members are destroyed in reverse order, so holder goes before the window it is shown in and
    // the engine that created it. Keep it declared after both.
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> holder;
    TeamPageModel* model = nullptr;
};

// Times a whole page from creation to drawn frame. The lists are built beforehand, so making the
// test data isn't counted.
void firstFrame(benchmark::State& state) {
    const std::vector<TeamMember> members = team();
    const std::vector<TeamInvite> invites = invitations();
    ShownPage page;
    double slowest = 0;
    for (auto _ : state) {
        const auto before = std::chrono::steady_clock::now();
        page.show(members, invites);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
        // The slowest pass is kept because the reported average would hide a single slow frame.
        slowest = std::max(slowest, ms);
        // Manual time is given in seconds: 42 ms is passed on as 0.042.
        state.SetIterationTime(ms / 1000);
        // The page is torn down after the clock was read, so its destruction stays out of the
        // result and the next pass starts without one.
        page.holder.reset();
    }
    state.counters["slowest_ms"] = slowest;
}
BENCHMARK(firstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void roleChange(benchmark::State& state) {
    std::vector<TeamMember> members = team();
    const std::vector<TeamInvite> invites = invitations();
    ShownPage page;
    // The first fill happens before the spies exist, so their counts cover only the role changes.
    page.show(members, invites);
    QSignalSpy resets(page.model->people(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(page.model->people(), &QAbstractItemModel::dataChanged);
    QSignalSpy inserts(page.model->people(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(page.model->people(), &QAbstractItemModel::rowsRemoved);
    int flips = 0;
    for (auto _ : state) {
        // Member 250 starts as "owner" (250 % 5 is 0). The first pass makes it "admin", the second
        // "member", and so on, so every pass hands over a role that differs from the one shown.
        members[250].role = flips++ % 2 == 0 ? QStringLiteral("admin") : QStringLiteral("member");
        const auto before = std::chrono::steady_clock::now();
        page.model->showLoaded(owner(), QStringLiteral("acct_0"), members, invites);
        page.window.grabWindow();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
    }
    state.counters["resets"] = double(resets.size());
    // Counts signals, not rows: 50 dataChanged signals over 50 flips give 1.0, and one signal
    // spanning several rows would still count once.
    state.counters["rows_changed_per_change"] = double(changes.size()) / double(flips);
    state.counters["inserts"] = double(inserts.size());
    state.counters["removals"] = double(removals.size());
    std::printf("role change: %d changes, %lld model resets, %lld dataChanged\n", flips,
                static_cast<long long>(resets.size()), static_cast<long long>(changes.size()));
}
BENCHMARK(roleChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv) {
    // The platform plugin is picked while QGuiApplication is constructed, and the graphics API has
    // to be set before the first window's scene graph starts, so these lines must stay ahead of
    // app.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The benchmarks run on the main thread while app is alive, as QML and windows require. No
    // event loop is started; frames come from grabWindow().
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
