#pragma once

#include <QString>

#include <optional>

namespace harlune {

// The local speech tools of this computer, shown by the set-up and speech pages.
struct SpeechStatus {
    // whisper.cpp's command-line tool.
    std::optional<QString> whisper;
    std::optional<QString> piper;

    bool operator==(const SpeechStatus&) const = default;
};

} // namespace harlune
