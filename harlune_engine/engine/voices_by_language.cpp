/*
 * Holds the fixed table of voices and answers whether an id is in it. The table is built on the
 * first call and shared by reference afterwards, so both functions read the same list and a new
 * entry is known to isKnownVoice at once. Nothing changes the list after it is built.
 */
#include "harlune_engine/engine/voices_by_language.h"

#include <algorithm>

namespace harlune {

const QList<VoiceOption>& voicesByLanguage() {
    // A lambda called on the spot fills the static, so the list is built once, even when several
    // threads make the first call together.
    static const QList<VoiceOption> voices = [] {
        const auto voice = [](const char* language, const char* id, const char* label) {
            // The labels contain "·", which is not ASCII, so the text has to be read as UTF-8.
            return VoiceOption{QString::fromUtf8(language), QString::fromUtf8(id), QString::fromUtf8(label)};
        };
        // The order here is the order callers receive. Nothing sorts or groups the entries later,
        // so a new voice belongs beside the others of its language.
        return QList<VoiceOption>{
            voice("en", "kokoro:af_heart", "Heart · natural, American, female"),
            voice("en", "kokoro:af_bella", "Bella · natural, American, female"),
            voice("en", "kokoro:af_nicole", "Nicole · natural, American, soft"),
            voice("en", "kokoro:am_michael", "Michael · natural, American, male"),
            voice("en", "kokoro:am_fenrir", "Fenrir · natural, American, male"),
            voice("en", "kokoro:bf_emma", "Emma · natural, British, female"),
            voice("en", "kokoro:bf_isabella", "Isabella · natural, British, female"),
            voice("en", "kokoro:bm_george", "George · natural, British, male"),
            voice("en", "kokoro:bm_fable", "Fable · natural, British, male"),
            voice("en", "en_GB-alba-medium", "Alba · standard, British, female"),
            voice("en", "en_US-ryan-medium", "Ryan · standard, American, male"),
            voice("es", "kokoro:ef_dora", "Dora · natural, female"),
            voice("es", "kokoro:em_alex", "Alex · natural, male"),
            voice("es", "es_ES-davefx-medium", "Dave · standard, male"),
            voice("fr", "kokoro:ff_siwis", "Siwis · natural, female"),
            voice("fr", "fr_FR-tom-medium", "Tom · standard, male"),
            voice("it", "kokoro:if_sara", "Sara · natural, female"),
            voice("it", "kokoro:im_nicola", "Nicola · natural, male"),
            voice("pt", "kokoro:pf_dora", "Dora · natural, female"),
            voice("pt", "kokoro:pm_alex", "Alex · natural, male"),
            voice("zh", "kokoro:zf_xiaoxiao", "Xiaoxiao · natural, female"),
            voice("zh", "kokoro:zm_yunxi", "Yunxi · natural, male"),
            voice("fa", "fa_IR-gyro-medium", "Gyro · clearest"),
            voice("fa", "fa_IR-ganji_adabi-medium", "Ganji (literary)"),
            voice("fa", "fa_IR-mana-medium", "Mana · female"),
            voice("fa", "fa_IR-reza_ibrahim-medium", "Reza"),
            voice("fa", "fa_IR-amir-medium", "Amir"),
            voice("ar", "ar_JO-kareem-medium", "Kareem · male"),
            voice("de", "de_DE-thorsten-medium", "Thorsten · male"),
            voice("de", "de_DE-kerstin-low", "Kerstin · female"),
        };
    }();
    return voices;
}

// Compares the whole id, case included, and ignores the language: "kokoro:af_heart" is known,
// "af_heart" is not. An empty id is unknown, since no entry has one.
bool isKnownVoice(const QString& id) {
    const QList<VoiceOption>& voices = voicesByLanguage();
    return std::any_of(voices.begin(), voices.end(),
                       [&id](const VoiceOption& voice) { return voice.id == id; });
}

} // namespace harlune
