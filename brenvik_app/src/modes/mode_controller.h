#pragma once

#include "brenvik_app/src/modes/app_mode.h"
#include "brenvik_app/src/modes/site_hand_off.h"
#include "brenvik_app/src/prefs.h"

#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

class ModeController;

/** @brief Where a view finds the mode controller: `ModeController.controller: modes` on an ancestor. */
class ModeControllerAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    /** @brief Set on the item where the root places the controller; read anywhere below it. */
    Q_PROPERTY(
        brenvik::ModeController* controller READ controller WRITE setController NOTIFY controllerChanged)

public:
    explicit ModeControllerAttached(QObject* owner);

    /** @brief The controller set here or on the nearest item above; null when none is placed. */
    ModeController* controller() const;
    void setController(ModeController* controller);
    bool placed() const { return _placed; }

signals:
    void controllerChanged();

private:
    QObject* _owner{nullptr};
    QPointer<ModeController> _controller{};
    bool _placed{false};
};

/**
 * @brief The app mode: which modes this device offers, the remembered choice and the switch between them.
 * The mode changes only through setMode, which stores the choice before anything else happens.
 */
class ModeController : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The root state makes the mode controller")
    QML_ATTACHED(brenvik::ModeControllerAttached)
    /** @brief The current mode's name ("local", "cloud", "pair"), or "" while none is chosen. */
    Q_PROPERTY(QString mode READ modeText NOTIFY changed)
    /** @brief The offered modes' names, in order. */
    Q_PROPERTY(QStringList modes READ modeNames CONSTANT)

public:
    // Runs before the mode changes (the local host stops the engine and ends the process there).
    using Leave = std::function<QCoro::Task<void>()>;
    // Tells one installation of a leave action from another, so its owner clears only its own.
    using LeaveId = quint64;

    // The saved mode when this device offers it, else the only offered mode, else none.
    ModeController(Prefs prefs, QList<AppMode> modes, SiteHandOff siteHandOff = SiteHandOff(),
                   QObject* parent = nullptr);

    Audience audience() const { return Audience::business; }
    const QList<AppMode>& modes() const { return _modes; }
    const SiteHandOff& siteHandOff() const { return _siteHandOff; }
    Prefs& prefs() { return _prefs; }
    const std::optional<AppMode>& mode() const { return _mode; }

    // Nothing when equal to the current mode. Otherwise stores it (a failed write throws and changes
    // nothing), runs and clears the installed leave action, then takes the mode and notifies.
    QCoro::Task<void> setMode(std::optional<AppMode> mode);
    // Brings the business side forward: cloud mode when it is offered and not current.
    QCoro::Task<void> openBusiness();
    // Customers go to the customer website; the business audience is already here, so nothing opens.
    QCoro::Task<void> openSiteHandOff(Audience audience, std::optional<QUrl> link = std::nullopt);

    LeaveId setLeave(Leave leave);
    // Clears the leave action only while it is still the one installed under that id.
    void clearLeave(LeaveId id);
    bool hasLeave() const { return bool(_leave); }

    QString modeText() const { return _mode ? modeName(*_mode) : QString(); }
    QStringList modeNames() const;

    /** @brief setMode with a mode's name; "" or an unknown name chooses none. */
    Q_INVOKABLE void choose(const QString& name);
    /** @brief The customer website in the browser, without a link. */
    Q_INVOKABLE void openCustomerSite();

    static ModeControllerAttached* qmlAttachedProperties(QObject* owner) {
        return new ModeControllerAttached(owner);
    }

private:
    Prefs _prefs;
    QList<AppMode> _modes;
    SiteHandOff _siteHandOff;
    std::optional<AppMode> _mode{};
    Leave _leave{};
    LeaveId _leaveId = 0;
    LeaveId _nextLeaveId = 1;
};

/** @brief The controller the nearest ancestor of item placed, or null. */
ModeController* modeControllerAbove(QObject* item);

} // namespace brenvik
