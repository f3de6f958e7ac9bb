#include "brenvik_app/l10n/live_failure_text.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/message_catalogue.h"

#include <array>
#include <optional>

namespace brenvik {
namespace {

struct Frame {
    QStringView prefix;
    QStringView suffix;
    QStringView message;
};

constexpr std::array<Frame, 6> sentenceFrames = {{
    {u"Couldn’t open the microphone: ", u"", u"liveMicFailed"},
    {u"Couldn’t take over the call: ", u".", u"liveTakeOverFailed"},
    {u"Couldn’t listen in: ", u".", u"liveListenFailed"},
    {u"Couldn’t hand the call back to the AI (", u"). You’re still on the call.", u"liveHandBackFailed"},
    {u"Couldn’t hand back to the test caller: ", u"", u"liveCallerBackFailed"},
    {u"Couldn’t speak as the caller: ", u"", u"liveCallerTakeFailed"},
}};

constexpr std::array<Frame, 5> reasonFrames = {{
    {u"the call’s audio couldn’t be reached from here (",
     u"). Check the internet connection, or try another network, and try again", u"liveAudioUnreachable"},
    {u"your microphone couldn’t be added to the call (", u")", u"liveMicPublishFailed"},
    {u"the voice test caller isn’t running (nothing answers on ", u")", u"liveTestUnavailable"},
    {u"the voice test caller didn’t answer on ", u"", u"liveTestTimeout"},
    {u"the voice test caller said: ", u"", u"liveTestError"},
}};

constexpr std::array<QStringView, 3> knownSentences = {
    u"liveSentenceOtherCall", u"liveSentenceMicrophoneBlocked", u"liveSentenceAlreadyOnCall"};
constexpr std::array<QStringView, 4> knownReasons = {u"liveReasonNoAudio", u"liveReasonNoAnswer",
                                                     u"liveReasonAiDidNotJoin", u"liveReasonWentWrong"};

// The fixed text whose English form is text, in the wording of l10n.
template <std::size_t N>
std::optional<QString> knownText(const AppLocalizations& l10n, const std::array<QStringView, N>& names,
                                 const QString& text) {
    for (QStringView name : names) {
        const FixedText* known = MessageCatalogue::instance().word(name.toString());
        if (known && known->english == text)
            return l10n.word(name.toString());
    }
    return std::nullopt;
}

// The text between prefix and suffix of the first frame that fits, with the frame's message.
template <std::size_t N>
std::optional<std::pair<QString, QString>> matchFrame(const std::array<Frame, N>& frames,
                                                      const QString& text) {
    for (const Frame& frame : frames) {
        if (text.size() >= frame.prefix.size() + frame.suffix.size() && text.startsWith(frame.prefix) &&
            text.endsWith(frame.suffix)) {
            const QString inner =
                text.mid(frame.prefix.size(), text.size() - frame.prefix.size() - frame.suffix.size());
            return std::pair(frame.message.toString(), inner);
        }
    }
    return std::nullopt;
}

} // namespace

QString liveFailureText(const AppLocalizations& l10n, const QString& text) {
    if (!l10n.isPersian())
        return text;
    if (auto known = knownText(l10n, knownSentences, text))
        return *known;
    if (auto frame = matchFrame(sentenceFrames, text)) {
        const QString reason = liveFailureReason(l10n, frame->second);
        return l10n.text(frame->first, {{QStringLiteral("x"), reason}});
    }
    return text;
}

std::function<QString(const QString&)> liveFailureWordingFor(const QString& locale) {
    std::shared_ptr<const AppLocalizations> l10n;
    try {
        l10n = lookupAppLocalizations(locale);
    } catch (const UnsupportedLocaleError&) {
        return [](const QString& text) { return text; };
    }
    return [l10n](const QString& text) { return liveFailureText(*l10n, text); };
}

QString liveFailureReason(const AppLocalizations& l10n, const QString& reason) {
    static const QString badState = QStringLiteral("Bad state: ");
    const QString stripped = reason.startsWith(badState) ? reason.mid(badState.size()) : reason;
    if (auto known = knownText(l10n, knownReasons, stripped))
        return *known;
    if (auto frame = matchFrame(reasonFrames, stripped))
        return l10n.text(frame->first, {{QStringLiteral("x"), frame->second}});
    return reason;
}

} // namespace brenvik
