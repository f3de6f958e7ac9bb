/*
 * Tests the speech page as a person uses it, by clicking in named rows and reading what each row
 * then offers, and checks the engine's choices and stored settings behind it. One window is kept
 * for a whole test, and showPage() puts a new page into it. Downloads live in the engine and
 * outlast a page, while the look for installed tools belongs to a single visit. Steps that end
 * later, such as downloads, speech and the host's start, are waited for with a limit.
 */
#include "harlune/ui/desktop/engine_pages/speech_page_model.h"

#include "harlune/ui/desktop/engine_pages/tests/speech_fixture.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/checkout_paths.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

using harlune::ui::testing::findItem;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

// These ids must match the bundled catalogue. They name the rows ("speech-row-" and the id) and
// also the files that are placed or asked for.
const QString kAlba = QStringLiteral("en_GB-alba-medium");
const QString kLessac = QStringLiteral("en_US-lessac-medium");
const QString kBaseEn = QStringLiteral("ggml-base.en.bin");
const QString kSmall = QStringLiteral("ggml-small.bin");
const QString kTiny = QStringLiteral("ggml-tiny.en.bin");

// The first flag turns on the dark look and the second the right-to-left layout.
constexpr std::pair<const char*, Look> kSpeechLooks[] = {
    {"light", {false, false}}, {"dark", {true, false}}, {"rtl", {false, true}}};

class SpeechPageTest : public testing::SpeechPageFixture {
protected:
    // Each call builds the page anew, so items, row models and page() results taken earlier must
    // not be used after it.
    QQuickItem* showPage(Look look = {}) {
        QQuickItem* root =
            show(view, QStringLiteral("SpeechPage { model: appState; width: parent.width; height: 1000 }"),
                 {1100, 1040}, look);
        EXPECT_TRUE(root) << view.errors().toStdString();
        // One voice and one hearing model, so both lists have been filled before a test goes on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return row(kAlba) && row(kTiny); }, 5000));
        return root;
    }
    // Looked up on each call, because showPage() replaces the page and its model.
    SpeechPageModel* page() {
        return view.find(QStringLiteral("speech-page"))->findChild<SpeechPageModel*>();
    }
    QQuickItem* row(const QString& id) { return view.find(QStringLiteral("speech-row-") + id); }
    QQuickItem* in(const QString& id, const char* name) {
        QQuickItem* found = row(id);
        return found ? findItem(found, QString::fromLatin1(name)) : nullptr;
    }
    // A row keeps its hidden parts as items, so finding one does not mean that it is on show.
    bool visibleIn(const QString& id, const char* name) {
        QQuickItem* item = in(id, name);
        return item && item->isVisible();
    }
    QString textIn(const QString& id, const char* name, const char* property = "text") {
        QQuickItem* item = in(id, name);
        return item ? item->property(property).toString() : QString();
    }
    // "In use", "Use", "Download", or the percentage while it downloads.
    QString offer(const QString& id) {
        // A row's state is read from which of its controls is visible. The download button's label
        // also carries the progress, so a running download gives "43%" here. A missing row gives
        // an empty string.
        if (visibleIn(id, "speech-in-use"))
            return QStringLiteral("In use");
        if (visibleIn(id, "speech-use"))
            return QStringLiteral("Use");
        if (visibleIn(id, "speech-download"))
            return textIn(id, "speech-download", "label");
        return {};
    }
    void click(const QString& id, const char* name) {
        // Draws the page first, so that the click uses the item's present position.
        view.grab();
        harlune::ui::testing::clickItem(view.window(), in(id, name));
    }
    // Clears the sentence field as a person would, then types `text`.
    void replaceSentence(const QString& text) {
        QQuickItem* field = view.find(QStringLiteral("speech-sentence"));
        field->forceActiveFocus();
        QMetaObject::invokeMethod(field, "selectAll");
        harlune::ui::testing::pressKey(view.window(), Qt::Key_Backspace);
        // Backspace has already emptied the field, so an empty `text` is done at this point.
        if (!text.isEmpty())
            view.type(QStringLiteral("speech-sentence"), text);
    }
    // Leaves the page in the last look, right to left. A test that needs the plain look afterwards
    // calls showPage() again.
    void shots(const QString& stage) {
        for (const auto& [name, look] : kSpeechLooks) {
            ASSERT_TRUE(showPage(look));
            view.savePng(QStringLiteral("speech-page-%1-%2").arg(stage, QString::fromLatin1(name)));
        }
    }

    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Desk.EnginePages")}};
};

