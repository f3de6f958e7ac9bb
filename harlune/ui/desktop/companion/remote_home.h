#pragma once

#include "harlune/ui/desktop/engine_kit/desk_view_model.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace harlune::desk {

// What the home page says of a status answer of the main computer: whether its assistant ("agent", "Duz"
// without one) answers calls, and which model it thinks with ("ai", none while the AI is not set up).
// Only JSON true counts as answering.
bool remoteStatusAnswering(const Json& status);
QString remoteStatusTitle(const Json& status);
QString remoteStatusAiLine(const Json& status);

// The companion's home: whether the main computer's assistant answers calls, the switch that changes
// that, and the ways to the talk and chat pages. The status is asked for when the page opens and on
// pull-to-refresh; an answer stays shown through later failures.
class RemoteHomeModel : public DeskViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString hostLine READ hostLine NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool hasAnswer READ hasAnswer NOTIFY changed)
    Q_PROPERTY(QString aiLine READ aiLine NOTIFY changed)
    Q_PROPERTY(bool answering READ answering NOTIFY changed)
public:
    // Longest name of the assistant, the model or the computer shown.
    static constexpr qsizetype maxName = 120;

    explicit RemoteHomeModel(QObject* parent = nullptr);

    // "Connected to " and the main computer's name, or "your computer" without one.
    QString hostLine() const;
    // The answering sentence once there is an answer; before it the failure, else "Loading…".
    QString title() const;
    bool hasAnswer() const { return _status.has_value(); }
    QString aiLine() const;
    bool answering() const;
    const std::optional<QString>& failure() const { return _failure; }

    // Asks the main computer for its status again.
    Q_INVOKABLE void _load();
    // Turns answering on or off on the main computer, then reads the status again. A failed change shows
    // nothing: the switch keeps what the last answer said.
    Q_INVOKABLE void setAnswering(bool on);

protected:
    void attached() override { _load(); }

private:
    QCoro::Task<void> loadStatus();
    QCoro::Task<void> changeAnswering(bool on);

    std::optional<Json> _status;
    std::optional<QString> _failure;
    // Only the newest request's answer counts.
    int _loads = 0;
};

} // namespace harlune::desk
