/*
 * Turns a corrected receipt draft into a stored order, or adds its photos to the order the same
 * receipt made before. Under the app's lock an earlier order is looked up; without one, the draft
 * becomes field values and the row, its "_receipt" map and a log entry are written in one
 * transaction. That map links one save to the next: receiptMap writes the platform, ref and key
 * that findReceiptOrder compares, so the two must change together. Photo files lie outside the
 * transaction, so they are stored before it and deleted by hand when it throws.
 */
#include "harlune_apps/deliveries/receipt_orders.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/customer_store.h"
#include "harlune_apps/deliveries/delivery_services.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/apps/uk_time.h"
#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"

#include <QRegularExpression>

namespace harlune {
namespace {

using platform::fields::member;
using platform::fields::textForm;

// Drafts hold QString while Json texts are UTF-8 std::string, so texts are converted here before
// they go into a map.
std::string receiptUtf8(const QString& text) {
    return platform::toStdString(text);
}

// " (ref)" when the draft has a reference.
QString receiptRefPart(const ReceiptDraft& draft) {
    return draft.ref.isEmpty() ? QString() : QStringLiteral(" (") + draft.ref + u')';
}

// Matches rows whose stored JSON text contains the literal anywhere. The escaping matters because
// "_" is a wildcard in LIKE: unescaped, "_receipt" would also match "xreceipt". A hit may come
// from another field, so callers must test the row itself.
RowFilter receiptTextLike(const QString& literal) {
    return RowMatch{.value = RowValue{.column = RowColumn::data},
                    .comparison = RowComparison::like,
                    .operand = QVariant(u'%' + likeEscape(literal) + u'%'),
                    .escaped = true};
}

// The order's "_receipt" map, or an empty one when it holds something else.
Json receiptMapOf(const Json& order) {
    // The empty object lets callers look up members or assign "photos" without testing the type
    // first.
    const Json& receipt = member(order, "_receipt");
    return receipt.is_object() ? receipt : Json::object();
}

// The new order, its receipt map and its log entry, written through one transaction.
QCoro::Task<qint64> writeReceiptOrder(AppData* tx, Deliveries* deliveries, const ReceiptDraft* draft,
                                      const Deliveries::OrderValues* values, QStringList paths, Json who,
                                      QString by, QString role, LockHold hold) {
    const DeliveryShape shape = deliveries->requireShape();
    const QString table = shape.tableId();
    AddOptions options;
    // Staff enter what a platform already took: the checks that guard customers' own orders do not apply.
    options.manager = true;
    options.via = QStringLiteral("receipt");
    options.ids = true;
    // saveReceiptHeld has already searched for the same receipt under this lock, so a row that
    // gets here is meant to be new.
    options.dedupe = false;
    options.optional = values->optional;
    const qint64 id = co_await tx->add(table, values->values, std::move(options), &hold);

    Json parts = Json::object();
    // This takes the draft as staff sent it, not the copy orderValues matched to the menu; the
    // lines that copy left unmatched arrive through values->offMenu.
    parts["_receipt"] = deliveries->receiptMap(*draft, paths, values->offMenu);
    co_await tx->patch(table, id, std::move(parts), false, &hold);

    QString note =
        QStringLiteral("From a ") + draft->platform + QStringLiteral(" receipt") + receiptRefPart(*draft);
    // orderValues sets no status, so the row is read back to log the one it was stored with. When
    // the row, the status field or its value is absent, the entry simply has no "status".
    const std::optional<Json> saved = co_await tx->row(table, id, true);
    Json entry = Json::object();
    if (saved && shape.status) {
        const Json& status = member(*saved, shape.status->id.c_str());
        if (!status.is_null())
            entry["status"] = status;
    }
    // The waived checks are spelt out only when someone other than a manager saved the receipt, so
    // the log shows who took the order in without them.
    if (role != QStringLiteral("manager"))
        note += QStringLiteral(", saved by ") + by + QStringLiteral(" (") + role +
                QStringLiteral("): stock, minimum order and opening hours weren’t checked");
    entry["note"] = receiptUtf8(note);
    for (auto it = who.begin(); it != who.end(); ++it)
        entry[it.key()] = it.value();
    co_await tx->addLog(table, id, std::move(entry), &hold);
    co_return id;
}

// Under the app's lock: the search for an order of the same receipt and the new order are one step, so
// two saves of one receipt make one order.
QCoro::Task<Deliveries::ReceiptSaved> saveReceiptHeld(Deliveries* deliveries, const ReceiptDraft* draft,
                                                      const Deliveries::KeptPhotos* kept, Json who,
                                                      QString by, QString role, LockHold hold) {
    // A repeated receipt adds photos and a log entry only; corrections in the second draft are not
    // written to the order. The get of "id" relies on findReceiptOrder returning only orders with
    // an integer id.
    const std::optional<Json> existing = co_await deliveries->findReceiptOrder(*draft);
    if (existing) {
        const QString text = QStringLiteral("The ") + draft->platform + QStringLiteral(" receipt") +
                             receiptRefPart(*draft) + QStringLiteral(" again");
        co_await deliveries->addPhotosTo(*existing, kept->dir, kept->bytes, text, who, &hold);
        co_return Deliveries::ReceiptSaved{.id = member(*existing, "id").get<qint64>(), .isNew = false};
    }

    // This comes before savePhotos because it throws when the site takes no collections, and at
    // that point there are no stored files to remove.
    const Deliveries::OrderValues values = co_await deliveries->orderValues(*draft);
    const QStringList paths = deliveries->savePhotos(kept->dir, kept->bytes);
    try {
        auto inside = [&](AppData& tx) {
            return writeReceiptOrder(&tx, deliveries, draft, &values, paths, who, by, role, hold);
        };
        const qint64 id = co_await deliveries->data().inTransaction(std::move(inside));
        co_return Deliveries::ReceiptSaved{.id = id, .isNew = true};
    } catch (...) {
        // Nothing of the order was kept, so no order ever names these files.
        deliveries->deletePhotos(kept->dir, paths);
        throw;
    }
}

// The new photos on the order and the log entry, written through one transaction.
QCoro::Task<void> writeMoreReceiptPhotos(AppData* tx, QString table, qint64 id, std::optional<Json> receipt,
                                         Json entry, LockHold hold) {
    // Without a receipt map no photo was stored, and the log entry is written alone.
    if (receipt) {
        Json parts = Json::object();
        parts["_receipt"] = std::move(*receipt);
        co_await tx->patch(table, id, std::move(parts), false, &hold);
    }
    co_await tx->addLog(table, id, std::move(entry), &hold);
}

QCoro::Task<void> addReceiptPhotosHeld(Deliveries* deliveries, Json order, QString folder,
                                       QList<QByteArray> photos, QString text, Json who, LockHold hold) {
    const QString table = deliveries->requireShape().tableId();
    const qint64 id = member(order, "id").get<qint64>();
    // Read again under the lock: the photos another save added meanwhile count against the room.
    if (std::optional<Json> current = co_await deliveries->data().row(table, id, true))
        order = std::move(*current);
    const Json photosNow = receiptPhotosOf(order);
    // An order holds at most 12 photos, and the first ones sent take the room left. With 10 on the
    // order and 5 sent, room is 2, so the first 2 are stored and 3 are dropped. At 12 or more
    // nothing is stored.
    const qsizetype room = 12 - qsizetype(photosNow.size());
    QStringList paths;
    if (room > 0)
        paths = deliveries->savePhotos(folder, photos.mid(0, room));

    std::optional<Json> receipt;
    if (!paths.isEmpty()) {
        // The patch carries the whole map with only "photos" exchanged, so the platform, ref and
        // key that find this order again go back with it.
        receipt = receiptMapOf(order);
        Json list = photosNow;
        for (const QString& path : paths)
            list.push_back(receiptUtf8(path));
        (*receipt)["photos"] = std::move(list);
    }
    // The note counts what was stored, not what was sent: "1 more photo", "2 more photos", and "0
    // more photos" when the order was full.
    const qsizetype stored = paths.size();
    Json entry = Json::object();
    entry["note"] =
        receiptUtf8(text + QStringLiteral(": ") + QString::number(stored) + QStringLiteral(" more photo") +
                    (stored == 1 ? QString() : QStringLiteral("s")));
    for (auto it = who.begin(); it != who.end(); ++it)
        entry[it.key()] = it.value();
    try {
        auto inside = [&](AppData& tx) {
            return writeMoreReceiptPhotos(&tx, table, id, receipt, entry, hold);
        };
        co_await deliveries->data().inTransaction(std::move(inside));
    } catch (...) {
        // Only the paths stored by this call are deleted; files the order already named stay.
        deliveries->deletePhotos(folder, paths);
        throw;
    }
}

} // namespace

// The identity of a receipt, used to recognise a second save. With a reference, platform and
// reference are enough: "Other" and " A12 " give "other|#a12". Without one, the due time, total,
// UK day, name and postcode stand in, and without a total either there is no key, so such a
// receipt is not recognised again.
std::optional<QString> receiptKey(const ReceiptDraft& draft, const QDateTime& now) {
    const QString platformKey = platform::ecma::trim(draft.platform).toLower();
    const QString ref = platform::ecma::trim(draft.ref);
    if (!ref.isEmpty())
        return platformKey + QStringLiteral("|#") + ref.toLower();
    if (!draft.totalPence)
        return std::nullopt;
    // The UK calendar day, whatever zone the computer keeps.
    const QString today = UkTime::toUkTime(now.toUTC()).date().toString(QStringLiteral("yyyy-MM-dd"));
    // A missing due time leaves an empty place instead of moving the later parts up, so different
    // parts cannot line up by accident: "other||1250|…" against "other|18:30|1250|…". The day is
    // the day of saving, so the same receipt saved on the next UK day gets another key.
    const QStringList parts = {platformKey,
                               draft.due.value_or(QString()),
                               QString::number(*draft.totalPence),
                               today,
                               platform::ecma::trim(draft.name).toLower(),
                               platform::ecma::trim(draft.postcode).toLower()};
    return parts.join(u'|');
}

// Takes the first of name, first part of the address, postcode and platform that is not blank. The
// address "12 High Street, Leeds" gives "Customer at 12 High Street". The result is never empty,
// which matters because orderValues leaves empty texts out.
QString customerLabel(const ReceiptDraft& draft) {
    if (const QString name = platform::ecma::trim(draft.name); !name.isEmpty())
        return name;
    if (const QString street = platform::ecma::trim(draft.address.section(u',', 0, 0)); !street.isEmpty())
        return QStringLiteral("Customer at ") + street;
    if (const QString postcode = platform::ecma::trim(draft.postcode); !postcode.isEmpty())
        return QStringLiteral("Customer at ") + postcode;
    if (const QString source = platform::ecma::trim(draft.platform); !source.isEmpty())
        return source + QStringLiteral(" customer");
    return QStringLiteral("Customer");
}

// Worked out from the spec on every call and not kept, so a changed spec takes effect at the next
// call.
std::optional<DeliveryShape> Deliveries::currentShape() const {
    return DeliveryShape::of(_data.spec());
}

DeliveryShape Deliveries::requireShape() const {
    std::optional<DeliveryShape> shape = currentShape();
    if (!shape)
        throw DeliveryError::noDeliveries();
    return std::move(*shape);
}

QCoro::Task<Deliveries::ReceiptSaved> Deliveries::addFromReceipt(ReceiptDraft draft, QStringList photos,
                                                                 QString by, QString byId, QString role) {
    // Called only for its throw: a site without deliveries is refused before any photo is handled.
    requireShape();
    const KeptPhotos kept = co_await keepPhotos(std::move(photos), byId);
    Json who = Json::object();
    who["by"] = receiptUtf8(by);
    who["role"] = receiptUtf8(role);
    who["by_id"] = receiptUtf8(byId);
    // The step borrows locals of this coroutine, so they must outlive it; awaiting `locked` below
    // keeps the frame alive until the step has finished. keepPhotos is awaited before this, which
    // keeps its work outside the lock.
    auto step = [this, &draft, &kept, &who, &by, &role](const LockHold& hold) {
        return saveReceiptHeld(this, &draft, &kept, who, by, role, hold);
    };
    const ReceiptSaved saved = co_await _data.locked(std::move(step));
    // A repeated receipt adds no order to place, and a collection has no address to find.
    if (saved.isNew && draft.type == QStringLiteral("Delivery")) {
        // Placed in the background; the save does not wait for the geocoder.
        QList<qint64> ids{saved.id};
        QCoro::Task<void> queued = _services->enqueue(_data, std::move(ids));
        Q_UNUSED(queued);
    }
    co_return saved;
}

// Looks for the order an earlier save of this receipt made, by reference when there is one and
// otherwise by receiptKey. Another save could slip in between this search and the write that
// follows, so saveReceiptHeld calls it under the app's lock.
QCoro::Task<std::optional<Json>> Deliveries::findReceiptOrder(ReceiptDraft draft) {
    const DeliveryShape shape = requireShape();
    const QString table = shape.tableId();
    const AppData::WhereOptions live{};
    if (!platform::ecma::trim(draft.ref).isEmpty()) {
        // The reference as it stands inside the stored JSON text narrows the rows; the exact test follows.
        const QString encoded = platform::toQString(Json(receiptUtf8(draft.ref)).dump());
        RowAnd both;
        both.filters.append(receiptTextLike(QStringLiteral("\"_receipt\"")));
        // The dump adds quotes and JSON escapes; only the outer quotes are cut off. The reference
        // A"1 is dumped as "A\"1" and searched as A\"1, just as it stands in the stored text.
        both.filters.append(receiptTextLike(encoded.mid(1, encoded.size() - 2)));
        const std::vector<Json> found = co_await _data.where(table, RowFilter(std::move(both)), live);
        const QString platformKey = draft.platform.toLower();
        for (const Json& order : found) {
            if (!member(order, "id").is_number_integer())
                continue;
            const Json receipt = receiptMapOf(order);
            if (textForm(member(receipt, "ref")) == draft.ref &&
                textForm(member(receipt, "platform")).toLower() == platformKey)
                co_return order;
        }
        // A draft with a reference does not fall back to the key: a different reference means a
        // different order, even when total and name agree.
        co_return std::nullopt;
    }
    const std::optional<QString> key = receiptKey(draft, _data.now());
    if (!key)
        co_return std::nullopt;
    // The dotted key reaches into the JSON of the data column, to the "key" that receiptMap
    // stored.
    RowFilter sameKey =
        RowMatch{.value = RowValue{.column = RowColumn::data, .key = QStringLiteral("_receipt.key")},
                 .comparison = RowComparison::equal,
                 .operand = QVariant(*key)};
    const std::vector<Json> found = co_await _data.where(table, std::move(sameKey), live);
    for (const Json& order : found) {
        const Json receipt = receiptMapOf(order);
        const Json& stored = member(receipt, "key");
        if (member(order, "id").is_number_integer() && stored.is_string() &&
            platform::stringOf(stored) == *key)
            co_return order;
    }
    co_return std::nullopt;
}

// Maps the draft to the site's own fields. The draft is taken by value, so matchMenu below links
// lines in this copy only and the caller's draft stays as it was.
QCoro::Task<Deliveries::OrderValues> Deliveries::orderValues(ReceiptDraft draft) {
    const DeliveryShape shape = requireShape();
    const std::map<qint64, QString> menu = co_await menuLabels();
    matchMenu(draft, menu);

    const bool delivery = draft.type == QStringLiteral("Delivery");
    QString type = shape.deliverOption;
    if (!delivery) {
        // The site words its own options, so the first one starting with "collect" in any case is
        // taken: "Collection" and "collect in store" match, "Click and collect" does not.
        static const QRegularExpression collect(QStringLiteral("^collect"),
                                                QRegularExpression::CaseInsensitiveOption);
        const auto option = std::find_if(
            shape.typeField.options.begin(), shape.typeField.options.end(),
            [](const std::string& o) { return collect.match(platform::toQString(o)).hasMatch(); });
        if (option == shape.typeField.options.end())
            throw DeliveryError(QStringLiteral("This website doesn’t take collection orders."));
        type = platform::toQString(*option);
    }

    OrderValues result;
    Json linked = Json::array();
    QStringList offMenuText;
    for (const ReceiptLine& line : draft.items) {
        // A line goes to one side or the other. Linked lines carry only id and quantity; the rest
        // are kept as data for receiptMap and also written into the notes, so that 2 of an
        // unlisted Garlic Bread reads "Not on the menu: 2× Garlic Bread".
        if (line.menuId) {
            Json item = Json::object();
            item["id"] = *line.menuId;
            item["qty"] = line.qty;
            linked.push_back(std::move(item));
        } else {
            result.offMenu.push_back(line);
            offMenuText.append(QString::number(line.qty) + QStringLiteral("× ") + line.name);
        }
    }
    QStringList noteParts;
    if (!platform::ecma::trim(draft.notes).isEmpty())
        noteParts.append(draft.notes);
    if (!offMenuText.isEmpty())
        noteParts.append(QStringLiteral("Not on the menu: ") + offMenuText.join(QStringLiteral(", ")));
    const QString notes = noteParts.join(u'\n');

    Json& values = result.values;
    // Skips fields the site lacks, nulls and empty texts, so callers need not test for them. The
    // is_string test must come before get_ref, which throws on other types. Zero and empty arrays
    // do pass.
    auto put = [&values](const std::optional<FieldSpec>& member, Json value) {
        if (!member || value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty()))
            return;
        values[member->id] = std::move(value);
    };
    put(shape.name, receiptUtf8(customerLabel(draft)));
    put(shape.phone, receiptUtf8(draft.phone));
    put(shape.typeField, receiptUtf8(type));
    if (delivery) {
        put(shape.address, receiptUtf8(draft.address));
        put(shape.postcode, receiptUtf8(draft.postcode));
    }
    // `put` would let an empty array through, so it is stopped here; the field is then absent and
    // is named in `optional` below.
    if (!linked.empty())
        put(shape.items, linked);
    if (draft.due)
        put(shape.readyAt, receiptUtf8(*draft.due));
    put(shape.notes, receiptUtf8(notes));
    // The field holds pounds: 1250 pence becomes 12.5. A total of 0 is written, an unread one is
    // not.
    if (draft.totalPence)
        put(shape.total, double(*draft.totalPence) / 100);
    if (shape.platform)
        put(shape.platform, receiptUtf8(platformChoice(draft.platform)));

