#pragma once

#include "harlune_ui/theme/hl_colors.h"
#include "harlune_ui/ui/chat_parts/chat_labels.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

/** The three buttons at the end of the message field. */
enum class MicOrSendKind { stop, send, mic };

/** @brief Stop while answering with nothing to send, send when there is something, else the microphone. */
MicOrSendKind micOrSendKind(bool canSend, bool answering);

/** @brief What the one button shows: chosen from the chat page's state, drawn by ChatMicOrSend. */
class MicOrSend : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool canSend MEMBER _canSend WRITE setCanSend NOTIFY changed)
    Q_PROPERTY(bool recording MEMBER _recording WRITE setRecording NOTIFY changed)
    Q_PROPERTY(bool transcribing MEMBER _transcribing WRITE setTranscribing NOTIFY changed)
    Q_PROPERTY(bool answering MEMBER _answering WRITE setAnswering NOTIFY changed)
    Q_PROPERTY(QString voiceTooltip MEMBER _voiceTooltip WRITE setVoiceTooltip NOTIFY changed)
    Q_PROPERTY(
        QString stopAndSendTooltip MEMBER _stopAndSendTooltip WRITE setStopAndSendTooltip NOTIFY changed)
    Q_PROPERTY(harlune::ui::ChatLabels labels MEMBER _labels WRITE setLabels NOTIFY changed)
    Q_PROPERTY(harlune::ui::HLAccent accent MEMBER _accent WRITE setAccent NOTIFY changed)
    /** @brief "chat-stop", "chat-send" or "chat-mic": also the shown button's key. */
    Q_PROPERTY(QString key READ key NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor iconColor READ iconColor NOTIFY changed)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY changed)
    Q_PROPERTY(bool pressable READ pressable NOTIFY changed)
    /** @brief The microphone shows a spinner while a voice message is written out. */
    Q_PROPERTY(bool spinner READ spinner NOTIFY changed)

public:
    using QObject::QObject;

    void setCanSend(bool value) { set(_canSend, value); }
    void setRecording(bool value) { set(_recording, value); }
    void setTranscribing(bool value) { set(_transcribing, value); }
    void setAnswering(bool value) { set(_answering, value); }
    void setVoiceTooltip(const QString& value) { set(_voiceTooltip, value); }
    void setStopAndSendTooltip(const QString& value) { set(_stopAndSendTooltip, value); }
    void setLabels(const ChatLabels& labels);
    void setAccent(const HLAccent& accent) { set(_accent, accent); }

    MicOrSendKind kind() const { return micOrSendKind(_canSend, _answering); }
    QString key() const;
    QString icon() const;
    QColor background() const;
    QColor iconColor() const;
    QString tooltip() const;
    bool pressable() const { return !(kind() == MicOrSendKind::mic && _transcribing); }
    bool spinner() const { return kind() == MicOrSendKind::mic && _transcribing; }

Q_SIGNALS:
    void changed();

private:
    template <typename T>
    void set(T& field, const T& value) {
        if (field == value)
            return;
        field = value;
        Q_EMIT changed();
    }

    bool _canSend{false};
    bool _recording{false};
    bool _transcribing{false};
    bool _answering{false};
    QString _voiceTooltip{QStringLiteral("Send a voice message")};
    QString _stopAndSendTooltip{QStringLiteral("Stop and send")};
    ChatLabels _labels{};
    HLAccent _accent{HLAccent::businessLight()};
};

} // namespace harlune::ui
