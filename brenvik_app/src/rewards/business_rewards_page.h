#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform {
class CameraFrames;
}

namespace brenvik {

class KeyValueStore;
class RewardQrCamera;
class RewardsApi;

// What the till sends to the cloud. RewardsApi gives them by default; tests script them.
struct TillCalls {
    std::function<QCoro::Task<Json>(QString tenant)> stampCards{};
    std::function<QCoro::Task<Json>(QString tenant, QString code)> scan{};
    std::function<QCoro::Task<Json>(QString tenant, Json sale)> recordSale{};

    static TillCalls over(RewardsApi& api);
};

// The preference key of the till's scanner kind on this device: "brenvik.rewards.scanner." + tenant.
QString scannerPrefKey(const QString& tenant);

// A scanned code the till refuses before sending it: empty after trimming, longer than a rewards QR holds,
// or with control characters (a scanner set up with another suffix, or a stray key). Nothing when it is fine.
std::optional<QString> refusedTillCode(const QString& trimmed, const QString& wording);

// The till's scan and stamp: the business's stamp cards, the scanner choice kept per tenant on this device,
// a scanned customer's cards, the paid purchases, an optional free item, the receipt reference and total,
// and the receipt the cloud gives back. One request at a time: while a scan or a sale is out, every control
// that sends or changes the sale does nothing.
class BusinessRewardsPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The signed-in CloudSession whose client the page's RewardsApi sends with.
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    Q_PROPERTY(QString tenant READ tenant WRITE setTenant NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool canManageCards READ canManageCards WRITE setCanManageCards NOTIFY changed)
    Q_PROPERTY(bool canSeeCustomers READ canSeeCustomers WRITE setCanSeeCustomers NOTIFY changed)
    Q_PROPERTY(bool openSetup READ openSetup WRITE setOpenSetup NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // "" until loaded, then "on", "off" (not available) or "unknown" (no flag: nothing shown).
    Q_PROPERTY(QString availability READ availability NOTIFY changed)
    Q_PROPERTY(bool retryShown READ retryShown NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // "keyboard", "camera" or "" (the set-up is shown).
    Q_PROPERTY(QString scanner READ scanner NOTIFY changed)
    Q_PROPERTY(bool setupOpen READ setupOpen NOTIFY changed)
    // One map per stamp card: "id", "name", "line".
    Q_PROPERTY(QVariantList cardRows READ cardRows NOTIFY changed)
    // One map per place: "id", "name".
    Q_PROPERTY(QVariantList places READ places NOTIFY changed)
    Q_PROPERTY(QString placeId READ placeId NOTIFY changed)
    Q_PROPERTY(bool hasCustomer READ hasCustomer NOTIFY changed)
    Q_PROPERTY(QString firstName READ firstName NOTIFY changed)
    // One map per card of the customer: "name", "line".
    Q_PROPERTY(QVariantList customerCards READ customerCards NOTIFY changed)
    // The chosen place's dishes: "id", "name" of each, in menu order.
    Q_PROPERTY(QVariantList placeDishes READ placeDishes NOTIFY changed)
    // The dish picker's labels for "Purchased dishes".
    Q_PROPERTY(QVariantMap pickerLabels READ pickerLabels NOTIFY changed)
    // Dishes of the place with a quantity above 0, in menu order: "id", "name", "qty".
    Q_PROPERTY(QVariantList dishRows READ dishRows NOTIFY changed)
    Q_PROPERTY(QStringList chosenDishes READ chosenDishes NOTIFY changed)
    // "No redemption" (value "") then each card whose free item can be taken here: "value", "label".
    Q_PROPERTY(QVariantList redeemChoices READ redeemChoices NOTIFY changed)
    Q_PROPERTY(QString redeemCardId READ redeemCardId NOTIFY changed)
    Q_PROPERTY(QString codeText READ codeText WRITE setCodeText NOTIFY changed)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY changed)
    Q_PROPERTY(QString total READ total WRITE setTotal NOTIFY changed)
    Q_PROPERTY(bool paid READ paid WRITE setPaid NOTIFY changed)
    Q_PROPERTY(bool hasReceipt READ hasReceipt NOTIFY changed)
    Q_PROPERTY(QString receiptTitle READ receiptTitle NOTIFY changed)
    Q_PROPERTY(QString receiptAmount READ receiptAmount NOTIFY changed)
    Q_PROPERTY(QStringList receiptFreeItems READ receiptFreeItems NOTIFY changed)
    // The camera the page reads codes with, made on first use.
    Q_PROPERTY(QObject* camera READ cameraObject NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit BusinessRewardsPageState(QObject* parent = nullptr);
    ~BusinessRewardsPageState() override;

    // The page's inputs; the first load starts once calls and a tenant are set.
    void setCalls(TillCalls calls);
    void setApi(std::shared_ptr<RewardsApi> api);
    void setStore(std::shared_ptr<KeyValueStore> store);
    QObject* sessionObject() const { return _session.data(); }
    void setSessionObject(QObject* session);
    // A camera of the caller's (tests); otherwise the page makes its own on first use.
    void setCamera(RewardQrCamera* camera);
    // The page's own camera made now over those frames (tests feed pictures).
    void setCameraFrames(std::unique_ptr<platform::CameraFrames> frames);
    // The camera scans go to: the one given, or the page's own, made now.
    RewardQrCamera& liveCamera();

    const QString& tenant() const { return _tenant; }
    void setTenant(const QString& tenant);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool canManageCards() const { return _canManageCards; }
    void setCanManageCards(bool can);
    bool canSeeCustomers() const { return _canSeeCustomers; }
    void setCanSeeCustomers(bool can);
    bool openSetup() const { return _openSetup; }
    void setOpenSetup(bool open);

    bool loaded() const { return _answer.has_value(); }
    QString availability() const;
    bool retryShown() const { return !_answer && _error; }
    QString error() const { return _error.value_or(QString()); }
    bool busy() const { return _busy; }
    QString scanner() const { return _scanner.value_or(QString()); }
    bool setupOpen() const;
    QVariantList cardRows() const;
    QVariantList places() const;
    QString placeId() const;
    bool hasCustomer() const { return _customer.has_value(); }
    QString firstName() const;
    QVariantList customerCards() const;
    QVariantList placeDishes() const;
    QVariantMap pickerLabels() const;
    QVariantList dishRows() const;
    QStringList chosenDishes() const;
    QVariantList redeemChoices() const;
    QString redeemCardId() const { return _redeem.value_or(QString()); }
    const QString& codeText() const { return _code; }
    void setCodeText(const QString& text);
    const QString& reference() const { return _reference; }
    void setReference(const QString& text);
    const QString& total() const { return _total; }
    void setTotal(const QString& text);
    bool paid() const { return _paid; }
    void setPaid(bool paid);
    bool hasReceipt() const { return _receipt.has_value(); }
    QString receiptTitle() const;
    QString receiptAmount() const;
    QStringList receiptFreeItems() const;
    QObject* cameraObject() const;
    QVariantMap words() const;
    // The quantities as sent, in the order dishes were first chosen.
    const std::vector<std::pair<QString, int>>& quantities() const { return _quantities; }

    // The controls.
    Q_INVOKABLE void retry();
    // Enter in the code field: the field's text is the code.
    Q_INVOKABLE void submitCode();
    Q_INVOKABLE void useCamera();
    // The set-up's test passed with "keyboard" or "camera".
    Q_INVOKABLE void chooseScanner(const QString& kind);
    // The app bar's "Scanner setup": the set-up again, for this visit only.
    Q_INVOKABLE void showSetup();
    Q_INVOKABLE void choosePlace(const QString& placeId);
    // The dish picker's new selection.
    Q_INVOKABLE void chooseDishes(const QStringList& ids);
    Q_INVOKABLE void addOne(const QString& dishId);
    Q_INVOKABLE void takeOne(const QString& dishId);
    // "" for no redemption.
    Q_INVOKABLE void chooseRedeem(const QString& cardId);
    Q_INVOKABLE void confirm();
    // The stamp card editor's state for that card ("" for a new one), opened over the page's client; a save
    // loads the cards again. Null without a RewardsApi.
    Q_INVOKABLE QObject* editorFor(const QString& cardId);

    // The actions, awaitable.
    QCoro::Task<void> _load();
    QCoro::Task<void> _scan(QString code);
    QCoro::Task<void> _camera();
    QCoro::Task<void> _setup(QString choice);
    QCoro::Task<void> _confirm();

signals:
    void changed();

private:
    void openOnce();
    QString say(const QString& name) const;
    const Json* chosenPlace() const;
    int quantityOf(const QString& dishId) const;
    void setQuantity(const QString& dishId, int qty);
    Json saleBody() const;

    TillCalls _calls{};
    std::shared_ptr<RewardsApi> _api{};
    QPointer<QObject> _session{};
    std::shared_ptr<KeyValueStore> _store{};
    RewardQrCamera* _cameraGiven = nullptr;
    std::unique_ptr<QObject> _cameraOwned{};
    QString _tenant{};
    QString _wording = QStringLiteral("en");
    bool _canManageCards = false;
    bool _canSeeCustomers = false;
    bool _openSetup = false;
    bool _opened = false;
    std::optional<Json> _answer{};
    std::optional<QString> _error{};
    std::optional<QString> _scanner{};
    std::optional<QString> _place{};
    std::optional<Json> _customer{};
    std::vector<std::pair<QString, int>> _quantities{};
    std::optional<QString> _redeem{};
    std::optional<Json> _receipt{};
    bool _busy = false;
    bool _paid = true;
    QString _code{};
    QString _reference{};
    QString _total = QStringLiteral("0");
    quint64 _loads = 0;
};

} // namespace brenvik
