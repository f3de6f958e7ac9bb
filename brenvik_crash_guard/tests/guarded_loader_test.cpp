/*
 * Loads small screens written as QML text around a guarded loader and checks what it shows, what
 * is printed and what is reported. The fixture installs the hooks and watches the engine of its
 * view, so failures while building and script errors afterwards both end up in the same reports.
 * Restarts are queued, so tests send the posted events before they check for one. The restart hook
 * counts its runs and then calls whatever rebuild a test has set.
 */
#include "brenvik_crash_guard/crash_guard.h"
#include "brenvik_crash_guard/crash_guard_actions.h"
#include "brenvik_crash_guard/guarded_loader.h"
#include "brenvik_crash_guard/tests/stderr_capture.h"
#include "platform/testing/checkout_paths.h"

#include "harlune_ui/testing/view_harness.h"
#include "platform/core/user_error.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using testing::Reports;
using testing::StderrCapture;

// A part whose own set-up fails, as a view model that cannot read what it needs would.
class ThrowingPart : public QQuickItem {
    Q_OBJECT

protected:
    // The engine calls this while it creates the page, so the exception leaves component.create()
    // and lands in the catch of GuardedLoader::build.
    void componentComplete() override {
        QQuickItem::componentComplete();
        throw platform::UserError(QStringLiteral("The part could not read its settings."));
    }
};

// Gives the file as URL text that can be put straight into a QML string. The file need not exist,
// which is how a missing page is made.
QString fixture(const char* name) {
    return QUrl::fromLocalFile(platform::testing::sourcePath(QStringLiteral(CRASH_GUARD_FIXTURES)) + u'/' +
                               QString::fromLatin1(name))
        .toString();
}

// A working control beside the guarded page, to show the rest of the screen goes on.
const QString besidePage = QStringLiteral(R"(
 Item { id: counter; objectName: "counter"; property int taps: 0 }
 Rectangle {
  objectName: "beside"; width: 120; height: 36; color: "#3A6EA5"
  TapHandler { onTapped: counter.taps += 1 }
 }
)");

// The view is a member, so each test has an engine of its own, while the hooks and the registered
// QML types belong to the whole process.
class GuardedLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs for every test but the type has to be registered only once; the static
        // initialiser sees to that.
        static const bool registered = [] {
            qmlRegisterType<ThrowingPart>("CrashGuardTest", 1, 0, "ThrowingPart");
            return true;
        }();
        Q_UNUSED(registered)
        CrashGuard::install([this] { restart(); }, reports.hook());
        // Also sends what the engine itself warns about to the reports, so a test that expects
        // none or one would notice a stray warning too.
        CrashGuard::watch(view.engine());
    }
    // The restart hook holds `this`, so it has to go before the fixture is destroyed.
    void TearDown() override { CrashGuard::uninstall(); }

    // A guarded loader (objectName "guarded") with these lines inside, below a working control.
    QQuickItem* show(const QString& loaderLines, QSize size = {520, 360}, Look look = {}) {
        // The given lines go inside the loader's braces, so they can set its size, its page and
        // properties of the test's own. Each call loads a whole new screen, and items found before
        // it must be looked up again.
        return view.load(
            besidePage +
                QStringLiteral(" GuardedLoader { objectName: \"guarded\"\n%1\n }\n").arg(loaderLines),
            size, look);
    }
    GuardedLoader* loader() { return view.findAs<GuardedLoader>(QStringLiteral("guarded")); }
    void runPosted() { QCoreApplication::sendPostedEvents(); }
    void restart() {
        // Counted before the rebuild, so a rebuild that throws still counts as a restart.
        ++restarts;
        if (rebuild)
            rebuild();
    }

    ViewHarness view{{QStringLiteral("Brenvik.CrashGuard"), QStringLiteral("CrashGuardTest")}};
    Reports reports;
    int restarts = 0;
    // Left empty, a restart is only counted and the screen stays as it was.
    std::function<void()> rebuild;
};

