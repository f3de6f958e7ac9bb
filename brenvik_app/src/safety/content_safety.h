#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

namespace brenvik {

class ControlApi;

// The kinds of content a report or block may name. Anything else is refused before a request is made: the
// kind becomes a segment of the request's path.
const QStringList& contentKinds();
bool isContentKind(const QString& kind);

// The report reasons in menu order.
const QStringList& reportReasons();

// What the report dialog answers.
struct ReportAnswer {
    QString reason{};
    QString detail{};
};

// POST ".../content/<kind>/<id>/report" with {"reason", "detail"}; the id as one encoded path segment. An
// unknown kind or an id that cannot be a segment fails with ApiException ("client_error") without a request.
QCoro::Task<void> reportContent(ControlApi& api, QString kind, QString id, QString reason, QString detail);
// POST ".../content/<kind>/<id>/block" with {}; refused as reportContent.
QCoro::Task<void> blockAuthor(ControlApi& api, QString kind, QString id);
// GET ".../content/blocks": the "people" list, each element an object; anything else fails (ApiException).
QCoro::Task<QList<Json>> loadBlockedPeople(ControlApi& api);
// DELETE ".../content/blocks/<block id>", the id as one encoded path segment.
QCoro::Task<void> unblockPerson(ControlApi& api, QString blockId);

} // namespace brenvik
