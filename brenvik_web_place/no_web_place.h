#pragma once

#include "brenvik_web_place/web_place.h"

namespace brenvik {

// The place before the start-up has set up the device's: it keeps nothing, so every page starts afresh.
class NoWebPlace final : public WebPlace {
public:
    using WebPlace::WebPlace;

    std::optional<QString> read(const QString& key) const override;
    void write(const QString& key, const std::optional<QString>& value) override;
    QString path() const override;
    void setPath(const QString& path) override;
};

} // namespace brenvik
