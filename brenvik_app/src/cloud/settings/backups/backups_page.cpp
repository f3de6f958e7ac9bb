/*
 * Keeps the state behind the backups page: it loads the list, runs the back-up, restore, download
 * and cancel actions, and derives the rows and texts the view reads. `_busy` lets one action run
 * at a time, and apart from a download each finished action loads the list again. An answer that
 * shows work under way arms a timer for the next load, and a second timer ends the wait before
 * another manual backup. The changed signal drops the cached rows and words, so it has to follow
 * each change of state. The coroutines hold a QPointer to the page and test it after an await,
 * since the page may be gone by then. The two functions at the end show the confirmation dialogs.
 */
#include "brenvik_app/src/cloud/settings/backups/backups_page.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/connectors/connector_actions.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/settings/backups/backup_requests.h"
#include "brenvik_app/src/cloud/settings/backups/backup_texts.h"
#include "brenvik_app/src/cloud/ui/account_words.h"
#include "brenvik_app/src/views/dialogs.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/run_showing_error.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <iterator>

Q_LOGGING_CATEGORY(backupsLog, "brenvik.settings.backups")

namespace brenvik {

namespace {

using namespace std::chrono_literals;

// Counted from the arrival of an answer, not from the sending of the request, because armPoll runs
// once the answer is in. Slow answers therefore do not pile up.
constexpr auto kPollEvery = 4s;

// A download opens only on the web: https, or http to this machine (a local stand-in of the cloud).
bool openableLink(const QUrl& url) {
    // QUrl gives scheme and host in lower case and an IPv6 host without brackets, so the plain
    // comparisons below are enough, "::1" included. Only the host is compared, so any port on this
    // machine passes. A host such as "localhost.example" does not.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == u"https")
        return true;
    const QString host = url.host();
    return url.scheme() == u"http" && (host == u"127.0.0.1" || host == u"localhost" || host == u"::1");
}

// What the cloud gave as a moment; none when it is missing or does not read.
std::optional<QDateTime> momentOf(const Json& value) {
    // The moment comes back in the device's time, like those in the records:
    // "2026-12-16T10:00:00Z" becomes 11:00 on a device one hour ahead.
    if (!value.is_string())
        return std::nullopt;
    const QDateTime moment =
        QDateTime::fromString(platform::toQString(value.get<std::string>()), Qt::ISODateWithMs);
    if (!moment.isValid())
        return std::nullopt;
    return moment.toLocalTime();
}

// An answer that came but does not read as the page needs it: the cloud did not explain anything.
bool unreadable(const ApiException& error) {
    // Callers keep such a message for the log and show the page's general sentence. The message of
    // another ApiException is shown to the user as it is.
    return error.code() == u"invalid_answer";
}

// The item may be deleted while a request runs. The message is then dropped, as there is nowhere
// left to show it.
void snack(const QPointer<QQuickItem>& context, const QString& text) {
    if (context)
        harlune::ui::showSnack(context, text);
}

} // namespace

// The position in this array is the role number: "detail" at index 2 is Qt::UserRole + 2. Each
// name has to match a key of the map rowAt builds, otherwise that role reads as an invalid
// QVariant.
const char* const kRowRoles[] = {"id",           "when",          "detail", "state", "downloadEnabled",
                                 "restoreShown", "restoreEnabled"};

// Holds no rows of its own and reads them from the page by reference. The page passes itself as
// parent, so it deletes the model and the reference does not outlive it.
BackupRowsModel::BackupRowsModel(const BackupsPageState& page, QObject* parent)
    : QAbstractListModel(parent)
    , _page(page) {}

int BackupRowsModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : _page.rowCount();
}

QVariant BackupRowsModel::data(const QModelIndex& index, int role) const {
    const int key = role - Qt::UserRole;
    // Qt's built-in roles lie below Qt::UserRole, so they give a negative key and an empty value.
    // The upper bound keeps the array access in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || key < 0 || key >= int(std::size(kRowRoles)))
        return {};
    return _page.rowAt(index.row()).value(QLatin1String(kRowRoles[key]));
}

QHash<int, QByteArray> BackupRowsModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (int key = 0; key < int(std::size(kRowRoles)); ++key)
        names.insert(Qt::UserRole + key, kRowRoles[key]);
    return names;
}

// As the model stores nothing, the empty reset only tells the views to read the row count and
// every row again.
void BackupRowsModel::reload() {
    beginResetModel();
    endResetModel();
}

