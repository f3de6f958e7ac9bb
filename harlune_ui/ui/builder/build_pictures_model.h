#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace harlune::ui {

class AppModel;

// The pictures of the build job: thumbnails with the vision model's notes, adding one from a file or a
// screenshot (offering the vision model when none can see), and the vision model's download progress.
class BuildPicturesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The views' fixed texts by name.
    Q_PROPERTY(QVariantMap words READ words CONSTANT)
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY changed)
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY changed)
    // {source (a data: address), notes}
    Q_PROPERTY(QVariantList pictures READ pictures NOTIFY changed)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
    Q_PROPERTY(QString pullText READ pullText NOTIFY changed)

public:
    using PicturePick = std::function<QCoro::Task<std::optional<QByteArray>>()>;
    using VisionAsk = std::function<QCoro::Task<bool>()>;

    explicit BuildPicturesModel(QObject* parent = nullptr);

    QVariantMap words() const;
    QObject* model() const;
    void setModel(QObject* model);
    QQuickItem* view() const { return _view; }
    void setView(QQuickItem* view);
    // For tests and hosts; the defaults are the file picker and the builder's dialog.
    void setPicturePick(PicturePick pick) { _pick = std::move(pick); }
    void setVisionAsk(VisionAsk ask) { _ask = std::move(ask); }

    QVariantList pictures() const;
    bool canAdd() const;
    // "Downloading gemma3:4b so your AI can see pictures… 42%" while it is pulled; empty otherwise.
    QString pullText() const;

    Q_INVOKABLE void addPicture();
    Q_INVOKABLE void takeScreenshot();
    Q_INVOKABLE void removePicture(int index);

    // Prepares the bytes and adds them to the job; offers the vision model once when none can see.
    QCoro::Task<void> addBuildPicture(QByteArray bytes);
    QCoro::Task<void> addPictureTask();
    QCoro::Task<void> takeScreenshotTask();

Q_SIGNALS:
    void changed();

private:
    void launch(QCoro::Task<void> work);

    QPointer<AppModel> _model;
    QMetaObject::Connection _listening;
    QPointer<QQuickItem> _view;
    PicturePick _pick;
    VisionAsk _ask;
};

} // namespace harlune::ui
