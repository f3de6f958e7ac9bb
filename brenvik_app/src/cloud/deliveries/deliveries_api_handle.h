#pragma once

#include "brenvik_app/src/cloud/deliveries/deliveries_api.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace brenvik {

// A page's DeliveriesApi as a QML value, so one page can hand its api to the pages it opens.
class DeliveriesApiHandle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the deliveries page.")
public:
    explicit DeliveriesApiHandle(std::shared_ptr<DeliveriesApi> api, QObject* parent = nullptr)
        : QObject(parent)
        , _api(std::move(api)) {}

    const std::shared_ptr<DeliveriesApi>& api() const { return _api; }

private:
    std::shared_ptr<DeliveriesApi> _api;
};

} // namespace brenvik
