#pragma once

#include "harlune_apps/manager/apps_manager.h"
#include "platform/async/clock_timers.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace harlune::ui {

class AppModel;

/**
 * @brief The strip above every page that offers the running websites' template updates: the first one not
 * put off with Later, what it adds, and the update itself with its outcome as a toast. It reads the engine
 * only through the AppModel's apps service and reloads the list every 30 minutes.
 */
class WebsiteUpdateBannerModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    /** @brief The AppModel of the view tree; anything else reads as none. */
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    /** @brief Where the periodic reload is measured (a platform::ClockTimers); the system clock when unset.
     */
    Q_PROPERTY(QObject* timers READ timers WRITE setTimers NOTIFY timersChanged)
    /** @brief The width of the window the banner is in. */
    Q_PROPERTY(qreal screenWidth READ screenWidth WRITE setScreenWidth NOTIFY layoutChanged)
    /** @brief Below 600 the actions take a second line. */
    Q_PROPERTY(bool narrow READ narrow NOTIFY layoutChanged)
    /** @brief Whether an update is left to show; without one the banner takes no space. */
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    /** @brief The shown update's message as plain text. */
    Q_PROPERTY(QString message READ message NOTIFY changed)
    /** @brief The same message as styled text: its bold part in bold, the engine's texts escaped. */
    Q_PROPERTY(QString messageMarkup READ messageMarkup NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool dialogOpen READ dialogOpen NOTIFY dialogChanged)
    Q_PROPERTY(QString dialogTitle READ dialogTitle NOTIFY dialogChanged)
    Q_PROPERTY(QStringList dialogNotes READ dialogNotes NOTIFY dialogChanged)

public:
    static constexpr std::chrono::seconds reloadEvery{1800};
    static constexpr qreal narrowBelow = 600;

    explicit WebsiteUpdateBannerModel(QObject* parent = nullptr);
    ~WebsiteUpdateBannerModel() override;

    QObject* model() const;
    void setModel(QObject* model);
    QObject* timers() const { return _timers; }
    void setTimers(QObject* timers);
    qreal screenWidth() const { return _screenWidth; }
    void setScreenWidth(qreal width);
    bool narrow() const { return _screenWidth < narrowBelow; }

    bool shown() const { return first().has_value(); }
    QString message() const;
    QString messageMarkup() const;
    bool busy() const { return _busy; }
    bool dialogOpen() const { return _dialog.has_value(); }
    QString dialogTitle() const;
    QStringList dialogNotes() const;

    const std::vector<WebsiteUpdate>& updates() const { return _updates; }
    const QSet<qint64>& later() const { return _later; }
    /** @brief The update the banner shows: the first one not put off. */
    std::optional<WebsiteUpdate> first() const;

    /** @brief Reads the list again; a failure keeps the last one and is not reported. */
    QCoro::Task<void> loadUpdates();
    /** @brief Updates one app and toasts the outcome; still finishes (and toasts) once the banner is gone. */
    QCoro::Task<void> runUpdate(WebsiteUpdate update);

    /** @brief Later: puts the shown update off for as long as this banner lives. */
    Q_INVOKABLE void putOff();
    /** @brief What’s new and Update: the dialog about the shown update. */
    Q_INVOKABLE void openDialog();
    /** @brief Not now, or the dialog dismissed. */
    Q_INVOKABLE void closeDialog();
    /** @brief Update my website: closes the dialog, then updates its app. */
    Q_INVOKABLE void confirmDialog();

    void classBegin() override { _complete = false; }
    void componentComplete() override;

Q_SIGNALS:
    void modelChanged();
    void timersChanged();
    void layoutChanged();
    void changed();
    void dialogChanged();

private:
    void start();
    void armReload();
    void reloadDue();
    platform::ClockTimers& clockTimers();

    QPointer<AppModel> _app{};
    QPointer<QObject> _timers{};
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    QPointer<platform::ClockTimers> _armedOn{};
    platform::ClockTimers::Id _reload{0};
    qreal _screenWidth{1024};

    std::vector<WebsiteUpdate> _updates{};
    QSet<qint64> _later{};
    bool _busy{false};
    std::optional<WebsiteUpdate> _dialog{};
    // Made by QML: loading waits until the inputs are in.
    bool _complete{true};
};

} // namespace harlune::ui
