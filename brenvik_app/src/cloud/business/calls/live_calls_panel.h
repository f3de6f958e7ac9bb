#pragma once

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/extras/ui_extras.h"

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace harlune::ui {
struct LiveSnapshot;
}

namespace brenvik {

// The status line of one live call: ringing this user, the caller speaking, the AI's state, or the person
// who took the call over.
QString businessLiveStatus(const QString& room, const harlune::ui::LiveCallInfo& call,
                           const harlune::ui::LiveSnapshot& snapshot, const QString& wording);
// One transcript line as a bubble or note: {note, caller, label, text, italic, noteText}.
QVariantMap businessLiveBubble(const harlune::LiveLine& line, const QString& wording);
// The conversation as text for the clipboard: "who: words" per line that says something.
QString businessConversationText(const QList<harlune::LiveLine>& lines, const QString& wording);

// The calls on the business's lines right now, above the calls list: drawn again whenever the engine
// model notifies. A call is shown while its last report is less than 120 seconds old.
class BusinessLiveCallsPanel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(BusinessLiveCallsPanelState)
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // The host's caller-history opener, when it has one.
    Q_PROPERTY(harlune::ui::UiExtras* extras READ extras WRITE setExtras NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    // [{label, tone}]: AI speaking, thinking, callers speaking.
    Q_PROPERTY(QVariantList pills READ pills NOTIFY changed)
    // [{room, key, title, status, testCall, callerHistory, historyKey, waiting, lines}] in the model's order.
    Q_PROPERTY(QVariantList calls READ calls NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit BusinessLiveCallsPanel(QObject* parent = nullptr);

    QObject* model() const;
    void setModel(QObject* model);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    harlune::ui::UiExtras* extras() const { return _extras; }
    void setExtras(harlune::ui::UiExtras* extras);
    bool shown() const { return !_calls.isEmpty(); }
    const QString& heading() const { return _heading; }
    const QVariantList& pills() const { return _pills; }
    const QVariantList& calls() const { return _calls; }
    QVariantMap words() const;

    // Tests set the time the 120-second rule is measured against; the system clock by default.
    void setClock(std::function<QDateTime()> now);

    Q_INVOKABLE void redraw();
    // Puts the room's conversation on the clipboard and says so.
    Q_INVOKABLE void copyConversation(const QString& room);
    Q_INVOKABLE void callerHistory(const QString& room);

signals:
    void changed();

private:
    QPointer<harlune::ui::AppModel> _model;
    QMetaObject::Connection _watch;
    QPointer<harlune::ui::UiExtras> _extras;
    QString _wording = QStringLiteral("en");
    std::function<QDateTime()> _now;
    QString _heading;
    QVariantList _pills;
    QVariantList _calls;
    QMap<QString, QList<harlune::LiveLine>> _lines;
    QMap<QString, QString> _numbers;
};

} // namespace brenvik
