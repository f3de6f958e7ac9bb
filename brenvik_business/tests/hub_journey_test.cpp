// An owner walks My business as the program starts it: every section the hub offers, and every row of its
// "Details and settings", opens a page that shows something, and going back returns to where they were.

#include "brenvik_business/tests/started_program.h"

#include "brenvik_environment/server_capabilities.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_ui/testing/qml_faults.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/run_task.h"

#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using harlune::ui::testing::waitUntil;

// The texts and labels a person sees under `root`: visible, with a size, not empty.
int shownWords(const QQuickItem* root) {
    if (!root || !root->isVisible() || root->opacity() == 0)
        return 0;
    int count = 0;
    if (root->width() > 0 && root->height() > 0) {
        for (const char* name : {"text", "label", "title"}) {
            const QVariant value = root->property(name);
            if (value.typeId() == QMetaType::QString && !value.toString().trimmed().isEmpty()) {
                ++count;
                break;
            }
        }
    }
    for (const QQuickItem* child : root->childItems())
        count += shownWords(child);
    return count;
}

class HubWalk {
public:
    explicit HubWalk(StartedProgram& program)
        : _program(program) {}

    QObject* hub() const {
        QQuickItem* view = _program.shown(QStringLiteral("business-hub"));
        return view ? view->property("hubState").value<QObject*>() : nullptr;
    }
    QQuickItem* pages() const { return _program.shown(QStringLiteral("hub-pages")); }
    QQuickItem* top() const {
        QQuickItem* host = pages();
        return host ? host->property("currentPage").value<QQuickItem*>() : nullptr;
    }
    int depth() const {
        QQuickItem* host = pages();
        return host ? host->property("pageCount").toInt() : 0;
    }

    // The body of the page that `control`, just pressed, put over the `under` pages; null when none came.
    QQuickItem* opened(const QString& control, int under) {
        const bool pushed = waitUntil([&] { return depth() == under + 1 && body(top()) != nullptr; }, 30s);
        if (!pushed) {
            _program.shot(QStringLiteral("hub-journey-no-page-") + control);
            return nullptr;
        }
        return body(top());
    }
    // Where today's dashboard offers the section: the phone tile, or the first figure tile that opens it.
    QString todayControl(const QString& id) const {
        if (id == u"hub-calls")
            return id;
        QQuickItem* tiles = _program.shown(QStringLiteral("overview-tiles"));
        for (const QVariant& tile : tiles ? tiles->property("tiles").toList() : QVariantList()) {
            if (tile.toMap().value(QStringLiteral("section")).toString() == id)
                return QStringLiteral("overview-") + tile.toMap().value(QStringLiteral("id")).toString();
        }
        return {};
    }
    // Whether the page's body shows something beyond its heading once it has loaded.
    bool filled(QQuickItem* page, const QString& control) {
        QPointer<QQuickItem> alive(page);
        const bool shows = waitUntil([&] { return alive && shownWords(alive) >= 2; }, 30s);
        if (!shows)
            _program.shot(QStringLiteral("hub-journey-blank-") + control);
        return shows;
    }
    // Back from the top page, to `depth` pages.
    bool back(int to) {
        QQuickItem* page = top();
        QQuickItem* button =
            page ? harlune::ui::testing::findShownItem(page, QStringLiteral("hub-page-back")) : nullptr;
        if (!button)
            return false;
        harlune::ui::testing::clickItem(&_program.window, button);
        return waitUntil([&] { return depth() == to; }, 30s);
    }
    // The hub is on its home page again, with no section opening.
    bool home() {
        return waitUntil(
            [&] { return depth() == 1 && hub() && hub()->property("opening").toString().isEmpty(); }, 30s);
    }

private:
    static QQuickItem* body(QQuickItem* page) {
        return page ? harlune::ui::testing::findShownItem(page, QStringLiteral("hub-page-body")) : nullptr;
    }

    StartedProgram& _program;
};

QStringList idsOf(const QVariantList& sections) {
    QStringList ids;
    for (const QVariant& section : sections)
        ids << section.toMap().value(QStringLiteral("id")).toString();
    return ids;
}