BackupsPageState::BackupsPageState(QObject* parent)
    : SessionView(parent)
    , _rowModel(new BackupRowsModel(*this, this)) {
    // Connected first, so the view's own reads after a change see fresh texts.
    connect(this, &SessionView::changed, this, [this] {
        // The caches depend on the answer, the session, the wording and `_busy`. A change to one
        // of these without the signal leaves old rows and words on show.
        _rows.reset();
        _words.reset();
        _rowModel->reload();
    });
}

BackupsPageState::~BackupsPageState() {
    // Timers lent through useClock can outlive the page, so pending ones are cancelled here. The
    // lent object has to be alive still, since it is called when an id is set.
    cancelPoll();
    cancelNext();
}

void BackupsPageState::useClock(const platform::Clock* clock, platform::ClockTimers* timers) {
    // Cancelling comes before the swap because the ids belong to the old timers. With the new ones
    // they would mean nothing or hit an unrelated timer. Nothing is armed again here, so a load
    // has to follow for polling to go on.
    cancelPoll();
    cancelNext();
    _clock = clock;
    _timers = timers;
    emit changed();
}

void BackupsPageState::setOpener(std::shared_ptr<OpenerSeam> opener) {
    _opener = std::move(opener);
}

QDateTime BackupsPageState::now() const {
    const platform::Clock& clock = _clock ? *_clock : platform::systemClock();
    return QDateTime::fromMSecsSinceEpoch(clock.nowMs());
}

// Lent timers win, otherwise the page makes its own on first use and keeps them. Those run on the
// system clock even when useClock was given another clock without timers.
platform::ClockTimers& BackupsPageState::timers() {
    if (_timers)
        return *_timers;
    if (!_ownTimers)
        _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock());
    return *_ownTimers;
}

void BackupsPageState::cancelPoll() {
    // Zero means no timer is pending. The exchange clears the id in the same step, so a second
    // call does nothing.
    if (_pollTimer != 0)
        timers().cancel(std::exchange(_pollTimer, 0));
}

void BackupsPageState::cancelNext() {
    if (_nextTimer != 0)
        timers().cancel(std::exchange(_nextTimer, 0));
}

// Starts a single wait, not a repeating one. The load it triggers arms the next wait only if work
// is still under way, so polling ends by itself with the first idle answer.
void BackupsPageState::armPoll() {
    cancelPoll();
    const QPointer<BackupsPageState> self(this);
    _pollTimer = timers().start(kPollEvery, [self] {
        if (!self)
            return;
        // The timer has gone off, so its id is spent. Without this the cancelPoll at the start of
        // the load would try to cancel it.
        self->_pollTimer = 0;
        self->load();
    });
}

void BackupsPageState::_scheduleNextBackUp(std::optional<QDateTime> moment) {
    // The old timer goes even when no moment is given, so passing none is the way to end a wait.
    cancelNext();
    if (!moment)
        return;
    const qint64 left = now().msecsTo(*moment);
    // A moment already past needs no timer: coolDownText is empty as soon as the moment is over
    // and no timer is pending.
    if (left < 0)
        return;
    const QPointer<BackupsPageState> self(this);
    // The extra second makes sure the clock is past the moment when the texts are read again: 90 s
    // left means a timer of 91 s.
    _nextTimer = timers().start(std::chrono::milliseconds(left) + 1s, [self] {
        if (!self)
            return;
        // Has to be zero before changed goes out, because coolDownText keeps its text as long as a
        // timer is pending. The error is dropped with it, as a refusal for being too early no
        // longer applies.
        self->_nextTimer = 0;
        self->_backUpError.reset();
        emit self->changed();
    });
}

bool BackupsPageState::isOwner() const {
    const CloudSession* on = session();
    return on && on->workspace() && on->workspace()->isOwner();
}

// The pointer leads into `_backups` and becomes invalid when showLoaded replaces it. It must not
// be kept across an await: _restore reads the creation moment before it waits for the dialog.
const Backup* BackupsPageState::backupById(const QString& id) const {
    if (!_backups)
        return nullptr;
    const auto found = std::find_if(_backups->backups.begin(), _backups->backups.end(),
                                    [&](const Backup& backup) { return backup.id == id; });
    return found == _backups->backups.end() ? nullptr : &*found;
}

QVariantMap BackupsPageState::words() const {
    if (!_words)
        _words = backup_texts::words(wording());
    return *_words;
}

