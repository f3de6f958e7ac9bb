#pragma once

#include "harlune_ui/ui/widgets/text_controller.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace harlune::ui {

class AppModel;

// The "Change it by describing" box of a built app: a change in words, or a new look after a picture. The
// AI's answer text is shown as "The AI had trouble: …"; a failure of the call itself as its sentence.
class ChangeBoxModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The views' fixed texts by name.
    Q_PROPERTY(QVariantMap words READ words CONSTANT)
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY changed)
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY changed)
    Q_PROPERTY(qint64 appId READ appId WRITE setAppId NOTIFY changed)
    // The engine works on the app (the detail's busy text is set).
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY changed)
    // Busy, or a change of this box is still running.
    Q_PROPERTY(bool locked READ locked NOTIFY changed)
    Q_PROPERTY(harlune::ui::TextController* text READ text CONSTANT)
    Q_PROPERTY(QStringList suggestions READ suggestions CONSTANT)

public:
    // One picked picture's bytes, none when nothing was picked.
    using PicturePick = std::function<QCoro::Task<std::optional<QByteArray>>()>;

    explicit ChangeBoxModel(QObject* parent = nullptr);

    QVariantMap words() const;
    QObject* model() const;
    void setModel(QObject* model);
    QQuickItem* view() const { return _view; }
    void setView(QQuickItem* view);
    qint64 appId() const { return _appId; }
    void setAppId(qint64 id);
    bool busy() const { return _busy; }
    void setBusy(bool busy);
    bool locked() const { return _busy || _running; }
    TextController* text() const { return _text; }
    QStringList suggestions() const;
    void setPicturePick(PicturePick pick) { _pick = std::move(pick); }

    Q_INVOKABLE void makeChange();
    Q_INVOKABLE void useSuggestion(int index);
    Q_INVOKABLE void lookLikePicture();

    QCoro::Task<void> makeChangeTask();
    QCoro::Task<void> lookLikePictureTask();

Q_SIGNALS:
    void changed();

private:
    // Waits for the AI's answer: a text is shown as the AI's trouble.
    QCoro::Task<void> runAiChange(QCoro::Task<std::optional<QString>> change);
    void setRunning(bool running);

    QPointer<AppModel> _model;
    QPointer<QQuickItem> _view;
    qint64 _appId = 0;
    bool _busy = false;
    bool _running = false;
    TextController* _text = nullptr;
    PicturePick _pick;
};

} // namespace harlune::ui
