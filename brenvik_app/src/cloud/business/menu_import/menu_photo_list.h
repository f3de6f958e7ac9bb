#pragma once

#include "platform/core/notifier.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace brenvik {

// A data address the view can show for a picture in base64; empty when the bytes are no picture.
QString menuPictureAddress(const QString& base64);

// The status word of a stored photo by its "read_status".
QString menuPhotoStatusWord(const QString& wording, const Json& record);
// "{date} {HH:mm} · {status}" with the date in the local time zone (Solar Hijri in Persian), or the status
// word alone when "created_at" is no date and time.
QString menuPhotoStatusLine(const QString& wording, const Json& record);
// The name shown: "name" when it is a non-empty text, else "Menu photo".
QString menuPhotoName(const QString& wording, const Json& record);

// The list of the engine's stored menu photos: rows for the view, and its read-again and delete actions,
// whose failures go to the snack bar. The owner decides what reading and deleting do.
class MenuPhotoListState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY changed)
    // Each row: "hash", "key" ("saved-menu-photo-{hash}"), "name", "status", "picture" (a data address, empty
    // when the data is no picture).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)
    // The item above which failures are shown.
    Q_PROPERTY(QQuickItem* context READ context WRITE setContext NOTIFY changed)

public:
    using Action = std::function<QCoro::Task<void>(Json record)>;

    explicit MenuPhotoListState(QObject* parent = nullptr);

    QString wording() const { return _wording; }
    void setWording(const QString& wording);
    bool busy() const { return _busy; }
    void setBusy(bool busy);
    QVariantList rows() const;
    bool shown() const { return !_photos.empty(); }
    QVariantMap texts() const;
    QQuickItem* context() const { return _context; }
    void setContext(QQuickItem* context);

    void setPhotos(std::vector<Json> photos);
    const std::vector<Json>& photos() const { return _photos; }
    void setOnRead(Action action) { _onRead = std::move(action); }
    void setOnDelete(Action action) { _onDelete = std::move(action); }

    Q_INVOKABLE void readAgain(int index);
    Q_INVOKABLE void remove(int index);
    // The same as awaitable steps, for callers and tests.
    QCoro::Task<bool> runRead(int index);
    QCoro::Task<bool> runDelete(int index);

private:
    QCoro::Task<bool> run(const Action& action, int index);

    QString _wording = QStringLiteral("en");
    bool _busy = false;
    std::vector<Json> _photos;
    QStringList _pictures;
    Action _onRead;
    Action _onDelete;
    QPointer<QQuickItem> _context;
};

} // namespace brenvik
