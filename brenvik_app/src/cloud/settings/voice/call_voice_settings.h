#pragma once

#include "brenvik_app/src/cloud/settings/voice/audio_player.h"
// Complete, so the view's inline session() compiles wherever this header is read first.
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

// The business's call voice: the call language, the quality tier and the catalogue voice, as the cloud
// keeps them for the workspace, with a sample of any voice, the saved voice spoken, the save, the cloud's
// warnings and its estimate. Loads once when first given a session, again only from "Try again". With
// `summaryOnly` it reports only the warnings, the estimate and a failed load, and nothing when there is
// none of these.
class CallVoiceSettingsState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(CallVoiceSettingsState)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    Q_PROPERTY(bool summaryOnly READ summaryOnly WRITE setSummaryOnly NOTIFY changed)
    // False while the compact form has nothing to report (loading included).
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool saved READ saved NOTIFY changed)
    Q_PROPERTY(QStringList warnings READ warnings NOTIFY changed)
    Q_PROPERTY(QString estimate READ estimate NOTIFY changed)
    Q_PROPERTY(QStringList languageLabels READ languageLabels NOTIFY changed)
    Q_PROPERTY(int languageIndex READ languageIndex NOTIFY changed)
    Q_PROPERTY(QStringList tierLabels READ tierLabels NOTIFY changed)
    Q_PROPERTY(int tierIndex READ tierIndex NOTIFY changed)
    Q_PROPERTY(QStringList voiceLabels READ voiceLabels NOTIFY changed)
    Q_PROPERTY(int voiceIndex READ voiceIndex NOTIFY changed)
    Q_PROPERTY(QString chosenVoiceId READ chosenVoiceId NOTIFY changed)
    // The "name" of the chosen catalogue voice, for the assistant name field; empty when none.
    Q_PROPERTY(QString chosenVoiceName READ chosenVoiceName NOTIFY changed)
    Q_PROPERTY(bool canPlaySample READ canPlaySample NOTIFY changed)

public:
    explicit CallVoiceSettingsState(QObject* parent = nullptr);
    ~CallVoiceSettingsState() override;

    // Makes the player at the first clip; the device's speakers unless a test gives another.
    void usePlayerFactory(std::function<std::unique_ptr<AudioPlayer>()> factory);
    AudioPlayer* player() const { return _player.get(); }

    bool summaryOnly() const { return _summaryOnly; }
    void setSummaryOnly(bool summaryOnly);
    bool shown() const;
    bool loaded() const { return _settings.has_value(); }
    QString errorText() const { return _error.value_or(QString()); }
    bool busy() const { return _busy; }
    bool saved() const { return _saved; }
    QStringList warnings() const;
    QString estimate() const;
    QStringList languageLabels() const;
    int languageIndex() const;
    QStringList tierLabels() const;
    int tierIndex() const;
    QStringList voiceLabels() const;
    int voiceIndex() const;
    const QString& chosenVoiceId() const { return _chosen; }
    QString chosenVoiceName() const;
    bool canPlaySample() const { return !_busy && !_chosen.isEmpty() && !_voices.empty(); }
    const std::optional<Json>& settings() const { return _settings; }
    const std::vector<Json>& voices() const { return _voices; }

    QVariantMap words() const;
    Q_INVOKABLE void load();
    Q_INVOKABLE void chooseLanguage(int index);
    Q_INVOKABLE void chooseTier(int index);
    Q_INVOKABLE void chooseVoice(int index);
    Q_INVOKABLE void save();
    Q_INVOKABLE void preview();
    Q_INVOKABLE void playSample();

    QCoro::Task<void> _load();
    QCoro::Task<void> _save();
    QCoro::Task<void> _preview();
    QCoro::Task<void> playVoiceSample(QString voiceId);
    // "/api/t/" + the workspace's id as one percent-encoded segment + "/voice".
    QString _voicePath() const;

protected:
    void sessionSet() override;

private:
    // The sentence of a failure: an ApiException's message (the sample's own in Persian), else the generic
    // one, logged.
    QString failureText(std::exception_ptr failure) const;
    void play(QByteArray bytes, QString type);

    bool _summaryOnly = false;
    std::optional<Json> _settings{};
    std::vector<Json> _voices{};
    QString _chosen{};
    std::optional<QString> _error{};
    bool _busy = false;
    bool _saved = false;
    bool _started = false;
    int _loadRun = 0;
    std::function<std::unique_ptr<AudioPlayer>()> _playerFactory{};
    std::unique_ptr<AudioPlayer> _player{};
    // The catalogue's labels, made once per load and wording: a catalogue may be long.
    mutable QStringList _voiceLabels{};
    mutable QString _voiceLabelsWording{};
    mutable bool _voiceLabelsMade = false;
};

} // namespace brenvik
