/*
 * Checks how a knowledge source is listed, read, cut into chunks and kept in step with the disk.
 * Tests write files into the fixture's documents folder, run the queue until it is finished, then
 * read the rows of kn_files, kn_chunks and kn_fts. A file that is read again gets a new row, so
 * comparing row ids before and after a run tells whether it was read. Both suite names are aliases
 * of the same fixture, so each test starts with a fresh database and folder.
 */
#include "harlune_core/services/knowledge/tests/knowledge_fixture.h"

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>

namespace harlune::testing {
namespace {

using platform::testing::runTask;

// A paragraph of about 400 characters; three of them make more than one chunk.
QByteArray paragraph(const QString& word) {
    QString text;
    for (int i = 0; i < 40; ++i)
        text += word + QStringLiteral(" item %1. ").arg(i);
    // The blank line ends the paragraph, so calls joined with + stay separate paragraphs.
    return text.toUtf8() + "\n\n";
}

// Sets access and modification time alike, with micros below one million. A failed ASSERT here
// leaves only this helper, not the test that called it.
void setTime(const QString& path, qint64 seconds, long micros) {
    const timeval times[2] = {{seconds, micros}, {seconds, micros}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

// Growing an empty file with resize fills it with zeros without writing them.
void makeSparse(const QString& path, qint64 size) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));
}

using KnowledgeListing = KnowledgeStoreTest;

// A hidden name or node_modules shuts out whatever lies below it, at any depth. The extension is
// compared without regard to case, so Report.PDF counts, and the link is skipped although its
// target is listed.
TEST_F(KnowledgeListing, TakesDocumentsAndSkipsHiddenPathsModulesAndLinks) {
    for (const char* name : {"menu.txt", "Report.PDF", "sub/prices.csv", "sub/deep/hours.yml", "notes.rtf",
                             ".DS_Store", ".hidden.md", ".git/HEAD.txt", "node_modules/pkg/readme.md",
                             "sub/node_modules/x.md", "sub/.cache/y.md", "noextension"})
        write(QString::fromLatin1(name), "x");
    ASSERT_TRUE(QFile::link(docPath("menu.txt"), docPath("link.txt")));
    // listFiles needs only the path and kind, so a row made by hand will do and nothing has to be
    // queued.
    const DbRow folder{{"path", docsFolder()}, {"kind", "folder"}};
    QStringList listed;
    for (const ListedFile& file : runTask(service->listFiles(folder))) {
        listed.append(QDir(docsFolder()).relativeFilePath(file.path));
        EXPECT_EQ(file.size, 1);
    }
    // The sort goes by character code, which puts the capital R before the small m.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"Report.PDF", "menu.txt", "sub/deep/hours.yml", "sub/prices.csv"}));

    // A file source is itself whatever its extension; a missing one has no files.
    EXPECT_EQ(runTask(service->listFiles(DbRow{{"path", docPath("notes.rtf")}, {"kind", "file"}})).size(), 1);
    EXPECT_TRUE(
        runTask(service->listFiles(DbRow{{"path", docPath("gone.txt")}, {"kind", "file"}})).isEmpty());
    EXPECT_TRUE(runTask(service->listFiles(DbRow{{"path", docPath("gone")}, {"kind", "folder"}})).isEmpty());
}

// A folder that cannot be read must not pass for an empty one: a run drops the rows of vanished
// files, so it would lose those of files that still exist.
TEST_F(KnowledgeListing, AnUnreadableSubFolderFailsTheRun) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every folder";
    write("ok.txt", "fine");
    write("locked/secret.txt", "hidden");
    ASSERT_EQ(::chmod(QFile::encodeName(docPath("locked")).constData(), 0), 0);
    // The folder is locked only during this run. Its rights are given back before the checks, so
    // the temporary folder can be removed afterwards.
    const qint64 id = addAndIndex(docsFolder());
    ::chmod(QFile::encodeName(docPath("locked")).constData(), 0755);
    EXPECT_EQ(source(id).text("status"), "error");
    EXPECT_TRUE(source(id).text("error").contains("could not be read"))
        << source(id).text("error").toStdString();
}

