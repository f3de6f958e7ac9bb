#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace harlune::ui {

class AppModel;
struct VoiceTestAgent;

// The voice test dialog's choice: the pretend caller picked and what the dialog ends with.
class VoiceTestChoice : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QVariantList items READ items CONSTANT)
    Q_PROPERTY(QString selected READ selected NOTIFY changed)
    Q_PROPERTY(QString goal READ goal NOTIFY changed)
    Q_PROPERTY(bool canHangUp READ canHangUp NOTIFY changed)
public:
    enum class Outcome { cancel, ring, hangUp };

    VoiceTestChoice(AppModel* model, QList<Json> personas, QObject* parent = nullptr);

    QVariantList items() const { return _items; }
    QString selected() const { return _selected; }
    QString goal() const;
    bool canHangUp() const;

    // An empty or unknown choice keeps the selection.
    Q_INVOKABLE void choose(const QString& personaId);
    Q_INVOKABLE void finish(const QString& outcome);

    bool done() const { return _done; }
    Outcome outcome() const { return _outcome; }

signals:
    void changed();

private:
    QPointer<AppModel> _model;
    QList<Json> _personas;
    QVariantList _items;
    QString _selected;
    bool _done = false;
    Outcome _outcome = Outcome::cancel;
};

// The "Voice test call" button: asks for the pretend callers and the test assistants, lets the owner pick a
// caller over the window of `context`, and rings the test line or hangs up the running test calls.
QCoro::Task<void> runVoiceTest(QPointer<QQuickItem> context, QPointer<AppModel> model);

} // namespace harlune::ui
