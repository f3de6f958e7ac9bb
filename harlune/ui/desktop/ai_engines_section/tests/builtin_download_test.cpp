/*
 * Runs model downloads from the panel against a scripted HTTP peer and checks that the screen, the
 * models folder and the engine agree. A reply is queued on the hub before the click that asks for
 * it. The body goes into a ".part" file and takes its final name when complete, after which the
 * engine switches to the new model. Hooks called before each piece hold the transfer at a chosen
 * byte, so the test can look at a half-done download and then release it through a shared flag.
 * Failures are read from toasts.
 */
#include "harlune/ui/desktop/ai_engines_section/builtin_panel_model.h"

#include "harlune/ui/desktop/ai_engines_section/tests/builtin_panel_fixture.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/downloads.h"
#include "platform/http/request.h"
#include "platform/http/response.h"

#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::desk {
namespace {

using namespace harlune::desk::testing;
using platform::testing::HttpPeer;

// Builds a body that starts with the four-byte GGUF marker and goes on with letters chosen by
// position: byte 4 is 'e', byte 26 is 'a'. A resumed file joined at the wrong offset therefore
// differs from the original, unless the shift is a multiple of 26. Sizes under four cut into the
// marker itself.
QByteArray gguf(int size) {
    QByteArray bytes("GGUF");
    while (bytes.size() < size)
        bytes.append(char('a' + bytes.size() % 26));
    return bytes.left(size);
}

// The length is a parameter of its own, so a reply can promise more bytes than its pieces deliver.
// That is how a broken connection is staged below.
QByteArray head(int status, qint64 length) {
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(length) +
           "\r\nConnection: close\r\n\r\n";
}

// Resumes the hook's caller once `open` is set (five seconds at most): the test looks at the panel meanwhile.
QCoro::Task<void> until(std::shared_ptr<bool> open) {
    // The flag is shared and taken by value, so it lives as long as this coroutine even if the
    // test returns early. When the time is up the caller goes on although the flag is unset, which
    // keeps a failed test from hanging.
    QDeadlineTimer deadline(std::chrono::seconds(5));
    while (!*open && !deadline.hasExpired())
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
}

// Until the file holds `size` bytes: Qt drops what it has not read once it sees the connection end.
QCoro::Task<void> holds(QString path, qint64 size) {
    // A file that does not exist yet has size 0, so this also waits for its creation, while a
    // wanted size of 0 returns at once. A new QFileInfo is made for each look because one object
    // may cache the size. Running out of time is not reported here; the test's own checks have to
    // show it.
    QDeadlineTimer deadline(std::chrono::seconds(2));
    while (QFileInfo(path).size() < size && !deadline.hasExpired())
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
}

class BuiltinDownloadView : public BuiltinPanelTest {
protected:
    // Hidden files are listed too, so a leftover with a leading dot would be noticed. Sorting by
    // name keeps the comparison with a fixed list stable.
    QStringList modelFolder() const {
        return QDir(modelsDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    void pasteAndDownload(ShownPanel& shown, const QString& link) {
        harlune::ui::testing::typeInto(shown.view.window(), shown.item("builtin-link-input"), link);
        // The typed text must have reached the model before the click, since the download starts
        // from the model's link.
        ASSERT_EQ(shown.panel->linkText(), link);
        ASSERT_TRUE(shown.click(shown.item("builtin-link-download")));
    }
};

TEST_F(BuiltinDownloadView, ACatalogueDownloadShowsItsShareAndEndsInUse) {
    startState();
    ShownPanel shown;
    open(shown);
    const QByteArray whole = gguf(10'000);
    auto proceed = std::make_shared<bool>(false);
    HttpPeer::Pace pace;
    pace.clock = &clock;
    pace.clockStep = std::chrono::milliseconds(300);
    // The clock moves on before each piece; the second comes once the first is on disk, so the share it
    // brings is reported; the last waits for the test.
    const QString part = modelsDir() + QStringLiteral("/Qwen3-1.7B-Q4_K_M.gguf.part");
    pace.before = [proceed, part](int piece) {
        // Every branch has to give the same task type, so "no delay" is written as a sleep of
        // zero.
        return piece == 0   ? QCoro::sleepFor(std::chrono::milliseconds(0))
               : piece == 1 ? holds(part, 1'000)
                            : until(proceed);
    };
    // The pieces end at bytes 1,000, 4,300 and 10,000. While the last one is held, 4,300 of 10,000
    // bytes have arrived, which gives the 43% and the 0.43 checked below.
    hub.then(HttpPeer::rawPieces(head(200, whole.size()),
                                 {whole.left(1'000), whole.mid(1'000, 3'300), whole.mid(4'300)}, pace));

    // The spies are attached before the click so that they record the very first change.
    QSignalSpy rowChanges(shown.panel->rows(), &QAbstractItemModel::dataChanged);
    QSignalSpy rowsAdded(shown.panel->rows(), &QAbstractItemModel::rowsInserted);
    ASSERT_TRUE(shown.click(shown.inRow(kSmallKey, "builtin-row-download")));
    ASSERT_TRUE(eventually([&] {
        return shown.rowText(kSmallKey, "builtin-row-download", "label") == u"43%";
    })) << shown.rowText(kSmallKey, "builtin-row-download", "label").toStdString();
    QQuickItem* meter = shown.inRow(kSmallKey, "builtin-row-meter");
    ASSERT_TRUE(meter);
    EXPECT_NEAR(meter->property("value").toDouble(), 0.43, 1e-9);
    EXPECT_FALSE(shown.inRow(kSmallKey, "builtin-row-subtitle")) << "the meter takes the subtitle's place";
    // Progress redraws its own row only.
    ASSERT_FALSE(rowChanges.isEmpty());
    // The first two arguments of dataChanged are the top left and bottom right cells. Both must
    // lie in row 7, the small model's row, or progress would be redrawing its neighbours.
    for (const QList<QVariant>& change : rowChanges) {
        EXPECT_EQ(change[0].toModelIndex().row(), 7);
        EXPECT_EQ(change[1].toModelIndex().row(), 7);
    }
    EXPECT_TRUE(rowsAdded.isEmpty());
    EXPECT_FALSE(shown.inRow(kSmallKey, "builtin-row-download")->isEnabled());
    EXPECT_FALSE(shown.item("builtin-link-meter")) << "a catalogue download is not a link download";
    // A second press while it runs starts nothing.
    shown.panel->download(kSmallKey);
    // The call above goes past the disabled button, so it is the model that turns the second start
    // down. One request has been seen in total.
    EXPECT_EQ(hub.seen().size(), 1u);
    EXPECT_EQ(hub.seen()[0].target, "/unsloth/Qwen3-1.7B-GGUF/resolve/main/Qwen3-1.7B-Q4_K_M.gguf");

    *proceed = true;
    ASSERT_TRUE(toasted(QStringLiteral("Qwen3 1.7B downloaded and in use.")));
    // The toast and the row's text are waited for separately, because the row may be redrawn after
    // the toast appears.
    ASSERT_TRUE(eventually(
        [&] { return shown.rowText(kSmallKey, "builtin-row-subtitle") == u"Downloaded · in use"; }));
    EXPECT_EQ(engine().ai().builtinModel(), QStringLiteral("qwen3-1.7b"));
    EXPECT_EQ(engine().ai().source(), AiSources::kBuiltin);
    // The finished name stands alone in the folder, so no ".part" file is left beside it.
    EXPECT_EQ(modelFolder(), QStringList{QStringLiteral("Qwen3-1.7B-Q4_K_M.gguf")});
}

TEST_F(BuiltinDownloadView, ALinkDownloadCutOffCarriesOnWhereItStopped) {
    startState();
    ShownPanel shown;
    open(shown);
    const QByteArray whole = gguf(4'000);
    const QString part = modelsDir() + QStringLiteral("/small-Q4_K_M.gguf.part");
    HttpPeer::Pace pace;
    // For piece 0 the hook asks for 0 bytes and returns at once. For index 1 it asks for 1,500,
    // which is exactly what the first piece brings.
    pace.before = [part](int piece) { return holds(part, piece * 1'500); };
    // The header promises 4,000 bytes but 1,500 are sent, so the client sees the connection end
    // too early.
    hub.then(HttpPeer::rawPieces(head(200, whole.size()), {whole.left(1'500)}, pace));
    // Requests after the first get this answer. A request without the exact range receives a 500,
    // so starting again from byte 0 could not pass as a resume.
    hub.otherwise(
        [rest = whole.mid(1'500)](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
            platform::http::Response answer(500, "not this one");
            if (request.header("Range") == "bytes=1500-") {
                answer = platform::http::Response(206, rest, "application/octet-stream");
                // The end of a Content-Range is inclusive: bytes 1,500 to 3,999 are the 2,500
                // still needed to make 4,000.
                answer.setHeader("Content-Range", "bytes 1500-3999/4000");
            }
            co_return answer;
        });

    const QString link = QStringLiteral("https://huggingface.co/acme/small-GGUF/blob/main/small-Q4_K_M.gguf");
    pasteAndDownload(shown, link);
    // The cut shows as a failure of that download (its wording comes from the transfer underneath).
    ASSERT_TRUE(eventually([&] { return !toasts.isEmpty(); }));
    EXPECT_TRUE(toasts.first().startsWith(QStringLiteral("Download of small-Q4_K_M.gguf failed: ")))
        << toasts.first().toStdString();
    ASSERT_TRUE(eventually([&] { return !shown.item("builtin-link-meter"); }));
    // The 1,500 bytes on disk set the start of the next request's range, so deleting them here
    // would force a full download.
    EXPECT_EQ(QFileInfo(part).size(), 1'500) << "the partial file is kept";
    EXPECT_EQ(modelFolder(), QStringList{QStringLiteral("small-Q4_K_M.gguf.part")});
    for (const BuiltinRow& made : shown.panel->rowList())
        EXPECT_FALSE(made.key.startsWith(u"file:")) << "a partial file is no model";

    // Nothing is pasted again: the link is still in the field after the failure, and a second
    // press is enough to carry on.
    ASSERT_TRUE(shown.click(shown.item("builtin-link-download")));
    ASSERT_TRUE(toasted(QStringLiteral("small-Q4_K_M.gguf downloaded and in use.")));
    // The pasted link had the "/blob/" form of a web page, while the request goes to the
    // "/resolve/" path that delivers the file.
    EXPECT_EQ(hub.seen().back().target, "/acme/small-GGUF/resolve/main/small-Q4_K_M.gguf");
    EXPECT_EQ(hub.seen().back().header("Range"), "bytes=1500-");
    QFile done(modelsDir() + QStringLiteral("/small-Q4_K_M.gguf"));
    ASSERT_TRUE(done.open(QIODevice::ReadOnly));
    // Comparing every byte shows that nothing was lost or doubled at the join at byte 1,500.
    EXPECT_EQ(done.readAll(), whole);
    // fileName() gives back the full path that the QFile was made with, and a link row's key is
    // "file:" followed by that path.
    const QString key = QStringLiteral("file:") + done.fileName();
    ASSERT_TRUE(eventually(
        [&] { return shown.rowText(key, "builtin-row-subtitle") == u"Added from a link · in use"; }));
}

TEST_F(BuiltinDownloadView, ABodyThatIsNoModelLeavesNothingBehind) {
    startState();
    ShownPanel shown;
    open(shown);
    // The status is 200, so the refusal has to come from what was delivered and not from an HTTP
    // error.
    hub.then(HttpPeer::raw("<html><body>Sign in to continue</body></html>", 200, "text/html"));
    pasteAndDownload(shown, QStringLiteral("https://huggingface.co/acme/m/resolve/main/page.gguf"));
    ASSERT_TRUE(
        toasted(QStringLiteral("Download of page.gguf failed: That link did not give a model file.")));
    EXPECT_TRUE(modelFolder().isEmpty()) << modelFolder().join(u' ').toStdString();
    // Nine rows are shown while the folder holds no model. A tenth would mean that the page had
    // been taken for one.
    EXPECT_EQ(shown.panel->rowList().size(), 9);
    EXPECT_FALSE(engine().ai().builtinModel());
}

TEST_F(BuiltinDownloadView, LinksThatAreNoHuggingFaceModelFileStartNothing) {
    startState();
    ShownPanel shown;
    open(shown);
    // The list covers a foreign host, a host that merely begins with the right name, file names
    // that climb out of the folder both plainly and percent-encoded, a wrong file type, plain text
    // and an empty field.
    const QString links[] = {
        QStringLiteral("https://example.com/acme/m/resolve/main/model-Q4_K_M.gguf"),
        QStringLiteral("https://huggingface.co.evil.test/acme/m/resolve/main/model-Q4_K_M.gguf"),
        QStringLiteral("https://huggingface.co/acme/m/resolve/main/.."),
        QStringLiteral("https://huggingface.co/acme/m/resolve/main/%2e%2e"),
        QStringLiteral("https://huggingface.co/acme/m/resolve/main/..%2F..%2Fescape.gguf"),
        QStringLiteral("https://huggingface.co/acme/m/resolve/main/README.md"),
        QStringLiteral("not a link at all"),
        QString(),
    };
    for (const QString& link : links) {
        // Each link gives the same message, so a toast left from the round before would satisfy
        // the wait too early.
        toasts.clear();
        shown.panel->setLinkText(link);
        ASSERT_TRUE(shown.click(shown.item("builtin-link-download")));
        ASSERT_TRUE(toasted(QStringLiteral("Paste a Hugging Face link to a .gguf file.")))
            << link.toStdString();
        EXPECT_FALSE(shown.item("builtin-link-meter")) << link.toStdString();
    }
    // Checked once for the whole list: no link led to a request, a queued download or a file
    // outside its intended name.
    EXPECT_TRUE(hub.seen().empty());
    EXPECT_TRUE(engine().downloads().pulls().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(modelsDir() + QStringLiteral("/escape.gguf")));
}

TEST_F(BuiltinDownloadView, ALongBodyOfUnknownSizeKeepsThePanelWorkingAndIsNoModel) {
    startState();
    // The small model is on disk, so its row has a "Use" button to press while the other download
    // is running.
    placeModel(QStringLiteral("Qwen3-1.7B-Q4_K_M.gguf"));
    // A page without a length that goes on and on; it holds still at piece 50 until the test has looked.
    auto proceed = std::make_shared<bool>(false);
    HttpPeer::Pace pace;
    pace.before = [proceed](int piece) {
        // Before piece 50, pieces 0 to 49 have been sent: 50 times 4,096, or 204,800 bytes. The
        // wait further down looks for that size on disk.
        return piece == 50 ? until(proceed) : QCoro::sleepFor(std::chrono::milliseconds(0));
    };
    // There is no Content-Length, so the panel cannot work out a share. The body is 400 pieces of
    // 'x', 1,638,400 bytes in all, and lacks the GGUF marker.
    hub.then(
        HttpPeer::rawPieces("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n",
                            std::vector<QByteArray>(400, QByteArray(4'096, 'x')), pace));
    ShownPanel shown;
    open(shown);
    // The short host name without a scheme is accepted as a link as well.
    pasteAndDownload(shown, QStringLiteral("hf.co/acme/m/resolve/main/forever.gguf"));
    const QString part = modelsDir() + QStringLiteral("/forever.gguf.part");
    ASSERT_TRUE(eventually([&] { return QFileInfo(part).size() >= 50 * 4'096; }));
    ASSERT_TRUE(shown.item("builtin-link-meter"));
    EXPECT_EQ(shown.item("builtin-link-meter")->property("value").toDouble(), 0.0) << "no size, no share";
    // The panel still answers while the body keeps coming.
    ASSERT_TRUE(shown.click(shown.inRow(kSmallKey, "builtin-row-use")));
    ASSERT_TRUE(eventually([&] { return engine().ai().builtinModel() == QStringLiteral("qwen3-1.7b"); }));

    *proceed = true;
    ASSERT_TRUE(
        toasted(QStringLiteral("Download of forever.gguf failed: That link did not give a model file.")));
    // Unlike the download that was cut off, this one leaves no ".part" file, because there is
    // nothing worth resuming.
    EXPECT_EQ(modelFolder(), QStringList{QStringLiteral("Qwen3-1.7B-Q4_K_M.gguf")});
    EXPECT_FALSE(shown.item("builtin-link-meter"));
    // The model chosen during the transfer stays chosen; the failed download does not touch it.
    EXPECT_EQ(engine().ai().builtinModel(), QStringLiteral("qwen3-1.7b"));
}

} // namespace
} // namespace harlune::desk
