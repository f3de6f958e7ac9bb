#pragma once

#include "brenvik_app/src/cloud/billing.h"
#include "brenvik_app/src/cloud/business_requests.h"
#include "brenvik_app/src/cloud/pages/transactions/website_takings.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QDate>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace platform {
class Clock;
} // namespace platform

namespace brenvik {

// The website payments of the shown month, as far as they are paged, for a lazy list: one row per payment
// with its texts made when the view first asks for them. Further pages are appended as inserted rows; only
// a new month or another wording resets it.
class TransactionRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        TitleRole,
        TipsRole,
        FeeLineRole,
        FeeRateRole,
        DetailRole,
        ChipRole,
        ToneRole
    };

    explicit TransactionRowsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<Transaction>& rows() const { return _rows; }
    void setWording(const QString& wording);
    void replace(std::vector<Transaction> rows);
    void append(std::vector<Transaction> rows);

private:
    std::vector<Transaction> _rows{};
    mutable std::vector<std::optional<QVariantMap>> _texts{};
    QString _wording = QStringLiteral("en");
};

// The "Transactions" tab: one month of the business's card takings from its website, paged with "Show
// more", and for the owner the platform's own statement (invoices, VAT, minimum statements). A month load
// raises `generation`; an answer is applied only while the page lives, its generation is the newest and the
// workspace is still the one it was asked for. Another workspace clears the page and loads afresh.
class TransactionsPageState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(TransactionsPageState)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)
    Q_PROPERTY(QAbstractItemModel* rows READ rowModel CONSTANT)
    Q_PROPERTY(bool feesOpen READ feesOpen NOTIFY viewChanged)

public:
    explicit TransactionsPageState(QObject* parent = nullptr);
    ~TransactionsPageState() override;

    // The page's now (the system's when null); sets the month to the clock's and, once started, loads it.
    void useClock(const platform::Clock* clock);

    QVariantMap words() const;
    QVariantMap view() const { return _view; }
    QAbstractItemModel* rowModel() const;
    bool feesOpen() const { return _feesOpen; }

    const QDate& month() const { return _month; }
    const std::optional<WebsiteTakings>& takings() const { return _takings; }
    const std::vector<Transaction>& rows() const;
    const std::optional<std::vector<Transaction>>& platformRows() const { return _platformRows; }
    const std::optional<Vat>& vat() const { return _vat; }
    const std::optional<MinimumStatement>& minimum() const { return _minimum; }
    bool complete() const { return _complete; }
    bool loading() const { return _loading; }
    bool loadingMore() const { return _loadingMore; }
    const std::optional<QString>& loadError() const { return _loadError; }
    int generation() const { return _generation; }

    // One month back (-1) or forward (+1); never past the current month, never while a month loads.
    Q_INVOKABLE void shiftMonth(int step);
    Q_INVOKABLE void more();
    Q_INVOKABLE void toggleFees();
    Q_INVOKABLE void openReceipt(const QString& url);

    QCoro::Task<void> _load();
    QCoro::Task<void> _more();
    // Shows a month load's outcome at once, as a finished load does (benchmarks).
    void showLoaded(WebsiteTakings takings, std::optional<Transactions> statement);
    // Shows a further page at once, as a finished "Show more" does (benchmarks).
    void showMoreLoaded(WebsiteTakings page);

signals:
    void viewChanged();

protected:
    void sessionSet() override;
    void sessionMoved() override;

private:
    QString tenant() const;
    bool isOwner() const;
    QDateTime now() const;
    void startLoad();
    void clearMonth();
    void apply(WebsiteTakings takings, std::optional<Transactions> statement);
    void merge(WebsiteTakings page);
    // A failure that is no refusal of the cloud: the generic text, and one line in the log.
    void otherFailure(const std::exception_ptr& failure);
    void rebuild();
    QVariantMap buildView() const;
    QVariantMap summaryView(const WebsiteTakings& takings) const;
    QVariantMap statementView() const;

    const platform::Clock* _clock = nullptr;
    QDate _month{};
    std::optional<WebsiteTakings> _takings{};
    TransactionRowsModel* _rowModel = nullptr;
    std::optional<std::vector<Transaction>> _platformRows{};
    std::optional<Vat> _vat{};
    std::optional<MinimumStatement> _minimum{};
    bool _complete = true;
    bool _loading = true;
    bool _loadingMore = false;
    std::optional<QString> _loadError{};
    int _generation = 0;
    // The cursors the month's pages gave: one given again ends the paging.
    QSet<QString> _cursors{};
    // The workspace the shown figures belong to.
    QString _shownTenant{};
    bool _started = false;
    bool _feesOpen = false;
    QVariantMap _view{};
    mutable std::optional<QVariantMap> _words{};
};

} // namespace brenvik
