#pragma once

#include "brenvik_app/src/cloud/pay_in_person/card_readers.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <optional>

namespace brenvik {

class ControlApi;

// The request id of a reader's test payment: "reader-test-" + microseconds since the epoch, never the same
// twice in one run (two presses within a microsecond still make two payments).
QString readerTestRequest();

// The card readers page of a business: the readers with their connection state, pairing a new one by the
// code the reader shows (model, code, check, ready), a 30p test payment on a new reader in test mode, and
// forgetting a reader. One request at a time: every action runs guarded (busy set, the error cleared, the
// failure's sentence kept as the error) and the controls that send are disabled while busy. Answers that
// arrive after the page is gone are dropped; of overlapping loads only the newest is applied.
class CardReadersPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The signed-in CloudSession whose client sends every request.
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    Q_PROPERTY(QString tenant READ tenant WRITE setTenant NOTIFY changed)
    // The business's app id, or null when it has none; only the test payment's bill carries it.
    Q_PROPERTY(QVariant app READ appValue WRITE setAppValue NOTIFY changed)
    // "en", "fa" or "faDigits".
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // "list", "device", "code", "check" or "ready".
    Q_PROPERTY(QString step READ stepName NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool readersOff READ readersOff NOTIFY changed)
    Q_PROPERTY(bool paymentsMissing READ paymentsMissing NOTIFY changed)
    Q_PROPERTY(bool testMode READ testMode NOTIFY changed)
    // One map per reader: "id", "label", "online", "status" (its chip's text).
    Q_PROPERTY(QVariantList readerRows READ readerRows NOTIFY changed)
    Q_PROPERTY(bool addShown READ addShown NOTIFY changed)
    Q_PROPERTY(bool retryShown READ retryShown NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString codeText READ codeText WRITE setCodeText NOTIFY changed)
    Q_PROPERTY(QString nameText READ nameText WRITE setNameText NOTIFY changed)
    Q_PROPERTY(QString checkLine READ checkLine NOTIFY changed)
    Q_PROPERTY(bool addedOnline READ addedOnline NOTIFY changed)
    Q_PROPERTY(QString testLabel READ testLabel NOTIFY changed)
    Q_PROPERTY(QString tested READ tested NOTIFY changed)
    Q_PROPERTY(QString readyTitle READ readyTitle NOTIFY changed)
    Q_PROPERTY(QString readyLine READ readyLine NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    enum class Step { list, device, code, check, ready };

    explicit CardReadersPageState(QObject* parent = nullptr);
    ~CardReadersPageState() override;

    // The page's inputs, fixed once it has opened; the first load starts once a client and a tenant are set.
    void setApi(ControlApi* api);
    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    const QString& tenant() const { return _tenant; }
    void setTenant(const QString& tenant);
    const std::optional<qint64>& app() const { return _app; }
    void setApp(std::optional<qint64> app);
    QVariant appValue() const;
    void setAppValue(const QVariant& app);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);

    Step step() const { return _step; }
    QString stepName() const;
    const std::optional<CardReaders>& readers() const { return _readers; }
    bool loaded() const { return _readers.has_value(); }
    bool readersOff() const;
    bool paymentsMissing() const;
    bool testMode() const;
    QVariantList readerRows() const;
    bool addShown() const;
    bool retryShown() const;
    bool busy() const { return _busy; }
    QString error() const { return _error.value_or(QString()); }
    const QString& codeText() const { return _code; }
    void setCodeText(const QString& text);
    const QString& nameText() const { return _name; }
    void setNameText(const QString& text);
    const std::optional<CardReader>& added() const { return _added; }
    bool addedOnline() const { return _added && _added->online; }
    QString checkLine() const;
    QString testLabel() const;
    QString tested() const { return _tested.value_or(QString()); }
    QString readyTitle() const;
    QString readyLine() const;
    QVariantMap words() const;

    // The controls.
    Q_INVOKABLE void addReader();
    // "s700" or "s710": fills in the name and goes on to the code.
    Q_INVOKABLE void chooseDevice(const QString& model);
    Q_INVOKABLE void back();
    Q_INVOKABLE void connectReader();
    Q_INVOKABLE void forget(const QString& id);
    Q_INVOKABLE void testPayment();
    Q_INVOKABLE void next();
    Q_INVOKABLE void done();
    // Loads the list again after a failed first load.
    Q_INVOKABLE void retry();

    // The actions, awaitable; each is one guarded run.
    QCoro::Task<void> _load();
    QCoro::Task<void> _connect();
    QCoro::Task<void> _forget(QString id);
    QCoro::Task<void> _test();

signals:
    void changed();

private:
    void beginRun();
    void endRun(const std::exception_ptr& failure);
    void openOnce();
    // The client that sends, or null (none given, or its session gone).
    ControlApi* client() const;
    void setStep(Step step);
    QString say(const char* name) const;

    ControlApi* _api = nullptr;
    // When set, the client is the session's, for as long as the session lives.
    QPointer<QObject> _session{};
    QString _tenant{};
    std::optional<qint64> _app{};
    QString _wording = QStringLiteral("en");
    bool _opened = false;
    Step _step = Step::list;
    std::optional<CardReaders> _readers{};
    bool _busy = false;
    std::optional<QString> _error{};
    std::optional<CardReader> _added{};
    std::optional<QString> _tested{};
    // The currency of the last test bill: the test payment's amount is shown in it.
    QString _testCurrency = QStringLiteral("gbp");
    QString _code{};
    QString _name{};
    quint64 _loads = 0;
};

} // namespace brenvik
