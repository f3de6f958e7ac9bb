#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

namespace harlune {

class AppData;

// text_pay_ and check_pay_ of the site's pay table during a phone call: only for an order placed from the
// number the caller is calling from. No link is really texted here; nothing is written. `caller` and
// `room` are the call's number and media room (empty outside a live call). The answer text, or
// AppDataError with the refusal.
QCoro::Task<QString> payTool(AppData& data, QString name, Json arguments, QString caller, QString room);

} // namespace harlune