struct FailingPage {
    const char* name;
    QString lines;
    // Only a part of the message, as the full text of a file error also names a path that differs
    // between machines.
    QString says;
};

TEST_F(GuardedLoaderTest, APageThatCannotBeBuiltIsReplacedByTheFailedPartAndReportedOnce) {
    // The cases cover the failure branches of GuardedLoader::build. The two files end as component
    // errors, the unset property leaves the incubator not ready, the throwing part reaches the
    // catch, and the QtObject is built but is no QQuickItem.
    const FailingPage pages[] = {
        {"missing file", QStringLiteral("source: \"%1\"").arg(fixture("NoSuchPage.qml")),
         QStringLiteral("NoSuchPage.qml")},
        {"file that does not compile", QStringLiteral("source: \"%1\"").arg(fixture("BrokenPage.qml")),
         QStringLiteral("BrokenPage.qml:")},
        {"required property left unset",
         QStringLiteral("sourceComponent: Component { Item { required property string title } }"),
         QStringLiteral("Required property title was not initialized")},
        {"part that throws while it is made",
         QStringLiteral("sourceComponent: Component { ThrowingPart { } }"),
         QStringLiteral("The part could not read its settings.")},
        {"page that is no visual item", QStringLiteral("sourceComponent: Component { QtObject { } }"),
         QStringLiteral("The page is not a visual item.")},
    };
    for (const FailingPage& page : pages) {
        SCOPED_TRACE(page.name);
        // All cases share one fixture, so the entries of the case before have to go.
        reports.entries.clear();
        StderrCapture err;
        ASSERT_NE(show(QStringLiteral("width: 400; height: 220\n") + page.lines), nullptr)
            << view.errors().toStdString();
        GuardedLoader* guarded = loader();
        ASSERT_NE(guarded, nullptr);
        EXPECT_TRUE(guarded->failed());
        QQuickItem* part = view.find(QStringLiteral("failed-part"));
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(guarded->item(), part);
        EXPECT_EQ(part->parentItem(), guarded);
        // The failed part is sized by the same rule as a page: the loader has a size of 400 by
        // 220, so the part takes it.
        EXPECT_EQ(part->size(), QSizeF(400, 220));

        const QStringList notices = err.notices();
        // The engine is watched as well, so one notice shows that the loader's report is not
        // doubled by a warning from the engine.
        ASSERT_EQ(notices.size(), 1) << notices.join(u'\n').toStdString();
        EXPECT_TRUE(notices[0].contains(page.says)) << notices[0].toStdString();
        ASSERT_EQ(reports.entries.size(), 1u);
        EXPECT_TRUE(reports.entries[0].message.contains(page.says));

        // A click on the control beside the loader shows that the rest of the screen still handles
        // input and that this adds no report.
        view.click(QStringLiteral("beside"));
        EXPECT_EQ(view.property(QStringLiteral("counter"), "taps").toInt(), 1);
        EXPECT_EQ(reports.entries.size(), 1u);
    }
}

TEST_F(GuardedLoaderTest, AGoodPageIsShownInTheLoadersSizeWithNothingReported) {
    // The same expectations for both inputs, an inline component and a file.
    const QString pages[] = {
        QStringLiteral(
            "sourceComponent: Component { Rectangle { objectName: \"good-page\"; color: \"#2E7D32\" } }"),
        QStringLiteral("source: \"%1\"").arg(fixture("GoodPage.qml")),
    };
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        reports.entries.clear();
        StderrCapture err;
        ASSERT_NE(show(QStringLiteral("width: 300; height: 120\n") + page), nullptr)
            << view.errors().toStdString();
        QQuickItem* good = view.find(QStringLiteral("good-page"));
        ASSERT_NE(good, nullptr);
        EXPECT_EQ(loader()->item(), good);
        EXPECT_FALSE(loader()->failed());
        // GoodPage.qml is 80 by 40 when left alone, so 300 by 120 shows that the loader's size
        // wins over the page's own.
        EXPECT_EQ(good->size(), QSizeF(300, 120));
        EXPECT_EQ(view.find(QStringLiteral("failed-part")), nullptr);
        EXPECT_TRUE(err.notices().isEmpty());
        EXPECT_TRUE(reports.entries.empty());
    }
}

