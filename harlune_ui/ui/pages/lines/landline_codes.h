#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace harlune::ui {

// Where the forwarded calls come from.
enum class ForwardFrom { landline, mobile };
// When calls are forwarded.
enum class ForwardWhen { missed, always };

QString forwardFromName(ForwardFrom from);
QString forwardFromLabel(ForwardFrom from);
QString forwardWhenName(ForwardWhen when);
QString forwardWhenLabel(ForwardWhen when);

// A number as dialled on a UK landline, and in international form for a mobile.
QString localNumber(const QString& number);
QString internationalNumber(const QString& number);
// A UK number grouped for reading; anything else trimmed.
QString formatUkNumber(const QString& number);

// The diversion codes that turn forwarding to `target` on, and the ones that turn it off.
QStringList forwardOnCodes(ForwardFrom from, ForwardWhen when, const QString& target);
QStringList forwardOffCodes(ForwardFrom from, ForwardWhen when);

// The rows with a number the AI can answer on, in the given order.
QList<Json> forwardTargets(const QList<Json>& lines);
// How a target line is named in the choice: its formatted number, led by its label when that says more.
QString forwardTargetName(const Json& line);

} // namespace harlune::ui
