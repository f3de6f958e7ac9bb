/*
 * Runs tables of cases through hearingPill, voicesPill and speechRowItem and compares their plain
 * results, with no window or QML engine. The pill cases feed in a lookup result built by
 * toolsFound, or none at all. The row cases all use one voice entry and vary only the voice flag
 * and the facts about its download and choice.
 */
#include "harlune/ui/desktop/engine_pages/speech_rows.h"

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

// A tool passed as false keeps the path of a default SpeechStatus, which is what the cases count
// as missing. The paths are only text here.
SpeechStatus toolsFound(bool whisper, bool piper) {
    SpeechStatus status;
    if (whisper)
        status.whisper = QStringLiteral("/usr/bin/whisper-cli");
    if (piper)
        status.piper = QStringLiteral("/usr/bin/piper");
    return status;
}

TEST(SpeechRowsTest, SectionPillsOnlyOnceTheToolsWereLookedFor) {
    struct Case {
        const char* name;
        // No status and a status with nothing found are different cases: the first expects default
        // pills, the second a red and an amber one.
        std::optional<SpeechStatus> status;
        SectionPill hearing;
        SectionPill voices;
    };
    const Case cases[] = {
        {"not looked for yet", std::nullopt, {}, {}},
        {"both found", toolsFound(true, true), {"whisper.cpp found", "green"}, {"Piper found", "green"}},
        {"both missing",
         toolsFound(false, false),
         {"whisper.cpp missing", "red"},
         {QString::fromUtf16(u"Piper missing \u00b7 using built-in voice"), "amber"}},
        {"only whisper.cpp",
         toolsFound(true, false),
         {"whisper.cpp found", "green"},
         {QString::fromUtf16(u"Piper missing \u00b7 using built-in voice"), "amber"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hearingPill(c.status), c.hearing);
        EXPECT_EQ(voicesPill(c.status), c.voices);
    }
}

TEST(SpeechRowsTest, RowsSayWhatTheButtonsOffer) {
    const SpeechEntry voice{"en_GB-alba-medium", "Alba (British English)", "http://127.0.0.1:1/a.onnx",
                            "Warm Scottish voice", 63};
    struct Case {
        const char* name;
        // The same entry is also shown as a hearing model: false here must drop the voice's "Basic
        // offline; better quality online" ending from the note.
        bool voice;
        SpeechRowFacts facts;
        QString note;
        bool inUse;
        bool downloading;
        QString downloadLabel;
        // Stays 0 while no download runs. A running one hands on 0.434 as it is, while its label
        // shows whole percent, "43%".
        double progress;
    };
    const QString voiceNote =
        QString::fromUtf16(u"Warm Scottish voice \u00b7 Basic offline; better quality online");
    const Case cases[] = {
        {"a voice not downloaded", true, {}, voiceNote, false, false, "Download", 0},
        {"a hearing model has no voice note", false, {}, "Warm Scottish voice", false, false, "Download", 0},
        {"downloading", true, {false, false, 0.434}, voiceNote, false, true, "43%", 0.434},
        {"chosen but not downloaded is not in use",
         true,
         {false, true, std::nullopt},
         voiceNote,
         false,
         false,
         "Download",
         0},
        {"downloaded and chosen", true, {true, true, std::nullopt}, voiceNote, true, false, "Download", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap item = speechRowItem(voice, c.voice, c.facts, false);
        EXPECT_EQ(item["id"].toString(), "en_GB-alba-medium");
        EXPECT_EQ(item["sizeText"].toString(), "63 MB");
        EXPECT_EQ(item["note"].toString(), c.note);
        EXPECT_EQ(item["inUse"].toBool(), c.inUse);
        EXPECT_EQ(item["downloading"].toBool(), c.downloading);
        EXPECT_EQ(item["downloadLabel"].toString(), c.downloadLabel);
        EXPECT_DOUBLE_EQ(item["progress"].toDouble(), c.progress);
    }
}

} // namespace
} // namespace harlune::desk
