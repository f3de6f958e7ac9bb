#include "harlune_core/services/speech/tests/speech_fixture.h"
#include "platform/async/timeout_error.h"
#include "platform/process/process_command.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/signal_wait.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

namespace {

using platform::testing::runTask;
using speech_testing::SpeechFixture;
using namespace std::chrono_literals;

struct WavFormat {
    quint32 rate = 0;
    quint16 bits = 0;
};

// Reads the rate at offset 24 and the sample size at offset 34 of a plain 44-byte WAV header. An
// unreadable, shorter or non-RIFF file gives zeros, so the caller's comparison fails without
// reading past the end.
WavFormat formatOf(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = f.read(44);
    if (head.size() < 44 || !head.startsWith("RIFF"))
        return {};
    return {qFromLittleEndian<quint32>(head.constData() + 24),
            qFromLittleEndian<quint16>(head.constData() + 34)};
}

class SpeechSynthesisTest : public SpeechFixture {
protected:
    // A Piper voice whose ".json" names the espeak-ng voice to speak in, as Piper's voices do.
    QString piperVoice(const QString& name, const QString& espeakVoice) {
        const QString onnx = path(name + ".onnx");
        QFile(onnx).open(QIODevice::WriteOnly);
        // The settings are flushed to disk when config is destroyed at the return, before any
        // synthesis can read them.
        QFile config(onnx + ".json");
        EXPECT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(R"({"audio":{"sample_rate":22050},"espeak":{"voice":")" + espeakVoice.toUtf8() + "\"}}");
        return onnx;
    }

    // What espeak-ng itself makes of the text in a voice.
    QByteArray espeakMd5(const QString& text, const QStringList& voice = {}) {
        const QString file = path("reference.wav");
        // The text goes through a file, so that a text such as "--version" is spoken here and not
        // parsed as an option.
        QFile words(path("reference.txt"));
        EXPECT_TRUE(words.open(QIODevice::WriteOnly | QIODevice::Truncate));
        words.write(text.toUtf8());
        // espeak-ng is a separate process and would miss text still held in this object's buffer.
        words.close();
        const platform::CapturedRun done =
            run("espeak-ng", voice + QStringList{"-f", words.fileName(), "-w", file});
        EXPECT_TRUE(done.exit.succeeded());
        return md5Of(file);
    }

    // The fixed voice name goes to the naturalVoice hook as its second argument. A test that sets
    // no hook hears Piper or the system's speech instead.
    std::optional<QString> synthesize(harlune::Speech& speech, const QString& text,
                                      std::optional<QString> piper = std::nullopt) {
        return runTask(speech.synthesize(text, QStringLiteral("af_heart"), piper), 60s);
    }

    // One line for each player launch. It ends with the MD5 of the clip being played, which tells
    // the tests whose text was heard after the clip itself is gone.
    QStringList started() const { return playerLines().filter(QRegularExpression("^started ")); }
};

TEST_F(SpeechSynthesisTest, MarkdownMarksAreNotReadOutAndATextOfOnlyMarksMakesNoClip) {
    const auto speech = makeSpeech();
    QStringList asked;
    speech->naturalVoice = [&](QString text, QString voice) -> QCoro::Task<std::optional<QByteArray>> {
        asked << text + "|" + voice;
        // 100 bytes is above the size from which an answer counts as a clip, so no fallback is
        // tried.
        co_return QByteArray(100, 'w');
    };
    const std::optional<QString> clip = synthesize(*speech, "  **Table** for_two # `now`  ");
    ASSERT_TRUE(clip);
    // Marks are deleted, not replaced by spaces: "for_two" becomes "fortwo", and the lone "#"
    // leaves the spaces on both its sides, hence the two before "now". The outer spaces are
    // trimmed.
    EXPECT_EQ(asked, QStringList{"Table fortwo  now|af_heart"});
    QFile::remove(*clip);
    // Without its marks this text is only spaces, so it ends before the hook is asked; the count
    // below stays at 1.
    EXPECT_EQ(synthesize(*speech, "*_#` ** __"), std::nullopt);
    EXPECT_EQ(asked.size(), 1);
    runTask(speech->say("`**`", std::nullopt, std::nullopt));
    EXPECT_TRUE(started().isEmpty());
    EXPECT_TRUE(QDir(clips()).isEmpty());
}

