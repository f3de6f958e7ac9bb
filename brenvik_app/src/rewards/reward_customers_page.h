#pragma once

#include "platform/core/notifier.h"
#include "platform/json/json.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

class RewardsApi;

// The two reads of the customer pages, so that tests can script the answers; `over` sends them through a
// rewards client for one tenant.
struct RewardCustomersOps {
    // filter, offset, search (trimmed), source.
    std::function<QCoro::Task<Json>(QString, qint64, QString, QString)> customers{};
    // customer id, offset.
    std::function<QCoro::Task<Json>(QString, qint64)> detail{};

    static RewardCustomersOps over(std::shared_ptr<RewardsApi> api, QString tenant);
};

// The second line of a customer's row: contact, then orders, points, stamps, free items, visits, total and
// last visit, in the wording ("en", "fa", "faDigits"); Persian digits in Persian.
QString rewardCustomerRowText(const QString& wording, const Json& customer);
// The customer's "name", else "first_name", isolated so a name of the other direction keeps its order.
QString rewardCustomerTitle(const Json& customer);

// The rows of the customer list. Rows change in place (removed, inserted), never by a reset, so a view keeps
// its delegates and scroll position.
class RewardCustomerRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The page state owns its rows")
public:
    enum Role { CustomerIdRole = Qt::UserRole + 1, TitleRole, RowTextRole };

    explicit RewardCustomerRows(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<Json>& customers() const { return _customers; }
    void setWording(const QString& wording);
    // Replaces the rows: the old ones removed, the new ones inserted.
    void replace(std::vector<Json> customers);
    // Adds rows after the last one.
    void append(std::vector<Json> customers);
    void clear();

private:
    struct Shown {
        QString id{};
        QString title{};
        QString text{};
    };
    Shown shownOf(const Json& customer) const;

    QString _wording = QStringLiteral("en");
    std::vector<Json> _customers{};
    std::vector<Shown> _shown{};
};

// The reward customers page: source, filter and search narrow the list, which comes in pages of 50. Every
// change loads again from the first page; only the newest load's outcome is shown, and answers that arrive
// after the page is gone are dropped.
class RewardCustomersPageState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    // The signed-in CloudSession whose client sends the reads.
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    Q_PROPERTY(QString tenant READ tenant WRITE setTenant NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    Q_PROPERTY(QString filter READ filter NOTIFY changed)
    Q_PROPERTY(QString source READ source NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(int requestNo READ requestNo NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool pagerShown READ pagerShown NOTIFY changed)
    Q_PROPERTY(bool previousEnabled READ previousEnabled NOTIFY changed)
    Q_PROPERTY(bool nextEnabled READ nextEnabled NOTIFY changed)
    Q_PROPERTY(RewardCustomerRows* rows READ rows CONSTANT)
    // {"value", "label"} per source and per filter, in the order the drop-downs show them.
    Q_PROPERTY(QVariantList sources READ sources NOTIFY changed)
    Q_PROPERTY(QVariantList filters READ filters NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit RewardCustomersPageState(QObject* parent = nullptr);
    ~RewardCustomersPageState() override;

    static constexpr int pageSize = 50;

    // Tests give scripted reads; the page otherwise sends through the session's client.
    void setOps(RewardCustomersOps ops);
    QObject* sessionObject() const { return _session.data(); }
    void setSessionObject(QObject* session);
    const QString& tenant() const { return _tenant; }
    void setTenant(const QString& tenant);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    const QString& searchText() const { return _search; }
    void setSearchText(const QString& text);

    const QString& filter() const { return _filter; }
    const QString& source() const { return _source; }
    int page() const { return _page; }
    int requestNo() const { return _requestNo; }
    bool loading() const { return !_loaded && !_error; }
    bool empty() const { return _loaded && _rows->rowCount() == 0; }
    QString error() const { return _error.value_or(QString()); }
    bool fullPage() const { return _loaded && _rows->rowCount() == pageSize; }
    bool pagerShown() const { return _page > 0 || fullPage(); }
    bool previousEnabled() const { return _page >= 1; }
    bool nextEnabled() const { return fullPage(); }
    RewardCustomerRows* rows() const { return _rows; }
    QVariantList sources() const;
    QVariantList filters() const;
    QVariantMap words() const;

    // The first load, once the page is shown.
    Q_INVOKABLE void open();
    Q_INVOKABLE void chooseSource(const QString& source);
    Q_INVOKABLE void chooseFilter(const QString& filter);
    // The search button and Enter in the field.
    Q_INVOKABLE void submitSearch();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void next();
    Q_INVOKABLE void retry();
    // The page is left: answers still on their way are dropped.
    Q_INVOKABLE void close();

    QCoro::Task<void> _load();

private:
    void startLoad();
    RewardCustomersOps currentOps();

    RewardCustomersOps _ops{};
    QPointer<QObject> _session{};
    QString _tenant{};
    QString _wording = QStringLiteral("en");
    QString _search{};
    QString _filter = QStringLiteral("all");
    QString _source = QStringLiteral("brenvik");
    int _page = 0;
    int _requestNo = 0;
    bool _loaded = false;
    bool _closed = false;
    std::optional<QString> _error{};
    RewardCustomerRows* _rows = nullptr;
};

} // namespace brenvik
