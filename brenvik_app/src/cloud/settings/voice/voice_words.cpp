/*
 * Holds the texts of the call voice block as English and Persian pairs and picks one by the
 * wording. Fixed words come from a word table, sentences with a value from templates, and names,
 * descriptions and languages from small twin lists. Persian digits are put in last, over the
 * finished sentence, so a value is converted with it unless it was marked to be kept. Warnings
 * arrive from the cloud as English sentences and are recognised by their exact text before they
 * are retold.
 */
#include "brenvik_app/src/cloud/settings/voice/voice_words.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QRegularExpression>

#include <cmath>

namespace brenvik {

namespace {

// One text in both languages with the key it is found by. The key differs by list: a template's
// name, a voice's name or a language code; the descriptions leave it empty because they are found
// by their English text. The pointers refer to string literals, so they stay valid for the whole
// run.
struct VoiceTwin {
    const char16_t* name;
    const char16_t* english;
    const char16_t* persian;
};

// Built at the first call and shared from then on, so callers may hold the reference.
const WordTable& voiceTexts() {
    static const WordTable texts = {
        {"title", {u"Call voice", u"صدای تماس"}},
        {"saved", {u"Saved for your next call.", u"برای تماس بعدی ذخیره شد."}},
        {"tryAgain", {u"Try again", u"دوباره تلاش کنید"}},
        {"loading", {u"Loading", u"در حال بارگذاری"}},
        {"noVoices",
         {u"No voices are available right now. Please try again.",
          u"اکنون صدایی در دسترس نیست. دوباره تلاش کنید."}},
        {"language", {u"Call language", u"زبان تماس"}},
        {"quality", {u"Quality", u"کیفیت"}},
        {"standard", {u"Standard", u"استاندارد"}},
        {"natural", {u"Natural", u"طبیعی"}},
        {"offline", {u"Offline only", u"فقط آفلاین"}},
        {"voice", {u"Voice", u"صدا"}},
        {"hearThis", {u"Hear this voice", u"شنیدن این صدا"}},
        {"save", {u"Save for next call", u"ذخیره برای تماس بعدی"}},
        {"hearSaved", {u"Hear the saved voice", u"شنیدن صدای ذخیره\u200Cشده"}},
        {"sampleUnavailable",
         {u"This voice\u2019s sample isn\u2019t available right now.",
          u"نمونهٔ این صدا اکنون در دسترس نیست."}},
        {"nameLabel", {u"Your assistant\u2019s name", u"نام دستیار شما"}},
        {"saveName", {u"Save name", u"ذخیره نام"}},
        {"nameHelp",
         {u"Callers hear this name: \"Hi, this is \u2026\". Type a new one to save it.",
          u"مشتری این نام را می\u200Cشنود: «سلام، من ... هستم». می\u200Cتوانید نام دلخواهتان را وارد و ذخیره "
          u"کنید."}},
        {"nameFailed",
         {u"Couldn\u2019t save the name. Please try again.", u"نام ذخیره نشد. دوباره تلاش کنید."}},
        {"nameInvalid", {u"Use a name of up to 40 letters.", u"نامی با حداکثر ۴۰ نویسه وارد کنید."}},
    };
    return texts;
}

// "{x}" templates with a value.
constexpr VoiceTwin kTemplates[] = {
    {u"useVoiceName", u"Use the voice\u2019s name: {x}", u"استفاده از نام صدا: {x}"},
    {u"nameSaved", u"Saved: your assistant is {x} on calls and in the app.",
     u"ذخیره شد؛ نام دستیار شما در تماس\u200Cها و برنامه «{x}» است."},
    {u"minutesLeft", u"About {x} minutes of calls left", u"حدود {x} دقیقه اعتبار تماس باقی مانده"},
    {u"voicePence", u"voice about {x}p a minute", u"هزینهٔ صدا حدود {x} پنس در دقیقه"},
    {u"offlineVoice", u"{x}: Basic offline voice; better quality may be available online.",
     u"{x}: صدای آفلاین ساده استفاده می\u200Cشود؛ ممکن است صدای آنلاین باکیفیت\u200Cتری در دسترس باشد."},
};

// Matched exactly, capitals included: "Mia" has a Persian form here, "mia" would be shown as it
// came.
constexpr VoiceTwin kVoiceNames[] = {
    {u"Duz", u"Duz", u"آوا"}, {u"Leo", u"Leo", u"لئو"},    {u"Mia", u"Mia", u"میا"},
    {u"Sam", u"Sam", u"سم"},  {u"Zara", u"Zara", u"زارا"}, {u"Max", u"Max", u"مکس"},
};

// The English column doubles as the key, so it has to equal the catalogue's description letter for
// letter. A description reworded on one side only is shown untranslated in Persian.
constexpr VoiceTwin kDescriptions[] = {
    {u"", u"Warm and clear", u"گرم و شفاف"},          {u"", u"Calm and helpful", u"آرام و یاری\u200Cگر"},
    {u"", u"Bright and friendly", u"سرزنده و صمیمی"}, {u"", u"Upbeat and lively", u"پرانرژی و شاداب"},
    {u"", u"Soft and gentle", u"نرم و ملایم"},        {u"", u"Firm and steady", u"محکم و استوار"},
};

// The order here is the order of the list shown. Outside the Persian wordings a language is named
// in its own script, so "de" reads "Deutsch"; in Persian all the names are Persian.
constexpr VoiceTwin kLanguages[] = {
    {u"auto", u"Auto", u"خودکار"},     {u"en", u"English", u"انگلیسی"},  {u"fa", u"فارسی", u"فارسی"},
    {u"ar", u"العربية", u"عربی"},      {u"tr", u"Türkçe", u"ترکی"},      {u"de", u"Deutsch", u"آلمانی"},
    {u"es", u"Español", u"اسپانیایی"}, {u"fr", u"Français", u"فرانسوی"}, {u"it", u"Italiano", u"ایتالیایی"},
    {u"ru", u"Русский", u"روسی"},      {u"nl", u"Nederlands", u"هلندی"}, {u"zh", u"中文", u"چینی"},
    {u"hi", u"हिन्दी", u"هندی"},
};

// Compared as a whole with the warning received. If one character differs, the warning passes
// through in English even under a Persian wording.
const QString kAllowanceUsedUp = QStringLiteral("Your free online voice allowance is used up: calls use the "
                                                "built-in voice until next month or a paid plan.");
const QString kAllowanceUsedUpPersian =
    QStringLiteral("سهمیهٔ رایگان صدای آنلاین شما تمام شده است؛ تا ماه بعد یا تا خرید طرح پولی، تماس\u200Cها "
                   "با صدای داخلی انجام می\u200Cشود.");

QString pick(const VoiceTwin& twin, const QString& wording) {
    return QString::fromUtf16(persianWording(wording) ? twin.persian : twin.english);
}

// A name that is not among the templates gives an empty text, not an error.
QString templateOf(const QString& name, const QString& wording) {
    for (const VoiceTwin& twin : kTemplates) {
        if (name == QStringView(twin.name))
            return pick(twin, wording);
    }
    return {};
}

QString filled(const QString& name, const QString& wording, const QString& value, bool kept) {
    return voiceMessage(name, wording, value, kept);
}

} // namespace

QString voiceMessage(const QString& name, const QString& wording, const QString& value, bool kept) {
    QString text = templateOf(name, wording);
    // The value is marked only for the wording whose digits are converted afterwards. Under
    // "faDigits" a kept name "Leo 2" keeps its 2, while 12 minutes, not kept, get Persian digits
    // together with the rest of the sentence.
    const bool digits = wording == u"faDigits";
    text.replace(QStringLiteral("{x}"), digits && kept ? latinSpan(value) : value);
    return voiceLocalText(wording, text);
}

QString voiceLocalText(const QString& wording, const QString& text) {
    return wording == u"faDigits" ? persianDigits(text) : text;
}

QVariantMap voiceWords(const QString& wording) {
    return twinWords(voiceTexts(), wording);
}

QString voiceWord(const QString& name, const QString& wording) {
    return twinText(voiceTexts(), name, wording, {});
}

QString voiceDisplayName(const QString& wording, const QString& name) {
    // Both Persian wordings go on to the lookup; in English the catalogue's own name is already
    // the one to show.
    if (!persianWording(wording))
        return name;
    for (const VoiceTwin& twin : kVoiceNames) {
        if (name == QStringView(twin.name))
            return QString::fromUtf16(twin.persian);
    }
    return name;
}

QString voiceLabel(const QString& wording, const Json& voice) {
    // A field that is absent or not a string reads as empty, so a voice without a usable
    // description is labelled with its name alone.
    const auto textOf = [&voice](const char* key) {
        const auto found = voice.find(key);
        return found != voice.end() && found->is_string() ? platform::stringOf(*found) : QString();
    };
    QString label = voiceDisplayName(wording, textOf("name"));
    QString description = textOf("description");
    for (const VoiceTwin& twin : kDescriptions) {
        // In English `pick` gives back the same text; in Persian "Calm and helpful" turns into its
        // twin. An unlisted description stays as received in each wording.
        if (description == QStringView(twin.english)) {
            description = pick(twin, wording);
            break;
        }
    }
    if (!description.isEmpty())
        label += QStringLiteral(": ") + description;
    return label;
}

QList<QPair<QString, QString>> callLanguageLabels(const QString& wording) {
    QList<QPair<QString, QString>> labels;
    for (const VoiceTwin& twin : kLanguages)
        labels.append({QString::fromUtf16(twin.name), pick(twin, wording)});
    return labels;
}

QString voiceWarningText(const QString& wording, const QString& warning) {
    if (warning == kAllowanceUsedUp)
        return persianWording(wording) ? voiceLocalText(wording, kAllowanceUsedUpPersian) : warning;
    // Compiled once, at the first warning that gets this far. The code must be exactly two small
    // letters: "de: Basic offline voice; ..." captures "de", while a warning starting with "auto:"
    // does not match and is returned unchanged.
    static const QRegularExpression offline(
        QStringLiteral("^([a-z]{2}): Basic offline voice; better quality may be available online\\.$"));
    const QRegularExpressionMatch match = offline.match(warning);
    if (!match.hasMatch())
        return warning;
    const QString code = match.captured(1);
    // The code itself is the fallback, so a warning about a language missing from the list, such
    // as "pt", still names it.
    QString label = code;
    for (const auto& [language, name] : callLanguageLabels(wording)) {
        if (language == code)
            label = name;
    }
    // Isolated in English: a label in another script (Persian, Arabic) would otherwise turn the whole line
    // round.
    if (!persianWording(wording))
        label = u'\u2068' + label + u'\u2069';
    return filled(QStringLiteral("offlineVoice"), wording, label, false);
}

QString voiceEstimateLine(const QString& wording, const Json& settings) {
    QStringList parts;
    // Rounded down so that the line does not promise more than the estimate: 12.9 reads as 12
    // minutes. A value that is absent or not a number leaves the part out.
    const auto minutes = settings.find("estimatedMinutes");
    if (minutes != settings.end() && minutes->is_number())
        parts << filled(QStringLiteral("minutesLeft"), wording,
                        QString::number(qint64(std::floor(minutes->get<double>()))), false);
    // Fixed at two decimals, so 1.5 is written "1.50". QString::number ignores the system's locale
    // and writes a point; Persian digits, where wanted, come in `voiceMessage`.
    const auto pence = settings.find("estimatedVoicePencePerMinute");
    if (pence != settings.end() && pence->is_number())
        parts << filled(QStringLiteral("voicePence"), wording, QString::number(pence->get<double>(), 'f', 2),
                        false);
    // The separator appears only between two parts, as in "About 12 minutes of calls left · voice
    // about 1.50p a minute". With one part it is absent, and with none the line is empty.
    const QString separator = persianWording(wording) ? QStringLiteral("\u060C") : QStringLiteral("\u00B7");
    return parts.join(u' ' + separator + u' ');
}

} // namespace brenvik
