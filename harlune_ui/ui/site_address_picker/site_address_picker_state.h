#pragma once

#include "harlune_apps/app_server/site_domains.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/async/clock_timers.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace harlune::ui {

class AppModel;
class AppsApi;

/**
 * @brief The state of the block in which the owner chooses the short name of an app's website: the typed
 * candidate, its check with the engine's apps service a moment after typing stops, the sentence under the
 * field, and the save a page runs before it moves on. The page that shows the block holds this object; it
 * lives as long as the block is shown, so answers that come back after it is gone change nothing.
 */
class SiteAddressPickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /** @brief The AppModel whose apps service answers; anything else reads as none. */
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    /** @brief The app whose website address is chosen. */
    Q_PROPERTY(qint64 appId READ appId WRITE setAppId NOTIFY appIdChanged)
    /** @brief Where the delay after typing is measured (a platform::ClockTimers); the system clock when
     * unset.
     */
    Q_PROPERTY(QObject* timers READ timers WRITE setTimers NOTIFY timersChanged)
    /** @brief The candidate name as typed. */
    Q_PROPERTY(harlune::ui::TextController* name READ name CONSTANT)
    Q_PROPERTY(int counter READ counter NOTIFY changed)
    /** @brief The sentence under the field; empty when there is none. */
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool hasMessage READ hasMessage NOTIFY changed)
    /** @brief A check or a save runs (or a check waits for typing to stop). */
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    /** @brief A check waits for the delay after typing. */
    Q_PROPERTY(bool checkPending READ checkPending NOTIFY changed)
    /** @brief The latest check says the name can be had. */
    Q_PROPERTY(bool available READ available NOTIFY changed)
    /** @brief The website address the latest check gives; empty without one. */
    Q_PROPERTY(QString url READ url NOTIFY changed)
    /** @brief Other names to try after a check that says no: its suggestion first, each name once. */
    Q_PROPERTY(QStringList suggestions READ suggestions NOTIFY changed)

public:
    /** @brief How long typing must rest before the candidate is checked. */
    static constexpr std::chrono::milliseconds checkDelay{500};

    using ChangeHandler = std::function<void(const std::optional<AddressCheck>&)>;

    explicit SiteAddressPickerState(QObject* parent = nullptr);
    ~SiteAddressPickerState() override;

    QObject* model() const;
    void setModel(QObject* model);
    qint64 appId() const { return _appId; }
    void setAppId(qint64 id);
    QObject* timers() const { return _timers; }
    void setTimers(QObject* timers);
    /** @brief Told the latest check when it says available, else none; also none when a save fails. */
    void setOnChange(ChangeHandler handler) { _onChange = std::move(handler); }

    TextController* name() const { return _name; }
    int counter() const { return _counter; }
    QString message() const { return _message.value_or(QString()); }
    bool hasMessage() const { return _message.has_value(); }
    bool busy() const { return _busy; }
    bool saving() const { return _saving; }
    bool checkPending() const { return _timer != 0; }
    bool available() const { return _lastCheck && _lastCheck->available; }
    QString url() const { return _lastCheck ? _lastCheck->url : QString(); }
    QStringList suggestions() const;
    const std::optional<AddressCheck>& lastCheck() const { return _lastCheck; }

    /**
     * @brief Checks `text` (trimmed, lower case) with the apps service and shows the outcome while it is
     * still the latest check. Answers what the service said: none for a name that breaks the rule (nothing is
     * sent), a failure, or no answer. Never fails.
     */
    QCoro::Task<std::optional<AddressCheck>> check(QString text);
    /**
     * @brief Saves the checked name after checking the field's exact text again. True only when the name was
     * saved; false while busy, without an available check, when the re-check says no or the text changed
     * meanwhile, and when the service refuses (its sentence is shown).
     */
    QCoro::Task<bool> save();

    /** @brief Puts another name in the field, which checks it as typing does. */
    Q_INVOKABLE void useSuggestion(const QString& name);

Q_SIGNALS:
    void modelChanged();
    void appIdChanged();
    void timersChanged();
    void changed();

private:
    void typed();
    void checkDue();
    void cancelTimer();
    platform::ClockTimers& clockTimers();
    AppsApi& apps() const;
    void tell(const std::optional<AddressCheck>& check);

    QPointer<AppModel> _app{};
    qint64 _appId{0};
    QPointer<QObject> _timers{};
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    QPointer<platform::ClockTimers> _armedOn{};
    platform::ClockTimers::Id _timer{0};
    ChangeHandler _onChange{};

    TextController* _name{nullptr};
    int _counter{0};
    std::optional<AddressCheck> _lastCheck{};
    std::optional<QString> _message{};
    bool _busy{false};
    bool _saving{false};
};

} // namespace harlune::ui