using KnowledgeIndexing = KnowledgeStoreTest;

TEST_F(KnowledgeIndexing, WritesFilesChunksAndFullTextRows) {
    write("menu.md", "# Starters\n\n" + paragraph("soup") + paragraph("bread") + paragraph("olives"));
    write("prices.csv", "Dish,Price\nSoup,4.50\nBread,2\n");
    const qint64 id = addAndIndex(docsFolder());

    const DbRow row = source(id);
    EXPECT_EQ(row.text("status"), "ready");
    EXPECT_EQ(row.text("kind"), "folder");
    EXPECT_EQ(row.integer("files"), 2);
    EXPECT_EQ(row.integer("chunks"), chunkCount(id));
    // At least two chunks from the three paragraphs of menu.md and one from prices.csv.
    EXPECT_GE(row.integer("chunks"), 3);
    // Exact equality works because the manual clock does not move during the run.
    EXPECT_EQ(row.integer("indexed_at"), clock.nowMs());
    EXPECT_TRUE(row.value("error").isNull());
    // A full-text row has the id of its chunk as rowid, which is what ties the two tables
    // together.
    EXPECT_EQ(ftsCount(id), chunkCount(id));

    const QMap<QString, DbRow> stored = files(id);
    ASSERT_EQ(stored.keys(), (QStringList{"menu.md", "prices.csv"}));
    const auto info = statDocument(docPath("menu.md"));
    // The stored size and time must equal what statDocument reports, because the next run decides
    // by them whether the file has changed.
    EXPECT_EQ(stored["menu.md"].integer("size"), info->size);
    EXPECT_EQ(stored["menu.md"].integer("mtime"), info->mtimeMs);
    EXPECT_EQ(stored["menu.md"].integer("chunks"),
              count("SELECT COUNT(*) FROM kn_chunks WHERE file_id = ?", {stored["menu.md"].integer("id")}));

    // Headings label chunks and are searchable; ordinals run from 0 within each file.
    const QList<DbRow> hits =
        db->select("SELECT c.heading, c.ord, c.page, c.vec FROM kn_fts f JOIN kn_chunks c "
                   "ON c.id = f.rowid WHERE kn_fts MATCH 'olives' ORDER BY c.ord");
    ASSERT_FALSE(hits.isEmpty());
    EXPECT_EQ(hits.first().text("heading"), "Starters");
    EXPECT_TRUE(hits.first().value("page").isNull());
    // The model is down: chunks wait without vectors and the failure is shown.
    EXPECT_TRUE(hits.first().value("vec").isNull());
    EXPECT_FALSE(service->embedError().isEmpty());
    EXPECT_EQ(count("SELECT MIN(ord) FROM kn_chunks WHERE file_id = ?", {stored["menu.md"].integer("id")}),
              0);
    // Each data row becomes one line with the column names repeated before the cells; the header
    // row gets no line of its own.
    EXPECT_EQ(db->select("SELECT text FROM kn_chunks WHERE file_id = ?", {stored["prices.csv"].integer("id")})
                  .first()
                  .text("text"),
              "Dish: Soup; Price: 4.50\nDish: Bread; Price: 2");
}

