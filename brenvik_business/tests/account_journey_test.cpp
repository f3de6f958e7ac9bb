#include "brenvik_business/tests/started_program.h"

#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_ui/testing/qml_faults.h"
#include "harlune_ui/testing/shown_texts.h"
#include "harlune_ui/testing/window_driver.h"

#include <QDesktopServices>
#include <QQuickItem>
#include <QUrl>
#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using harlune::ui::testing::waitUntil;

// Stands in for the system browser: keeps what the program asked it to open.
class Browser : public QObject {
    Q_OBJECT
public:
    Browser() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~Browser() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// Presses the row `row` of the Account tab and waits for the page it lays over the window, which shows
// `part` and text of its own; then leaves it by its back arrow, back on the Account tab.
void openAndLeave(StartedProgram& program, const QString& row, const QString& part) {
    SCOPED_TRACE(row.toStdString());
    ASSERT_NO_FATAL_FAILURE(pressInSight(program, row));
    const bool opened = waitUntil([&] { return program.shown(part) != nullptr; }, 30s);
    if (!opened)
        program.shot(QStringLiteral("account-journey-") + row);
    ASSERT_TRUE(opened) << part.toStdString();
    QQuickItem* body = program.shown(QStringLiteral("page-body"));
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(waitUntil([&] { return !harlune::ui::testing::shownTexts(body).isEmpty(); }, 20s))
        << "a blank page";
    program.shot(QStringLiteral("account-journey-") + row);
    QQuickItem* back = program.shown(QStringLiteral("page-back"));
    ASSERT_NE(back, nullptr);
    harlune::ui::testing::clickItem(&program.window, back);
    ASSERT_TRUE(waitUntil([&] { return program.shown(part) == nullptr; }, 20s));
    ASSERT_TRUE(program.waitShown(QStringLiteral("account-page")));
}

TEST(AccountJourney, EveryRowOfTheAccountTabOpensAPageAndTheSideMenuOrdersFood) {
    testing::RemoteEngine remote;
    harlune::ui::testing::QmlFaults faults;
    Browser browser;
    std::unique_ptr<StartedProgram> program = signedInProgram(remote, QStringLiteral("acct_owner"));
    ASSERT_TRUE(program->started);
    ASSERT_TRUE(waitUntil([&] { return program->shown(QStringLiteral("nav-settings")) != nullptr; }, 30s));

    // The brand's button hands over to the customer food-ordering website.
    ASSERT_TRUE(program->waitShown(QStringLiteral("menu-order-food")));
    harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("menu-order-food")));
    ASSERT_TRUE(waitUntil([&] { return !browser.opened.isEmpty(); }, 20s));
    EXPECT_TRUE(browser.opened.front().host().startsWith(QStringLiteral("food.")))
        << browser.opened.front().toString().toStdString();

    // With every feature shown, Settings still has one tab bar: its own.
    harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("show-all-features")));
    harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("nav-settings")));
    ASSERT_TRUE(program->waitShown(QStringLiteral("settings-tabs")));
    EXPECT_EQ(program->shown(QStringLiteral("shell-hub-tabs")), nullptr);
    program->shot(QStringLiteral("account-journey-settings-all-features"));

    harlune::ui::testing::clickItem(&program->window, program->shown(QStringLiteral("tab-account")));
    ASSERT_TRUE(program->waitShown(QStringLiteral("account-page")));
    ASSERT_NO_FATAL_FAILURE(
        openAndLeave(*program, QStringLiteral("account-connectors"), QStringLiteral("connected-apps")));
    ASSERT_NO_FATAL_FAILURE(
        openAndLeave(*program, QStringLiteral("account-staff-tips"), QStringLiteral("tip-records-page")));
    ASSERT_NO_FATAL_FAILURE(
        openAndLeave(*program, QStringLiteral("blocked-people"), QStringLiteral("blocked-people-page")));
    ASSERT_NO_FATAL_FAILURE(
        openAndLeave(*program, QStringLiteral("ai-on-device"), QStringLiteral("local-ai-page")));

    EXPECT_TRUE(faults.lines.isEmpty()) << faults.lines.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace brenvik

#include "account_journey_test.moc"
