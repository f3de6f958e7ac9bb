#pragma once

#include "harlune/ui/desktop/engine_kit/desk_view_model.h"
#include "harlune_core/services/speech/speech_status.h"

#include <QCoroTask>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace harlune::desk {

// The engine set-up panel: where the assistant thinks (a source picked that still needs setting up is only
// held here, never stored) and whether thinking, hearing and voice work on this computer, row by row, with
// the button that fixes each missing piece.
class EngineSetupModel : public DeskViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(QVariantList sources READ sources NOTIFY changed)
    Q_PROPERTY(QString shownSource READ shownSource NOTIFY changed)
    Q_PROPERTY(QString computerTitle READ computerTitle NOTIFY changed)
    Q_PROPERTY(QString computerDetail READ computerDetail NOTIFY changed)
    Q_PROPERTY(QString grade READ grade NOTIFY changed)
    Q_PROPERTY(QString gradeTone READ gradeTone NOTIFY changed)
    Q_PROPERTY(bool pickerShown READ pickerShown NOTIFY changed)
    Q_PROPERTY(bool starting READ starting NOTIFY changed)
    Q_PROPERTY(QVariantMap thinking READ thinking NOTIFY changed)
    Q_PROPERTY(QVariantMap hearing READ hearing NOTIFY changed)
    Q_PROPERTY(QVariantMap voice READ voice NOTIFY changed)
public:
    using DeskViewModel::DeskViewModel;

    // Until the engine has looked at this computer and at Ollama once.
    bool checking() const;
    // [{value, label}] in the selector's order.
    QVariantList sources() const;
    // The pending choice, else the engine's source.
    QString shownSource() const;
    const std::optional<QString>& pending() const { return _pending; }
    QString computerTitle() const;
    QString computerDetail() const;
    QString grade() const;
    QString gradeTone() const;
    bool pickerShown() const;
    bool starting() const { return _starting; }
    QVariantMap thinking() const;
    QVariantMap hearing() const;
    QVariantMap voice() const;
    const std::optional<SpeechStatus>& speechStatus() const { return _speech; }

    // The selector reported a source.
    Q_INVOKABLE void choose(const QString& source);
    // A source panel saved, cancelled or disconnected: the selector follows the engine again.
    Q_INVOKABLE void done();
    // A row's button (its key) was pressed.
    Q_INVOKABLE void press(const QString& key);

    // Starts Ollama and looks again; a second start while one runs does nothing.
    QCoro::Task<void> startOllama();

protected:
    void attached() override;
    void stateChanged() override;

private:
    void askSpeech();
    QCoro::Task<void> readSpeech();
    void downloadSpeech(bool voice);

    std::optional<QString> _pending;
    std::optional<SpeechStatus> _speech;
    bool _speechAsked = false;
    bool _starting = false;
};

} // namespace harlune::desk
