#pragma once

#include "brenvik_app/src/cloud/connectors/connector_words.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace brenvik {

// The base name of one help picture.
struct HelpShot {
    QString name{};
};

// One outside AI assistant the product's connector can be added to (constant data).
struct AiPlatform {
    using Texts = std::function<QStringList(const ConnectorWords&)>;
    using Text = std::function<QString(const ConnectorWords&)>;

    // "chatgpt", "claude", "gemini" or "copilot": picture names, logo names and control keys use it.
    QString id{};
    QString name{};
    QString maker{};
    // The assistant's page for adding a custom connector; none: it cannot be connected yet.
    std::optional<QString> connectUrl{};
    // Its page of listed connectors, for when the product's connector is listed there.
    std::optional<QString> directoryUrl{};
    Texts steps{};
    Texts directorySteps{};
    // One place per custom-connector step; an empty place is a step without a picture.
    std::vector<std::optional<HelpShot>> shots{};
    bool copyDescription = false;
    Text note{};
    Text detail{};
};

// The product's own connector entry; the help views pass it on without reading it.
struct BrenvikConnector {
    bool enabled = false;
};

// The name assistants show for the product's connector.
QString connectorProductName();
// The cloud service's connector address for the current region.
QString connectorAddress();
// What "Copy the description" copies.
QString connectorDescription(const ConnectorWords& words);

// ChatGPT, Claude, Gemini and Copilot, in the order every view shows them.
const std::vector<AiPlatform>& aiPlatforms();
// The assistant with that id; null for an unknown one.
const AiPlatform* aiPlatform(const QString& id);

// The directory steps when the connector is listed and the assistant has a directory, else the custom
// steps; none without such steps. The product's name stands in them.
QStringList platformSteps(const AiPlatform& platform, bool listed, const ConnectorWords& words);
// "1. ", "2. " … before the steps, in the wording's digits.
QStringList numberedSteps(const QStringList& steps, const ConnectorWords& words);
// Whether the listed connector is the one to use with this assistant.
bool usesDirectory(const AiPlatform& platform, bool listed);
// What Connect copies: the product's name for a listed connector, else the connector address.
QString copiedText(const AiPlatform& platform, bool listed);
// The page Connect opens (none for an assistant that cannot be connected).
std::optional<QString> platformPage(const AiPlatform& platform, bool listed);
// The note, with the detail after ". " when asked for and there is one.
QString noteLine(const AiPlatform& platform, bool withDetail, const ConnectorWords& words);

} // namespace brenvik
