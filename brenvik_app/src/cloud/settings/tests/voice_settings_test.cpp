#include "brenvik_app/src/cloud/settings/tests/voice_fixture.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/settings/voice/voice_requests.h"
#include "brenvik_app/src/cloud/ui/account_words.h"
#include "platform/http/client_stream.h"
#include "platform/http/http_client.h"
#include "platform/testing/http_peer.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace brenvik::voice_testing {
namespace {

using harlune::ui::testing::waitUntil;

const QString kSampleUnavailable = QStringLiteral("This voice\u2019s sample isn\u2019t available right now.");

// Ids and names carry the position, so a choice by index can be checked: index 999 is "v999",
// named "Voice 999".
Json catalogueOf(int count) {
    Json voices = Json::array();
    for (int i = 0; i < count; ++i)
        voices.push_back(
            Json{{"id", "v" + std::to_string(i)},
                 {"name", "Voice " + std::to_string(i)},
                 {"description", "A voice with a rather long description that a narrow list cuts short"}});
    return Json{{"voices", std::move(voices)}, {"default", "v0"}};
}

class CallVoiceSettingsTest : public VoiceViewTest {
protected:
    // The recorded body of the last PUT of the settings.
    Json lastSave() {
        // With no PUT recorded this is null, which equals none of the expected bodies, so a
        // missing save shows up as a failed comparison.
        const std::vector<Json> saves = sent("PUT", kVoicePath);
        return saves.empty() ? Json() : saves.back()["body"];
    }
    // Idle says only that the action has ended, not that it worked; callers look at saved(),
    // errorText() or the player afterwards.
    bool waitIdle(CallVoiceSettingsState& state) {
        return waitOn(state, [&] { return !state.busy(); });
    }
};

TEST_F(CallVoiceSettingsTest, LoadsBothAnswersTogetherAndStartsFromTheSavedVoice) {
    readyAs(QStringLiteral("acct_owner"));
    CallVoiceSettingsState* state = showVoice();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(state->loaded()) << state->errorText().toStdString();
    EXPECT_EQ(state->chosenVoiceId(), QStringLiteral("duz"));
    EXPECT_EQ(state->chosenVoiceName(), QStringLiteral("Duz"));
    EXPECT_EQ(state->voiceLabels().size(), 6);
    EXPECT_EQ(state->voiceLabels()[1], QStringLiteral("Leo: Calm and helpful"));
    EXPECT_EQ(state->languageLabels()[state->languageIndex()], QStringLiteral("English"));
    EXPECT_EQ(state->tierLabels()[state->tierIndex()], QStringLiteral("Standard"));
    EXPECT_EQ(state->estimate(),
              QStringLiteral("About 520 minutes of calls left \u00B7 voice about 0.80p a minute"));
    // One request for each path shows that opening the view does not load twice.
    EXPECT_EQ(sent("GET", kVoicePath).size(), 1u);
    EXPECT_EQ(sent("GET", kCatalogue).size(), 1u);
    EXPECT_TRUE(shownNow(QStringLiteral("call-voice-voice")));
    EXPECT_FALSE(shownNow(QStringLiteral("call-voice-loading")));
    EXPECT_EQ(item(QStringLiteral("call-voice-voice"))->property("currentText").toString(),
              QStringLiteral("Duz: Warm and clear"));
    savePicture(QStringLiteral("voice-full-light"));

    struct Case {
        const char* name;
        Json settings;
        Json catalogue;
        QString chosen;
        int shownIndex;
    };
    // The default is the second entry, so falling back to it gives index 1 and cannot be mistaken
    // for simply taking the first voice.
    const Json two = {
        {"voices", Json::array({Json{{"id", "duz"}, {"name", "Duz"}}, Json{{"id", "leo"}, {"name", "Leo"}}})},
        {"default", "leo"}};
    // The chosen id and the shown index can part ways: a saved "gone" with the default "zed"
    // chooses "zed", yet the index is -1 because the list has no such voice. With neither given,
    // the id is empty as well.
    const std::vector<Case> cases = {
        {"listed, another default", Json{{"voice", "duz"}, {"tier", "natural"}}, two, "duz", 0},
        {"no longer listed", Json{{"voice", "gone"}}, two, "leo", 1},
        {"neither saved nor default listed", Json{{"voice", "gone"}, {"tier", "offline"}},
         Json{{"voices", two["voices"]}, {"default", "zed"}}, "zed", -1},
        {"neither given", Json::object(), Json{{"voices", two["voices"]}}, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloud->clearFaults();
        answer(kVoicePath, c.settings);
        answer(kCatalogue, c.catalogue);
        state->load();
        // The state is already loaded from the round before, so loaded() would be true at once.
        // Each case's settings differ from those of the case before it, which makes their arrival
        // the sign that this load has finished.
        ASSERT_TRUE(waitOn(*state, [&] { return state->settings() == c.settings; }));
        EXPECT_EQ(state->chosenVoiceId(), c.chosen);
        EXPECT_EQ(state->voiceIndex(), c.shownIndex);
        harness->grab();
        EXPECT_EQ(item(QStringLiteral("call-voice-voice"))->property("currentIndex").toInt(), c.shownIndex);
        // "Hear this voice" plays the chosen id even when the list shows none.
        EXPECT_EQ(item(QStringLiteral("call-voice-sample"))->isEnabled(), !c.chosen.isEmpty());
    }
    // Nothing was saved meanwhile.
    EXPECT_TRUE(sent("PUT", kVoicePath).empty());
}

TEST_F(CallVoiceSettingsTest, SavesTheChoiceAndShowsTheCloudsAnswer) {
    readyAs(QStringLiteral("acct_owner"));
    CallVoiceSettingsState* state = showVoice();
    ASSERT_TRUE(state && state->loaded());

    // Choices are list positions while the save sends codes: tier 2 goes out as "offline",
    // language 5 as "de" and voice 1 as "leo".
    state->chooseTier(2);
    state->chooseLanguage(5);
    state->chooseVoice(1);
    EXPECT_FALSE(state->saved());
    ASSERT_TRUE(press(QStringLiteral("call-voice-save")));
    ASSERT_TRUE(waitOn(*state, [&] { return state->saved(); }));
    // The whole body is compared, so an extra or missing field fails too. "offline" is true here
    // because the chosen tier set it.
    EXPECT_EQ(lastSave(),
              (Json{{"tier", "offline"}, {"language", "de"}, {"offline", true}, {"voice", "leo"}}));
    // The warning comes with the cloud's answer to the save. U+2068 and U+2069 isolate the
    // language's own name, so that a right-to-left name cannot reorder the rest of the sentence.
    EXPECT_EQ(state->warnings(),
              QStringList{QStringLiteral(
                  "\u2068Deutsch\u2069: Basic offline voice; better quality may be available online.")});
    EXPECT_TRUE(waitShown(QStringLiteral("call-voice-saved")));
    EXPECT_EQ(textOf(QStringLiteral("call-voice-saved")), QStringLiteral("Saved for your next call."));
    // Any change clears "saved".
    state->chooseTier(1);
    EXPECT_FALSE(state->saved());
    // The fallback is true, so a missing key fails this check just as a wrong value does.
    EXPECT_EQ(state->settings()->value("offline", true), false);
    state->chooseTier(0);
    state->save();
    ASSERT_TRUE(waitOn(*state, [&] { return state->saved(); }));
    EXPECT_EQ(lastSave()["offline"], false);
    EXPECT_EQ(lastSave()["tier"], "standard");

    // Without a tier change the last received "offline" goes back; without a language, null.
    cloud->clearFaults();
    // This pairs the tier "natural" with a true "offline", which tells the received flag apart
    // from one worked out afresh from the tier. The language is left out on purpose for the checks
    // below.
    answer(kVoicePath, Json{{"tier", "natural"}, {"offline", true}, {"voice", "leo"}});
    state->load();
    // The estimate was part of the earlier settings and is absent from this answer, so its
    // disappearance marks the arrival of the new ones.
    ASSERT_TRUE(waitOn(
        *state, [&] { return state->settings() && !state->settings()->contains("estimatedMinutes"); }));
    cloud->clearFaults();
    // A missing language selects nothing, rather than falling back to the first entry.
    EXPECT_EQ(state->languageIndex(), -1);
    harness->grab();
    EXPECT_EQ(item(QStringLiteral("call-voice-language"))->property("currentIndex").toInt(), -1);
    state->save();
    ASSERT_TRUE(waitIdle(*state));
    // The language is sent as an explicit null; leaving the key out would fail the comparison.
    EXPECT_EQ(lastSave(),
              (Json{{"tier", "natural"}, {"language", nullptr}, {"offline", true}, {"voice", "leo"}}));
    EXPECT_TRUE(state->saved()) << state->errorText().toStdString();
}

TEST_F(CallVoiceSettingsTest, ARefusedSaveKeepsTheChoicesAndTheBusyFlagCoversEveryAction) {
    readyAs(QStringLiteral("acct_viewer"));
    CallVoiceSettingsState* state = showVoice();
    ASSERT_TRUE(state && state->loaded());
    state->chooseVoice(3);
    // The save is held: everything but the name field waits.
    CloudStandin::Fault held;
    held.method = "PUT";
    held.path = kVoicePath;
    held.kind = CloudStandin::FaultKind::delay;
    // The delay keeps the state busy while the checks below run. An earlier answer would end the
    // busy time, and chooseVoice(0) could then take effect.
    held.delay = std::chrono::milliseconds(600);
    cloud->fault(held);
    state->save();
    // Read straight after save() with no wait, so the flag has to be set before save() returns.
    EXPECT_TRUE(state->busy());
    harness->grab();
    for (const char* name : {"call-voice-save", "call-voice-preview", "call-voice-sample", "call-voice-voice",
                             "call-voice-language", "call-voice-tier"})
        EXPECT_FALSE(item(QString::fromLatin1(name))->isEnabled()) << name;
    // These calls go to the state directly, past the disabled controls, so the state itself has to
    // ignore them while busy. The voice is still "sam" afterwards, and no preview request was
    // recorded.
    state->chooseVoice(0);
    state->preview();
    ASSERT_TRUE(waitIdle(*state));
    EXPECT_EQ(state->chosenVoiceId(), QStringLiteral("sam"));
    EXPECT_FALSE(state->saved());
    EXPECT_FALSE(state->errorText().isEmpty());
    EXPECT_TRUE(sent("POST", kVoicePath + QStringLiteral("/preview")).empty());
    EXPECT_TRUE(waitShown(QStringLiteral("call-voice-retry")));
    EXPECT_EQ(textOf(QStringLiteral("call-voice-error")), state->errorText());
    // The player is still null, so the ignored preview played nothing either.
    EXPECT_EQ(player, nullptr);
}

TEST_F(CallVoiceSettingsTest, SamplesAndThePreviewPlaySpokenWaves) {
    readyAs(QStringLiteral("acct_owner"));
    CallVoiceSettingsState* state = showVoice();
    ASSERT_TRUE(state && state->loaded());
    // The choice is not saved, yet the sample requested below is the one for "mia": samples follow
    // the choice on screen, not the stored setting.
    state->chooseVoice(2);
    ASSERT_TRUE(press(QStringLiteral("call-voice-sample")));
    ASSERT_TRUE(waitIdle(*state));
    ASSERT_NE(player, nullptr) << state->errorText().toStdString();
    ASSERT_EQ(player->clips.size(), 1u);
    EXPECT_EQ(player->clips[0].type, QStringLiteral("audio/wav"));
    EXPECT_TRUE(player->clips[0].bytes.startsWith("RIFF"));
    EXPECT_EQ(sent("GET", QStringLiteral("/api/voice-catalog/mia/sample")).size(), 1u);
    const Json asked = sent("GET", QStringLiteral("/api/voice-catalog/mia/sample")).back();
    const std::map<std::string, std::string> headers = standin_client::clientHeaders(asked);
    // Samples are fetched through the same call as event streams, hence this accept header
    // although the body is a wave. A GET without a body carries no content type. The recorded
    // authorization value is masked, and at() throws if the header is absent, so this line still
    // proves that it was sent.
    EXPECT_EQ(headers.at("accept"), "text/event-stream");
    EXPECT_EQ(headers.count("content-type"), 0u);
    EXPECT_EQ(headers.at("authorization"), "***");

    ASSERT_TRUE(press(QStringLiteral("call-voice-preview")));
    ASSERT_TRUE(waitIdle(*state));
    ASSERT_EQ(player->clips.size(), 2u) << state->errorText().toStdString();
    // A preview is played without a type, where a sample carries "audio/wav"; the player has to
    // cope with both.
    EXPECT_EQ(player->clips[1].type, QString());
    EXPECT_TRUE(player->clips[1].bytes.startsWith("RIFF"));
    EXPECT_TRUE(state->errorText().isEmpty());
}

TEST_F(CallVoiceSettingsTest, SamplesThatAreNoWavesOrNot200AreUnavailable) {
    readyAs(QStringLiteral("acct_owner"));
    CallVoiceSettingsState* state = showVoice();
    ASSERT_TRUE(state && state->loaded());
    const QString sample = QStringLiteral("/api/voice-catalog/duz/sample");
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        QByteArray type;
        QString error;
    };
    // The 203 case has a believable wave header, so only its status can be the reason for the
    // refusal. The body is built with its length, 4 + 4 + 8 = 16 bytes, because a plain literal
    // would end at the first null. "RIFF" alone begins rightly but is too short. A refusal in the
    // cloud's JSON form shows its own message, and a plain 500 gives the general sentence with the
    // status.
    const std::vector<Case> cases = {
        {"a page in place of a wave", 200, "<html>not a sound</html>", "audio/wav", kSampleUnavailable},
        {"a short body", 200, "RIFF", "audio/wav", kSampleUnavailable},
        {"another success", 203, QByteArray("RIFF\0\0\0\0WAVEfmt ", 16), "audio/wav", kSampleUnavailable},
        {"the cloud's refusal", 404,
         R"({"error":{"code":"voice_unknown","message":"That voice isn’t available."}})", "application/json",
         QStringLiteral("That voice isn\u2019t available.")},
        {"a server error", 500, "oops", "text/plain",
         QStringLiteral("Something went wrong (500). Please try again.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloud->clearFaults();
        answer(sample, c.status, c.body, c.type);
        state->playSample();
        ASSERT_TRUE(waitIdle(*state));
        EXPECT_EQ(state->errorText(), c.error);
        // The player may not exist yet, as nothing before this has played; both states mean that
        // no clip got through.
        EXPECT_TRUE(!player || player->clips.empty());
    }
    // The sample's own sentence in Persian.
    cloud->clearFaults();
    // The wording changes on the view while the state lives on, and the next failure has to use
    // the new one.
    item(QStringLiteral("view"))->setProperty("wording", QStringLiteral("fa"));
    answer(sample, 200, "nope", "audio/wav");
    state->playSample();
    ASSERT_TRUE(waitIdle(*state));
    EXPECT_EQ(state->errorText(), QStringLiteral("نمونهٔ این صدا اکنون در دسترس نیست."));
    // A load clears the error; a sample does not.
    cloud->clearFaults();
    state->load();
    ASSERT_TRUE(waitOn(*state, [&] { return state->errorText().isEmpty(); }));
}

TEST_F(CallVoiceSettingsTest, FailedLoadsShowTheirTextWithTryAgain) {
    readyAs(QStringLiteral("acct_owner"));
    // Only the catalogue is malformed, since "voices" is a string. The settings answer is good and
    // has to survive the failure of the other half, so loaded() is true beside an error.
    answer(kCatalogue, Json{{"voices", "none"}, {"default", "duz"}});
    CallVoiceSettingsState* state = showVoice();
    ASSERT_NE(state, nullptr);
    // The settings came and are kept; the catalogue cannot be read: the generic sentence, no trace.
    EXPECT_EQ(state->errorText(), genericFailureText(QStringLiteral("en")));
    EXPECT_TRUE(state->loaded());
    EXPECT_TRUE(waitShown(QStringLiteral("call-voice-retry")));

    struct Case {
        const char* name;
        QString path;
        int status;
        QByteArray body;
        QByteArray type;
        QString error;
    };
    // Failures are told apart by status: a refusal shows the cloud's message or the status number,
    // while a 200 whose body cannot be read gives the generic sentence.
    const std::vector<Case> cases = {
        {"a refusal", kVoicePath, 403, R"({"error":{"code":"forbidden","message":"Not yours."}})",
         "application/json", QStringLiteral("Not yours.")},
        {"a server error", kCatalogue, 502, "<h1>Bad gateway</h1>", "text/html",
         QStringLiteral("Something went wrong (502). Please try again.")},
        {"a list of voices that are not objects", kCatalogue, 200, R"({"voices":["duz"]})",
         "application/json", genericFailureText(QStringLiteral("en"))},
        {"no JSON", kCatalogue, 200, "voices!", "text/plain", genericFailureText(QStringLiteral("en"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloud->clearFaults();
        answer(c.path, c.status, c.body, c.type);
        ASSERT_TRUE(press(QStringLiteral("call-voice-retry")));
        ASSERT_TRUE(waitOn(*state, [&] { return state->errorText() == c.error; }))
            << state->errorText().toStdString();
        // The button has to outlast each failure, because the next round presses it again.
        EXPECT_TRUE(shownNow(QStringLiteral("call-voice-retry")));
    }
    cloud->clearFaults();
    // An empty error alone does not prove that the catalogue has come, so the wait also asks for
    // its six labels.
    ASSERT_TRUE(press(QStringLiteral("call-voice-retry")));
    ASSERT_TRUE(
        waitOn(*state, [&] { return state->errorText().isEmpty() && state->voiceLabels().size() == 6; }));
    EXPECT_FALSE(shownNow(QStringLiteral("call-voice-retry")));
}

// The counterpart of a failed catalogue: without settings nothing counts as loaded, so the editor
// stays hidden. The loading text must be gone too, since the load has ended.
TEST_F(CallVoiceSettingsTest, AFailedFirstLoadShowsOnlyTheTitleAndTheError) {
    readyAs(QStringLiteral("acct_owner"));
    answer(kVoicePath, 500, R"({"error":{"code":"internal_error","message":"Down for a moment."}})");
    CallVoiceSettingsState* state = showVoice();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->errorText(), QStringLiteral("Down for a moment."));
    EXPECT_FALSE(state->loaded());
    EXPECT_TRUE(shownNow(QStringLiteral("call-voice-title")));
    EXPECT_TRUE(shownNow(QStringLiteral("call-voice-error")));
    EXPECT_FALSE(shownNow(QStringLiteral("call-voice-loading")));
    EXPECT_FALSE(shownNow(QStringLiteral("call-voice-editor")));
}

TEST_F(CallVoiceSettingsTest, AThousandVoicesAreListedWithoutMakingAThousandRows) {
    readyAs(QStringLiteral("acct_owner"));
    answer(kCatalogue, catalogueOf(1000));
    // Started before the view is shown, so the time covers loading the catalogue as well as
    // building the list.
    QElapsedTimer timer;
    timer.start();
    CallVoiceSettingsState* state = showVoice();
    ASSERT_TRUE(state && state->loaded());
    EXPECT_LT(timer.elapsed(), 5000);
    QQuickItem* list = item(QStringLiteral("call-voice-voice"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->property("count").toInt(), 1000);
    state->chooseVoice(999);
    EXPECT_EQ(state->chosenVoiceId(), QStringLiteral("v999"));
    harness->grab();
    // Ten characters are just "Voice 999:", which leaves the long description out of the
    // comparison.
    EXPECT_EQ(list->property("currentText").toString().left(10), QStringLiteral("Voice 999:"));
    // Opening the list makes only the rows in view.
    QMetaObject::invokeMethod(list->property("popup").value<QObject*>(), "open");
    // Looks for a thousand object names and counts those that exist; a row that was not made has
    // no item to find.
    const auto rowsMade = [&] {
        int made = 0;
        for (int i = 0; i < 1000; ++i)
            made += item(QStringLiteral("call-voice-voice-item-%1").arg(i)) ? 1 : 0;
        return made;
    };
    // Waits for a first row, because a count of zero would also pass the upper bound below and
    // prove nothing about the open list.
    ASSERT_TRUE(waitUntil([&] { return rowsMade() > 0; }));
    EXPECT_LT(rowsMade(), 100);
}

TEST_F(CallVoiceSettingsTest, TheCompactFormReportsOnlyWarningsEstimatesAndErrors) {
    readyAs(QStringLiteral("acct_owner"));
    // No estimate, no warning and no error: the compact form has nothing to report, so it hides
    // and takes up no height. The item below it therefore sits at 0.
    answer(kVoicePath, Json{{"voice", "duz"}, {"tier", "standard"}, {"warnings", Json::array()}});
    CallVoiceSettingsState* state = showVoice(QStringLiteral("en"), {}, true, {760, 400});
    ASSERT_TRUE(state && state->loaded());
    EXPECT_FALSE(state->shown());
    EXPECT_FALSE(shownNow(QStringLiteral("call-voice-summary")));
    EXPECT_EQ(item(QStringLiteral("below"))->y(), 0);

    cloud->clearFaults();
    answer(kVoicePath,
           Json{{"voice", "duz"},
                {"warning", "Your free online voice allowance is used up: calls use the built-in voice "
                            "until next month or a paid plan."},
                {"warnings",
                 Json::array({"de: Basic offline voice; better quality may be available online.", 7})},
                {"estimatedMinutes", 12.9}});
    state->load();
    ASSERT_TRUE(waitOn(*state, [&] { return state->shown(); }));
    harness->grab();
    // The single "warning" and the two entries of "warnings" add up to three. An entry that is no
    // string is kept as its text, so the number 7 appears as "7".
    EXPECT_EQ(state->warnings().size(), 3);
    EXPECT_EQ(state->warnings()[2], QStringLiteral("7"));
    // Minutes are cut, not rounded: 12.9 shows as 12. Without a price in the answer, that half of
    // the line is left out.
    EXPECT_EQ(textOf(QStringLiteral("call-voice-estimate")),
              QStringLiteral("About 12 minutes of calls left"));
    EXPECT_TRUE(shownNow(QStringLiteral("call-voice-warning-1")));
    EXPECT_FALSE(shownNow(QStringLiteral("call-voice-editor")));
    EXPECT_FALSE(shownNow(QStringLiteral("call-voice-voice")));
    EXPECT_GT(item(QStringLiteral("below"))->y(), 0);
    savePicture(QStringLiteral("voice-compact-light"));

    cloud->clearFaults();
    answer(kCatalogue, 500, "{}");
    state->load();
    ASSERT_TRUE(waitOn(*state, [&] { return !state->errorText().isEmpty(); }));
    EXPECT_TRUE(state->shown());
}

TEST_F(CallVoiceSettingsTest, PicturesInDarkAndPersian) {
    readyAs(QStringLiteral("acct_owner"));
    // These answers are not cleared during the test, so the four views made below load the same
    // settings.
    answer(
        kVoicePath,
        Json{{"voice", "leo"},
             {"language", "fa"},
             {"tier", "offline"},
             {"offline", true},
             {"warnings", Json::array({"fa: Basic offline voice; better quality may be available online."})},
             {"estimatedMinutes", 120.4},
             {"estimatedVoicePencePerMinute", 1.5}});
    CallVoiceSettingsState* state = showVoice(QStringLiteral("en"), {true, false});
    ASSERT_TRUE(state && state->loaded());
    savePicture(QStringLiteral("voice-full-dark"));
    // The old view is destroyed before its successor is built; assigning alone would have both
    // alive for a moment. The state is taken anew from showVoice after each reset, and the earlier
    // pointer must not be used past this point.
    harness.reset();
    harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
    state = showVoice(QStringLiteral("faDigits"), {false, true});
    ASSERT_TRUE(state && state->loaded());
    // "faDigits" writes the numbers in Persian digits with the Persian decimal sign: 120.4 is cut
    // to 120, and 1.5 is padded to 1.50.
    EXPECT_EQ(
        state->estimate(),
        QStringLiteral("حدود ۱۲۰ دقیقه اعتبار تماس باقی مانده \u060C هزینهٔ صدا حدود ۱٫۵۰ پنس در دقیقه"));
    EXPECT_EQ(state->voiceLabels()[1], QStringLiteral("لئو: آرام و یاری\u200Cگر"));
    EXPECT_EQ(state->languageLabels()[state->languageIndex()], QStringLiteral("فارسی"));
    savePicture(QStringLiteral("voice-full-fa"));
    harness.reset();
    harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
    state = showVoice(QStringLiteral("fa"), {false, true}, true, {760, 400});
    ASSERT_TRUE(state && state->shown());
    savePicture(QStringLiteral("voice-compact-fa"));
    harness.reset();
    harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
    state = showVoice(QStringLiteral("en"), {true, false}, true, {760, 400});
    ASSERT_TRUE(state && state->shown());
    savePicture(QStringLiteral("voice-compact-dark"));
}

TEST_F(CallVoiceSettingsTest, TheTenantGoesInThePathAsOneEncodedSegment) {
    // A business whose id would cut the path short if it went in as it is.
    cloud->seed(
        Json{{"accounts",
              Json::array(
                  {Json{{"id", "acct_odd"}, {"email", "otto.odd@example.test"}, {"name", "Otto Odd"}}})},
             {"businesses",
              Json::array({Json{{"id", "biz odd?1"}, {"slug", "odd-one"}, {"name", "Odd One"}}})},
             {"memberships",
              Json::array({Json{{"account", "acct_odd"}, {"business", "biz odd?1"}, {"role", "owner"}}})}},
        false);
    // The sign-in has to be stored before the session is made and restored. Requests from that
    // phase are cleared afterwards, so the count below covers the view's own loading only.
    storeSignIn(QStringLiteral("acct_odd"));
    makeSession();
    restore();
    ASSERT_EQ(session->stage(), CloudStage::ready);
    cloud->clearRequests();
    CallVoiceSettingsState* state = showVoice();
    ASSERT_TRUE(state && state->loaded()) << state->errorText().toStdString();
    // The space becomes %20 and the question mark %3F. A bare "?" would begin the query and leave
    // "/api/t/biz odd" as the path.
    EXPECT_EQ(state->_voicePath(), QStringLiteral("/api/t/biz%20odd%3F1/voice"));
    EXPECT_EQ(sent("GET", QStringLiteral("/api/t/biz odd?1/voice")).size(), 1u);
    state->save();
    ASSERT_TRUE(waitOn(*state, [&] { return !state->busy(); }));
    EXPECT_TRUE(state->saved()) << state->errorText().toStdString();
}

// An answer far over the limit is refused at its head or while it streams, never held whole.
// Each case on its own peer and client: an aborted endless answer must not reach the next case's request. The
// endless answers come in paced pieces, so the peer never drops the reader for falling behind.
class VoiceClipLimitTest : public ::testing::Test {
protected:
    // A coroutine that takes its address by value, so the copy lives in its frame across each
    // suspension. The client is declared before the api and the stream that depend on it, and so
    // is destroyed after them. A refusal leaves readVoiceClip as an exception and passes through
    // co_await to whoever runs the task.
    static QCoro::Task<QByteArray> fetch(QUrl base, bool wavOnly) {
        platform::http::HttpClient http;
        ControlApi::Options options;
        options.client = &http;
        ControlApi api(base, options);
        auto opening = api.streamEvents("GET", QStringLiteral("/api/voice-catalog/duz/sample"));
        std::unique_ptr<platform::http::ClientStream> stream = co_await std::move(opening);
        auto reading = readVoiceClip(*stream, kVoiceClipByteLimit, wavOnly);
        QByteArray clip = co_await std::move(reading);
        co_return clip;
    }
};

TEST_F(VoiceClipLimitTest, FiftyMegabytesAreRefusedWithoutWaitingForThem) {
    const QByteArray wave = QByteArray("RIFF\0\0\0\0WAVEfmt ", 16);
    struct Case {
        const char* name;
        std::function<platform::testing::HttpPeer::Script()> answer;
        bool wavOnly;
        // Empty: the clip is taken whole.
        QString refusedWith;
    };
    // The answers are functions, so the 50 MB body is built only when its case runs. The refused
    // samples start with a proper wave header, which leaves their size as the reason for refusal.
    const Case cases[] = {
        {"announced 50 MB, refused at the head",
         [&] {
             return platform::testing::HttpPeer::raw(wave + QByteArray(50 * 1024 * 1024, '\0'), 200,
                                                     "audio/wav");
         },
         true, QStringLiteral("sample_unavailable")},
        {"streamed without end, refused once past the limit",
         [&] {
             // Pieces of about 256 KiB every 5 ms come to roughly 50 MB a second.
             return platform::testing::HttpPeer::endless(wave + QByteArray(256 * 1024, '\1'),
                                                         std::chrono::milliseconds(5), "audio/wav");
         },
         true, QStringLiteral("sample_unavailable")},
        {"a preview (no type) is capped too",
         [&] {
             // These bytes are no wave, but with wavOnly off that is no ground for refusal, so
             // only the limit can stop the stream.
             return platform::testing::HttpPeer::endless(
                 QByteArray(256 * 1024, '\2'), std::chrono::milliseconds(5), "application/octet-stream");
         },
         false, QStringLiteral("sample_unavailable")},
        {"a sound just under the limit passes",
         [&] {
             // The 16 header bytes and the fill add up to exactly kVoiceClipByteLimit, so a clip
             // of that very size must still be taken.
             return platform::testing::HttpPeer::raw(wave + QByteArray(kVoiceClipByteLimit - 16, '\3'), 200,
                                                     "audio/wav");
         },
         true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::testing::HttpPeer peer;
        peer.then(c.answer());
        QElapsedTimer timer;
        timer.start();
        // Without an expected refusal the clip has to arrive whole, and the checks for an
        // exception are skipped.
        if (c.refusedWith.isEmpty()) {
            EXPECT_EQ(runTask(fetch(QUrl(peer.url()), c.wavOnly), std::chrono::seconds(20)).size(),
                      kVoiceClipByteLimit);
            continue;
        }
        try {
            runTask(fetch(QUrl(peer.url()), c.wavOnly), std::chrono::seconds(20));
            // Reached only if nothing was thrown; without this line an accepted clip would pass
            // unnoticed.
            ADD_FAILURE() << "the clip was taken";
        } catch (const ApiException& error) {
            EXPECT_EQ(error.code(), c.refusedWith);
            // The status is still 200, as the HTTP answer itself succeeded and the refusal arose
            // while reading it.
            EXPECT_EQ(error.status(), 200);
            EXPECT_EQ(error.message(), kSampleUnavailable);
        }
        // Tighter than the 20 seconds given to the task, so a refusal that comes only near that
        // deadline fails as well.
        EXPECT_LT(timer.elapsed(), 15'000);
    }
}

} // namespace
} // namespace brenvik::voice_testing
