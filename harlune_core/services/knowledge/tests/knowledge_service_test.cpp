/*
 * Drives the knowledge service through its queue, its folder watching and its uploads, with real
 * files on disk and a clock the tests move by hand. Adding a source or changing a file leads to a
 * queued run, whose end the service reports by signal. Tests place the calls that start a run
 * inside runQueue and look at the rows afterwards. Timed steps need two moves: advance the clock,
 * then have the service's timers fire what is due.
 */
#include "harlune_core/services/knowledge/extract_error.h"
#include "harlune_core/services/knowledge/knowledge_error.h"
#include "harlune_core/services/knowledge/tests/knowledge_fixture.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"

#include <QDirIterator>
#include <QTcpServer>
#include <QTest>

#include <algorithm>

namespace harlune::testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::runTask;
using platform::testing::waitForSignals;

// Reads the source id from the first argument of each recorded signal, keeping order and repeats,
// so a test can see which source ran when and how often.
QList<qint64> idsOf(const QSignalSpy& spy) {
    QList<qint64> ids;
    for (const QList<QVariant>& call : spy)
        ids.append(call.first().toLongLong());
    return ids;
}

// One change on disk is several events (created, written, closed): which sources heard any.
QList<qint64> sourcesOf(const QSignalSpy& spy) {
    // The sort has to come first, since std::unique only removes equal neighbours.
    QList<qint64> ids = idsOf(spy);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

using KnowledgeQueue = KnowledgeStoreTest;

TEST_F(KnowledgeQueue, QueuesEachSourceOnceAndOnceMoreWhenQueuedDuringItsRun) {
    write("a/one.txt", "one");
    write("b/two.txt", "two");
    write("c/three.txt", "three");
    const qint64 a = addAndIndex(docPath("a"));
    const qint64 b = addAndIndex(docPath("b"));
    const qint64 c = addAndIndex(docPath("c"));

    // The spy is made after the three sources were indexed once, so it records only the runs
    // queued below.
    QSignalSpy indexed(service.get(), &KnowledgeService::sourceIndexed);
    runQueue([&] {
        service->queueSource(a); // starts at once: a is running, not pending
        service->queueSource(b);
        service->queueSource(c);
        service->queueSource(b); // already pending
        service->queueSource(a); // running: once more afterwards
        // Removed while it waits: its turn finds nothing to do.
        runTask(service->removeSource(c));
    });
    // The second call for b adds nothing, as b was still waiting. The second call for a comes
    // while a runs, so a goes to the end of the queue. The removed c still takes its turn and is
    // reported, although it has no rows left.
    EXPECT_EQ(idsOf(indexed), (QList<qint64>{a, b, c, a}));
    EXPECT_TRUE(source(c).isEmpty());
    EXPECT_EQ(chunkCount(c), 0);
    EXPECT_EQ(source(a).text("status"), "ready");
}

TEST_F(KnowledgeQueue, ASourceRemovedDuringItsRunLeavesNoRows) {
    for (int i = 0; i < 5; ++i)
        write(QStringLiteral("many/file%1.txt").arg(i), QByteArray("text of file ") + QByteArray::number(i));
    bool removed = false;
    // Removed as the run moves on to its second file.
    service->addListener([&] {
        const auto& progress = service->progress();
        // A done count of 1 means the first file's turn is over and four are left. The flag keeps
        // later notices, which arrive while the removal is under way, from starting another one.
        if (!removed && !progress.isEmpty() && progress.first().done == 1) {
            removed = true;
            // The listener is a plain callback in the middle of the run and cannot wait for the
            // removal, so the task is started and left to finish beside the run.
            platform::startGuarded(nullptr, service->removeSource(progress.firstKey()));
        }
    });
    const qint64 id = addAndIndex(docPath("many"));
    ASSERT_TRUE(removed);
    EXPECT_TRUE(source(id).isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM kn_files WHERE source_id = ?", {id}), 0);
    EXPECT_EQ(chunkCount(id), 0);
    // The full-text rows are checked apart from the chunks, because a leftover there would not
    // show in the chunk count.
    EXPECT_EQ(orphanFtsRows(), 0);
    EXPECT_TRUE(service->progress().isEmpty());
}

TEST_F(KnowledgeQueue, ProgressCountsTheChangedFiles) {
    write("p/a.txt", "a");
    write("p/b.txt", "b");
    QMap<int, IndexProgress> seen;
    service->addListener([&] {
        // Keyed by the done count, so several notices at the same count leave only the latest.
        for (const IndexProgress& progress : service->progress())
            seen.insert(progress.done, progress);
    });
    const qint64 id = addAndIndex(docPath("p"));
    // There is no entry for 2: once the last file is done, the source leaves the progress map and
    // no listener sees a finished count.
    ASSERT_EQ(seen.keys(), (QList<int>{0, 1}));
    EXPECT_EQ(seen[0].total, 2);
    EXPECT_EQ(seen[1].total, 2);
    // The order in which the files are read is not part of the check, so the names are sorted
    // before comparing.
    QStringList names{seen[0].current, seen[1].current};
    names.sort();
    EXPECT_EQ(names, (QStringList{"a.txt", "b.txt"}));
    EXPECT_FALSE(service->progress().contains(id));
}

using KnowledgeWatching = KnowledgeStoreTest;

// Time in this test, counted from the first change: the second change comes at 1500 ms and moves
// the end of the wait to 3500 ms. At 2000 and at 3499 ms nothing may run; the last millisecond
// starts the run.
TEST_F(KnowledgeWatching, ChangesAnywhereInAFolderQueueItAfterTwoQuietSeconds) {
    write("watched/old.txt", "old");
    runTask(service->start());
    const qint64 id = addAndIndex(docPath("watched"));
    ASSERT_TRUE(service->isWatching(id));

    QSignalSpy changed(service.get(), &KnowledgeService::filesChanged);
    QSignalSpy indexed(service.get(), &KnowledgeService::sourceIndexed);
    // A folder made after the watch began is watched too.
    write("watched/new/deeper.txt", "fresh words");
    ASSERT_TRUE(waitForSignals(changed, 1));
    clock.advance(1500ms);
    write("watched/new/second.txt", "more words");
    // One write can give several signals, so this waits for one more than have been heard so far
    // instead of for a fixed number.
    ASSERT_TRUE(waitForSignals(changed, changed.size() + 1));
    // The second change restarted the wait: 2 s after the first, nothing runs yet.
    clock.advance(500ms);
    service->timers().fireDue();
    EXPECT_TRUE(service->isDebouncing(id));
    EXPECT_FALSE(service->isQueueRunning());
    clock.advance(1499ms);
    service->timers().fireDue();
    EXPECT_TRUE(indexed.isEmpty());
    // The last millisecond is spent inside runQueue, because firing the timer starts a run that
    // has to end before the rows are read.
    runQueue([&] {
        clock.advance(1ms);
        service->timers().fireDue();
    });
    EXPECT_EQ(idsOf(indexed), QList<qint64>{id});
    EXPECT_EQ(files(id).keys(),
              (QStringList{"watched/new/deeper.txt", "watched/new/second.txt", "watched/old.txt"}));
}

TEST_F(KnowledgeWatching, AFileSourceHearsOnlyItsOwnFileAndHiddenNamesAreIgnored) {
    const QString menu = write("shared/menu.txt", "menu");
    const qint64 id = addAndIndex(menu);
    QSignalSpy changed(service.get(), &KnowledgeService::filesChanged);
    write("shared/neighbour.txt", "not ours");
    write("shared/.menu.txt.swp", "editor state");
    write("shared/menu.txt", "new menu");
    // Events arrive in order: once the file's own change is heard, the others were passed over.
    ASSERT_TRUE(waitForSignals(changed, 1));
    EXPECT_EQ(sourcesOf(changed), QList<qint64>{id});
    EXPECT_TRUE(service->isDebouncing(id));

    // Now two sources cover the same directory, one for menu.txt alone and one for the whole
    // folder. A new visible file must reach only the folder.
    const qint64 folder = addAndIndex(docPath("shared"));
    // Drops the signals of the first half, so that those recorded below come from the two writes
    // that follow.
    changed.clear();
    write("shared/.hidden.txt", "hidden");
    write("shared/visible.txt", "shown");
    ASSERT_TRUE(waitForSignals(changed, 1));
    EXPECT_EQ(sourcesOf(changed), QList<qint64>{folder});
}

TEST_F(KnowledgeWatching, StopEndsWatchersTheRescanAndAllQueueing) {
    write("s/a.txt", "a");
    const qint64 id = addAndIndex(docPath("s"));
    // Run inside runQueue so that any indexing the start sets off is over before the spy below
    // begins to count.
    runQueue([&] { runTask(service->start()); });
    ASSERT_TRUE(service->isWatching(id));
    ASSERT_TRUE(service->isRescanScheduled());

    // The rescan queues every source after 300 s.
    QSignalSpy indexed(service.get(), &KnowledgeService::sourceIndexed);
    runQueue([&] {
        clock.advance(KnowledgeService::rescanInterval);
        service->timers().fireDue();
    });
    EXPECT_EQ(idsOf(indexed), QList<qint64>{id});
    // The rescan has set itself up again after firing, so it repeats and is not a single delayed
    // run.
    EXPECT_TRUE(service->isRescanScheduled());

    QSignalSpy changed(service.get(), &KnowledgeService::filesChanged);
    write("s/b.txt", "b");
    ASSERT_TRUE(waitForSignals(changed, 1));
    // The stop comes while the change to b.txt is still in its quiet wait, so it has a watcher, a
    // waiting change and a rescan to end at once.
    runTask(service->stop());
    EXPECT_FALSE(service->isWatching(id));
    EXPECT_FALSE(service->isDebouncing(id));
    EXPECT_FALSE(service->isRescanScheduled());
    EXPECT_EQ(service->timers().activeCount(), 0);
    service->queueSource(id);
    EXPECT_FALSE(service->isQueueRunning());
    // Still one file: b.txt was noticed but its run never came, neither from the wait nor from the
    // queueSource call after the stop.
    EXPECT_EQ(source(id).integer("files"), 1);
}

// A run stuck on an embedding model that takes the request and never answers gets its time, then ends with
// the stop instead of running on unseen.
TEST_F(KnowledgeWatching, StopEndsARunStillWaitingOnTheModel) {
    // Connections reach this server's backlog, but nothing reads from them or answers, so a
    // request to it hangs.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    EmbedderSettings settings = service->embedder().settings();
    settings.ollamaUrl = QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort());
    // Long enough that the request does not time out by itself during the test; only the stop can
    // end the run.
    settings.batchBase = std::chrono::minutes(5);
    service->embedder().setSettings(settings);
    write("s/a.txt", "a");
    // The source is added without waiting for its index run, which cannot finish here.
    runTask(service->addSource(docPath("s"), QStringLiteral("all")));
    // Waits until the request has reached the server, so the stop meets a run that is really held
    // up by the model and not one that has yet to start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.hasPendingConnections(); }, 10'000));
    ASSERT_TRUE(service->isQueueRunning());
    // The 30 seconds are far below the model's five minutes, so a stop that waited for the answer
    // would fail here.
    runTask(service->stop(), 30s);
    EXPECT_FALSE(service->isQueueRunning());
}

using KnowledgeUploads = KnowledgeStoreTest;

struct NameCase {
    const char* given;
    const char* stored;
};

// Only the part after the last slash counts, and each character that is not accepted becomes one
// underscore. In "C:\docs\menu.txt" the backslash is no separator, so the colon and both
// backslashes turn into underscores: "C__docs_menu.txt". Spaces, brackets, dots and hyphens stay.
// A name is refused when that last part is empty, "." or "..", so "folder/" and "a/.." fail too.
TEST_F(KnowledgeUploads, NamesAreCleanedAndUnusableOnesRefused) {
    const NameCase cases[] = {{"Menu (new)#1.pdf", "Menu (new)_1.pdf"},
                              {"caf\u00e9.txt", "caf_.txt"},
                              {"../../etc/passwd", "passwd"},
                              {"C:\\docs\\menu.txt", "C__docs_menu.txt"},
                              {"tab\there;rm -rf.md", "tab_here_rm -rf.md"}};
    for (const NameCase& c : cases)
        EXPECT_EQ(KnowledgeService::cleanFileName(QString::fromUtf8(c.given)), c.stored) << c.given;
    for (const char* bad : {"", "..", ".", "folder/", "a/.."})
        EXPECT_THROW(KnowledgeService::cleanFileName(bad), KnowledgeError) << bad;
}

// An upload is given as name, path and content. If the path is empty or does not exist on this
// computer, the content is written to a copy; if it exists, the file is used in place.
TEST_F(KnowledgeUploads, CopiesLandInTheirOwnFolderUnderUploads) {
    const QString uploads = QDir(QFileInfo(db->path()).absolutePath()).filePath("uploads");
    qint64 first = 0;
    qint64 second = 0;
    runQueue([&] {
        first = runTask(service->addUpload({"Menu (new)#1.txt", "", "Soup 4"}, "all"));
        second = runTask(service->addUpload({"Menu (new)#1.txt", "/not/on/this/computer.txt", "Tea 2"}, "me",
                                            QStringLiteral("Drinks")));
    });
    const QString firstPath = source(first).text("path");
    const QString secondPath = source(second).text("path");
    EXPECT_NE(firstPath, secondPath);
    for (const QString& path : {firstPath, secondPath}) {
        EXPECT_TRUE(path.startsWith(uploads + "/")) << path.toStdString();
        EXPECT_TRUE(path.endsWith("/Menu (new)_1.txt")) << path.toStdString();
        // The first folder below uploads must be a positive number; toLongLong gives 0 for
        // anything else. These separate folders let two uploads of the same name sit side by side.
        EXPECT_TRUE(QDir(uploads).relativeFilePath(path).section('/', 0, 0).toLongLong() > 0);
    }
    // The source shows the name as it was given, with its #; only the file on disk has the cleaned
    // one. A title passed with the upload, such as "Drinks", replaces it.
    EXPECT_EQ(source(first).text("name"), "Menu (new)#1.txt");
    EXPECT_EQ(source(second).text("name"), "Drinks");
    EXPECT_EQ(source(second).text("scope"), "me");
    EXPECT_EQ(source(first).text("status"), "ready");

    // A picked file on this computer is used where it is.
    const QString local = write("local.txt", "local words");
    const qint64 own = runTask(service->addUpload({"ignored.txt", local, {}}, "all"));
    EXPECT_EQ(source(own).text("path"), local);
    // For a file used in place the name comes from its path, and the name sent along is ignored.
    EXPECT_EQ(source(own).text("name"), "local.txt");

    // Unusable names fail without writing anything.
    const qint64 sources = db->count("knowledge");
    for (const char* bad : {"..", "", "dir/"})
        EXPECT_THROW(runTask(service->addUpload({bad, "", "x"}, "all")), KnowledgeError) << bad;
    EXPECT_EQ(db->count("knowledge"), sources);
    QStringList written;
    // Walks everything beside the database, hidden files included, so a half-written copy under
    // another name would be counted too. Exactly the two good uploads may be there.
    for (QDirIterator it(QFileInfo(db->path()).absolutePath(), QDir::Files | QDir::Hidden,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        written.append(it.next());
    EXPECT_EQ(written.filter("/uploads/").size(), 2) << written.join(' ').toStdString();
}

TEST_F(KnowledgeUploads, ReadTextLeavesNothingBehind) {
    QTemporaryDir temp;
    const QByteArray previous = qgetenv("TMPDIR");
    // Points temporary files at an empty folder of the test's own, so anything left by readText
    // can be seen. The variable belongs to the whole process, so it is put back before the test
    // goes on.
    qputenv("TMPDIR", temp.path().toUtf8());
    const QString text = runTask(service->readText({"prices.csv", "", "Dish,Price\nTea,2\n"}));
    // The first line of the CSV gives the labels, and each later line becomes "label: value"
    // pairs.
    EXPECT_EQ(text, "Dish: Tea; Price: 2");
    // The failing reads matter most here: they end by exception, and their temporary files must be
    // gone all the same.
    EXPECT_THROW(runTask(service->readText({"broken.docx", "", "not a zip"})), ExtractError);
    EXPECT_THROW(runTask(service->readText({"..", "", "x"})), KnowledgeError);
    EXPECT_TRUE(
        QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    qputenv("TMPDIR", previous);

    const QString local = write("notes.md", "first\n");
    EXPECT_EQ(runTask(service->readText({"notes.md", local, {}})), "first\n");
    // Reading a text is not adding it: no source row may appear, whether the content was sent or
    // read from disk.
    EXPECT_EQ(db->count("knowledge"), 0);
}

} // namespace
} // namespace harlune::testing
