#pragma once

#include "brenvik_app/src/local_ai/receipt_reading.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "harlune_ui/ui/shared/photo_pick.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace brenvik {

class LocalAi;

// "receipts.save" over the business's engine: the draft and its photos; the answer's "order".
class RpcReceiptSaver : public ReceiptSaver {
public:
    explicit RpcReceiptSaver(RpcBusinessApi api)
        : _api(api) {}
    QCoro::Task<Json> saveReceipt(ReceiptDraft draft, QStringList photos) override;

private:
    RpcBusinessApi _api;
};

// Where the scan button sends people: the download page in the browser, and the on-device AI page.
class ReceiptScanOpener {
public:
    virtual ~ReceiptScanOpener() = default;
    // False when the address could not be opened.
    virtual bool openLink(const QUrl& url) = 0;
    // Completes once the page is closed again.
    virtual QCoro::Task<void> openLocalAiPage(LocalAi& ai) = 0;
};

// The offline receipt scan: the picture is read by the model on this device and the order it yields is
// added by the engine. One scan at a time; the button's look follows the on-device AI.
class ScanReceiptButtonState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ScanReceiptButtonState)
    Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // "scan" or "download".
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY changed)

public:
    explicit ScanReceiptButtonState(QObject* parent = nullptr);
    ~ScanReceiptButtonState() override;

    QObject* engine() const { return _engine; }
    void setEngine(QObject* engine);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool busy() const { return _busy; }
    QString icon() const;
    QString tooltip() const;
    // The last message shown (the app's toast).
    const QString& lastMessage() const { return _lastMessage; }

    // Seams: the on-device AI (the app's one when unset), the picker, the openers and the site address the
    // download page is under (the region's when empty). Set before the button is first shown.
    void setLocalAi(LocalAi* ai);
    void setPicker(std::shared_ptr<harlune::ui::FilePicker> picker) { _picker = std::move(picker); }
    void setOpener(std::shared_ptr<ReceiptScanOpener> opener) { _opener = std::move(opener); }
    void setSiteAddress(QString address) { _siteAddress = std::move(address); }
    QString downloadAddress() const;

    // The button was shown: listen to the AI, wait for it, refresh it on a device that runs models.
    Q_INVOKABLE void shown();
    Q_INVOKABLE void press();
    // The view closed the on-device AI page it opened for localAiPageWanted.
    Q_INVOKABLE void localAiPageClosed();

    QCoro::Task<void> _shown();
    QCoro::Task<void> _press();
    // Loads the picture model, lets the user pick the receipt, reads it here and has the engine add it.
    QCoro::Task<void> _scan(LocalAi* local);

signals:
    void engineChanged();
    void changed();
    // A receipt was added: the page reloads its orders.
    void added();
    // The default opener asks the view for the on-device AI page.
    void localAiPageWanted();
    void localAiPageDone();

private:
    LocalAi& ai();
    void message(const QString& text);
    QString word(const QString& name) const;

    QPointer<QObject> _engine{};
    QString _wording = QStringLiteral("en");
    bool _busy = false;
    LocalAi* _ai = nullptr;
    quint64 _listener = 0;
    std::shared_ptr<harlune::ui::FilePicker> _picker{};
    std::shared_ptr<ReceiptScanOpener> _opener{};
    QString _siteAddress{};
    QString _lastMessage{};
};

} // namespace brenvik
