#pragma once

#include "brenvik_app/src/cloud/business/menu_import/business_menu_draft.h"
#include "brenvik_app/src/cloud/business/menu_import/menu_photo_api.h"
#include "platform/json/json.h"

#include <QByteArray>

#include <deque>
#include <optional>
#include <vector>

namespace brenvik {

// The lowercase hex SHA-256 of a page's picture bytes (its base64 decoded): the photo's name on the engine.
QString menuPhotoHash(const QString& base64);

// A menu draft whose pages are stored on the business's engine as menu photos: they and the dishes read from
// them survive between visits, and stored photos are read on the engine by their hash.
class SavedMenuDraft : public BusinessMenuDraft {
    Q_OBJECT
public:
    SavedMenuDraft(MenuPhotoApi api, qint64 appId, QObject* parent = nullptr);

    qint64 appId() const { return _appId; }
    const std::vector<Json>& photos() const { return _photos; }
    const std::optional<QString>& photoError() const { return _photoError; }
    bool saved() const { return _saved; }
    void setSaved(bool saved) { _saved = saved; }
    // True while photo-storing steps are queued or running.
    bool keeping() const { return _keepRunning; }

    // Photos from the engine: pages of those not read yet, dishes of all of them.
    QCoro::Task<void> load();
    // Queues the storing of pages not stored yet, then clears the approval and tells listeners.
    void changed() override;
    // Waits for the storing queue, then reads; stored pages are read on the engine by their hash.
    QCoro::Task<void> read(MenuReading reader);
    // Reads one stored photo again; nothing while a reading runs.
    QCoro::Task<void> readPhoto(Json record, MenuReading reader);
    // Deletes a stored photo on the engine and drops its pages.
    QCoro::Task<void> remove(Json record);
    // Stores the given pages that the engine does not have yet.
    QCoro::Task<void> keepPhotos(std::vector<harlune::MenuPage> pages);
    // The owning screen closed: no listener is told anything from now on.
    void dispose();
    // Completes once every queued storing step has run.
    QCoro::Task<void> kept();

signals:
    void keepingDone();

private:
    QCoro::Task<void> drainKeeping();
    QCoro::Task<std::vector<harlune::MenuDish>> readStored(QStringList pages);
    Json* photoNamed(const QString& hash);

    MenuPhotoApi _api;
    qint64 _appId = 0;
    std::vector<Json> _photos;
    std::deque<std::vector<harlune::MenuPage>> _keepQueue;
    bool _keepRunning = false;
    std::optional<QString> _photoError;
    bool _saved = false;
};

} // namespace brenvik
