#pragma once

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/qr_cards/qr_design.h"
#include "harlune_apps/qr_cards/qr_studio.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace harlune {

// What the app server gathered for one studio request, after checking the caller and the origin.
struct QrStudioContext {
    QrLinkSet links;
    AppData data;
    std::optional<QString> filesDir{}; // where the app's uploaded pictures live
    QString siteLine{};                // the host name the cards show
    bool on = false;                   // guests can order by scanning
    bool tablesHere = false;           // the app has tables to order at, even when switched off
    bool forms = true;                 // the site takes orders online
};

// The status and JSON body the app server sends back.
struct QrStudioReply {
    int status = 200;
    Json body = Json::object();
};

// The studio's routes for one request; nothing is kept between requests.
class QrStudioRoutes {
public:
    QrStudioRoutes(QrStudio& studio, QrLinkSet links, bool on, bool tablesHere, bool forms)
        : _studio(studio)
        , _links(std::move(links))
        , _on(on)
        , _tablesHere(tablesHere)
        , _forms(forms) {}

    // method and path (what follows the studio's prefix) -> the route's answer; 404 for anything else.
    QCoro::Task<QrStudioReply> handle(QString method, QString path, Json body);

    // Everything the studio page starts from.
    QCoro::Task<Json> state();
    // The cards of a design for printing, tested unless the body says "check": false.
    QCoro::Task<QrStudioReply> cards(Json body);
    // Saves the design once it scans on every format.
    QCoro::Task<QrStudioReply> saveDesign(Json body);

    // The body's fixed format (the small tent for an unknown id), else the design's own.
    static QrFormat formatOf(const Json& body, const QrDesign& design);
    // The links a cards request makes cards for: table cards only on a format for tables.
    std::vector<QrLink> linksFor(const QrFormat& format, const QString& which) const;

private:
    QrStudio& _studio;
    QrLinkSet _links;
    bool _on = false;
    bool _tablesHere = false;
    bool _forms = true;
};

// One studio request: builds the app's studio afresh and answers it. A request the cards cannot meet as
// asked (a value of the wrong kind, a link too long for any code) is answered 400 {"error": sentence}.
QCoro::Task<QrStudioReply> serveQrStudio(QrStudioContext context, QString method, QString path, Json body);

} // namespace harlune