QString BackupsPageState::description() const {
    // The description is left out only once the cloud has said that backups are not available.
    // Before the first answer it is shown with "for a while".
    if (_backups && !_backups->available)
        return {};
    return backup_texts::withValue(
        QStringLiteral("description"), wording(),
        backup_texts::retentionText(wording(), _backups ? _backups->retentionDays : 0));
}

QString BackupsPageState::restoreState() const {
    if (!_backups || !_backups->restore)
        return QStringLiteral("none");
    const QString& state = _backups->restore->state;
    if (state == u"running" || state == u"done")
        return state;
    return QStringLiteral("failed");
}

QString BackupsPageState::restoreText() const {
    if (!_backups || !_backups->restore)
        return {};
    const BackupRestore& restore = *_backups->restore;
    // The restored backup may have left the list. The text is then empty and the sentence names no
    // source.
    const Backup* from = backupById(restore.backupId);
    const QString fromText = from ? backup_texts::dateTimeText(wording(), from->createdAt) : QString();
    const QString state = restoreState();
    if (state == u"running")
        return backup_texts::restoringText(wording(), fromText);
    if (state == u"done")
        return backup_texts::restoredText(wording(), fromText,
                                          backup_texts::dateTimeText(wording(), restore.finishedAt));
    return backup_texts::restoreFailedText(wording(), fromText, restore.error);
}

QString BackupsPageState::planTitle() const {
    // The reads of `_backups` below count on entitled() being false while no answer is held.
    // renewalText, cancelShown and backUpEnabled lean on addon() or entitled() coming first in the
    // same way.
    if (!entitled())
        return backup_texts::word(QStringLiteral("notOn"), wording());
    if (_backups->via == QStringLiteral("addon"))
        return backup_texts::word(QStringLiteral("viaAddon"), wording());
    if (_backups->via == QStringLiteral("staff"))
        return backup_texts::word(QStringLiteral("viaStaff"), wording());
    return backup_texts::word(QStringLiteral("viaPlan"), wording());
}

QString BackupsPageState::renewalText() const {
    if (!addon())
        return {};
    return backup_texts::withValue(renewalEnds() ? QStringLiteral("endsOn") : QStringLiteral("renewsOn"),
                                   wording(),
                                   backup_texts::paidUntilText(wording(), _backups->currentPeriodEnd));
}

bool BackupsPageState::cancelShown() const {
    return addon() && isOwner() && !_backups->cancelAtPeriodEnd && _backups->cancellable;
}

QString BackupsPageState::cancelLabel() const {
    return backup_texts::word(_busy == QStringLiteral("cancel") ? QStringLiteral("cancelling")
                                                                : QStringLiteral("cancelAddon"),
                              wording());
}

QString BackupsPageState::backUpLabel() const {
    // The page's own request comes first: "Starting…" lasts until it is answered, then the cloud's
    // running flag turns the label into "Backing up…".
    if (_busy == QStringLiteral("now"))
        return backup_texts::word(QStringLiteral("starting"), wording());
    if (_backups && _backups->running)
        return backup_texts::word(QStringLiteral("backingUp"), wording());
    return backup_texts::word(QStringLiteral("backUpNow"), wording());
}

bool BackupsPageState::backUpEnabled() const {
    // The cool-down text doubles as the test for the cool-down, so the button stays off exactly as
    // long as the sentence explaining it is shown.
    return entitled() && !_backups->running && !_backups->restoreRunning() && coolDownText().isEmpty() &&
           !_busy;
}

QString BackupsPageState::coolDownText() const {
    // Shown from the answer's moment until the timer a second after it goes off.
    if (!_backups || !_backups->entitled || !_backups->nextBackupNowAt)
        return {};
    // Both conditions are needed for the text to go. With a moment of 10:00:00 the timer is due at
    // 10:00:01, and at half a second past ten the text still stands, so it disappears together
    // with the signal the timer sends.
    if (*_backups->nextBackupNowAt <= now() && _nextTimer == 0)
        return {};
    return backup_texts::withValue(QStringLiteral("againAt"), wording(),
                                   backup_texts::dateTimeText(wording(), _backups->nextBackupNowAt));
}

QVariantList BackupsPageState::rows() const {
    // Built once and kept until the next changed signal, as each row formats several dates and
    // texts.
    if (!_rows) {
        QVariantList rows;
        for (int index = 0; index < rowCount(); ++index)
            rows.append(rowAt(index));
        _rows = std::move(rows);
    }
    return *_rows;
}

