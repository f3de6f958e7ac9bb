#pragma once

// What the section home shows, built from its data: the app blocks with their groups and cards. Kept
// apart from the page's state so that it can be built and measured on its own.

#include "platform/json/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <map>
#include <optional>

namespace brenvik {

struct SectionViewInput {
    QString wording = QStringLiteral("en");
    // The section description, none while loading.
    const Json* data = nullptr;
    // App id to its orders answer.
    const std::map<qint64, Json>* byApp = nullptr;
    bool showTables = false;
    // The id text of the record whose action runs; empty for none.
    QString busyOrder{};
    // The width the columns share.
    double width = 960;
    QDateTime now{};
    // A workspace is open (evidence needs one).
    bool workspaceOpen = false;
    // The workspace may manage the website: the cards offer the call to the customer about a problem.
    bool managesWebsite = false;
};

// The section the data names ("manager" while none).
QString sectionOf(const Json* data);

// One card's view: its keys, texts, marks and the actions it offers.
QVariantMap orderCardView(const SectionViewInput& input, qint64 appId, const Json& record,
                          const QStringList& statuses, bool urgent, bool dim);

// The block of one app entry of the data; `several` when the data lists more than one app.
QVariantMap appBlock(const SectionViewInput& input, const Json& app, bool several);
// The blocks of every app entry, in order.
QVariantList sectionBlocks(const SectionViewInput& input);

// The listed statuses of a shape ("statuses" of the app entry's "orders" or "bookings").
QStringList shapeStatuses(const Json& app, const char* shape);

} // namespace brenvik
