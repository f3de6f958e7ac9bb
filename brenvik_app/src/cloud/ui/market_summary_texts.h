#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

class QObject;

namespace brenvik::market_summary {

// The wording a view shows: the one it was given ("en", "fa" or "faDigits"), else the one of the
// localisation installed above `context`.
QString wordingFor(const QString& given, const QObject* context);

// The overview tile.
QString overviewTitle(const QString& wording);
// "2 waiting · 1 refunds asked · 3 missed orders today"; a count not read yet shows as 0.
QString overviewSubtitle(qint64 waiting, std::optional<qint64> refundsAsked,
                         std::optional<qint64> missedToday, const QString& wording);
// Before the first check that succeeded.
QString statusUnavailable(const QString& wording);

// The section banner: "1 request from Brenvik is waiting", "3 requests from Brenvik are waiting".
QString bannerTitle(qint64 waiting, const QString& wording);
QString bannerText(const QString& wording);
QString openLabel(const QString& wording);
// A count in the wording's digits.
QString countText(qint64 count, const QString& wording);

// The notifications switch.
QString notifyTitle(const QString& wording);
QString notifyText(const QString& wording);
QString notifyLoading(const QString& wording);
QString retryLabel(const QString& wording);

} // namespace brenvik::market_summary