TEST_F(KnowledgeIndexing, OnlyChangedFilesAreReadAgainAndVanishedOnesDropped) {
    const QString kept = write("kept.txt", "same words");
    const QString touched = write("touched.txt", "old words");
    const QString copied = write("copied.txt", "first text");
    const QString vanished = write("vanished.txt", "going away");
    for (const QString& path : {kept, touched, copied, vanished})
        setTime(path, 1'700'000'000, 123'456);
    const qint64 id = addAndIndex(docsFolder());
    const QMap<QString, DbRow> before = files(id);
    ASSERT_EQ(before.size(), 4);
    // Times are kept in whole milliseconds: 123,456 microseconds are cut to 123.
    EXPECT_EQ(before["kept.txt"].integer("mtime"), 1'700'000'000'123LL);

    // New time, same content: read again. Same size and time, other content: not read again.
    setTime(touched, 1'700'000'000, 124'000);
    // Both texts are ten characters long, so once the time is put back nothing but the content
    // differs.
    write("copied.txt", "other text");
    setTime(copied, 1'700'000'000, 123'456);
    ASSERT_TRUE(QFile::remove(vanished));
    reindex(id);

    const QMap<QString, DbRow> after = files(id);
    EXPECT_EQ(after.keys(), (QStringList{"copied.txt", "kept.txt", "touched.txt"}));
    EXPECT_EQ(after["kept.txt"].integer("id"), before["kept.txt"].integer("id"));
    EXPECT_EQ(after["copied.txt"].integer("id"), before["copied.txt"].integer("id"));
    // One millisecond more, 123 to 124, is enough for the file to be read again.
    EXPECT_NE(after["touched.txt"].integer("id"), before["touched.txt"].integer("id"));
    EXPECT_EQ(after["touched.txt"].integer("mtime"), 1'700'000'000'124LL);
    // The old words are still stored, which proves that the content was not looked at.
    EXPECT_EQ(db->select("SELECT text FROM kn_chunks WHERE file_id = ?", {after["copied.txt"].integer("id")})
                  .first()
                  .text("text"),
              "first text");
    EXPECT_EQ(source(id).integer("files"), 3);
    EXPECT_EQ(chunkCount(id), 3);
    EXPECT_EQ(ftsCount(id), 3);
    EXPECT_EQ(orphanFtsRows(), 0);
}

