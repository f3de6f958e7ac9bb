#include "harlune_apps/site_services/screen/screen_code.h"

#include "harlune_apps/store/keyed_lock.h"
#include "harlune_core/data/db.h"

#include <QRandomGenerator>

#include <memory>

namespace harlune {

namespace {

const char screenCodeLockKey = 0;

// One queue per app of a database: a missing code is made by one reader while the others wait and then
// find it, so two screens starting together never end up with different codes.
KeyedLock<qint64>& screenCodeLock(Db& db) {
    std::shared_ptr<void>& slot = db.attachment(&screenCodeLockKey);
    if (!slot)
        slot = std::make_shared<KeyedLock<qint64>>();
    return *static_cast<KeyedLock<qint64>*>(slot.get());
}

// A code is exactly six ASCII digits; anything else stored counts as none.
bool screenIsCode(const QString& text) {
    if (text.size() != 6)
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

ScreenCode::ScreenCode(Db& db, qint64 appId)
    : _db(db)
    , _appId(appId) {}

QString ScreenCode::key() const {
    return QStringLiteral("app.%1.screen_code").arg(_appId);
}

QCoro::Task<std::optional<QString>> ScreenCode::readStored() {
    co_return _db.getSetting(key());
}

QCoro::Task<void> ScreenCode::writeStored(QString code) {
    _db.setSetting(key(), code);
    co_return;
}

QCoro::Task<QString> ScreenCode::current() {
    const std::optional<QString> stored = co_await readStored();
    if (stored && screenIsCode(*stored))
        co_return *stored;
    auto makeOnce = [this](const LockHold&) -> QCoro::Task<QString> {
        // Another reader may have made it while this one waited for its turn.
        const std::optional<QString> again = co_await readStored();
        if (again && screenIsCode(*again))
            co_return *again;
        co_return co_await makeCode();
    };
    co_return co_await screenCodeLock(_db).run(_appId, std::move(makeOnce));
}

QCoro::Task<QString> ScreenCode::renew() {
    auto replace = [this](const LockHold&) -> QCoro::Task<QString> { co_return co_await makeCode(); };
    co_return co_await screenCodeLock(_db).run(_appId, std::move(replace));
}

QCoro::Task<QString> ScreenCode::makeCode() {
    // bounded() draws without modulo bias; the system generator is the operating system's secure source.
    const quint32 drawn = QRandomGenerator::system()->bounded(1'000'000u);
    QString code = QString::number(drawn).rightJustified(6, u'0');
    co_await writeStored(code);
    co_return code;
}

} // namespace harlune
