/*
 * Loads a list of gallery entries over RPC, then each picture as its entry is shown, and hands
 * loaded pictures to a PictureShare for saving. The public open(), showEntry() and save() check
 * whether the work may start and launch a coroutine; the coroutine updates _entries and emits
 * changed(), from which status() and entries() are read again. _entries is filled once and never
 * shrinks, so an index that passed the range check stays valid across a co_await. The engine must
 * be set before open(), which has only one try.
 */
#include "brenvik_app/src/cloud/business/photos/picture_gallery.h"

#include "brenvik_app/src/cloud/business/photos/business_photo_pick.h"
#include "brenvik_app/src/cloud/business/photos/photo_texts.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

#include <QQuickWindow>

namespace brenvik {

QCoro::Task<std::vector<Json>> loadGallery(RpcBusinessApi api) {
    auto asking = api.call(QStringLiteral("business.gallery"));
    const Json answer = co_await std::move(asking);
    if (!answer.is_array())
        throw platform::UserError(QStringLiteral("The gallery didn’t come back as a list."));
    std::vector<Json> entries;
    entries.reserve(answer.size());
    // An element that is not a map still takes its place, so indexes match the answer: a map
    // followed by the number 5 gives two entries, the second empty.
    for (const Json& element : answer)
        entries.push_back(element.is_object() ? element : Json::object());
    co_return entries;
}

QCoro::Task<QByteArray> loadGalleryPhoto(RpcBusinessApi api, Json entry) {
    const QString url = platform::fields::textForm(platform::fields::member(entry, "url"));
    auto asking = api.call(QStringLiteral("business.galleryPhoto"), Json{{"url", url.toStdString()}});
    const Json answer = co_await std::move(asking);
    // An answer that is not text is given a failed decoding status by hand, so one check below
    // covers both a wrong type and bad base64.
    const auto decoded =
        answer.is_string()
            ? QByteArray::fromBase64Encoding(QByteArray::fromStdString(answer.get<std::string>()),
                                             QByteArray::AbortOnBase64DecodingErrors)
            : QByteArray::FromBase64Result{{}, QByteArray::Base64DecodingStatus::IllegalCharacter};
    if (!decoded)
        throw platform::UserError(QStringLiteral("The picture couldn’t be read."));
    co_return decoded.decoded;
}

PictureGalleryState::PictureGalleryState(QObject* parent)
    : QObject(parent)
    , _share(std::make_shared<DownloadsPictureShare>()) {}

void PictureGalleryState::setEngine(QObject* engine) {
    if (engine == _engine)
        return;
    _engine = engine;
    emit engineChanged();
}

void PictureGalleryState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit wordingChanged();
    emit changed();
}

RpcBusinessApi PictureGalleryState::api() const {
    return RpcBusinessApi(qobject_cast<harlune::ui::AppModel*>(_engine.data()));
}

// The error is tested first because a failed load sets _loaded too and leaves no entries; in
// another order it would read as "empty".
QString PictureGalleryState::status() const {
    if (_error)
        return QStringLiteral("failed");
    if (!_loaded)
        return QStringLiteral("loading");
    return _entries.empty() ? QStringLiteral("empty") : QStringLiteral("list");
}

QVariantMap PictureGalleryState::words() const {
    return photo_texts::words(_wording);
}

// Builds the whole list anew on each read, asking for the picture address of every loaded entry
// again, so each changed() costs more as more pictures are loaded.
QVariantList PictureGalleryState::entries() const {
    QVariantList list;
    for (const Entry& entry : _entries) {
        const Json& label = platform::fields::member(entry.json, "label");
        list.append(QVariantMap{
            {QStringLiteral("label"),
             label.is_string() ? QString::fromStdString(label.get<std::string>()) : QString()},
            {QStringLiteral("state"), entry.state},
            {QStringLiteral("error"), entry.error.value_or(QString())},
            {QStringLiteral("picture"), entry.state == u"loaded" ? businessPhotoUrl(entry.bytes) : QString()},
            {QStringLiteral("busy"), entry.busy},
            {QStringLiteral("canSave"), !entry.busy && entry.state == u"loaded"},
        });
    }
    return list;
}