TEST_F(SpeechPageTest, SectionPillsSayWhichToolsWereFound) {
    struct Case {
        const char* name;
        bool tools;
        const char* hearing;
        const char* hearingTone;
        const char* voices;
        const char* voicesTone;
    };
    // A missing Piper is only amber because the built-in voice stands in for it; hearing has no
    // such substitute and turns red.
    const Case cases[] = {
        {"nothing installed", false, "whisper.cpp missing", "red",
         "Piper missing \u00b7 using built-in voice", "amber"},
        {"both installed", true, "whisper.cpp found", "green", "Piper found", "green"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a new engine and an empty tool folder. The emptying matters for
        // the second case, since the first one links whisper-cli at its end.
        state.reset();
        QDir(binDir()).removeRecursively();
        if (c.tools) {
            linkTool(platform::testing::buildPath(QStringLiteral(WHISPER_CLI_STANDIN_PATH)),
                     QStringLiteral("whisper-cli"));
            linkTool(platform::testing::buildPath(QStringLiteral(PIPER_STANDIN_PATH)),
                     QStringLiteral("piper"));
        }
        startState();
        ASSERT_TRUE(showPage());
        // The status is empty until the look for the tools has finished, and the pills mean
        // nothing before that.
        ASSERT_TRUE(QTest::qWaitFor([&] { return page()->status().has_value(); }, 5000));
        view.grab();
        EXPECT_EQ(view.property("hearing-pill", "label").toString(), QString::fromUtf8(c.hearing));
        EXPECT_EQ(view.property("hearing-pill", "tone").toString(), QString::fromLatin1(c.hearingTone));
        EXPECT_EQ(view.property("voices-pill", "label").toString(), QString::fromUtf8(c.voices));
        EXPECT_EQ(view.property("voices-pill", "tone").toString(), QString::fromLatin1(c.voicesTone));
        EXPECT_TRUE(view.find(QStringLiteral("hearing-pill"))->isVisible());
        if (!c.tools) {
            EXPECT_EQ(offer(kAlba), "Download") << "models can be downloaded before the tools are there";
            shots(QStringLiteral("nothing"));
            // Looked for once per visit: tools that appear later show on the next visit.
            linkTool(platform::testing::buildPath(QStringLiteral(WHISPER_CLI_STANDIN_PATH)),
                     QStringLiteral("whisper-cli"));
            // Makes the page refresh without a new visit; the pill must still say what the first
            // look found.
            state->notifyListeners();
            EXPECT_EQ(page()->hearingPill(), "whisper.cpp missing");
        }
    }
}

TEST_F(SpeechPageTest, RowsShowWhatIsDownloadedAndInUseAndUseSwitches) {
    linkTool(platform::testing::buildPath(QStringLiteral(WHISPER_CLI_STANDIN_PATH)),
             QStringLiteral("whisper-cli"));
    linkTool(platform::testing::buildPath(QStringLiteral(PIPER_STANDIN_PATH)), QStringLiteral("piper"));
    startState();
    // Two of each kind are placed, so that one can be in use while the other offers "Use". They go
    // in after startState(), which gives the folder, and before the page first looks.
    placeVoice(kAlba);
    placeVoice(kLessac);
    placeHearing(kBaseEn);
    placeHearing(kSmall);
    ASSERT_TRUE(showPage());

    QStringList hearing;
    for (const SpeechEntry& entry : engine().catalog().stt)
        hearing << entry.id + u'=' + offer(entry.id);
    // The whole list is compared, in the catalogue's order. Nothing has been chosen yet, so the
    // default model is the one in use although "ggml-small.bin" is downloaded as well.
    EXPECT_EQ(hearing,
              (QStringList{"ggml-tiny.en.bin=Download", "ggml-base.en.bin=In use", "ggml-base.bin=Download",
                           "ggml-small.bin=Use", "ggml-large-v3-turbo.bin=Download"}));
    QStringList voices;
    for (const SpeechEntry& entry : engine().catalog().tts)
        voices << entry.id + u'=' + offer(entry.id);
    EXPECT_EQ(voices, (QStringList{"en_GB-alba-medium=In use", "en_GB-northern_english_male-medium=Download",
                                   "en_US-lessac-medium=Use", "fa_IR-amir-medium=Download"}));
    EXPECT_EQ(textIn(kAlba, "speech-name"), "Alba (British English)");
    EXPECT_EQ(textIn(kAlba, "speech-size"), "63 MB");
    EXPECT_EQ(textIn(kAlba, "speech-note"),
              QString::fromUtf16(u"Warm Scottish voice \u00b7 Basic offline; better quality online"));
    EXPECT_EQ(textIn(kBaseEn, "speech-note"), "Quick and good for English calls");
    shots(QStringLiteral("ready"));
    EXPECT_TRUE(harlune::ui::testing::iconOnlyButtons(view.window()->contentItem()).isEmpty());

    // Back to the plain look after the pictures.
    ASSERT_TRUE(showPage());
    click(kLessac, "speech-use");
    EXPECT_EQ(engine().downloads().ttsVoice(), kLessac);
    // The choice is checked in the running engine and in the stored settings, which is what lets
    // it outlast this engine.
    EXPECT_EQ(engine().db().getSetting(QStringLiteral("tts.voice")), kLessac);
    ASSERT_TRUE(QTest::qWaitFor([&] { return offer(kLessac) == u"In use"; }, 5000));
    EXPECT_EQ(offer(kAlba), "Use");

    click(kSmall, "speech-use");
    EXPECT_EQ(engine().db().getSetting(QStringLiteral("stt.model")), kSmall);
    ASSERT_TRUE(QTest::qWaitFor([&] { return offer(kSmall) == u"In use"; }, 5000));
    EXPECT_EQ(offer(kBaseEn), "Use");
}

TEST_F(SpeechPageTest, ADownloadShowsItsProgressOnceThenIsInUse) {
    held.insert(kSmall);
    startState();
    ASSERT_TRUE(showPage());
    // Watches the row model from before the click and stops the test at the first change signal
    // that breaks the rules of Qt's item models.
    QAbstractItemModelTester tester(page()->hearingRows(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy rowChanges(page()->hearingRows(), &QAbstractItemModel::dataChanged);
    QSignalSpy voiceChanges(page()->voiceRows(), &QAbstractItemModel::dataChanged);

    click(kSmall, "speech-download");
    ASSERT_TRUE(QTest::qWaitFor([&] { return offer(kSmall) == u"43%"; }, 10'000))
        << offer(kSmall).toStdString();
    EXPECT_TRUE(visibleIn(kSmall, "speech-meter"));
    EXPECT_FALSE(visibleIn(kSmall, "speech-note"));
    EXPECT_NEAR(in(kSmall, "speech-meter")->property("value").toDouble(), 0.43, 1e-9);
    EXPECT_FALSE(in(kSmall, "speech-download")->isEnabled());
    // The catalogue lists tiny, base.en, base and then small, so counting from 0 the downloading
    // model is row 3.
    for (const QList<QVariant>& change : rowChanges)
        EXPECT_EQ(change.at(0).toModelIndex().row(), 3) << "only the downloading row changes";
    EXPECT_EQ(voiceChanges.count(), 0);

    // The first try meets a disabled button, the second goes round it to the page's model. Neither
    // may send another request.
    click(kSmall, "speech-download");
    page()->download(false, kSmall);
    EXPECT_EQ(requestsFor(QStringLiteral("/stt/ggml-small.bin")), 1) << "a second start is ignored";
    // The download lives in the engine: the page made anew shows it still running.
    shots(QStringLiteral("downloading"));
    EXPECT_EQ(offer(kSmall), "43%");

    gate.release();
    EXPECT_TRUE(toasted(QStringLiteral("Whisper small is ready.")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return offer(kSmall) == u"In use"; }, 5000))
        << offer(kSmall).toStdString();
    // A finished download is taken into use without a press on "Use". The former default was never
    // on disk, so its row offers the download.
    EXPECT_EQ(engine().downloads().sttModel(), kSmall);
    EXPECT_EQ(offer(kBaseEn), "Download");

    // This id is not in `held`, so it runs through at once. A voice is ready only with its
    // description, which is why the ".onnx.json" is counted too.
    click(kLessac, "speech-download");
    EXPECT_TRUE(toasted(QStringLiteral("Lessac (American English) is ready.")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return offer(kLessac) == u"In use"; }, 5000));
    EXPECT_EQ(requestsFor(QStringLiteral("/tts/en_US-lessac-medium.onnx.json")), 1);
    EXPECT_EQ(engine().downloads().ttsVoice(), kLessac);
}

TEST_F(SpeechPageTest, AFailedDownloadOffersTheDownloadAgain) {
    failing.insert(kTiny);
    startState();
    ASSERT_TRUE(showPage());
    click(kTiny, "speech-download");
    // The words come twice because the page puts its own "Download failed: " before the engine's
    // message.
    EXPECT_TRUE(toasted(QStringLiteral("Download failed: Download failed (404) for Whisper tiny (English)")))
        << toasts.join(u'|').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return offer(kTiny) == u"Download"; }, 5000));
    EXPECT_TRUE(in(kTiny, "speech-download")->isEnabled());
    EXPECT_FALSE(visibleIn(kTiny, "speech-meter"));
    // A failed download must leave the earlier choice alone.
    EXPECT_EQ(engine().downloads().sttModel(), kBaseEn);
    shots(QStringLiteral("failed"));
}

