/*
 * Builds what the speech page shows as plain values: the pill of a section and the map behind one
 * model row. The functions depend on their arguments alone, so the page can call them again at
 * every change.
 */
#include "harlune/ui/desktop/engine_pages/speech_rows.h"

#include "harlune/ui/desktop/engine_kit/fit_labels.h"

namespace harlune::desk {

SectionPill hearingPill(const std::optional<SpeechStatus>& status) {
    if (!status)
        return {};
    if (status->whisper)
        return {QStringLiteral("whisper.cpp found"), QStringLiteral("green")};
    return {QStringLiteral("whisper.cpp missing"), QStringLiteral("red")};
}

// A missing Piper is amber where a missing whisper.cpp is red, because spoken output still has the
// built-in voice to fall back on.
SectionPill voicesPill(const std::optional<SpeechStatus>& status) {
    if (!status)
        return {};
    if (status->piper)
        return {QStringLiteral("Piper found"), QStringLiteral("green")};
    return {QString::fromUtf16(u"Piper missing \u00b7 using built-in voice"), QStringLiteral("amber")};
}

// `inUse` needs the file as well as the choice, so a chosen model that isn't downloaded gives
// false. A download at 0.0 already takes its label from percentDone() rather than showing
// "Download".
QVariantMap speechRowItem(const SpeechEntry& entry, bool voice, const SpeechRowFacts& facts, bool last) {
    QString note = entry.note;
    if (voice)
        note += QString::fromUtf16(u" \u00b7 Basic offline; better quality online");
    const bool downloading = facts.downloading.has_value();
    return {
        {QStringLiteral("id"), entry.id},
        {QStringLiteral("name"), entry.name},
        {QStringLiteral("sizeText"), QString::number(entry.sizeMb) + QStringLiteral(" MB")},
        {QStringLiteral("note"), note},
        {QStringLiteral("downloaded"), facts.downloaded},
        {QStringLiteral("inUse"), facts.downloaded && facts.inUse},
        {QStringLiteral("downloading"), downloading},
        {QStringLiteral("progress"), facts.downloading.value_or(0.0)},
        {QStringLiteral("downloadLabel"),
         downloading ? percentDone(facts.downloading) : QStringLiteral("Download")},
        {QStringLiteral("last"), last},
    };
}

} // namespace harlune::desk
