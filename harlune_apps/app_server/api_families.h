#pragma once

#include "harlune_apps/app_server/api_router.h"

#include <QCoroTask>

#include <memory>

namespace harlune {

class AppServer;
class AvailabilityViews;
class CustomerRoutes;
class DeliveryRoutes;
class InsightRoutes;
class MenuAvailabilityRoutes;
class MenuRoutes;
class OfferRoutes;
class OrderAcceptRoutes;
class OverviewRoutes;
class PageSetupRoutes;
class PayRoutes;
class PhotoRoutes;
class PrintRoutes;
class QrRoutes;
class RecordRoutes;
class RecordSaver;
class ReportRoutes;
class SiteRoutes;

// The JSON API's route families of one app server, made once over the server's state and hooks and
// offered every request in the router's fixed order. Each reads what may change (hooks, secrets, the
// layout) from the server at the time of the request.
class ApiFamilies {
public:
    explicit ApiFamilies(AppServer& server);
    ~ApiFamilies();
    ApiFamilies(const ApiFamilies&) = delete;
    ApiFamilies& operator=(const ApiFamilies&) = delete;

    // Adds every family to the router: those that answer before the write and look limits first, in order.
    void addTo(ApiRouter& router);

private:
    // Whether the request's answer is the same for every visitor until the app or the minute changes:
    // a visitor's page set-up and a table's records as visitors read them.
    bool sharedByVisitors(const ApiRequest& call) const;
    // Answers from what was kept for the same key, else through the family, keeping what it answers.
    QCoro::Task<bool> answerKept(ApiRequest call, ApiRoute family);

    AppServer& _server;
    std::unique_ptr<PageSetupRoutes> _pageSetup;
    std::unique_ptr<OrderAcceptRoutes> _accept;
    std::unique_ptr<MenuAvailabilityRoutes> _availability;
    std::unique_ptr<DeliveryRoutes> _deliveries;
    std::unique_ptr<CustomerRoutes> _customers;
    std::unique_ptr<OfferRoutes> _offers;
    std::unique_ptr<PrintRoutes> _print;
    std::unique_ptr<InsightRoutes> _insights;
    std::unique_ptr<PhotoRoutes> _photos;
    std::unique_ptr<MenuRoutes> _menu;
    std::unique_ptr<SiteRoutes> _site;
    std::unique_ptr<QrRoutes> _qr;
    std::unique_ptr<OverviewRoutes> _overview;
    std::unique_ptr<ReportRoutes> _reports;
    std::unique_ptr<AvailabilityViews> _views;
    std::unique_ptr<RecordSaver> _saver;
    std::unique_ptr<PayRoutes> _pay;
    std::unique_ptr<RecordRoutes> _records;
};

} // namespace harlune
