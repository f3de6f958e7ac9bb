#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace harlune::desk {

// Everything the result details dialog shows of one scenario result, worked out from the runner's record.
// Fields of odd types never throw: a number that isn't one reads "–", a text that isn't one reads as nothing.
struct ToolLine {
    QString text;
    bool error = false;
};

struct CallView {
    QString heading; // empty when the call needs none
    QString aiAnswers;
    QVariantList turns; // {index, turn, timing (or null), parts}
    QString passedTo;
    QList<ToolLine> tools;
    QString saved; // the website's data as indented JSON; empty when absent
    QString body;
};

struct ResultDetails {
    QString title;
    bool passed = false;
    QString meta;
    QStringList failures; // each already "• <failure>"
    QList<CallView> calls;

    QVariantMap toVariant() const;
};

ResultDetails resultDetails(const Json& result);

} // namespace harlune::desk
