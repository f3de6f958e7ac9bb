#pragma once

#include "brenvik_app/src/cloud/business/photos/picture_share.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

// "business.gallery": the entries of a list answer, a map copied, anything else an empty entry; an answer
// that is not a list fails with a UserError.
QCoro::Task<std::vector<Json>> loadGallery(RpcBusinessApi api);
// "business.galleryPhoto" for the entry's "url": the picture's bytes; text that is not base64 fails.
QCoro::Task<QByteArray> loadGalleryPhoto(RpcBusinessApi api, Json entry);

// The AI picture gallery: the list loads once when the page opens, each picture once when its entry is
// first shown, and each can be saved through the share seam. Nothing is refreshed or retried.
class PictureGalleryState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(PictureGalleryState)
    Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY wordingChanged)
    // "loading", "failed", "empty" or "list".
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // Each entry: "label", "state" ("idle", "loading", "failed" or "loaded"), "error", "picture", "busy",
    // "canSave".
    Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
    // How many entries the list has; changes once, when it loads (the list view is not rebuilt meanwhile).
    Q_PROPERTY(int entryCount READ entryCount NOTIFY listChanged)
    Q_PROPERTY(QVariantMap words READ words NOTIFY wordingChanged)

public:
    explicit PictureGalleryState(QObject* parent = nullptr);

    QObject* engine() const { return _engine; }
    void setEngine(QObject* engine);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QString status() const;
    QString error() const { return _error.value_or(QString()); }
    QVariantList entries() const;
    int entryCount() const { return int(_entries.size()); }
    QVariantMap words() const;
    // Where saved pictures go; the Downloads folder until set.
    void setShare(std::shared_ptr<PictureShare> share) { _share = std::move(share); }

    // The page was shown: loads the list the first time.
    Q_INVOKABLE void open();
    // The entry was first shown: loads its picture the first time.
    Q_INVOKABLE void showEntry(int index);
    // Saves the entry's picture; `button` anchors the share sheet and gets the failure's snack bar.
    Q_INVOKABLE void save(int index, QQuickItem* button);

    QCoro::Task<void> _open();
    QCoro::Task<void> _showEntry(int index);
    QCoro::Task<void> _save(int index, QPointer<QQuickItem> button);

signals:
    void engineChanged();
    void wordingChanged();
    void changed();
    void listChanged();

private:
    struct Entry {
        Json json = Json::object();
        QString state = QStringLiteral("idle");
        std::optional<QString> error{};
        QByteArray bytes{};
        bool busy = false;
    };
    RpcBusinessApi api() const;

    QPointer<QObject> _engine{};
    QString _wording = QStringLiteral("en");
    bool _opened = false;
    bool _loaded = false;
    std::optional<QString> _error{};
    std::vector<Entry> _entries{};
    std::shared_ptr<PictureShare> _share{};
};

} // namespace brenvik