    // Names the fields the order may lack, since a receipt often omits them: the phone in any
    // case, the items only when no line was linked, and the postcode only when there is an
    // address.
    if (shape.phone)
        result.optional.insert(platform::toQString(shape.phone->id));
    if (shape.items && linked.empty())
        result.optional.insert(platform::toQString(shape.items->id));
    if (shape.postcode && !platform::ecma::trim(draft.address).isEmpty())
        result.optional.insert(platform::toQString(shape.postcode->id));
    co_return result;
}

// Fits the name to the options of the platform field: an exact match including case, then "Other",
// then the first option. With the options "Shop" and "Phone", an unknown name becomes "Shop". The
// "_receipt" map keeps the draft's own name, so finding the order again does not depend on this
// choice.
QString Deliveries::platformChoice(const QString& platform) const {
    const std::optional<DeliveryShape> shape = currentShape();
    if (!shape || !shape->platform)
        return platform;
    const std::vector<std::string>& options = shape->platform->options;
    const std::string wanted = receiptUtf8(platform);
    if (std::find(options.begin(), options.end(), wanted) != options.end())
        return platform;
    if (std::find(options.begin(), options.end(), "Other") != options.end())
        return QStringLiteral("Other");
    // A platform field without options (a text field) takes the name itself.
    return options.empty() ? platform : platform::toQString(options.front());
}

