/*
 * Answers what the live talk panel shows and passes setting changes on to the engine. The getters
 * read the engine's voice settings afresh on each call, so nothing here can go stale, and those
 * that need the engine have an answer for when there is none. Stored choices pass through
 * LiveChoices, so a dropdown shows an entry it really has. Changes to the voice settings are tasks
 * handed to run(), and they are accepted only while settingsEnabled() holds, that is while no
 * conversation is starting or live.
 */
#include "harlune/ui/desktop/live_talk/live_talk_model.h"

#include "harlune/ui/desktop/live_talk/live_choices.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/app_engine.h"

#include <QStringList>

namespace harlune::desk {

// The transcript is a child of this object, so it is still there while the destructor's body
// stores the conversation, and is deleted afterwards with the other children.
LiveTalkModel::LiveTalkModel(QObject* parent)
    : DeskViewModel(parent)
    , _lines(new LiveTranscript(this)) {}

void LiveTalkModel::setMode(const QString& mode) {
    // Without this check, writing the same mode again would end a running conversation.
    if (mode == _mode)
        return;
    _mode = mode;
    emit modeChanged();
    if (_room)
        run(end(true));
}

void LiveTalkModel::setName(const QString& name) {
    if (name == _name)
        return;
    _name = name;
    emit changed();
}

// The order of the tests decides: idle first, then the progress text of a start, then the agent's
// state. A state not named here counts as listening, and only then does muting show: "listening"
// while muted gives "Microphone off", but "speaking" while muted still gives the speaking text.
QString LiveTalkModel::statusLine() const {
    if (!_status)
        return QStringLiteral("Tap to start a live conversation");
    if (!live())
        return *_status;
    if (_agentState == QStringLiteral("speaking")) {
        return bargeIn() ? _name + QString::fromUtf8(" is speaking — just talk to interrupt")
                         : _name + QString::fromUtf8(" is speaking — tap Interrupt to cut in");
    }
    if (_agentState == QStringLiteral("thinking"))
        return _name + QString::fromUtf8(" is thinking…");
    if (_agentState.isEmpty() || _agentState == QStringLiteral("initializing"))
        return _name + QString::fromUtf8(" is joining…");
    return _muted ? QStringLiteral("Microphone off") : QStringLiteral("Listening — go ahead");
}

QString LiveTalkModel::buttonLabel() const {
    return live() ? QStringLiteral("End conversation") : QStringLiteral("Start live conversation");
}

QVariantList LiveTalkModel::languageChoices() const {
    return LiveChoices::languages();
}

QString LiveTalkModel::language() const {
    const harlune::AppEngine* shown = engine();
    return LiveChoices::shown(LiveChoices::languages(), shown ? shown->voice().language : QString());
}

QVariantList LiveTalkModel::voiceChoices() const {
    const harlune::AppEngine* shown = engine();
    return LiveChoices::voices(shown ? shown->voice().language : QStringLiteral("auto"));
}

// One voice is stored per language, under the language whose voices are offered. A spoken language
// without voices in the table therefore reads the voice stored for English, matching the list
// voiceChoices() gives.
QString LiveTalkModel::voice() const {
    const harlune::AppEngine* shown = engine();
    if (!shown)
        return LiveChoices::shownVoice(QStringLiteral("auto"), std::nullopt);
    const QString& spoken = shown->voice().language;
    const auto& voices = shown->voice().voices;
    const auto chosen = voices.constFind(LiveChoices::voiceLanguage(spoken));
    return LiveChoices::shownVoice(spoken,
                                   chosen == voices.cend() ? std::nullopt : std::optional<QString>(*chosen));
}

QVariantList LiveTalkModel::thinkingChoices() const {
    return LiveChoices::thinking();
}

QString LiveTalkModel::thinking() const {
    const harlune::AppEngine* shown = engine();
    return LiveChoices::shown(LiveChoices::thinking(), shown ? shown->voice().thinking : QString());
}

QVariantList LiveTalkModel::otherModelChoices() const {
    const harlune::AppEngine* shown = engine();
    // Without an engine the list still has its automatic entry, so the dropdown is never empty.
    if (!shown)
        return LiveChoices::otherModels(QString(), std::nullopt, {}, false);
    QStringList installed;
    for (const OllamaModel& model : shown->ai().installedModels())
        installed.append(model.name);
    return LiveChoices::otherModels(shown->voice().otherModel, shown->ai().translationTarget(), installed,
                                    shown->ai().cloud().has_value());
}

QString LiveTalkModel::otherModel() const {
    const harlune::AppEngine* shown = engine();
    return LiveChoices::shown(otherModelChoices(), shown ? shown->voice().otherModel : QString());
}

// Talking over the agent counts as on while there is no engine to ask.
bool LiveTalkModel::bargeIn() const {
    const harlune::AppEngine* shown = engine();
    return !shown || shown->voice().bargeIn;
}

QVariantList LiveTalkModel::ambientChoices() const {
    return LiveChoices::ambient();
}

QString LiveTalkModel::ambient() const {
    const harlune::AppEngine* shown = engine();
    return LiveChoices::shown(LiveChoices::ambient(), shown ? shown->voice().ambient : QString());
}

QString LiveTalkModel::talkOverLabel() const {
    return QStringLiteral("Talk over ") + _name;
}

QString LiveTalkModel::talkOverTip() const {
    return QStringLiteral("Interrupt ") + _name +
           QStringLiteral(" just by talking (she ignores her own voice). Turn off in a noisy room: then tap "
                          "Interrupt.");
}

QString LiveTalkModel::engineError() const {
    const harlune::AppEngine* shown = engine();
    // The error stays visible while a conversation is starting, since only live() hides it.
    if (live() || !shown || !shown->voiceEngine())
        return {};
    return shown->voiceEngine()->lastError().value_or(QString());
}

QString LiveTalkModel::emptyLine() const {
    return QStringLiteral("What you say and what ") + _name +
           QString::fromUtf8(" says appears here as it’s spoken.");
}

void LiveTalkModel::clearTranscript() {
    _lines->clear();
    emit changed();
}

void LiveTalkModel::chooseLanguage(const QString& code) {
    if (harlune::AppEngine* shown = engine(); shown && settingsEnabled())
        run(shown->setVoiceLanguage(code));
}

// The key comes from the voice itself, not from the current language, so the voice is saved under
// a language that has it. An unknown voice yields no language and nothing is saved.
void LiveTalkModel::chooseVoice(const QString& voiceId) {
    harlune::AppEngine* shown = engine();
    const std::optional<QString> language = LiveChoices::languageOfVoice(voiceId);
    if (shown && language && settingsEnabled())
        run(shown->saveVoiceSetting(QStringLiteral("voice.") + *language, voiceId));
}

void LiveTalkModel::saveSetting(const QString& key, const QString& value) {
    static const QStringList keys{QStringLiteral("thinking"), QStringLiteral("otherModel"),
                                  QStringLiteral("ambient"), QStringLiteral("bargeIn")};
    // Other keys are dropped without a message. Language and voice are not in the list because
    // they have their own methods, which call the engine differently or build the key.
    if (harlune::AppEngine* shown = engine(); shown && settingsEnabled() && keys.contains(key))
        run(shown->saveVoiceSetting(key, value));
}

} // namespace harlune::desk

#include "moc_live_talk_model.cpp"
