#pragma once

#include "brenvik_app/src/cloud/connectors/connector_words.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// What the connector help's view models share: the wording, and copying and opening through the system's
// connector actions with the snack bars those show. A snack bar is asked for through snack(); the view
// shows it in the nearest snack bar host (nothing without one).
class ConnectorViewModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    // "en", "fa" or "faDigits".
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    Q_PROPERTY(bool rtl READ rtl NOTIFY changed)

public:
    explicit ConnectorViewModel(QObject* parent = nullptr);

    QString locale() const { return _locale; }
    void setLocale(const QString& locale);
    void setWords(ConnectorWords words);
    const ConnectorWords& words() const { return _words; }
    bool rtl() const { return _words.persian(); }

    // Copies `text`; on success shows `success` when there is one and answers true, on failure shows the
    // copy failure and answers false.
    QCoro::Task<bool> _copyText(QString text, std::optional<QString> success);
    // Opens an assistant's address; when nothing opened it, shows how to go on in the browser.
    QCoro::Task<void> _openAssistant(QString address, bool browser = false);

signals:
    void changed();
    void snack(const QString& text);

private:
    QString _locale = QStringLiteral("en");
    ConnectorWords _words{};
};

} // namespace brenvik
