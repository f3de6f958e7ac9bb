#include "brenvik_app/src/market/place_arrival.h"

#include "brenvik_app/src/market/link_query.h"
#include "brenvik_app/src/market/place_link.h"

#include <QStringList>

namespace brenvik {

std::optional<PlaceArrival> PlaceArrival::fromLink(const QUrl& link) {
    const LinkQuery query = LinkQuery::of(link);
    if (const std::optional<PlaceLink> place = PlaceLink::parse(link)) {
        PlaceArrival arrival;
        arrival.place = place->site;
        arrival.sig = place->sig;
        arrival.collection = place->collection;
        arrival.source = query.is(QStringLiteral("ch"), QStringLiteral("website")) ? QStringLiteral("website")
                                                                                   : QStringLiteral("place");
        arrival.channel = place->channel;
        arrival.chat = query.is(QStringLiteral("chat"), QStringLiteral("1"));
        return arrival;
    }
    if (const std::optional<TableLink> table = TableLink::parse(link)) {
        PlaceArrival arrival;
        arrival.place = table->site;
        arrival.sig = placeSig(link);
        if (!table->isMenu())
            arrival.table = table;
        arrival.source = table->isMenu() ? QStringLiteral("menu") : QStringLiteral("table");
        return arrival;
    }
    return std::nullopt;
}

QString PlaceArrival::link() const {
    QString path;
    if (table)
        path = QStringLiteral("/open/table/") + place + QLatin1Char('/') + table->table;
    else if (source == QLatin1String("menu"))
        path = QStringLiteral("/open/menu/") + place;
    else
        path = QStringLiteral("/open/place/") + place;

    QStringList query;
    const auto add = [&query](const QString& key, const QString& value) {
        query.append(key + QLatin1Char('=') + encodeQueryValue(value));
    };
    if (table && table->key)
        add(QStringLiteral("k"), *table->key);
    if (sig)
        add(QStringLiteral("s"), *sig);
    if (collection)
        add(QStringLiteral("mode"), QStringLiteral("collection"));
    if (channel)
        add(QStringLiteral("ch"), *channel);
    else if (source == QLatin1String("website"))
        add(QStringLiteral("ch"), QStringLiteral("website"));
    if (chat)
        add(QStringLiteral("chat"), QStringLiteral("1"));
    if (query.isEmpty())
        return path;
    return path + QLatin1Char('?') + query.join(QLatin1Char('&'));
}

} // namespace brenvik