// The limit sits just past the 44 bytes of a plain WAV header: 45 is the first size that can hold
// any sound.
TEST_F(SpeechSynthesisTest, NaturalVoiceCountsFromFortyFiveBytesElseTheNoticeAndAFallbackSpeak) {
    struct Case {
        const char* name;
        std::optional<QByteArray> answer;
        bool fails;
        bool natural;
    } cases[] = {
        {"45 bytes", QByteArray(45, 'n'), false, true},
        {"44 bytes, a bare header", QByteArray(44, 'n'), false, false},
        {"no answer", std::nullopt, false, false},
        {"the renderer fails", std::nullopt, true, false},
    };
    for (const Case& c : cases) {
        const auto speech = makeSpeech();
        QStringList notices;
        speech->notice = [&](const QString& text) { notices << text; };
        speech->naturalVoice = [&c](QString, QString) -> QCoro::Task<std::optional<QByteArray>> {
            // The exception surfaces when the service awaits the hook. It has to count as no
            // answer, because synthesize must still return a clip.
            if (c.fails)
                throw std::runtime_error("renderer down");
            co_return c.answer;
        };
        const std::optional<QString> clip = synthesize(*speech, "Hello there");
        ASSERT_TRUE(clip) << c.name;
        QFile file(*clip);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        if (c.natural) {
            EXPECT_EQ(file.readAll(), *c.answer) << c.name;
            EXPECT_TRUE(notices.isEmpty()) << c.name;
        } else {
            // The 44 'n' bytes are not a RIFF file, so if they had been passed on as the clip, the
            // rate would read as 0.
            EXPECT_EQ(formatOf(*clip).rate, 22050u) << c.name; // the system's speech
            EXPECT_EQ(notices, QStringList{"Call voice unavailable. Using a lower-quality offline fallback."})
                << c.name;
        }
        QFile::remove(*clip);
    }
}

TEST_F(SpeechSynthesisTest, PiperSpeaksEnglishAndPersianInTheVoiceItsSettingsName) {
    install(platform::testing::buildPath(QStringLiteral(PIPER_STANDIN_PATH)), "piper");
    const auto speech = makeSpeech();
    const std::optional<QString> english =
        synthesize(*speech, "Your table is ready", piperVoice("en_US-amy", "en-us"));
    ASSERT_TRUE(english);
    // Equal hashes mean the same samples, so both the text and the voice named in the settings
    // reached the speaker unchanged.
    EXPECT_EQ(md5Of(*english), espeakMd5("Your table is ready", {"-v", "en-us"}));
    const QString persian = QString::fromUtf8("میز شما آماده است");
    const std::optional<QString> farsi = synthesize(*speech, persian, piperVoice("fa_IR-amir", "fa"));
    ASSERT_TRUE(farsi);
    EXPECT_EQ(md5Of(*farsi), espeakMd5(persian, {"-v", "fa"}));
    EXPECT_EQ(runTask(speech->status()).piper, QDir(bin()).filePath("piper"));
}