QVariantMap BackupsPageState::rowAt(int index) const {
    if (!_backups || index < 0 || index >= rowCount())
        return {};
    const Backup& backup = _backups->backups.at(size_t(index));
    const bool idle = !_busy;
    const bool owner = isOwner();
    // The kind comes first, then size and expiry for a stored backup or the error for a failed
    // one, for example "Nightly · 1.5 KB · kept until 16 December 2026". Other states show the
    // kind alone.
    QStringList parts{backup_texts::backupKindText(wording(), backup.kind)};
    const bool stored = backup.state == u"stored";
    if (stored) {
        parts << backup_texts::shownByteSize(wording(), backup.sizeBytes);
        if (backup.expiresAt)
            parts << backup_texts::withValue(QStringLiteral("keptUntil"), wording(),
                                             backup_texts::paidUntilText(wording(), backup.expiresAt));
    }
    if (backup.state == u"failed" && backup.error)
        parts << *backup.error;
    // Downloading needs no owner, restoring does. For the owner the restore button stays visible
    // while an action or a restore runs and is only switched off.
    return QVariantMap{{"id", backup.id},
                       {"when", backup_texts::dateTimeText(wording(), backup.createdAt)},
                       {"detail", parts.join(backup_texts::listJoint(wording()))},
                       {"state", backup.state},
                       {"downloadEnabled", stored && idle},
                       {"restoreShown", stored && owner},
                       {"restoreEnabled", stored && owner && idle && !_backups->restoreRunning()}};
}

void BackupsPageState::sessionSet() {
    // Only the first call starts a load, however often the session is set.
    if (_started)
        return;
    _started = true;
    load();
}

void BackupsPageState::load() {
    platform::startGuarded(this, _load());
}

void BackupsPageState::backUpNow() {
    platform::startGuarded(this, _backUpNow());
}

// The item arrives as a plain pointer but the coroutine takes it as a QPointer, so it reads as
// null if the item is deleted while the dialog or the request is open.
void BackupsPageState::restore(const QString& id, QQuickItem* context) {
    platform::startGuarded(this, _restore(id, context));
}

void BackupsPageState::download(const QString& id, QQuickItem* context) {
    platform::startGuarded(this, _download(id, context));
}

void BackupsPageState::cancelDaily(QQuickItem* context) {
    platform::startGuarded(this, _cancelDaily(context));
}

void BackupsPageState::noteUnexplained(const char* what, const QString& message) {
    // A lasting failure would otherwise be logged again with every poll. The flag is shared by
    // loading and backing up, and the next answer that loads clears it in showLoaded.
    if (_loggedFailure)
        return;
    _loggedFailure = true;
    qCWarning(backupsLog).noquote() << what << message;
}

void BackupsPageState::showLoaded(Backups backups) {
    _backups = std::move(backups);
    _pageError.reset();
    _loggedFailure = false;
    if (_backups->busy())
        armPoll();
    // Runs before changed goes out, because coolDownText looks at `_nextTimer` to decide whether
    // it still has something to say.
    _scheduleNextBackUp(_backups->nextBackupNowAt);
    emit changed();
}

QCoro::Task<void> BackupsPageState::_load() {
    // This load takes the place of the one that was waiting, and its answer decides whether to
    // wait again.
    cancelPoll();
    CloudSession* on = session();
    if (!on || !on->workspace())
        co_return;
    // Marks this load as the newest. With loads 1 and 2 in flight `_loadRun` is 2, so the answer
    // to load 1 is dropped even if it arrives last.
    const int run = ++_loadRun;
    // Copied, because the session may have moved to another workspace by the time the answer is
    // in. It is compared again below, so one business's backups do not appear under another.
    const QString tenant = on->workspace()->id;
    const QPointer<BackupsPageState> self(this);
    std::optional<Backups> loaded;
    std::optional<QString> refused;
    QString unexplained;
    ++_loadsInFlight;
    try {
        QCoro::Task<Backups> loading = backup_api::backups(on->api(), tenant);
        loaded = co_await std::move(loading);
    } catch (const ApiException& error) {
        if (unreadable(error))
            unexplained = error.message();
        else
            refused = error.message();
    } catch (...) {
        unexplained = platform::failureMessage(std::current_exception());
    }
    if (!self)
        co_return;
    // Counted down before the check for an outdated answer, so that dropped loads leave the count
    // too. The signal below goes out for the same reason, although the answer is not used.
    --_loadsInFlight;
    if (run != _loadRun || !session() || session()->workspaceId() != tenant) {
        emit changed();
        co_return;
    }
    if (loaded) {
        showLoaded(std::move(*loaded));
        co_return;
    }
    // The backups shown before stay in place next to the error. A refusal arms no new poll, so
    // polling rests until load is called again.
    if (refused) {
        _pageError = refused;
    } else {
        // An answer that does not read: the page's own sentence, and the polling goes on while it ran.
        _pageError = genericFailureText(wording());
        noteUnexplained("Backups could not be read:", unexplained);
        if (_backups && _backups->busy())
            armPoll();
    }
    emit changed();
}