TEST_F(SpeechPageTest, SpeakSaysTheSentenceInTheChosenVoiceAndNothingForNoWords) {
    linkTool(platform::testing::buildPath(QStringLiteral(PIPER_STANDIN_PATH)), QStringLiteral("piper"));
    startState();
    placeVoice(kAlba);
    ASSERT_TRUE(showPage());
    EXPECT_EQ(view.property("speech-sentence", "text").toString(),
              QString::fromUtf16(u"Hi, you\u2019ve reached the line. How can I help?"));

    // Nothing to say ends before anything is made, so only the sentence with words reaches the player.
    for (const QString& text :
         {QString(), QStringLiteral("** __ ## ``"), QStringLiteral("Your table is ready.")}) {
        // The second text has only formatting marks, which count as no words, just like the empty
        // one. All three are pressed before the log is read, so a clip made for either of them
        // could show up as an extra line.
        replaceSentence(text);
        EXPECT_EQ(page()->sentence(), text);
        ASSERT_TRUE(harlune::ui::testing::press(view, QStringLiteral("speech-speak")));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !played().isEmpty(); }, 30'000));
    const QStringList lines = played();
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    // The fourth field of the player's line has to exceed 44, the length in bytes of a plain WAV
    // header.
    EXPECT_GT(lines[0].section(u' ', 3, 3).toLongLong(), 44) << "a clip with sound, not a bare header";
    // The clip is removed once it has played; the engine may go only after that.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QDir(dir.path()).entryList({QStringLiteral("hl_out_*.wav")}, QDir::Files).isEmpty(); },
        10'000));
}

