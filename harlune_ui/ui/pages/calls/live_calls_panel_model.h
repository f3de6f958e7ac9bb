#pragma once

#include "harlune_ui/ui/extras/ui_extras.h"
#include "harlune_ui/ui/pages/calls/live_list.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace harlune::ui {

class AppModel;

// The live calls panel: drawn again from the model on each of its notifications. A call leaves it when the
// engine drops it or its last update is two minutes old at a redraw (the panel keeps no timer).
class LiveCallsPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    // The calls page form: shown with no call, with the voice test call and the recent conversations.
    Q_PROPERTY(bool full READ full WRITE setFull NOTIFY fullChanged)
    // The item the voice test dialog opens over.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(harlune::ui::UiExtras* extras READ extras WRITE setExtras NOTIFY viewChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool anyCall READ anyCall NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString voiceTestLabel READ voiceTestLabel NOTIFY changed)
    // Each a map: label, tone.
    Q_PROPERTY(QVariantList pills READ pills NOTIFY changed)
    // Items: room, title, status, testCall, callerHistory, waiting, lineCount, lines (a LiveList of bubble
    // maps, newest first, the same list for a call's whole life).
    Q_PROPERTY(harlune::ui::LiveList* calls READ calls CONSTANT)
    // Items: room, title, firstWords, ended, bubbles (oldest first).
    Q_PROPERTY(harlune::ui::LiveList* recent READ recent CONSTANT)
public:
    explicit LiveCallsPanelModel(QObject* parent = nullptr);

    QObject* model() const;
    void setModel(QObject* model);
    bool full() const { return _full; }
    void setFull(bool full);
    QQuickItem* view() const { return _view; }
    void setView(QQuickItem* view);
    UiExtras* extras() const { return _extras; }
    void setExtras(UiExtras* extras);
    bool shown() const { return _shown; }
    bool anyCall() const { return _anyCall; }
    QString heading() const { return _heading; }
    QString voiceTestLabel() const { return _voiceTestLabel; }
    QVariantList pills() const { return _pills; }
    LiveList* calls() { return &_calls; }
    LiveList* recent() { return &_recent; }

    // Tests set the time the two-minute rule is measured against; the system clock by default.
    void setClock(std::function<QDateTime()> now);

    Q_INVOKABLE void redraw();
    Q_INVOKABLE void copyLive(const QString& room);
    Q_INVOKABLE void copyRecent(int index);
    Q_INVOKABLE void voiceTest();
    Q_INVOKABLE void callerHistory(const QString& title);

signals:
    void modelChanged();
    void fullChanged();
    void viewChanged();
    void changed();

private:
    void copy(const QString& text);

    QPointer<AppModel> _model;
    QMetaObject::Connection _watch;
    QPointer<QQuickItem> _view;
    QPointer<UiExtras> _extras;
    std::function<QDateTime()> _now;
    bool _full = false;
    bool _shown = false;
    bool _anyCall = false;
    QString _heading;
    QString _voiceTestLabel;
    QVariantList _pills;
    LiveList _calls;
    LiveList _recent;
    QHash<QString, LiveList*> _lines;
    QMap<QString, QString> _liveText;
    QStringList _recentText;
};

} // namespace harlune::ui
