#pragma once

#include "brenvik_app/src/modes/mode_texts.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace brenvik {

/**
 * @brief The load of a separately loaded part of the application behind DeferredPart: started when the view
 * is complete, "loading" until it ends, then "loaded" or "failed"; retry() starts a new load.
 */
class DeferredLoad : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    /** @brief "loading", "loaded" or "failed". */
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)
    Q_PROPERTY(QString retryText READ retryText NOTIFY changed)

public:
    using Loader = std::function<QCoro::Task<void>()>;

    // The local part's loader for the whole process; null gives back the default, which succeeds at once
    // (the local part is linked into the program).
    static void setLocalPartLoader(Loader loader);

    explicit DeferredLoad(QObject* parent = nullptr);

    QString status() const;
    QString wording() const { return _wording; }
    void setWording(const QString& wording);
    QString failureText() const { return loadFailureTexts(modeWordingNamed(_wording)).failure; }
    QString retryText() const { return loadFailureTexts(modeWordingNamed(_wording)).retry; }

    // Starts the first load; later calls do nothing.
    void start();
    /** @brief After a failure: shows the loading page again and starts a new load. */
    Q_INVOKABLE void retry();

    void classBegin() override {}
    void componentComplete() override { start(); }

signals:
    void changed();

private:
    enum class Status { idle, loading, loaded, failed };

    void load();
    QCoro::Task<void> run(quint64 attempt);

    Status _status = Status::idle;
    quint64 _attempt = 0;
    QString _wording = QStringLiteral("en");
};

} // namespace brenvik
