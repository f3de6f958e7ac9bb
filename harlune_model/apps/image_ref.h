#pragma once

#include <string_view>

namespace harlune {

// A picture the site may show: an uploaded file of the app ("/files/" name and an image extension), an
// https address, or a stock-photo reference ("unsplash:" id); letter case ignored, the text trimmed.
bool isImageRef(std::string_view text);

} // namespace harlune
