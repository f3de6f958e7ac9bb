#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace harlune {

// Menu record ids to the names people know the dishes by, in id order.
using ReceiptMenu = std::map<qint64, QString>;

// One ordered line of a receipt.
struct ReceiptLine {
    // As printed, with its options; at most 120 characters.
    QString name{};
    // 1 to 99.
    int qty = 1;
    // The price of one unit; none when no price was read.
    std::optional<qint64> pricePence{};
    // The menu record the line was matched to; none when it is not on the menu.
    std::optional<qint64> menuId{};

    // {"name", "qty", "price_pence", "menu_id"}, null for what is absent.
    Json toJson() const;

    bool operator==(const ReceiptLine&) const = default;
};

// An order as read from a paper receipt, before it is saved. Staff correct it on a page, so every value
// that comes back is cleaned again and what may be wrong is said in `problems`, never thrown.
struct ReceiptDraft {
    // One of the names platformName gives.
    QString platform = QStringLiteral("Other");
    QString ref{};
    QString name{};
    QString phone{};
    // "Delivery" or "Collection".
    QString type = QStringLiteral("Delivery");
    QString address{};
    QString postcode{};
    QString notes{};
    // "HH:MM" on the 24-hour clock.
    std::optional<QString> due{};
    std::vector<ReceiptLine> items{};
    std::optional<qint64> deliveryFeePence{};
    std::optional<qint64> serviceFeePence{};
    // Never negative.
    std::optional<qint64> discountPence{};
    std::optional<qint64> totalPence{};
    QStringList problems{};

    // The draft a page sent back, with every value cleaned and held to its length, then checked. Any
    // "problems" in it are rebuilt.
    static ReceiptDraft fromJson(const Json& map);
    Json toJson() const;

    // Rebuilds `problems` (the texts of `also` first, then each finding once) and normalises the phone,
    // the postcode and the address.
    void check(const QStringList& also = {});

    bool operator==(const ReceiptDraft&) const = default;
};

// Links the lines to menu records by folded name, then by the best loose match; a line keeps an id that
// still names a record. An empty menu changes nothing.
void matchMenu(ReceiptDraft& draft, const ReceiptMenu& menu);

// A cleaned text: lists joined with ", ", control characters but line feeds blanked, trimmed; none for
// null, maps, blank text and "null".
std::optional<QString> receiptText(const Json& value);
// A quantity from 1 to 99; unreadable values count as 1.
int receiptQty(const Json& value);
// "HH:MM" from a time as printed ("6.30pm", "1830", "7pm"), or none.
std::optional<QString> receiptTime(const Json& value);
// A UK postcode as "SW1A 1AA" with likely misreadings fixed by position, or none.
std::optional<QString> receiptPostcode(const QString& text);

// The access code printed beside a phone number and the number itself, each none when absent.
struct ReceiptPhone {
    std::optional<QString> code{};
    std::optional<QString> number{};
};
ReceiptPhone receiptPhone(const std::optional<QString>& text);

// An amount for people: "£12.50", "£0.05", "-£2.00".
QString poundsText(qint64 pence);

// The largest amount a receipt value may hold, in pence; anything beyond it is no price at all, so that
// sums of lines stay far inside the range of qint64.
inline constexpr qint64 kReceiptMaxPence = 999'999'999'999'999;

// a + b, held at the ends of the range instead of wrapping.
qint64 receiptSum(qint64 a, qint64 b);
// a × b, held likewise.
qint64 receiptProduct(qint64 a, qint64 b);
// a / b for b > 0, rounded to the nearest whole number with halves away from zero.
qint64 receiptDivide(qint64 a, qint64 b);

} // namespace harlune
