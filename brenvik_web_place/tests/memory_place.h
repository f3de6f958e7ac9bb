#pragma once

#include "brenvik_web_place/web_place.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace brenvik::testing {

// A place in memory that notes every write, so tests see what was written and when.
class MemoryPlace final : public WebPlace {
public:
    std::optional<QString> read(const QString& key) const override {
        const auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional<QString>(*it);
    }
    void write(const QString& key, const std::optional<QString>& value) override {
        writes << key + (value ? QStringLiteral("=") + *value : QStringLiteral(" removed"));
        if (value)
            values.insert(key, *value);
        else
            values.remove(key);
    }
    QString path() const override { return _path; }
    void setPath(const QString& path) override { _path = path; }

    QMap<QString, QString> values{};
    QStringList writes{};

private:
    QString _path = QStringLiteral("/");
};

// Installs a place as the application's for one test and puts the inert one back after it.
class InstalledPlace {
public:
    explicit InstalledPlace(std::shared_ptr<WebPlace> place) { setWebPlace(std::move(place)); }
    ~InstalledPlace() { setWebPlace(nullptr); }
    InstalledPlace(const InstalledPlace&) = delete;
    InstalledPlace& operator=(const InstalledPlace&) = delete;
};

} // namespace brenvik::testing