TEST_F(SpeechSynthesisTest, WithoutPiperOrWhenItFailsTheSystemSpeaksAt22050Hz16Bit) {
    const QString voice = piperVoice("en_US-amy", "en-us");
    for (const char* fault : {"", "fail", "no-file"}) {
        if (*fault) {
            // Linking fails when the name is already taken, so the "no-file" round must reuse the
            // link made by the "fail" round.
            if (!QFileInfo::exists(QDir(bin()).filePath("piper")))
                install(platform::testing::buildPath(QStringLiteral(PIPER_STANDIN_PATH)), "piper");
            qputenv("PIPER_STANDIN_FAULT", fault);
        }
        const auto speech = makeSpeech();
        const std::optional<QString> clip = synthesize(*speech, "Your table is ready", voice);
        ASSERT_TRUE(clip) << fault;
        EXPECT_EQ(formatOf(*clip).rate, 22050u) << fault;
        EXPECT_EQ(formatOf(*clip).bits, 16u) << fault;
        // The reference is made without "-v": the fallback speaks in espeak-ng's default voice,
        // not in the one the Piper settings name.
        EXPECT_EQ(md5Of(*clip), espeakMd5("Your table is ready")) << fault;
        QFile::remove(*clip);
    }
}

TEST_F(SpeechSynthesisTest, TextReachesTheSystemSpeechAsTextEvenWhenItLooksLikeAnOption) {
    const auto speech = makeSpeech();
    // Given as a bare argument, this would make espeak-ng print its version and speak nothing.
    const std::optional<QString> clip = synthesize(*speech, "--version");
    ASSERT_TRUE(clip);
    EXPECT_EQ(md5Of(*clip), espeakMd5("--version"));
    QFile::remove(*clip);
}

TEST_F(SpeechSynthesisTest, ClipsGetUnguessableOwnerOnlyNamesOfTheirOwn) {
    const auto speech = makeSpeech();
    const std::optional<QString> first = synthesize(*speech, "one");
    const std::optional<QString> second = synthesize(*speech, "one");
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    // The fixed prefix and the number could be foretold; the six random characters are what keeps
    // the name from being guessed.
    static const QRegularExpression name("^hl_out_\\d+_[A-Za-z0-9]{6}\\.wav$");
    EXPECT_TRUE(name.match(QFileInfo(*first).fileName()).hasMatch()) << first->toStdString();
    EXPECT_EQ(QFileInfo(*first).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    // Nothing speaks: no clip, and no empty file left behind.
    tools.systemVoice = path("no-such-speaker");
    const auto silent = makeSpeech();
    EXPECT_EQ(synthesize(*silent, "one"), std::nullopt);
    // The two earlier clips are still there, since removing a synthesized clip is left to the
    // caller. A third file would be one left by the failed attempt.
    EXPECT_EQ(QDir(clips()).entryList(QDir::Files).size(), 2);
}

TEST_F(SpeechSynthesisTest, SayPlaysTheClipAndRemovesIt) {
    const auto speech = makeSpeech();
    runTask(speech->say("Your order is on its way", std::nullopt, std::nullopt), 60s);
    const QStringList lines = playerLines();
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].endsWith(" " + espeakMd5("Your order is on its way")));
    EXPECT_TRUE(lines[1].startsWith("ended "));
    // say has no caller to hand the clip to, so it removes the clip itself once the player has
    // ended.
    EXPECT_TRUE(QDir(clips()).entryList(QDir::Files).isEmpty());
}

TEST_F(SpeechSynthesisTest, OfTwoQuickSaysOnlyTheSecondIsHeard) {
    const auto speech = makeSpeech();
    auto first = speech->say("This is the first text", std::nullopt, std::nullopt);
    // QCoro tasks start running when called, so the second say begins before the event loop has
    // turned for the first, which is then superseded before its player starts.
    auto second = speech->say("And this is the second", std::nullopt, std::nullopt);
    // The superseded say must still finish normally: runTask would rethrow an exception and fail
    // the test.
    runTask(std::move(first), 60s);
    runTask(std::move(second), 60s);
    const QStringList played = started();
    ASSERT_EQ(played.size(), 1) << playerLines().join('\n').toStdString();
    EXPECT_TRUE(played[0].endsWith(" " + espeakMd5("And this is the second")));
    // Covers the first say too, whose clip must not stay behind although it was never played.
    EXPECT_TRUE(QDir(clips()).entryList(QDir::Files).isEmpty());
}

