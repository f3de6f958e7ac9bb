#pragma once

#include "harlune_model/apps/access.h"
#include "harlune_model/apps/built_app.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace harlune {
struct SiteStyle;
}

namespace harlune::ui {

inline QString toQ(const std::string& text) {
    return QString::fromStdString(text);
}

// The letter a style swatch shows for an app: the first user-perceived character of the name in upper case,
// never half of a surrogate pair; empty for a blank name.
QString swatchLetter(const QString& name);

// The template grid: 4 columns above 1000, 3 above 700, 2 from 520, else 1; cards 14 apart.
int templateColumns(double width);
double templateCardWidth(double width);
// The style picker: 4 columns above 900, 3 above 560, else 2; cards 10 apart.
int stylePickerColumns(double width);
double stylePickerCardWidth(double width);

// "#RRGGBB" as an opaque colour (the text after its first character read as hexadecimal); black when it
// does not read.
QColor styleColour(const QString& text);
// The WCAG 2 contrast ratio of two colours, 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);
// The readable text colour on a colour: white or near-black, whichever has the greater contrast.
QColor readableInk(const QColor& colour);
// The radius of the accent square inside a swatch.
int swatchSquareRadius(int styleRadius);

// The access picker's key: the two flags as "true"/"false", `see` first.
QString accessKey(const Access& access);
Access accessFromKey(const QString& key);
QString accessLabel(const QString& key);
// The four keys in the picker's order.
const QStringList& accessKeys();

// The first `max` UTF-16 units and "…" when the text is longer than that.
QString clipText(const QString& text, int max);
// The address without its leading "http://" or "https://".
QString withoutScheme(const QString& url);
// A tool's name as a person reads it: every "_" a blank.
QString toolWords(const QString& name);

// The ids of the templates the builder page offers, in no particular order.
bool offeredTemplate(const QString& id);

// What the app list says at its top, from the number of apps, the limit and the page's parameters.
struct ListHead {
    bool full = false;
    bool single = false;
    bool describable = false;
    QString title{};
    QString subtitle{};
    QString listTitle{};
    // The panel shown when full (with the heading); empty otherwise.
    QString limitText{};
    bool showTemplates = true;
};
ListHead listHead(int count, std::optional<int> limit, bool showHead, bool allowDescribe);

// The run pill of a state: label, tone and lamp.
struct RunPillLook {
    QString label{};
    QString tone{};
    QString lamp{};
};
RunPillLook runPill(AppRun run);

// The run controls shown for a state: "start", "pause" and "stop" in that order, each when it applies.
struct RunButton {
    QString action{};
    QString label{};
    QString kind{};
    QString icon{};
};
QList<RunButton> runButtons(AppRun run);

// The owner's message after a template became an app.
QString templateOutcome(const QStringList& problems, const QString& name, const QString& templateName);

// The status pill of a Duz role box: none, no tools yet, or the number of tools.
struct RoleStatus {
    QString label{};
    QString tone{};
};
RoleStatus roleStatus(bool hasServer, int tools);

} // namespace harlune::ui
