/*
 * Answers the QR studio's requests for one app: its state, a set of cards, and saving a design.
 * serveQrStudio builds the objects for a single request and calls handle, which picks the action
 * by method and path. Cards and designs go through QrStudio's scan checks; those that fail come
 * back as 422 with sentences for the owner, and a design is stored only after it has passed. A
 * QrCardError thrown on the way becomes a 400 reply.
 */
#include "harlune_apps/qr_cards/qr_studio_routes.h"

#include "harlune_apps/qr_cards/qr_card_error.h"
#include "harlune_apps/qr_cards/qr_card_templates.h"
#include "harlune_apps/qr_cards/qr_scan_check.h"
#include "harlune_model/apps/value_readers.h"
#include "platform/json/json_fields.h"

#include <algorithm>
#include <string>

namespace harlune {

namespace {

using platform::toStdString;

// The own size the studio offers before the owner has set one, mm.
constexpr double kStudioCustomWidth = 100;
constexpr double kStudioCustomHeight = 150;

Json studioOptional(const std::optional<QString>& text) {
    return text ? Json(toStdString(*text)) : Json();
}

QrStudioReply studioError(int status, const QString& sentence) {
    return QrStudioReply{.status = status, .body = Json{{"error", toStdString(sentence)}}};
}

} // namespace

// The path is what follows the studio's own address, so an empty one asks for the state. The AI
// path has its own 503, which lets a caller tell a feature that isn't available from an unknown
// path.
QCoro::Task<QrStudioReply> QrStudioRoutes::handle(QString method, QString path, Json body) {
    if (method == QLatin1String("GET") && path.isEmpty()) {
        Json studioState = co_await state();
        co_return QrStudioReply{.status = 200, .body = std::move(studioState)};
    }
    if (method == QLatin1String("POST") && path == QLatin1String("/cards"))
        co_return co_await cards(std::move(body));
    if (method == QLatin1String("PUT") && path == QLatin1String("/design"))
        co_return co_await saveDesign(std::move(body));
    if (method == QLatin1String("POST") && path == QLatin1String("/ai"))
        co_return studioError(503, QStringLiteral("Designing with AI isn’t available here."));
    co_return studioError(404, QStringLiteral("Not found"));
}

QCoro::Task<Json> QrStudioRoutes::state() {
    QrRestaurant& restaurant = _studio.restaurant();
    const std::vector<QrBestSeller> best = co_await restaurant.bestSellers();
    // The link only serves to form an input; the answer takes the name, accent and pictures from
    // it, not the address.
    const QrLink& first = _links.tables.empty() ? _links.menu : _links.tables.front();
    const QrCardInput input = restaurant.input(first.url, first.number, best);

    std::vector<std::string> colours;
    // Keeps the first of equal colours, compared as exact text. The site's accent is offered
    // first, so it leads the list, and a logo colour equal to it isn't listed twice.
    const auto offer = [&colours](const std::string& colour) {
        if (std::find(colours.begin(), colours.end(), colour) == colours.end())
            colours.push_back(colour);
    };
    offer(toStdString(input.siteAccent));
    const std::vector<std::string> logoColours = co_await restaurant.logoColours();
    for (const std::string& colour : logoColours)
        offer(colour);

    Json dishes = Json::array();
    for (const QrBestSeller& dish : best)
        dishes.push_back(Json{
            {"name", toStdString(dish.name)}, {"photo", toStdString(dish.photo)}, {"orders", dish.orders}});

    // Read once, so the custom size offered below and the design in the answer belong together.
    const QrDesign design = _studio.design();
    Json formats = Json::array();
    for (const QrFormat& format : QrFormat::all())
        formats.push_back(format.toJson());
    // The owner's size comes last, and each side falls back separately: a width of 0 with a height
    // of 200 gives 100 by 200.
    formats.push_back(QrFormat::custom(design.width > 0 ? design.width : kStudioCustomWidth,
                                       design.height > 0 ? design.height : kStudioCustomHeight)
                          .toJson());
    Json templates = Json::array();
    for (const QrTemplate* cardTemplate : QrTemplate::catalogue())
        templates.push_back(cardTemplate->toJson());
    Json layouts = Json::array();
    for (const QrLayout& layout : QrLayout::all())
        layouts.push_back(layout.toJson());
    Json tables = Json::array();
    for (const QrLink& link : _links.tables)
        tables.push_back(Json{{"number", studioOptional(link.number)}, {"url", toStdString(link.url)}});

    Json answer = Json::object();
    answer["on"] = _on;
    answer["tables_here"] = _tablesHere;
    answer["forms"] = _forms;
    answer["name"] = toStdString(input.name);
    answer["kicker"] = toStdString(restaurant.kicker());
    answer["accent"] = toStdString(input.siteAccent);
    answer["colours"] = colours;
    answer["photos"] = Json{{"logo", studioOptional(input.photos.logo)},
                            {"cover", studioOptional(input.photos.hero)},
                            {"dishes", std::move(dishes)}};
    answer["formats"] = std::move(formats);
    answer["templates"] = std::move(templates);
    answer["layouts"] = std::move(layouts);
    answer["brand"] = nullptr;
    answer["design"] = design.toJson();
    answer["menu"] = Json{{"url", toStdString(_links.menu.url)}};
    answer["collection"] = nullptr;
    answer["tables"] = std::move(tables);
    answer["ai"] = nullptr;
    co_return answer;
}

// A format named in the body wins over the design's own. "custom", or no format at all, leaves the
// choice to the design.
QrFormat QrStudioRoutes::formatOf(const Json& body, const QrDesign& design) {
    const Json& asked = platform::fields::member(body, "format");
    if (!asked.is_null()) {
        const QString id = valueText(asked);
        // An unknown id gives the tent_a6 format instead of an error. That id must stay in the
        // catalogue: it is looked up and dereferenced here even when the asked one is found.
        if (id != QLatin1String("custom"))
            return QrFormat::byId(id).value_or(*QrFormat::byId(QStringLiteral("tent_a6")));
    }
    return QrFormat::of(design);
}

// Returns at least one link in each case, which cards relies on when it takes an empty set for a
// failure.
std::vector<QrLink> QrStudioRoutes::linksFor(const QrFormat& format, const QString& which) const {
    // A format not meant for tables gets the menu link whatever `which` says, and so does an app
    // without tables.
    if (!format.forTables || which == QLatin1String("menu") || _links.tables.empty())
        return {_links.menu};
    if (which == QLatin1String("all"))
        return _links.tables;
    // An unknown number falls back to the first table: asking for "7" among tables 1 to 5 gives
    // table 1. A link without a number matches nothing.
    const auto table = std::find_if(_links.tables.begin(), _links.tables.end(),
                                    [&which](const QrLink& link) { return link.number == which; });
    return {table == _links.tables.end() ? _links.tables.front() : *table};
}

QCoro::Task<QrStudioReply> QrStudioRoutes::cards(Json body) {
    QrDesign design = QrDesign::fromBody(body);
    QrFormat format = formatOf(body, design);
    const Json& asked = platform::fields::member(body, "which");
    const QString which = asked.is_null() ? QStringLiteral("all") : valueText(asked);
    std::vector<QrLink> links = linksFor(format, which);
    // Only a literal false turns the check off; a missing, null or text value leaves it on.
    const bool check = platform::fields::member(body, "check") != Json(false);

    const QrCardSet set =
        co_await _studio.cards(std::move(links), std::move(design), std::move(format), check);
    // Cards are missing only when one failed even in its plain variant, so an empty list is the
    // sign of failure here.
    if (!set.cards.empty())
        co_return QrStudioReply{
            .status = 200,
            .body = Json{{"cards", set.cards}, {"check", set.result.toJson()}, {"fixed", set.fixed}}};
    // Joined piece by piece so that a failure without rule sentences leaves no double space.
    QString sentence = QStringLiteral("These cards wouldn’t scan reliably, so they can’t be printed.");
    for (const QString& problem : set.result.problems)
        sentence += QLatin1Char(' ') + problem;
    sentence += QStringLiteral(" Try another template, a bigger code or a shorter offer.");
    co_return QrStudioReply{.status = 422,
                            .body = Json{{"error", toStdString(sentence)}, {"check", set.result.toJson()}}};
}

// Nothing is stored until both tests have passed: first that the design's picture can still be
// read, then that its cards scan in the formats. The picture goes first because it is the cheaper
// test and has its own message.
QCoro::Task<QrStudioReply> QrStudioRoutes::saveDesign(Json body) {
    QrDesign design = QrDesign::fromBody(body);
    if (design.art) {
        QString art = *design.art;
        // The bytes are fetched only to learn whether they exist; they aren't decoded or kept
        // here.
        const std::optional<QByteArray> bytes = co_await _studio.restaurant().bytesOf(std::move(art));
        if (!bytes)
            co_return studioError(400, QStringLiteral("That design’s picture is gone. Choose another."));
    }
    // Left empty when the app has no tables, and checkEveryFormat then uses the menu link instead.
    std::optional<QrLink> firstTable;
    if (!_links.tables.empty())
        firstTable = _links.tables.front();
    QrLink menu = _links.menu;
    const QStringList problems =
        co_await _studio.checkEveryFormat(design, std::move(menu), std::move(firstTable));
    // The problems go out twice: joined into one sentence to show as it is, and as a list for a
    // caller that wants them one by one.
    if (!problems.isEmpty()) {
        Json texts = Json::array();
        for (const QString& problem : problems)
            texts.push_back(toStdString(problem));
        const QString sentence =
            QStringLiteral("This design wouldn’t scan on every card: ") + problems.join(QLatin1Char(' '));
        co_return QrStudioReply{
            .status = 422, .body = Json{{"error", toStdString(sentence)}, {"problems", std::move(texts)}}};
    }
    // Reached only with no problems, which is why the reply can state "ok" as true without
    // carrying a result.
    _studio.store().save(design);
    co_return QrStudioReply{.status = 200,
                            .body = Json{{"design", design.toJson()}, {"check", Json{{"ok", true}}}}};
}

// The studio and the routes hold references to the objects declared before them. All are locals of
// this coroutine, so they live on while it is suspended, and the order of declaration must stay so
// that users are destroyed before what they use.
QCoro::Task<QrStudioReply> serveQrStudio(QrStudioContext context, QString method, QString path, Json body) {
    QrRestaurant restaurant(context.data, context.filesDir, context.siteLine);
    QrDesignStore store(context.data.db(), context.data.appId());
    // The checker reads uploaded pictures through this request's restaurant, which therefore has
    // to outlive it.
    ZxingScanChecker checker(
        [&restaurant](QString reference) { return restaurant.bytesOf(std::move(reference)); });
    QrStudio studio(restaurant, store, checker);
    // The links are moved out of the context here, so nothing after this line may read them from
    // it.
    QrStudioRoutes routes(studio, std::move(context.links), context.on, context.tablesHere, context.forms);
    QrStudioReply reply;
    // Only QrCardError is turned into a reply, with its message as the sentence shown; other
    // exceptions pass on to the caller.
    try {
        reply = co_await routes.handle(std::move(method), std::move(path), std::move(body));
    } catch (const QrCardError& error) {
        reply = studioError(400, error.message());
    }
    co_return reply;
}

} // namespace harlune