TEST_F(SpeechSynthesisTest, StopEndsThePlayerAndTheSayThatStartedIt) {
    // The player would run for a minute, far beyond the 10 s wait below, so finishing in time
    // shows that it was ended early.
    qputenv("PLAYER_STANDIN_MS", "60000");
    const auto speech = makeSpeech();
    bool done = false;
    // Kept in a variable: the coroutine refers to the lambda's captures while it runs.
    const auto sayAndNote = [&]() -> QCoro::Task<void> {
        co_await speech->say("A long announcement", std::nullopt, std::nullopt);
        done = true;
    };
    auto saying = sayAndNote();
    // Waits for the log line, so that stop() meets a running player and not a clip still being
    // made.
    ASSERT_TRUE(platform::testing::runEventsUntil([&] { return !started().isEmpty(); }, 30s));
    ASSERT_EQ(started().size(), 1);
    speech->stop();
    runTask(std::move(saying), 10s);
    // Set only if the co_await returned without throwing: a stopped say ends normally, unlike a
    // cancelled one.
    EXPECT_TRUE(done);
    EXPECT_EQ(playerLines().size(), 1); // no "ended": it was cut off
    EXPECT_TRUE(QDir(clips()).entryList(QDir::Files).isEmpty());
}

TEST_F(SpeechSynthesisTest, TheServiceGoingAwayEndsTheClipItPlaysAndTheSayFinishesSafely) {
    qputenv("PLAYER_STANDIN_MS", "60000");
    auto speech = makeSpeech();
    auto saying = speech->say("The engine is closing", std::nullopt, std::nullopt);
    ASSERT_TRUE(platform::testing::runEventsUntil([&] { return !started().isEmpty(); }, 30s));
    ASSERT_EQ(started().size(), 1);
    // The say still waits on its player; the service it belongs to is gone before the player ends.
    speech.reset();
    // The coroutine resumes after its service has been destroyed, so what it does from here on,
    // removing the clip included, must not depend on that object.
    runTask(std::move(saying), 10s);
    EXPECT_EQ(playerLines().size(), 1); // no "ended": it was cut off
    EXPECT_TRUE(QDir(clips()).entryList(QDir::Files).isEmpty());
}

TEST_F(SpeechSynthesisTest, CancellingASayEndsItsPlayerAtOnceAndFailsItAsCancelled) {
    qputenv("PLAYER_STANDIN_MS", "60000");
    const auto speech = makeSpeech();
    // Declared before the say that receives its address, and so destroyed after it.
    platform::CancelSource cancel;
    auto saying = speech->say("Whoever asked has gone", std::nullopt, std::nullopt, &cancel);
    ASSERT_TRUE(platform::testing::runEventsUntil([&] { return !started().isEmpty(); }, 30s));
    cancel.cancel();
    // Well before the player's minute: the cancel ended it.
    EXPECT_THROW(runTask(std::move(saying), 10s), platform::CancelledError);
    EXPECT_EQ(playerLines().size(), 1); // no "ended": it was cut off
    EXPECT_TRUE(QDir(clips()).entryList(QDir::Files).isEmpty());
    // Once cancelled, nothing more starts.
    EXPECT_THROW(runTask(speech->say("And again", std::nullopt, std::nullopt, &cancel), 10s),
                 platform::CancelledError);
    // Still the one launch from before: a say given an already cancelled source throws without
    // reaching the player.
    EXPECT_EQ(started().size(), 1);
}

TEST_F(SpeechSynthesisTest, APlayerThatCannotStartFailsTheSayAndTheClipIsRemoved) {
    tools.player = path("no-such-player");
    const auto speech = makeSpeech();
    // A player that never started is an error for the caller, whereas one cut off by stop() is
    // not.
    EXPECT_THROW(runTask(speech->say("Hello", std::nullopt, std::nullopt), 60s), platform::ProcessError);
    // The clip was already made when the player failed, so the removal has to happen on the
    // exception path as well.
    EXPECT_TRUE(QDir(clips()).entryList(QDir::Files).isEmpty());
}

} // namespace
