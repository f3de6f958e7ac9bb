#pragma once

#include "harlune/ui/desktop/engine_kit/desk_view_model.h"
#include "harlune_ui/ui/pages/calls/live_list.h"

#include <QAbstractItemModel>
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace harlune::desk {

// The local voice engine of the main computer: its parts with their states, what live voice still needs,
// installing live voice and phone calling, start and stop, and the engine's newest log lines. What is
// missing is looked up when the panel is shown and after each install; the rest follows the engine.
class VoiceEnginePanelModel : public DeskViewModel {
    Q_OBJECT
    QML_ELEMENT
    // False on a computer without the host side (a companion, or before the host side started).
    Q_PROPERTY(bool hasEngine READ hasEngine NOTIFY changed)
    // One row per part: key, label, lamp and word.
    Q_PROPERTY(QAbstractItemModel* parts READ parts CONSTANT)
    Q_PROPERTY(QString stillNeeded READ stillNeeded NOTIFY changed)
    Q_PROPERTY(bool showInstallVoice READ showInstallVoice NOTIFY changed)
    Q_PROPERTY(bool showInstallPhone READ showInstallPhone NOTIFY changed)
    Q_PROPERTY(bool installing READ installing NOTIFY changed)
    // The engine is ready: "Stop" shows instead of "Start".
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool canStart READ canStart NOTIFY changed)
    Q_PROPERTY(bool showLog READ showLog NOTIFY changed)
    Q_PROPERTY(QString logText READ logText NOTIFY changed)
public:
    explicit VoiceEnginePanelModel(QObject* parent = nullptr);
    ~VoiceEnginePanelModel() override;

    bool hasEngine() const { return _hasEngine; }
    QAbstractItemModel* parts() { return &_parts; }
    QString stillNeeded() const;
    bool showInstallVoice() const;
    bool showInstallPhone() const { return _phoneMissing; }
    bool installing() const { return _installing; }
    bool ready() const { return _ready; }
    // Only once the look found nothing missing.
    bool canStart() const { return _missing && _missing->isEmpty(); }
    bool showLog() const { return _installing || !_logText.isEmpty(); }
    QString logText() const { return _logText; }
    // Null until the first look answered.
    const std::optional<QStringList>& missing() const { return _missing; }

    Q_INVOKABLE void install();
    Q_INVOKABLE void installPhone();
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();

protected:
    void attached() override;
    void stateChanged() override;

private:
    // The first look, once there is a voice engine to ask.
    void lookOnce();
    QCoro::Task<void> refresh();
    QCoro::Task<void> installVoiceSteps();
    QCoro::Task<void> installPhoneSteps();
    QCoro::Task<void> afterInstall(std::optional<QString> failure, QString success);
    void rebuild();
    void guarded(const std::function<void()>& work);

    bool _looked = false;
    std::optional<QStringList> _missing;
    bool _phoneMissing = false;
    bool _installing = false;

    bool _hasEngine = false;
    bool _ready = false;
    QString _logText;
    ui::LiveList _parts;
};

} // namespace harlune::desk
