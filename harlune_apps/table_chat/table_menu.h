#pragma once

#include "harlune_apps/orders/table_qr.h"
#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace harlune {

class AppData;

// How table orders are paid and whether table ordering is closed.
struct TablePay {
    bool card = false;
    bool closed = false;
};

// The table a guest's request names, once its number and key have passed.
struct RequestTable {
    QString label; // "Table " and the trimmed number
    TableQr q;
    Json row; // the tables table's record, manager view
};

// The site's menu as the table pages and the table assistant see it: the table a request names, the
// dishes with their display prices and photo links, the keyword search, the dish card the assistant
// reads and the basket built from chosen dish ids. Money is integer pence throughout.
class TableMenu {
public:
    // `tableSecret` gives the server's table secret when asked (empty: no table resolves); `hasAsk`
    // whether the server has a model for the table assistant.
    TableMenu(AppData& data, std::function<QString()> tableSecret, std::function<bool()> hasAsk);

    // The table of a number and key, or none for every refusal alike.
    QCoro::Task<std::optional<RequestTable>> tableOf(QString number, QString key);
    // Table orders are paid at the table, and table ordering is never closed here.
    QCoro::Task<TablePay> tablePay();
    // The orders table's field that holds the dish lines of the menu, or nullptr.
    static const FieldSpec* dishLinkField(const TableQr& q, const TableSpec* menu);
    // Whether a table of this number may order now.
    static bool canOrder(const QString& number, const std::optional<TableQr>& q, const AppSpec& spec,
                         TablePay pay);
    // At most `limit` live records' stored data, each with "id", in id order.
    QCoro::Task<std::vector<Json>> rowsOf(QString table, qint64 limit);
    // The menu's dishes (at most 500), in menu order; `photoPrefix` goes in front of site-relative photos.
    QCoro::Task<std::vector<Json>> menuDishes(std::optional<QString> photoPrefix);
    // The table information of "/api/_chat/info", or none when the table does not resolve.
    QCoro::Task<std::optional<Json>> menuInfo(QString number, QString key);

    static std::optional<QString> currencyCode(const AppSpec& spec);
    static QString currencySign(const AppSpec& spec);
    static QString priceText(const AppSpec& spec, qint64 pence);
    static QString shorten(const QString& text, int n);
    static Json dishCard(const Json& dish, bool full);
    static std::vector<Json> menuSearch(const std::vector<Json>& dishes, const QString& query,
                                        const QString& category, bool glutenFree, bool vegan,
                                        bool vegetarian);
    // The basket of a request {"items", "notes"}; it may have no lines (callers test "items").
    Json basket(const std::vector<Json>& dishes, const Json& request, const QString& label,
                const QString& number, TablePay pay) const;

private:
    AppData& _data;
    std::function<QString()> _tableSecret;
    std::function<bool()> _hasAsk;
};

// Where "unsplash:" photo references are served from.
inline constexpr char kStockPhotoHost[] = "https://images.unsplash.com";

} // namespace harlune
