#pragma once

#include "harlune_apps/app_data/customer.h"
#include "harlune_apps/app_server/app_tool.h"
#include "harlune_model/apps/table_spec.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <vector>

namespace harlune {

class AppServer;

// The tools a signed-in customer's own assistant sees on the site and what each call does for them. The
// customer's identity always comes from their account, never from the assistant: the phone number, e-mail
// and name that find their bookings and orders, or that go into a new record, are the account's.

// The table's fields of type "phone" or "email", in table order.
std::vector<const FieldSpec*> contactFields(const TableSpec& table);

// The site's plain table tools reshaped for a customer (no payment-link tools of phone calls, the caller
// tools without "phone" and "name", the add tools without the contact fields), then dish_allergens when
// the site has a menu and pay_ when it takes card payments.
std::vector<AppTool> customerTools(AppServer& server);

// The customer form of one add_ tool of the plain set: its table's contact fields are left out and its
// label field becomes optional. A tool whose table is unknown comes back unchanged.
AppTool customerAddTool(AppServer& server, AppTool tool);

// Runs one tool of the customer's list for them. `arguments` come from the assistant (any hidden name is
// dropped again here). The answer text, or AppDataError with the sentence the assistant sees.
QCoro::Task<QString> runCustomerTool(AppServer& server, QString name, Json arguments, Customer customer);

// The declared allergens of at most three menu dishes whose name holds `dish`; AppDataError when fewer than
// two letters are given.
QCoro::Task<QString> dishAllergens(AppServer& server, QString dish);

// pay_: pays one of the customer's own records of the pay table by card, or switches it to paying on
// collection ("later" true) where the site allows it.
QCoro::Task<QString> customerPay(AppServer& server, TableSpec table, Json arguments, Customer customer);

} // namespace harlune
