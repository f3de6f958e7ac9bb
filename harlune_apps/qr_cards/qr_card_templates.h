#pragma once

#include "platform/json/json.h"

#include <QString>

#include <vector>

namespace harlune {

// A card template: what the owner picks it by. Every template is a constant shared by all cards.
class QrTemplate {
public:
    QrTemplate(QString templateId, QString templateName, QString templateAbout)
        : id(std::move(templateId))
        , name(std::move(templateName))
        , about(std::move(templateAbout)) {}
    virtual ~QrTemplate() = default;
    QrTemplate(const QrTemplate&) = delete;
    QrTemplate& operator=(const QrTemplate&) = delete;

    const QString id;
    const QString name;
    const QString about;

    // {"id", "name", "about"}
    Json toJson() const;

    // The nine templates the studio lists, in its order ("ai" is not among them).
    static const std::vector<const QrTemplate*>& catalogue();
    // A template of the catalogue or the AI one, by exact id; nullptr when none has it.
    static const QrTemplate* byId(const QString& id);
};

} // namespace harlune