TEST_F(SpeechPageTest, TheOptionalVoiceNeedsTheVoiceEngineAndSwitchesNothingOn) {
    startState();
    ASSERT_TRUE(showPage());
    // The pointer stays good because this test never shows the page again.
    QQuickItem* button = view.find(QStringLiteral("optional-voice-download"));
    EXPECT_FALSE(button->isEnabled()) << "no voice engine before the host side starts";
    EXPECT_EQ(button->property("label").toString(), "Download model");

    // Kept in a variable so that its end can be checked. The button depends on the voice engine,
    // which exists only once this start has got far enough.
    auto host = harlune::ui::testing::startVoid(engine().startHost());
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.done() && engine().voiceEngine(); }, 20'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); }, 5000));

    struct Case {
        const char* name;
        QString python;
        QString toast;
    };
    const Case cases[] = {
        {"the download fails", QStringLiteral("/nonexistent/python"),
         QStringLiteral("Optional voice download failed. Check disk space and connection.")},
        {"the download ends well", QStringLiteral("/bin/true"),
         QStringLiteral("Model downloaded. Still off until local benchmark approval.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The Python path decides the outcome without a real download: a program that is not there
        // cannot start, while /bin/true ends at once with success.
        engine().voiceEngine()->models().setPythonPath(c.python);
        ASSERT_TRUE(harlune::ui::testing::press(view, QStringLiteral("optional-voice-download")));
        EXPECT_TRUE(toasted(c.toast)) << toasts.join(u'|').toStdString();
        // The button must be free again before the next case, whose press would otherwise do
        // nothing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); }, 5000));
    }
    EXPECT_EQ(engine().downloads().ttsVoice(), kAlba);
    // No value at all, and not merely the default's name: even the download that ended well wrote
    // no voice setting.
    EXPECT_EQ(engine().db().getSetting(QStringLiteral("tts.voice")), std::nullopt);
}

} // namespace
} // namespace harlune::desk
