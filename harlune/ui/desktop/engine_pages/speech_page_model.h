#pragma once

#include "harlune/ui/desktop/engine_kit/desk_view_model.h"
#include "harlune_core/services/speech/speech_status.h"

#include <QAbstractItemModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace harlune::ui {
class LiveList;
}

namespace harlune::desk {

// "Voice & hearing": the catalogue's hearing models and voices with what is downloaded and in use, their
// downloads, the optional multilingual voice, and a sentence spoken in the chosen voice. The speech tools
// are looked for once per visit; rows are keyed by catalogue id, so a download's progress changes one row.
class SpeechPageModel : public DeskViewModel {
    Q_OBJECT
    QML_ELEMENT
    // Empty until the speech tools were looked for.
    Q_PROPERTY(QString hearingPill READ hearingPill NOTIFY changed)
    Q_PROPERTY(QString hearingPillTone READ hearingPillTone NOTIFY changed)
    Q_PROPERTY(QString voicesPill READ voicesPill NOTIFY changed)
    Q_PROPERTY(QString voicesPillTone READ voicesPillTone NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel* hearingRows READ hearingRows CONSTANT)
    Q_PROPERTY(QAbstractItemModel* voiceRows READ voiceRows CONSTANT)
    // The optional voice can be fetched only by the voice engine of the main computer.
    Q_PROPERTY(bool optionalVoiceAvailable READ optionalVoiceAvailable NOTIFY changed)
    Q_PROPERTY(bool optionalVoiceBusy READ optionalVoiceBusy NOTIFY changed)
    Q_PROPERTY(QString sentence READ sentence WRITE setSentence NOTIFY sentenceChanged)
public:
    explicit SpeechPageModel(QObject* parent = nullptr);
    ~SpeechPageModel() override;

    QString hearingPill() const;
    QString hearingPillTone() const;
    QString voicesPill() const;
    QString voicesPillTone() const;
    QAbstractItemModel* hearingRows() const;
    QAbstractItemModel* voiceRows() const;
    bool optionalVoiceAvailable() const;
    bool optionalVoiceBusy() const { return _optionalBusy; }
    const std::optional<SpeechStatus>& status() const { return _status; }
    QString sentence() const { return _sentence; }
    void setSentence(const QString& sentence);

    // A voice when `voice`, else a hearing model; nothing while its download runs. It is put in use once
    // done.
    Q_INVOKABLE void download(bool voice, const QString& id);
    // Puts a downloaded model in use.
    Q_INVOKABLE void use(bool voice, const QString& id);
    Q_INVOKABLE void downloadOptionalVoice();
    // Speaks the sentence in the chosen voice without waiting for it; the one still playing stops.
    Q_INVOKABLE void speak();

signals:
    void sentenceChanged();

protected:
    void stateChanged() override;

private:
    bool servicesReady() const;
    QCoro::Task<void> askStatus();
    QCoro::Task<void> fetchOptionalVoice();

    ui::LiveList* _hearing = nullptr;
    ui::LiveList* _voices = nullptr;
    std::optional<SpeechStatus> _status;
    bool _statusAsked = false;
    bool _optionalBusy = false;
    QString _sentence = QString::fromUtf16(u"Hi, you\u2019ve reached the line. How can I help?");
};

} // namespace harlune::desk
