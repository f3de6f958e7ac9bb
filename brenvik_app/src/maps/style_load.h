#pragma once

#include "brenvik_app/src/maps/map_style.h"

#include <QObject>

#include <exception>
#include <memory>

namespace brenvik {

// One load of the base-map style that any number of views await: its outcome once finished() is raised.
class StyleLoad : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool done = false;
    std::shared_ptr<const MapStyle> style;
    std::exception_ptr error;

signals:
    void finished();
};

} // namespace brenvik
