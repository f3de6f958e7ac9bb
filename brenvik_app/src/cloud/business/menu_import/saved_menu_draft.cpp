/*
 * Keeps a menu draft's pages in step with the photo records on the engine. Each changed() queues a
 * snapshot of the pages, and a single drain stores the snapshots in order; read() and remove()
 * wait for that drain first. The hash of the decoded picture ties together a page, its record in
 * _photos and the engine's entry. The draft can be destroyed during a wait, so a QPointer taken
 * beforehand is checked before members are used again.
 */
#include "brenvik_app/src/cloud/business/menu_import/saved_menu_draft.h"

#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "harlune_model/apps/menu_reader.h"
#include "platform/async/off_loop.h"
#include "platform/json/json_fields.h"

#include <QCoroSignal>
#include <QCryptographicHash>
#include <QPointer>

namespace brenvik {

using harlune::MenuDish;
using harlune::MenuPage;

namespace {

// A missing or non-text value reads as empty, so a record without a proper "read_status" counts as
// not read yet.
QString recordText(const Json& record, const char* key) {
    const Json& value = platform::fields::member(record, key);
    return value.is_string() ? platform::stringOf(value) : QString();
}

std::vector<MenuDish> recordDishes(const Json& list) {
    std::vector<MenuDish> dishes;
    if (list.is_array())
        for (const Json& dish : list)
            dishes.push_back(MenuDish::fromJson(dish));
    return dishes;
}

} // namespace

// The decoded bytes are hashed, not the text: fromBase64 skips characters outside its alphabet, so
// the same picture with line breaks in its base64 gets the same 64 hex digits.
QString menuPhotoHash(const QString& base64) {
    const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

SavedMenuDraft::SavedMenuDraft(MenuPhotoApi api, qint64 appId, QObject* parent)
    : BusinessMenuDraft(parent)
    , _api(std::move(api))
    , _appId(appId) {}

// The pointer goes into _photos and holds only until that vector changes, so look it up again
// after each wait.
Json* SavedMenuDraft::photoNamed(const QString& hash) {
    for (Json& record : _photos)
        if (recordText(record, "hash") == hash)
            return &record;
    return nullptr;
}

QCoro::Task<void> SavedMenuDraft::load() {
    QPointer<SavedMenuDraft> self(this);
    auto listing = _api.call(_appId, QStringLiteral("list"));
    const Json answer = co_await std::move(listing);
    if (!self)
        co_return;
    // The old records, pages and dishes are dropped only now that the answer is here; when the
    // call throws, they stay.
    _photos.clear();
    if (answer.is_array())
        for (const Json& record : answer)
            if (record.is_object())
                _photos.push_back(record);
    pages().clear();
    std::vector<MenuDish> all;
    for (const Json& record : _photos) {
        // Any status but "read", such as "failed" or "reading", brings the photo back as a page to
        // be read.
        if (recordText(record, "read_status") != QStringLiteral("read"))
            pages().push_back(
                MenuPage{recordText(record, "name").toStdString(), recordText(record, "base64")});
        const std::vector<MenuDish> read = recordDishes(platform::fields::member(record, "dishes"));
        all.insert(all.end(), read.begin(), read.end());
    }
    // Dishes of all photos are gathered first and merged together, not photo by photo, so repeats
    // across two photos can be found.
    replaceDishes(harlune::MenuReader::mergeSameDishes(all));
    setPhase(dishes().empty() ? Phase::Choose : Phase::Review);
}

void SavedMenuDraft::changed() {
    _saved = false;
    // The pages are copied, so later edits do not alter a queued step. A running drain picks the
    // new step up by itself; a second drain would store pages side by side.
    _keepQueue.push_back(pages());
    if (!_keepRunning)
        QCoro::connect(drainKeeping(), this, [] {});
    BusinessMenuDraft::changed();
}

QCoro::Task<void> SavedMenuDraft::drainKeeping() {
    _keepRunning = true;
    QPointer<SavedMenuDraft> self(this);
    while (!_keepQueue.empty()) {
        std::vector<MenuPage> step = std::move(_keepQueue.front());
        _keepQueue.pop_front();
        std::optional<QString> failure;
        // A failed step does not stop the ones behind it. Each snapshot holds the full page list
        // of its moment, so a later step tries the same pages again if they are still in the
        // draft.
        try {
            co_await keepPhotos(std::move(step));
        } catch (...) {
            failure = failureSentence(std::current_exception());
        }
        if (!self)
            co_return;
        if (failure) {
            _photoError = failure;
            notify();
        }
    }
    // No wait lies between the last look at the queue and this line, so no step is left behind.
    // The flag falls before the signal, so whoever resumes finds the drain over.
    _keepRunning = false;
    emit keepingDone();
}

QCoro::Task<void> SavedMenuDraft::kept() {
    // Without a running drain no signal would come, so the wait is skipped.
    if (_keepRunning)
        co_await qCoro(this, &SavedMenuDraft::keepingDone);
}

QCoro::Task<void> SavedMenuDraft::keepPhotos(std::vector<MenuPage> pages) {
    QPointer<SavedMenuDraft> self(this);
    for (const MenuPage& page : pages) {
        // A page is a whole photo: decoding and hashing it stays off the event loop.
        auto hashing = platform::runOffLoop([content = page.content] { return menuPhotoHash(content); });
        const QString hash = co_await std::move(hashing);
        if (!self)
            co_return;
        if (photoNamed(hash))
            continue;
        // Only the hash is sent at first; the picture itself follows in "keep" when the engine
        // answers with no record.
        auto finding = _api.call(_appId, QStringLiteral("find"), Json{{"hash", platform::toStdString(hash)}});
        Json record = co_await std::move(finding);
        if (!self)
            co_return;
        if (!record.is_object()) {
            auto keeping = _api.call(_appId, QStringLiteral("keep"),
                                     Json{{"hash", platform::toStdString(hash)},
                                          {"name", page.name},
                                          {"base64", platform::toStdString(page.content)}});
            record = co_await std::move(keeping);
            if (!self)
                co_return;
        }
        // The same page may have been stored by an earlier step meanwhile.
        if (record.is_object() && !photoNamed(hash))
            _photos.push_back(std::move(record));
    }
    // Reached only when no call threw for any page, so an earlier error no longer holds.
    _photoError.reset();
    notify();
}

QCoro::Task<std::vector<MenuDish>> SavedMenuDraft::readStored(QStringList pages) {
    QPointer<SavedMenuDraft> self(this);
    std::vector<MenuDish> all;
    for (const QString& page : pages) {
        const QString hash = menuPhotoHash(page);
        auto reading = _api.call(_appId, QStringLiteral("read"), Json{{"hash", platform::toStdString(hash)}});
        const Json answer = co_await std::move(reading);
        if (!self)
            co_return all;
        const Json list = answer.is_array() ? answer : Json::array();
        // Looked up after the wait, as records may have been added or removed meanwhile. The new
        // state goes into the local record, so photos() shows it without another load().
        if (Json* record = photoNamed(hash)) {
            (*record)["read_status"] = "read";
            (*record)["dishes"] = list;
        }
        const std::vector<MenuDish> read = recordDishes(list);
        all.insert(all.end(), read.begin(), read.end());
    }
    co_return harlune::MenuReader::mergeSameDishes(all);
}

QCoro::Task<void> SavedMenuDraft::read(MenuReading reader) {
    QPointer<SavedMenuDraft> self(this);
    // The engine reads by hash, so the pages must be stored before the reading starts. If storing
    // failed, or the screen closed during the wait, no reading begins.
    co_await kept();
    if (!self || _photoError || _disposed)
        co_return;
    MenuReading stored = [self, reader](QStringList pages, QString text, int first,
                                        int total) -> QCoro::Task<std::vector<MenuDish>> {
        // A step without pages carries only text, which has no stored photo, so it goes to the
        // given reader.
        if (pages.isEmpty()) {
            auto reading = reader(std::move(pages), std::move(text), first, total);
            co_return co_await std::move(reading);
        }
        if (!self)
            co_return {};
        auto reading = self->readStored(std::move(pages));
        co_return co_await std::move(reading);
    };
    co_await BusinessMenuDraft::read(std::move(stored));
}

QCoro::Task<void> SavedMenuDraft::readPhoto(Json record, MenuReading reader) {
    if (phase() == Phase::Reading)
        co_return;
    // The pages are replaced by this one photo, so the reading covers nothing else. notify() is
    // used instead of changed(), since a stored photo needs no new storing step.
    pages() = {MenuPage{recordText(record, "name").toStdString(), recordText(record, "base64")}};
    _saved = false;
    notify();
    co_await read(std::move(reader));
}

QCoro::Task<void> SavedMenuDraft::remove(Json record) {
    QPointer<SavedMenuDraft> self(this);
    // A storing step still under way could otherwise put the photo back after its deletion.
    co_await kept();
    if (!self)
        co_return;
    const QString hash = recordText(record, "hash");
    auto deleting = _api.call(_appId, QStringLiteral("delete"), Json{{"hash", platform::toStdString(hash)}});
    co_await std::move(deleting);
    if (!self)
        co_return;
    // Local copies go only after the engine has deleted the photo; a failed call leaves both lists
    // as they were.
    std::erase_if(_photos, [&hash](const Json& photo) { return recordText(photo, "hash") == hash; });
    std::erase_if(pages(), [&hash](const MenuPage& page) { return menuPhotoHash(page.content) == hash; });
    notify();
}

void SavedMenuDraft::dispose() {
    if (phase() == Phase::Reading)
        cancel();
    // A read() still waiting for the storing queue sees this flag and stops.
    _disposed = true;
    setText(QString());
}

} // namespace brenvik

#include "moc_saved_menu_draft.cpp"
