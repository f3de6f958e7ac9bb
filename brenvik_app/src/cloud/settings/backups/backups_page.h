#pragma once

#include "brenvik_app/src/cloud/settings/backups/backup_records.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace platform {
class Clock;
class ClockTimers;
} // namespace platform

namespace brenvik {

class OpenerSeam;
class BackupsPageState;

// The page's backups as the list view reads them: each row is made when the view asks for it, so a long
// list costs only what is on screen. Roles as BackupsPageState::rows names the keys.
class BackupRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit BackupRowsModel(const BackupsPageState& page, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void reload();

private:
    const BackupsPageState& _page;
};

// The backups tab: loads the business's backups when first given a session, polls every 4 seconds while a
// backup or a restore runs, and offers "Back up now", restore, download and cancelling the daily-backups
// add-on, one action at a time (the busy marker). Answers change the page only while it lives, and a load
// that a later one overtook is dropped.
class BackupsPageState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(BackupsPageState)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(bool entitled READ entitled NOTIFY changed)
    // Empty when the description is not shown.
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QString pageError READ pageError NOTIFY changed)
    // "none", "running", "done" or "failed".
    Q_PROPERTY(QString restoreState READ restoreState NOTIFY changed)
    Q_PROPERTY(QString restoreText READ restoreText NOTIFY changed)
    Q_PROPERTY(QString planTitle READ planTitle NOTIFY changed)
    Q_PROPERTY(bool addon READ addon NOTIFY changed)
    Q_PROPERTY(QString renewalText READ renewalText NOTIFY changed)
    Q_PROPERTY(bool renewalEnds READ renewalEnds NOTIFY changed)
    Q_PROPERTY(bool cancelShown READ cancelShown NOTIFY changed)
    Q_PROPERTY(QString cancelLabel READ cancelLabel NOTIFY changed)
    Q_PROPERTY(QString backUpLabel READ backUpLabel NOTIFY changed)
    Q_PROPERTY(bool backUpEnabled READ backUpEnabled NOTIFY changed)
    // Empty while no cool-down is on.
    Q_PROPERTY(QString coolDownText READ coolDownText NOTIFY changed)
    Q_PROPERTY(QString backUpError READ backUpError NOTIFY changed)
    // One map per backup: "id", "when", "detail", "state", "downloadEnabled", "restoreShown",
    // "restoreEnabled".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY changed)
    Q_PROPERTY(QAbstractListModel* rowModel READ rowModel CONSTANT)
    // "now", "restore:{id}", "download:{id}", "cancel" or empty.
    Q_PROPERTY(QString busy READ busy NOTIFY changed)

public:
    explicit BackupsPageState(QObject* parent = nullptr);
    ~BackupsPageState() override;

    // The clock and timers the poll and the cool-down run on; the system's when null.
    void useClock(const platform::Clock* clock, platform::ClockTimers* timers);
    // What opens download links (the desktop's external browser when unset).
    void setOpener(std::shared_ptr<OpenerSeam> opener);

    bool loaded() const { return _backups.has_value(); }
    bool available() const { return !_backups || _backups->available; }
    bool entitled() const { return _backups && _backups->entitled; }
    QString description() const;
    QString pageError() const { return _pageError.value_or(QString()); }
    QString restoreState() const;
    QString restoreText() const;
    QString planTitle() const;
    bool addon() const { return _backups && _backups->via == QStringLiteral("addon"); }
    QString renewalText() const;
    bool renewalEnds() const { return _backups && _backups->cancelAtPeriodEnd; }
    bool cancelShown() const;
    QString cancelLabel() const;
    QString backUpLabel() const;
    bool backUpEnabled() const;
    QString coolDownText() const;
    QString backUpError() const { return _backUpError.value_or(QString()); }
    QVariantList rows() const;
    int rowCount() const { return _backups ? int(_backups->backups.size()) : 0; }
    QAbstractListModel* rowModel() const { return _rowModel; }
    // One row of rows().
    QVariantMap rowAt(int index) const;
    QString busy() const { return _busy.value_or(QString()); }
    const std::optional<Backups>& backups() const { return _backups; }
    // A load is on its way (the poll's or an action's).
    bool loading() const { return _loadsInFlight > 0; }
    bool polling() const { return _pollTimer != 0; }
    bool coolDownArmed() const { return _nextTimer != 0; }

    QVariantMap words() const;
    // Takes a load's answer: shown at once, polling while it shows something running.
    void showLoaded(Backups backups);
    Q_INVOKABLE void load();
    Q_INVOKABLE void backUpNow();
    // `context`: the page, for the dialogs and the snack bar.
    Q_INVOKABLE void restore(const QString& id, QQuickItem* context);
    Q_INVOKABLE void download(const QString& id, QQuickItem* context);
    Q_INVOKABLE void cancelDaily(QQuickItem* context);

    QCoro::Task<void> _load();
    QCoro::Task<void> _backUpNow();
    QCoro::Task<void> _restore(QString id, QPointer<QQuickItem> context);
    QCoro::Task<void> _download(QString id, QPointer<QQuickItem> context);
    QCoro::Task<void> _cancelDaily(QPointer<QQuickItem> context);
    // Arms the next-back-up timer for one second after `moment`; a moment in the past, or none, arms nothing.
    void _scheduleNextBackUp(std::optional<QDateTime> moment);

protected:
    void sessionSet() override;

private:
    QDateTime now() const;
    platform::ClockTimers& timers();
    void cancelPoll();
    void cancelNext();
    void armPoll();
    bool isOwner() const;
    const Backup* backupById(const QString& id) const;
    // Logs a failure the cloud did not explain, once until a load succeeds again.
    void noteUnexplained(const char* what, const QString& message);

    // What the view reads many times between two changes: made once after each change.
    mutable std::optional<QVariantList> _rows{};
    mutable std::optional<QVariantMap> _words{};
    BackupRowsModel* _rowModel = nullptr;
    const platform::Clock* _clock = nullptr;
    QPointer<platform::ClockTimers> _timers{};
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    std::shared_ptr<OpenerSeam> _opener{};
    std::optional<Backups> _backups{};
    std::optional<QString> _pageError{};
    std::optional<QString> _backUpError{};
    std::optional<QString> _busy{};
    quint64 _pollTimer = 0;
    quint64 _nextTimer = 0;
    int _loadRun = 0;
    int _loadsInFlight = 0;
    bool _started = false;
    bool _loggedFailure = false;
};

// The restore dialog's state: the backup's "when" and the "I understand" tick.
class BackupRestoreDialogState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(BackupRestoreDialogState)
    QML_UNCREATABLE("made by the backups page")
    Q_PROPERTY(QVariantMap words READ words CONSTANT)
    Q_PROPERTY(QString body READ body CONSTANT)
    Q_PROPERTY(bool sure READ sure WRITE setSure NOTIFY changed)

public:
    BackupRestoreDialogState(QString when, QString wording, QObject* parent = nullptr);

    QVariantMap words() const;
    QString body() const;
    bool sure() const { return _sure; }
    void setSure(bool sure);

signals:
    void changed();

private:
    QString _when;
    QString _wording;
    bool _sure = false;
};

// The restore dialog over the window of `context`: true only through "Restore this backup" once ticked.
QCoro::Task<bool> askRestoreBackup(QQuickItem* context, QString when);
// The cancel dialog: true only through "Yes, cancel".
QCoro::Task<bool> askCancelDailyBackups(QQuickItem* context, QString date);

} // namespace brenvik
