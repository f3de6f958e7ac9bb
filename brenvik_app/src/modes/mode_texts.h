#pragma once

#include "brenvik_app/src/modes/app_mode.h"

#include <QString>

#include <optional>

namespace brenvik {

// The wordings of the mode views: English, Persian, and Persian with Persian digits.
enum class ModeWording { en, fa, faDigits };

// "fa" and "faDigits" by name; English for anything else.
ModeWording modeWordingNamed(const QString& wording);

// The mode's label and description in a wording.
QString modeLabel(AppMode mode, ModeWording wording);
QString modeDescription(AppMode mode, ModeWording wording);

// The switching panel's fixed texts.
struct ModePanelTexts {
    QString title;
    QString inUse;
    QString switchLabel;
    QString orderTitle;
    QString orderText;
};
// The title depends on whether the device offers more than one mode.
ModePanelTexts modePanelTexts(ModeWording wording, bool severalModes);

// The question before a switch: leaving local mode closes the application, any other switch is immediate.
struct ModeConfirmation {
    QString title;
    QString text;
    QString cancel;
    QString confirm;
};
ModeConfirmation modeConfirmation(AppMode target, std::optional<AppMode> current, ModeWording wording);

// The page shown while a separately loaded part of the application fails to load.
struct LoadFailureTexts {
    QString failure;
    QString retry;
};
LoadFailureTexts loadFailureTexts(ModeWording wording);

} // namespace brenvik
