#pragma once

#include "platform/json/json.h"

#include <string>

// Reading the fields of a card document the way every reader of it does: documents may come from other
// writers (the cloud designer, an old save), so nothing unreadable may decide anything by itself.
namespace harlune::qr_doc {

// A finite JSON number; anything else (missing, text, bool, null, NaN, an infinity) reads as fallback.
double number(const Json& object, const char* key, double fallback = 0);
// True only for the JSON true.
bool flag(const Json& object, const char* key);
// A JSON text; anything else reads as the empty text.
std::string text(const Json& object, const char* key);

} // namespace harlune::qr_doc
