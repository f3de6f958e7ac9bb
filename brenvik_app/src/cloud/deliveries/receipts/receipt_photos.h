#pragma once

#include "brenvik_app/src/cloud/deliveries/deliveries_api.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace brenvik {

// The stored receipt photos of one delivery: the title, the captions and the api each entry loads its photo
// through. The entries load on their own, so one failing leaves the others.
class ReceiptPhotosState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The DeliveriesApiHandle the photos come through.
    Q_PROPERTY(QObject* api READ apiObject WRITE setApiObject NOTIFY changed)
    // The delivery's id as it came (a number or a text).
    Q_PROPERTY(QVariant order READ order WRITE setOrder NOTIFY changed)
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString loadingLabel READ loadingLabel NOTIFY changed)

public:
    static constexpr qreal kMostZoom = 6.0;

    explicit ReceiptPhotosState(QObject* parent = nullptr);

    QObject* apiObject() const { return _apiObject; }
    void setApiObject(QObject* api);
    std::shared_ptr<DeliveriesApi> api() const { return _api; }
    const QVariant& order() const { return _order; }
    void setOrder(const QVariant& order);
    // The id as the engine takes it: a number stays a number, a text a text.
    Json orderJson() const;
    int count() const { return _count; }
    void setCount(int count);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QString title() const;
    QString loadingLabel() const;

    // Entry i's caption ("Photo 1 of 3"); empty with fewer than 2 photos.
    Q_INVOKABLE QString caption(int index) const;
    // A zoom factor kept between the fitted size and six times it.
    Q_INVOKABLE static qreal clampZoom(qreal zoom);

signals:
    void changed();

private:
    QPointer<QObject> _apiObject{};
    std::shared_ptr<DeliveriesApi> _api{};
    QVariant _order{};
    int _count = 0;
    QString _wording = QStringLiteral("en");
};

// One entry of the photos page: its photo asked for once, when the entry is first made, and kept for its
// life.
class ReceiptPhotoEntry : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(ReceiptPhotosState* page READ page WRITE setPage NOTIFY changed)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY changed)
    // "waiting", "failed" or "done".
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QImage image READ image NOTIFY changed)
    // Done, but nothing that decodes as a picture (an empty answer, or bytes of no known kind).
    Q_PROPERTY(bool broken READ broken NOTIFY changed)

public:
    explicit ReceiptPhotoEntry(QObject* parent = nullptr);

    ReceiptPhotosState* page() const { return _page; }
    void setPage(ReceiptPhotosState* page);
    int index() const { return _index; }
    void setIndex(int index);
    QString status() const;
    const QString& error() const { return _error; }
    const QImage& image() const { return _image; }
    bool broken() const { return _done && _image.isNull(); }

    void classBegin() override {}
    void componentComplete() override;
    // Asks for the photo unless this entry did already.
    Q_INVOKABLE void load();
    QCoro::Task<void> _load();

signals:
    void changed();

private:
    QPointer<ReceiptPhotosState> _page{};
    int _index = 0;
    bool _asked = false;
    bool _done = false;
    bool _failed = false;
    QString _error{};
    QImage _image{};
};

} // namespace brenvik