QCoro::Task<void> BackupsPageState::_backUpNow() {
    CloudSession* on = session();
    if (_busy || !on || !on->workspace())
        co_return;
    const QString tenant = on->workspace()->id;
    _busy = QStringLiteral("now");
    _backUpError.reset();
    emit changed();
    const QPointer<BackupsPageState> self(this);
    std::optional<ApiException> refused;
    QString unexplained;
    try {
        QCoro::Task<Backup> starting = backup_api::backUpNow(on->api(), tenant);
        co_await std::move(starting);
    } catch (const ApiException& error) {
        if (unreadable(error))
            unexplained = error.message();
        else
            refused = error;
    } catch (...) {
        unexplained = platform::failureMessage(std::current_exception());
    }
    if (!self)
        co_return;
    if (refused) {
        _backUpError = refused->message();
        // This refusal carries the moment from which a backup is possible, so the error can be
        // cleared a second after it. The load below sets the timer anew from its own answer.
        if (refused->code() == u"backup_too_soon")
            _scheduleNextBackUp(momentOf(platform::fields::member(refused->details(), "nextAt")));
    } else if (!unexplained.isEmpty()) {
        _backUpError = genericFailureText(wording());
        noteUnexplained("Backing up could not start:", unexplained);
    }
    // Reached on success and on failure alike. The record that came back is not used: the new
    // backup enters the list through this load.
    _busy.reset();
    emit changed();
    load();
}

QCoro::Task<void> BackupsPageState::_restore(QString id, QPointer<QQuickItem> context) {
    const Backup* backup = backupById(id);
    if (_busy || !backup || !context)
        co_return;
    const QPointer<BackupsPageState> self(this);
    QCoro::Task<bool> asking =
        askRestoreBackup(context, backup_texts::dateTimeText(wording(), backup->createdAt));
    const bool yes = co_await std::move(asking);
    // session() is a member, so it may be called only while the page exists. The dialog can stay
    // open for long, so the session, the workspace and `_busy` are all tested again before
    // anything is sent.
    CloudSession* on = self ? session() : nullptr;
    if (!yes || !self || !on || !on->workspace() || _busy)
        co_return;
    _busy = QStringLiteral("restore:") + id;
    emit changed();
    QCoro::Task<std::optional<BackupRestore>> restoring =
        backup_api::restoreBackup(on->api(), on->workspace()->id, id);
    // The outer optional belongs to runShowingError, the inner one to restoreBackup. Neither is
    // looked at, as the load that follows brings the state of the restore. The lambda holds the
    // item and not the page, so a failure can be shown even after the page is gone.
    QCoro::Task<std::optional<std::optional<BackupRestore>>> guarded = platform::runShowingError(
        std::move(restoring), [context](const QString& text) { snack(context, text); });
    co_await std::move(guarded);
    if (!self)
        co_return;
    _busy.reset();
    emit changed();
    load();
}

QCoro::Task<void> BackupsPageState::_download(QString id, QPointer<QQuickItem> context) {
    CloudSession* on = session();
    // No dialog is asked for here, so a missing item does not stop the download. It only means
    // that a failure goes unshown.
    if (_busy || !on || !on->workspace() || !backupById(id))
        co_return;
    _busy = QStringLiteral("download:") + id;
    emit changed();
    const QPointer<BackupsPageState> self(this);
    // A shared copy keeps the opener alive until the link has arrived, even if setOpener replaces
    // it or the page goes away meanwhile.
    std::shared_ptr<OpenerSeam> opener = _opener;
    if (!opener)
        opener = std::make_shared<DesktopOpener>();
    // The lambda captures nothing and takes all it needs as parameters. Parameters are kept in the
    // coroutine's own frame, while captures would sit in the temporary lambda object, which is
    // destroyed at the end of this statement, before the link arrives. The refusal text is made
    // now for the same reason: the page may be gone later.
    QCoro::Task<bool> opening = [](ControlApi& api, QString tenant, QString backupId,
                                   std::shared_ptr<OpenerSeam> via, QString refusal) -> QCoro::Task<bool> {
        QCoro::Task<QUrl> asking = backup_api::backupDownloadUrl(api, std::move(tenant), std::move(backupId));
        const QUrl link = co_await std::move(asking);
        // The link carries a one-time secret: it goes to the browser and nowhere else.
        if (!openableLink(link) || !via->openInBrowser(link))
            throw platform::UserError(refusal);
        co_return true;
    }(on->api(), on->workspace()->id, id, opener, genericFailureText(wording()));
    QCoro::Task<std::optional<bool>> guarded = platform::runShowingError(
        std::move(opening), [context](const QString& text) { snack(context, text); });
    co_await std::move(guarded);
    if (!self)
        co_return;
    // No load follows, unlike after the other actions: the page has nothing new to read after a
    // download.
    _busy.reset();
    emit changed();
}