TEST_F(KnowledgeIndexing, ReindexReadsEveryFileOfOnlyThatSourceAgain) {
    const QString menu = write("a/menu.txt", "fish and chips");
    const QString hours = write("b/hours.txt", "open at nine");
    setTime(menu, 1'700'000'000, 0);
    const qint64 a = addAndIndex(docPath("a"));
    const qint64 b = addAndIndex(docPath("b"));
    // The keys are relative to the documents folder, not to the source, hence the a/ in front.
    const qint64 menuId = files(a)["a/menu.txt"].integer("id");
    const qint64 hoursId = files(b)["b/hours.txt"].integer("id");

    QSignalSpy indexed(service.get(), &KnowledgeService::sourceIndexed);
    // This is the service's own reindex, which reads unchanged files too. The fixture's method of
    // that name only queues the source and would leave menu.txt alone.
    runQueue([&] { service->reindex(a); });
    EXPECT_EQ(indexed.count(), 1);
    const DbRow again = files(a)["a/menu.txt"];
    EXPECT_NE(again.integer("id"), menuId) << "the unchanged file was not read again";
    EXPECT_EQ(again.integer("mtime"), 1'700'000'000'000LL);
    EXPECT_EQ(files(b)["b/hours.txt"].integer("id"), hoursId);
    EXPECT_EQ(chunkCount(a), 1);
    EXPECT_EQ(orphanFtsRows(), 0);
}

TEST_F(KnowledgeIndexing, IndexedDocumentsAreSearchedByWordsWhileTheModelIsDown) {
    write("menu.txt", "Fish | £9.50\nChips £3\nOpen at nine");
    write("other/parking.txt", "Parking is free");
    const qint64 menu = addAndIndex(docPath("menu.txt"));
    const qint64 parking = addAndIndex(docPath("other"));

    const KnowledgeSearchResult found =
        runTask(service->search("what is the price of fish", 5), std::chrono::seconds(20));
    // The parking text shares the word "is" with the question and still does not match, so such
    // common words do not count as hits.
    ASSERT_EQ(found.hits.size(), 1);
    EXPECT_EQ(found.hits.first().sourceId, menu);
    EXPECT_EQ(found.hits.first().file, docPath("menu.txt"));
    EXPECT_TRUE(found.hits.first().keyword);
    // With no model there is no vector to compare, so a hit found by words alone has score 0.
    EXPECT_EQ(found.hits.first().score, 0.0);
    EXPECT_TRUE(runTask(service->search("fish", 5, QSet<qint64>{parking})).hits.isEmpty());

    // A price line is the name and its price without the bar between them. "Open at nine" has no
    // price and is left out.
    EXPECT_EQ(service->priceLines({menu}), (QStringList{"Fish £9.50", "Chips £3"}));
    EXPECT_TRUE(service->priceLines({parking}).isEmpty());
}

TEST_F(KnowledgeIndexing, SixtyMebibytesAreReadOneByteMoreIsNot) {
    // Sparse: the sizes cost no disk. Word files of zeros are damaged, which shows they were read.
    makeSparse(docPath("exact.docx"), KnowledgeService::maxFileBytes);
    const qint64 exact = addAndIndex(docPath("exact.docx"));
    EXPECT_TRUE(files(exact)["exact.docx"].text("error").startsWith("damaged document"))
        << files(exact)["exact.docx"].text("error").toStdString();

    makeSparse(docPath("scan.docx"), KnowledgeService::maxFileBytes + 1);
    const qint64 over = addAndIndex(docPath("scan.docx"));
    const DbRow file = files(over)["scan.docx"];
    EXPECT_EQ(file.text("error"), "larger than 60 MB");
    EXPECT_EQ(file.integer("chunks"), 0);
    // The size is recorded even though the file was not read, so a later run can see whether it
    // has changed.
    EXPECT_EQ(file.integer("size"), KnowledgeService::maxFileBytes + 1);
    // A file that cannot be read does not fail its source: the status stays ready and the error
    // column carries the summary.
    EXPECT_EQ(source(over).text("status"), "ready");
    EXPECT_EQ(source(over).text("error"), "1 file(s) could not be read, e.g. scan.docx: larger than 60 MB");
}

TEST_F(KnowledgeIndexing, UnreadableFilesAreSummedUpNamingTheNewest) {
    write("good.txt", "readable");
    write("bad.pdf", "not a pdf");
    const qint64 id = addAndIndex(docsFolder());
    // This file arrives in the second run, which makes its row newer than that of bad.pdf, so the
    // summary names it.
    makeSparse(docPath("scan.pdf"), KnowledgeService::maxFileBytes + 10);
    reindex(id);
    const DbRow row = source(id);
    EXPECT_EQ(row.text("status"), "ready");
    // Unreadable files count among the files but add no chunks; the single chunk comes from
    // good.txt.
    EXPECT_EQ(row.integer("files"), 3);
    EXPECT_EQ(row.integer("chunks"), 1);
    EXPECT_EQ(row.text("error"), "2 file(s) could not be read, e.g. scan.pdf: larger than 60 MB");
    // An unreadable file is not tried again until it changes.
    const qint64 badId = files(id)["bad.pdf"].integer("id");
    reindex(id);
    EXPECT_EQ(files(id)["bad.pdf"].integer("id"), badId);
}

// A source with nothing on disk ends as empty, not as an error, whether it never existed or was
// removed after a good run. In the second case its chunks and their full-text rows must go as
// well.
TEST_F(KnowledgeIndexing, GoneSourcesEndEmpty) {
    const qint64 missing = addAndIndex(docPath("never/there.txt"));
    EXPECT_EQ(source(missing).text("kind"), "file");
    EXPECT_EQ(source(missing).text("status"), "empty");
    EXPECT_EQ(source(missing).integer("files"), 0);

    write("folder/a.txt", "alpha");
    write("folder/b.txt", "beta");
    const qint64 folder = addAndIndex(docPath("folder"));
    ASSERT_EQ(source(folder).integer("files"), 2);
    ASSERT_TRUE(QDir(docPath("folder")).removeRecursively());
    reindex(folder);
    EXPECT_EQ(source(folder).text("status"), "empty");
    EXPECT_EQ(source(folder).integer("files"), 0);
    EXPECT_EQ(source(folder).integer("chunks"), 0);
    EXPECT_EQ(chunkCount(folder), 0);
    EXPECT_EQ(orphanFtsRows(), 0);
}

TEST_F(KnowledgeIndexing, AFailedFileWriteLeavesNoRows) {
    write("menu.md", paragraph("soup") + paragraph("bread") + paragraph("olives"));
    const qint64 id = addAndIndex(docsFolder());
    const qint64 chunksBefore = chunkCount(id);
    const qint64 fileId = files(id)["menu.md"].integer("id");
    // The trigger below fires on ordinal 1, so a file with a single chunk would never set it off.
    ASSERT_GE(chunksBefore, 2);

    // The second chunk's row fails half-way through the file's transaction.
    db->execute("CREATE TEMP TRIGGER fail_second BEFORE INSERT ON kn_chunks WHEN NEW.ord = 1 "
                "BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    write("menu.md", paragraph("pasta") + paragraph("rice") + paragraph("beans"));
    // The new time makes sure that the file counts as changed and is written again.
    setTime(docPath("menu.md"), 1'800'000'000, 0);
    write("new.md", paragraph("salad") + paragraph("fruit") + paragraph("cheese"));
    reindex(id);

    const DbRow row = source(id);
    EXPECT_EQ(row.text("status"), "error");
    EXPECT_TRUE(row.text("error").contains("disk is full")) << row.text("error").toStdString();
    // The earlier rows of the failed file stay whole; the new file left nothing.
    const QMap<QString, DbRow> stored = files(id);
    // The replacement of menu.md is undone as a whole: had the removal of its old rows been kept,
    // the file would now be missing or have fewer chunks.
    EXPECT_EQ(stored.keys(), QStringList{"menu.md"});
    EXPECT_EQ(stored["menu.md"].integer("id"), fileId);
    EXPECT_EQ(chunkCount(id), chunksBefore);
    EXPECT_EQ(ftsCount(id), chunksBefore);
    EXPECT_EQ(orphanFtsRows(), 0);
    // The first chunk of a file goes in before the second one fails, so its words would be found
    // here if the full-text rows were not rolled back too.
    EXPECT_EQ(count("SELECT COUNT(*) FROM kn_fts WHERE kn_fts MATCH 'pasta OR salad'"), 0);
}

// Lines are packed up to 300 characters. Those with a two-digit number have 47, so six of them
// with five line breaks make 287 and a seventh would not fit.
TEST_F(KnowledgeIndexing, SnapshotsAreCutByWholeLinesWithoutOverlap) {
    QStringList lines;
    for (int i = 0; i < 30; ++i)
        lines.append(QStringLiteral("tool_%1: answers questions about item number %1").arg(i));
    // Longer than the limit by itself, this line has to become a chunk of its own, uncut.
    lines.insert(10, QString(350, QLatin1Char('x')));
    write("mcp/server.md", lines.join('\n').toUtf8());
    const qint64 id = addAndIndex(docPath("mcp/server.md"));
    QStringList joined;
    for (const DbRow& chunk :
         db->select("SELECT text FROM kn_chunks WHERE source_id = ? ORDER BY ord", {id})) {
        const QString text = chunk.text("text");
        EXPECT_TRUE(text.size() <= 300 || !text.contains('\n')) << text.toStdString();
        joined.append(text.split('\n'));
    }
    // Put together in order, the chunks give back exactly the lines written; an overlap, a cut or
    // a lost line would show as a difference.
    EXPECT_EQ(joined, lines);
}

} // namespace
} // namespace harlune::testing