TEST(HubJourney, EverySectionAndEverySettingsRowOpensAPageThatShowsSomething) {
    harlune::ui::testing::QmlFaults faults;
    testing::RemoteEngine remote;
    // A café with a menu, so that the sections and rows of a business's app are offered.
    ASSERT_NO_FATAL_FAILURE(addCafe(remote, 2));
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_owner"));
    ASSERT_TRUE(program->started);
    // The region takes card payments, so that the payment and billing rows are offered too.
    platform::testing::runTask(ServerCapabilities::load([](QString) -> QCoro::Task<Json> {
        co_return Json{{"code", "ir"}, {"services", Json::array({"stripe"})}};
    }));
    ASSERT_NO_FATAL_FAILURE(openMyBusinessWithItsOverview(*program, 60s));
    HubWalk walk(*program);
    QObject* hub = walk.hub();
    ASSERT_NE(hub, nullptr);

    const QStringList grid = idsOf(hub->property("gridSections").toList());
    const QStringList today = idsOf(hub->property("todaySections").toList());
    const QStringList more = idsOf(hub->property("moreSections").toList());
    EXPECT_TRUE(more.contains(QStringLiteral("hub-qr"))) << more.join(u' ').toStdString();
    EXPECT_TRUE(more.contains(QStringLiteral("hub-help"))) << more.join(u' ').toStdString();
    EXPECT_TRUE(grid.contains(QStringLiteral("hub-settings"))) << grid.join(u' ').toStdString();

    // Each section from where the hub shows it: a tile of the grid, a card of today's dashboard, a row of
    // the folded "More" list.
    QStringList walked;
    const auto walkSection = [&](const QString& id, const QString& control, bool folded) {
        SCOPED_TRACE(id.toStdString());
        if (folded && !program->shown(control)) {
            ASSERT_NO_FATAL_FAILURE(pressInSight(*program, QStringLiteral("hub-more")));
        }
        if (id == u"hub-help") {
            // The tour is shown over the hub itself; skipping it leaves the hub as it was.
            ASSERT_NO_FATAL_FAILURE(pressInSight(*program, control));
            ASSERT_TRUE(program->waitShown(QStringLiteral("tour-skip")));
            EXPECT_GE(shownWords(program->shown(QStringLiteral("tour-bubble"))), 2);
            harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("tour-skip")));
            ASSERT_TRUE(walk.home());
            walked << id;
            return;
        }
        ASSERT_FALSE(control.isEmpty()) << "the hub shows no way to it";
        ASSERT_NO_FATAL_FAILURE(pressInSight(*program, control));
        QQuickItem* page = walk.opened(control, 1);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(walk.filled(page, id));
        ASSERT_TRUE(walk.back(1));
        ASSERT_TRUE(walk.home());
        walked << id;
    };
    for (const QString& id : grid)
        walkSection(id, id, false);
    for (const QString& id : today)
        walkSection(id, walk.todayControl(id), false);
    for (const QString& id : more)
        walkSection(id, id, true);
    EXPECT_EQ(walked.size(), grid.size() + today.size() + more.size()) << walked.join(u' ').toStdString();

    // Every row of "Details and settings", the five that lead to the host's screens among them.
    ASSERT_NO_FATAL_FAILURE(pressHubTile(*program, QStringLiteral("hub-settings")));
    ASSERT_NE(walk.opened(QStringLiteral("hub-settings"), 1), nullptr);
    ASSERT_TRUE(program->waitShown(QStringLiteral("settings-page")));
    QObject* settings = program->shown(QStringLiteral("settings-page"))->property("state").value<QObject*>();
    ASSERT_NE(settings, nullptr);
    QStringList rows;
    for (const char* list : {"businessRows", "serviceRows", "moreRows"}) {
        for (const QVariant& row : settings->property(list).toList())
            rows << row.toMap().value(QStringLiteral("key")).toString();
    }
    for (const char* row : {"settings-details", "settings-social-links", "settings-ordering",
                            "settings-websites", "settings-order-alerts"})
        EXPECT_TRUE(rows.contains(QLatin1String(row))) << row;
    for (const QString& row : rows) {
        SCOPED_TRACE(row.toStdString());
        if (row == u"settings-take-card") {
            // The till sale asks for the amount first.
            ASSERT_NO_FATAL_FAILURE(pressInSight(*program, row));
            EXPECT_TRUE(program->waitShown(QStringLiteral("sale-amount")));
            QTest::keyClick(&program->window, Qt::Key_Escape);
            EXPECT_TRUE(waitUntil([&] { return !program->shown(QStringLiteral("sale-amount")); }, 30s));
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(pressInSight(*program, row));
        QQuickItem* page = walk.opened(row, 2);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(walk.filled(page, row));
        ASSERT_TRUE(walk.back(2));
        ASSERT_TRUE(program->waitShown(QStringLiteral("settings-page")));
    }
    // Nothing of what was walked logged a QML fault.
    EXPECT_TRUE(faults.lines.isEmpty()) << faults.lines.join(u'\n').toStdString();
}

} // namespace
} // namespace brenvik