QCoro::Task<void> BackupsPageState::_cancelDaily(QPointer<QQuickItem> context) {
    if (_busy || !_backups || !context)
        co_return;
    const QPointer<BackupsPageState> self(this);
    // The date in the question is taken from the answer held now, which is why `_backups` is
    // required above, while the session is read only after the reply.
    QCoro::Task<bool> asking =
        askCancelDailyBackups(context, backup_texts::paidUntilText(wording(), _backups->currentPeriodEnd));
    const bool yes = co_await std::move(asking);
    CloudSession* on = self ? session() : nullptr;
    if (!yes || !self || !on || !on->workspace() || _busy)
        co_return;
    _busy = QStringLiteral("cancel");
    emit changed();
    // The date that comes back is left aside. The load at the end reads the period and the
    // cancelled state afresh.
    QCoro::Task<std::optional<QDateTime>> cancelling =
        cancelBilling(on->api(), on->workspace()->id, QStringLiteral("backups"));
    QCoro::Task<std::optional<std::optional<QDateTime>>> guarded = platform::runShowingError(
        std::move(cancelling), [context](const QString& text) { snack(context, text); });
    co_await std::move(guarded);
    if (!self)
        co_return;
    _busy.reset();
    emit changed();
    load();
}

BackupRestoreDialogState::BackupRestoreDialogState(QString when, QString wording, QObject* parent)
    : QObject(parent)
    , _when(std::move(when))
    , _wording(std::move(wording)) {}

QVariantMap BackupRestoreDialogState::words() const {
    return backup_texts::words(_wording);
}

QString BackupRestoreDialogState::body() const {
    return backup_texts::withValue(QStringLiteral("restoreBody"), _wording, _when);
}

void BackupRestoreDialogState::setSure(bool sure) {
    // No signal for an unchanged value, so a checkbox bound both ways does not keep triggering
    // itself.
    if (_sure == sure)
        return;
    _sure = sure;
    emit changed();
}

QCoro::Task<bool> askRestoreBackup(QQuickItem* context, QString when) {
    auto* state = new BackupRestoreDialogState(std::move(when), wordingAt(context));
    // Tells after the await whether the state object still exists. If it was deleted while the
    // dialog was open, the answer counts as no.
    const QPointer<BackupRestoreDialogState> guard(state);
    QVariantMap properties{{QStringLiteral("state"), QVariant::fromValue<QObject*>(state)},
                           {QStringLiteral("wording"), wordingAt(context)}};
    QCoro::Task<QVariant> showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Settings/BackupRestoreDialog.qml")), std::move(properties),
        state);
    // A dialog closed without a choice can give a value that is not a bool. The type is tested
    // because toBool would turn a non-empty text such as "x" into true.
    const QVariant answer = co_await std::move(showing);
    // Yes only through the button, which is enabled once ticked.
    const bool yes = answer.userType() == QMetaType::Bool && answer.toBool() && guard && guard->sure();
    co_return yes;
}

// Has no tick to set, so the dialog gets plain properties instead of a state object. `date` is
// expected to be formatted already, as it goes straight into the sentence.
QCoro::Task<bool> askCancelDailyBackups(QQuickItem* context, QString date) {
    const QString wording = wordingAt(context);
    QVariantMap properties{
        {QStringLiteral("words"), backup_texts::words(wording)},
        {QStringLiteral("body"), backup_texts::withValue(QStringLiteral("cancelBody"), wording, date)},
        {QStringLiteral("wording"), wording}};
    QCoro::Task<QVariant> showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Settings/BackupCancelDialog.qml")), std::move(properties));
    const QVariant answer = co_await std::move(showing);
    co_return answer.userType() == QMetaType::Bool&& answer.toBool();
}

} // namespace brenvik

#include "moc_backups_page.cpp"