TEST_F(GuardedLoaderTest, APageStillLoadingIsBuiltOnceItHasLoaded) {
    // The broken file matters here too: its error arrives through statusChanged and must lead to
    // the failed part just as an immediate one does.
    const std::pair<const char*, bool> files[] = {{"GoodPage.qml", false}, {"BrokenPage.qml", true}};
    for (const auto& [file, fails] : files) {
        SCOPED_TRACE(file);
        reports.entries.clear();
        ASSERT_NE(
            show(QStringLiteral("width: 300; height: 120\n"
                                "property var late: Qt.createComponent(\"%1\", Component.Asynchronous)\n"
                                "sourceComponent: late")
                     .arg(fixture(file))),
            nullptr)
            << view.errors().toStdString();
        GuardedLoader* guarded = loader();
        // The component may have finished before this point. Then itemChanged has already been
        // sent and waiting for it would run into the time limit, so the test waits only while
        // there is no item. The failed part counts as an item too.
        if (!guarded->item()) {
            QSignalSpy built(guarded, &GuardedLoader::itemChanged);
            ASSERT_TRUE(built.wait(10000));
        }
        EXPECT_EQ(guarded->failed(), fails);
        EXPECT_EQ(reports.entries.size(), fails ? 1u : 0u);
        EXPECT_NE(view.find(fails ? QStringLiteral("failed-part") : QStringLiteral("good-page")), nullptr);
    }
}

TEST_F(GuardedLoaderTest, ALoaderWithoutASizeTakesItsPagesSize) {
    ASSERT_NE(show(QStringLiteral("source: \"%1\"").arg(fixture("GoodPage.qml"))), nullptr);
    // With neither width nor height set, syncSize() passes the page's 80 by 40 on as the loader's
    // implicit size, which becomes its actual size.
    EXPECT_EQ(loader()->size(), QSizeF(80, 40));
}

// Each part that throws while it is made must leave view building as it found it.
TEST_F(GuardedLoaderTest, PagesStillBuildAfterManyPartsThrew) {
    // The throwing part sits inside an Item, so each exception leaves a page that was already
    // partly made. Twelve loads in a row let any creation state left behind add up.
    for (int i = 0; i < 12; ++i)
        ASSERT_NE(show(QStringLiteral("sourceComponent: Component { Item { ThrowingPart { } } }")), nullptr);
    // One report per load: twelve failures, twelve entries.
    EXPECT_EQ(reports.entries.size(), 12u);
    ASSERT_NE(
        show(QStringLiteral("sourceComponent: Component { Item { objectName: \"good-page\"; Item { } } }")),
        nullptr)
        << view.errors().toStdString();
    EXPECT_FALSE(loader()->failed());
    EXPECT_NE(view.find(QStringLiteral("good-page")), nullptr);
}

