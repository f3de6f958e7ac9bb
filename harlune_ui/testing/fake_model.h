/*
 * Gives a view two bindable properties and invokable methods, and logs each call as text in one
 * list that a test can compare. The setters log first, then store the value, then emit the one
 * change signal both properties share.
 */
#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>

namespace harlune::ui::testing {

/** Stands in for a page's view model: records every call a view makes, in order. */
class FakeModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool flag MEMBER flag NOTIFY changed)
    Q_PROPERTY(QString choice MEMBER choice NOTIFY changed)

public:
    using QObject::QObject;

    Q_INVOKABLE void record(const QString& call, const QVariant& value = {}) {
        // An invalid variant, the default, logs the bare name; setFlag(true) logs "setFlag=true".
        calls << (value.isValid() ? call + u'=' + value.toString() : call);
    }
    Q_INVOKABLE void setFlag(bool value) {
        record(QStringLiteral("setFlag"), value);
        flag = value;
        Q_EMIT changed();
    }
    Q_INVOKABLE void choose(const QVariant& value) {
        record(QStringLiteral("choose"), value);
        choice = value.toString();
        Q_EMIT changed();
    }

    QStringList calls{};
    bool flag{false};
    QString choice{};

Q_SIGNALS:
    void changed();
};

} // namespace harlune::ui::testing