Json Deliveries::receiptMap(const ReceiptDraft& draft, const QStringList& paths,
                            const std::vector<ReceiptLine>& offMenu) const {
    Json map = Json::object();
    Json photos = Json::array();
    for (const QString& path : paths)
        photos.push_back(receiptUtf8(path));
    map["photos"] = std::move(photos);
    map["platform"] = receiptUtf8(draft.platform);
    map["ref"] = receiptUtf8(draft.ref);
    // Left out when the draft has neither reference nor total, the same case in which
    // findReceiptOrder gives up.
    if (const std::optional<QString> key = receiptKey(draft, _data.now()))
        map["key"] = receiptUtf8(*key);
    // An absent fee and a fee of 0 look alike in the map: neither leaves a key.
    auto fee = [&map](const char* key, const std::optional<qint64>& pence) {
        if (pence && *pence != 0)
            map[key] = *pence;
    };
    fee("delivery_fee_pence", draft.deliveryFeePence);
    fee("service_fee_pence", draft.serviceFeePence);
    fee("discount_pence", draft.discountPence);
    if (!offMenu.empty()) {
        Json lines = Json::array();
        for (const ReceiptLine& line : offMenu) {
            Json entry = Json::object();
            entry["name"] = receiptUtf8(line.name);
            entry["qty"] = line.qty;
            // Unlike the fees, a price of 0 is kept; only an unread price is left out.
            if (line.pricePence)
                entry["price_pence"] = *line.pricePence;
            lines.push_back(std::move(entry));
        }
        map["off_menu"] = std::move(lines);
    }
    return map;
}