// The inner loader deals with its failure while the outer page is being created, so no exception
// or error reaches the outer loader and its page counts as built.
TEST_F(GuardedLoaderTest, AFailingPageInsideAGoodOneFailsAlone) {
    StderrCapture err;
    ASSERT_NE(show(QStringLiteral(R"(
  width: 400; height: 240
  sourceComponent: Component {
   Item {
    objectName: "outer-page"
    GuardedLoader {
     objectName: "inner"; anchors.fill: parent
     sourceComponent: Component { Item { required property int count } }
    }
   }
  })")),
              nullptr);
    EXPECT_FALSE(loader()->failed());
    EXPECT_NE(view.find(QStringLiteral("outer-page")), nullptr);
    auto* inner = view.findAs<GuardedLoader>(QStringLiteral("inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->failed());
    // The size comes down through every level: the outer loader gives its page 400 by 240, the
    // anchors pass it to the inner loader, and that one sizes its failed part.
    EXPECT_EQ(inner->item()->size(), QSizeF(400, 240));
    EXPECT_EQ(err.notices().size(), 1);
}

TEST_F(GuardedLoaderTest, ChangingToAGoodPageTakesTheFailedPartAway) {
    ASSERT_NE(show(QStringLiteral(R"(
  width: 300; height: 120
  property bool fixed: false
  sourceComponent: fixed ? good : broken
  Component { id: broken; Item { required property int count } }
  Component { id: good; Rectangle { objectName: "good-page" } }
)")),
              nullptr);
    ASSERT_TRUE(loader()->failed());
    // The binding on sourceComponent follows this property, so the change goes through
    // setSourceComponent, which clears the failed part and builds the good page.
    loader()->setProperty("fixed", true);
    // clear() only asks for the failed part to be deleted later. Naming the DeferredDelete type
    // carries that out here, without an event loop running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(loader()->failed());
    EXPECT_EQ(view.find(QStringLiteral("failed-part")), nullptr);
    EXPECT_EQ(loader()->item(), view.find(QStringLiteral("good-page")));
    // Still the one report of the broken page; changing to the good one added none.
    EXPECT_EQ(reports.entries.size(), 1u);
}

// The error is thrown in JavaScript, so no C++ exception reaches the loader. The engine sends it
// out as a warning, and the connection made by CrashGuard::watch turns it into a notice and a
// report.
TEST_F(GuardedLoaderTest, AnErrorAfterThePageWasBuiltIsReportedAndThePageStays) {
    StderrCapture err;
    ASSERT_NE(show(QStringLiteral(R"(
  width: 300; height: 120
  sourceComponent: Component {
   Rectangle {
    objectName: "page"; color: "#EEEEEE"
    TapHandler { onTapped: { throw new Error("the tap failed") } }
   }
  })")),
              nullptr);
    view.click(QStringLiteral("page"));
    const QStringList notices = err.notices();
    ASSERT_EQ(notices.size(), 1) << err.text().toStdString();
    // Only the end is compared, which leaves open what the error's text puts before the message,
    // such as its place in the source.
    EXPECT_TRUE(notices[0].endsWith(QStringLiteral("Error: the tap failed"))) << notices[0].toStdString();
    // The engine's own printing is replaced, not added to.
    EXPECT_EQ(err.text().count(QStringLiteral("the tap failed")), 1);
    ASSERT_EQ(reports.entries.size(), 1u);
    ASSERT_EQ(reports.entries[0].stack.size(), 1u);
    // The line number comes from the QML error itself, by way of ViewError::stack(), and not from
    // the C++ stack.
    EXPECT_GT(reports.entries[0].stack[0].lineno, 0);
    EXPECT_FALSE(loader()->failed());
}

// Its required property is never set, so loading works and creation fails, which puts the failed
// part with its reload control on the screen.
const QString brokenPage =
    QStringLiteral("width: 400; height: 220\n"
                   "sourceComponent: Component { Item { required property int count } }");

TEST_F(GuardedLoaderTest, TappingReloadRebuildsTheRoot) {
    // Loads a new screen in place of the one whose button was clicked. That works because the
    // click has only queued the restart.
    rebuild = [this] {
        show(QStringLiteral("sourceComponent: Component { Rectangle { objectName: \"good-page\" } }"));
    };
    ASSERT_NE(show(brokenPage), nullptr);
    view.click(QStringLiteral("crash-reload"));
    // Delivers the queued call in which CrashGuardActions runs the restart.
    runPosted();
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(view.find(QStringLiteral("failed-part")), nullptr);
    EXPECT_NE(view.find(QStringLiteral("good-page")), nullptr);
}

// Calls the singleton directly, without a click, so the count can be checked between the request
// and the next turn. The second call finds reloadPending set and queues nothing. The flag is
// cleared when the queued call runs, so a later request counts again: 0, then 1, then 2.
TEST_F(GuardedLoaderTest, ReloadWaitsForTheNextTurnAndTapsBeforeItAskForOneRestart) {
    ASSERT_NE(show(brokenPage), nullptr);
    static const int type = qmlTypeId("Brenvik.CrashGuard", 1, 0, "CrashGuard");
    auto* actions = view.engine().singletonInstance<CrashGuardActions*>(type);
    ASSERT_NE(actions, nullptr);
    actions->reload();
    actions->reload();
    EXPECT_EQ(restarts, 0);
    runPosted();
    EXPECT_EQ(restarts, 1);
    actions->reload();
    runPosted();
    EXPECT_EQ(restarts, 2);
}

TEST_F(GuardedLoaderTest, ReloadWithoutARestartDoesNothing) {
    // Replaces both hooks of the fixture: no restart any more, the same reports.
    CrashGuard::install({}, reports.hook());
    ASSERT_NE(show(brokenPage), nullptr);
    // Started after the page has failed, so the notice of that failure is not captured and an
    // empty list speaks for the reload alone.
    StderrCapture err;
    view.click(QStringLiteral("crash-reload"));
    runPosted();
    EXPECT_EQ(restarts, 0);
    EXPECT_NE(view.find(QStringLiteral("failed-part")), nullptr);
    EXPECT_TRUE(err.notices().isEmpty());
}

TEST_F(GuardedLoaderTest, AFailingRestartIsReportedInsteadOfEndingTheProcess) {
    // Thrown out of the restart hook and through CrashGuard::reload. The queued call catches it
    // and reports it, so it does not travel on into the event loop.
    rebuild = [] { throw std::runtime_error("the new root could not be made"); };
    ASSERT_NE(show(brokenPage), nullptr);
    StderrCapture err;
    view.click(QStringLiteral("crash-reload"));
    runPosted();
    EXPECT_EQ(err.notices(),
              QStringList{QStringLiteral("Brenvik: something failed: the new root could not be made")});
    // The next tap restarts again.
    rebuild = nullptr;
    view.click(QStringLiteral("crash-reload"));
    runPosted();
    // The pending flag was cleared before the first restart ran, so its exception could not block
    // the second. The failed part was still on the screen to be clicked, as the rebuild had
    // replaced nothing.
    EXPECT_EQ(restarts, 2);
}

TEST_F(GuardedLoaderTest, TheReloadControlIsOneAccessibleButton) {
    ASSERT_NE(show(brokenPage), nullptr);
    QAccessibleInterface* face =
        QAccessible::queryAccessibleInterface(view.find(QStringLiteral("crash-reload")));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Reload"));
    // No children, so assistive tools meet a single button and not a separate label inside it.
    EXPECT_EQ(face->childCount(), 0);
}

// Fixed colours, whatever the theme and reading direction around it.
TEST_F(GuardedLoaderTest, TheFailedPartDrawsItsOwnColoursInADarkRightToLeftScreen) {
    // Loaded without the helper, so the loader spans the full width with no other control on the
    // screen.
    ASSERT_NE(view.load(QStringLiteral(
                            " GuardedLoader { objectName: \"guarded\"; width: parent.width; height: 300\n"
                            "  sourceComponent: Component { Item { required property int count } } }"),
                        {520, 332}, Look{true, true}),
              nullptr);
    QQuickItem* part = view.find(QStringLiteral("failed-part"));
    QQuickItem* reload = view.find(QStringLiteral("crash-reload"));
    ASSERT_NE(part, nullptr);
    ASSERT_NE(reload, nullptr);
    const QImage frame = view.grab();
    // Both points are taken a few pixels inside the edge and mapped to the scene, because the
    // grabbed picture covers the whole view and not just the part.
    const QPoint corner = part->mapToScene(QPointF(3, 3)).toPoint();
    const QPoint button = reload->mapToScene(QPointF(5, reload->height() / 2)).toPoint();
    EXPECT_EQ(frame.pixelColor(corner), QColor(QStringLiteral("#F7F4EF")));
    EXPECT_EQ(frame.pixelColor(button), QColor(QStringLiteral("#10233A")));
    // Keeps a picture to look at; no check here reads it.
    view.savePng(QStringLiteral("crash-failed-part"));
}

} // namespace
} // namespace brenvik

#include "guarded_loader_test.moc"