void PictureGalleryState::open() {
    if (_opened)
        return;
    // Set before the load starts and never cleared, so a second call does nothing, even while the
    // first load runs or after it failed.
    _opened = true;
    platform::startGuarded(this, _open());
}

QCoro::Task<void> PictureGalleryState::_open() {
    // The page can be destroyed during the co_await. This pointer then turns null, and nothing of
    // the object may be touched after the await until it has been checked.
    QPointer<PictureGalleryState> self(this);
    std::vector<Json> list;
    std::optional<QString> failure;
    try {
        auto loading = loadGallery(api());
        list = co_await std::move(loading);
    } catch (...) {
        failure = failureSentence(std::current_exception());
    }
    if (!self)
        co_return;
    self->_loaded = true;
    self->_error = failure;
    for (Json& json : list)
        self->_entries.push_back(Entry{std::move(json)});
    // Both signals come after the entries are in place, so whoever reads the count or the entries
    // on either one sees the full list.
    emit self->changed();
    emit self->listChanged();
}

void PictureGalleryState::showEntry(int index) {
    if (index < 0 || index >= int(_entries.size()) || _entries[size_t(index)].state != u"idle")
        return;
    platform::startGuarded(this, _showEntry(index));
}

QCoro::Task<void> PictureGalleryState::_showEntry(int index) {
    QPointer<PictureGalleryState> self(this);
    // A QCoro task runs at once up to its first suspension, so the state has left "idle" before
    // showEntry() can be called again, and no picture is requested twice.
    _entries[size_t(index)].state = QStringLiteral("loading");
    emit changed();
    const Json json = _entries[size_t(index)].json;
    QByteArray bytes;
    std::optional<QString> failure;
    try {
        auto loading = loadGalleryPhoto(api(), json);
        bytes = co_await std::move(loading);
    } catch (...) {
        failure = failureSentence(std::current_exception());
    }
    if (!self)
        co_return;
    Entry& entry = self->_entries[size_t(index)];
    entry.error = failure;
    // Neither "failed" nor "loaded" leads back to "idle", which is what makes showEntry() a single
    // attempt for each entry.
    entry.state = failure ? QStringLiteral("failed") : QStringLiteral("loaded");
    entry.bytes = std::move(bytes);
    emit self->changed();
}

void PictureGalleryState::save(int index, QQuickItem* button) {
    if (index < 0 || index >= int(_entries.size()))
        return;
    const Entry& entry = _entries[size_t(index)];
    if (entry.busy || entry.state != u"loaded")
        return;
    platform::startGuarded(this, _save(index, button));
}

QCoro::Task<void> PictureGalleryState::_save(int index, QPointer<QQuickItem> button) {
    QPointer<PictureGalleryState> self(this);
    // Blocks a second save of this picture through the check in save() and turns "canSave" off;
    // other entries can still be saved meanwhile.
    _entries[size_t(index)].busy = true;
    emit changed();
    const Entry& entry = _entries[size_t(index)];
    const QString name =
        galleryFileName(platform::fields::textForm(platform::fields::member(entry.json, "url")));
    // Stays an empty rectangle when the button is gone or has no size; otherwise it is the
    // button's place in scene coordinates.
    QRectF anchor;
    if (button && button->width() > 0 && button->height() > 0)
        anchor = QRectF(button->mapToScene(QPointF(0, 0)), QSizeF(button->width(), button->height()));
    // The local copy keeps the share alive until the coroutine ends, even if setShare() replaces
    // it or the page is destroyed during the await.
    std::shared_ptr<PictureShare> share = _share;
    std::exception_ptr failure;
    try {
        auto sharing = share->share(entry.bytes, name, galleryMimeType(name), anchor);
        co_await std::move(sharing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // The button may have gone while the page state lives on; the failure is then dropped
    // silently, but busy is still cleared below.
    if (failure && button)
        harlune::ui::showSnack(button, failureSentence(failure));
    self->_entries[size_t(index)].busy = false;
    emit self->changed();
}

} // namespace brenvik

#include "moc_picture_gallery.cpp"
