/*
 * Declares the state behind the forwarding dialog, which QML reads through properties and drives
 * through the invokable methods. The target list is fixed at construction, so the properties built
 * on it are constant, while those that follow the user's choices share the one signal changed().
 * QML sees the choices as names and ids; C++ callers can read the same state as enums and
 * optionals. A turn runs as a coroutine and may outlast the dialog.
 */
#pragma once

#include "harlune_ui/ui/pages/lines/landline_codes.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace harlune::ui {

class AppModel;

// Which kind of device the codes are handed to.
enum class PhonePlatform { android, ios, other };
// This build's platform.
PhonePlatform currentPhonePlatform();

// The forwarding dialog: the diversion codes for the chosen phone and timing, handed to the phone, and the
// record on the target line that a landline or mobile forwards to it.
class LandlineDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the landline dialog")
    Q_PROPERTY(bool hasTargets READ hasTargets CONSTANT)
    Q_PROPERTY(QVariantList fromItems READ fromItems CONSTANT)
    Q_PROPERTY(QVariantList whenItems READ whenItems CONSTANT)
    Q_PROPERTY(QVariantList targetItems READ targetItems CONSTANT)
    Q_PROPERTY(bool showTargets READ showTargets CONSTANT)
    Q_PROPERTY(QString from READ from NOTIFY changed)
    Q_PROPERTY(QString when READ when NOTIFY changed)
    Q_PROPERTY(QVariant target READ targetValue NOTIFY changed)
    Q_PROPERTY(QString number READ number WRITE setNumber NOTIFY changed)
    Q_PROPERTY(QString numberLabel READ numberLabel NOTIFY changed)
    Q_PROPERTY(QString numberPlaceholder READ numberPlaceholder NOTIFY changed)
    Q_PROPERTY(bool showActions READ showActions NOTIFY changed)
    Q_PROPERTY(QString instruction READ instruction NOTIFY changed)
    Q_PROPERTY(QString onLine READ onLine NOTIFY changed)
    Q_PROPERTY(QString offLine READ offLine NOTIFY changed)
    // "on", "off", or empty while unknown.
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString tip READ tip NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words CONSTANT)

public:
    // `platform` can be passed in to get another device's instructions and hand-over than those of
    // this build.
    LandlineDialogModel(AppModel* model, QList<Json> lines, PhonePlatform platform = currentPhonePlatform(),
                        QObject* parent = nullptr);

    bool hasTargets() const { return !_targets.isEmpty(); }
    QVariantList fromItems() const;
    QVariantList whenItems() const;
    QVariantList targetItems() const;
    // With a single target there is nothing to choose, so the choice appears from two upwards.
    bool showTargets() const { return _targets.size() >= 2; }
    QString from() const { return forwardFromName(_from); }
    QString when() const { return forwardWhenName(_when); }
    ForwardFrom fromValue() const { return _from; }
    ForwardWhen whenValue() const { return _when; }
    std::optional<qint64> target() const { return _target; }
    QVariant targetValue() const;
    QString number() const { return _number; }
    void setNumber(const QString& number);
    QString numberLabel() const;
    QString numberPlaceholder() const;
    // Turning on saves the user's own number in the record, so the actions wait until it holds
    // more than spaces.
    bool showActions() const { return !_number.trimmed().isEmpty(); }
    QString instruction() const;
    QStringList onCodes() const;
    QStringList offCodes() const;
    QString onLine() const;
    QString offLine() const;
    std::optional<bool> forwarding() const { return _forwarding; }
    QString status() const;
    QString statusText() const;
    QString tip() const;
    QVariantMap words() const;

    Q_INVOKABLE void chooseFrom(const QString& name);
    Q_INVOKABLE void chooseWhen(const QString& name);
    Q_INVOKABLE void chooseTarget(const QVariant& id);
    // Starts the work and returns at once; the outcome shows through changed() or a toast.
    Q_INVOKABLE void turn(bool on);
    Q_INVOKABLE void close();

    // The awaitable form of turn(). It completes after the record was saved or the failure was
    // toasted, or early when there is no target line or model.
    QCoro::Task<void> runTurn(bool on);

signals:
    // Sent on every choice and after a successful turn; listeners should reread whatever depends
    // on the state.
    void changed();
    void finished();

private:
    const Json* targetLine() const;

    // Not owned; it turns null when the application model is destroyed, so it is tested before
    // use.
    QPointer<AppModel> _model;
    // Only rows with a number, and never changed after construction, which keeps pointers from
    // targetLine() valid while this object lives.
    QList<Json> _targets;
    PhonePlatform _platform;
    QString _number;
    ForwardFrom _from = ForwardFrom::mobile;
    ForwardWhen _when = ForwardWhen::missed;
    // Empty when there are no targets or the preselected row's id could not be read.
    std::optional<qint64> _target;
    // Empty means unknown, which is different from false: no record was found and nothing was
    // turned yet.
    std::optional<bool> _forwarding;
    bool _closed = false;
};

} // namespace harlune::ui