// A caller already inside a locked step, such as saveReceiptHeld, must hand over its hold through
// `held`, which is passed on to `locked`.
QCoro::Task<void> Deliveries::addPhotosTo(Json order, QString folder, QList<QByteArray> photos, QString text,
                                          Json who, const LockHold* held) {
    auto step = [&](const LockHold& hold) {
        return addReceiptPhotosHeld(this, order, folder, photos, text, who, hold);
    };
    co_await _data.locked(std::move(step), held);
}

// Gives an empty map when the site has no items field, no link from it or no linked table.
// matchMenu then changes nothing, so ids already on the lines stand.
QCoro::Task<std::map<qint64, QString>> Deliveries::menuLabels() {
    std::map<qint64, QString> labels;
    const std::optional<DeliveryShape> shape = currentShape();
    if (!shape || !shape->items || !shape->items->link)
        co_return labels;
    const TableSpec* menu = _data.spec().table(*shape->items->link);
    if (!menu)
        co_return labels;
    const std::string label = SpecQueries::labelField(*menu);
    // Every dish: a menu longer than one page must still show and match by name.
    const AppData::WhereOptions every{};
    RowFilter all{};
    const std::vector<Json> dishes =
        co_await _data.where(platform::toQString(menu->id), std::move(all), every);
    for (const Json& dish : dishes) {
        const Json& id = member(dish, "id");
        // Rows without an integer id are skipped, as a line could not link to them.
        if (id.is_number_integer())
            labels.emplace(id.get<qint64>(), textForm(member(dish, label.c_str())));
    }
    co_return labels;
}

} // namespace harlune
