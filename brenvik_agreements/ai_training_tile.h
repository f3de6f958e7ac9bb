#pragma once

#include "brenvik_agreements/ai_training_consent.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

// The state of the switch with which a business allows or refuses the use of its data to improve the
// service's AI. Nothing can change before the first load succeeded; a failed save puts the switch back.
// Once the tile left the screen, answers still under way change nothing.
class AiTrainingTileState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AiTrainingTileState)
    // "en", "fa" or "faDigits".
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // Whether `allowed` is known (after the first successful load).
    Q_PROPERTY(bool known READ known NOTIFY changed)
    Q_PROPERTY(bool allowed READ allowedShown NOTIFY changed)
    Q_PROPERTY(bool canChange READ canChange NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    // Empty: none.
    Q_PROPERTY(QString problem READ problemText NOTIFY changed)
    Q_PROPERTY(bool showsOwnersNote READ showsOwnersNote NOTIFY changed)
    Q_PROPERTY(bool showsRetry READ showsRetry NOTIFY changed)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY changed)
    Q_PROPERTY(bool showsSwitch READ showsSwitch NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString ownersNote READ ownersNote NOTIFY changed)
    Q_PROPERTY(QString howLabel READ howLabel NOTIFY changed)
    Q_PROPERTY(QString howAddress READ howAddress CONSTANT)
    Q_PROPERTY(QString savingText READ savingText NOTIFY changed)
    Q_PROPERTY(QString retryLabel READ retryLabel NOTIFY changed)

public:
    using QObject::QObject;

    // The service's answer, and the value it kept for a wanted one. Set before the tile is shown.
    std::function<QCoro::Task<AiTrainingConsent>()> load{};
    std::function<QCoro::Task<bool>(bool)> save{};

    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    const std::optional<bool>& allowed() const { return _allowed; }
    bool known() const { return _allowed.has_value(); }
    bool allowedShown() const { return _allowed.value_or(false); }
    bool canChange() const { return _canChange; }
    bool loading() const { return _loading; }
    bool saving() const { return _saving; }
    const std::optional<QString>& problem() const { return _problem; }
    QString problemText() const { return _problem.value_or(QString()); }
    bool showsOwnersNote() const { return _allowed && !_canChange; }
    bool showsRetry() const { return !_allowed && !_loading && _problem; }
    bool showsProgress() const { return _loading || _saving; }
    bool showsSwitch() const { return !showsProgress() && _allowed; }
    QString title() const;
    QString ownersNote() const;
    QString howLabel() const;
    QString howAddress() const;
    QString savingText() const;
    QString retryLabel() const;

    // The tile came on screen: the first time, it loads.
    Q_INVOKABLE void shown();
    // "Try again".
    Q_INVOKABLE void retry();
    // The switch was flipped towards `wanted`.
    Q_INVOKABLE void change(bool wanted);
    // The tile left the screen: nothing that still runs changes the state afterwards.
    Q_INVOKABLE void leave();
    // Opens the AI-data section of the privacy policy.
    Q_INVOKABLE void openHow() const;

    QCoro::Task<void> _load();
    QCoro::Task<void> _change(bool wanted);

Q_SIGNALS:
    void changed();

private:
    QString _wording = QStringLiteral("en");
    std::optional<bool> _allowed{};
    bool _canChange = false;
    bool _saving = false;
    bool _loading = false;
    std::optional<QString> _problem{};
    bool _shown = false;
    bool _left = false;
};

} // namespace brenvik
