#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace harlune {

// A colleague of a test business's receptionist: an AI agent the call can be passed to, or a person.
struct TestRole {
    QString name{};
    // The agent's role label; the stored role is this label, " · " and the app's name.
    QString role{};
    // When the call should be passed to this colleague (the agent's transfer_when).
    QString when{};
    // Empty for a person.
    QString instructions{};
    // Ability words ("message", "booking", "order"); empty for a person.
    QStringList abilities{};
    bool person = false;
    // "kokoro:" and a voice name; none for a person.
    std::optional<QString> voice{};
};

// The call flow a real business of one app template would set up: the receptionist who answers, the
// colleagues it passes calls to, and the short business facts (skills) the assistant must use.
struct TestBusiness {
    // The receptionist's voice.
    QString voice{};
    // The app template this business belongs to; unique in the list.
    QString app{};
    // The receptionist's name.
    QString name{};
    // The receptionist's first words and what it does; "{app}" stands for the app's name.
    QString greeting{};
    QString description{};
    QStringList abilities{};
    // In the order they are created and linked.
    QList<TestRole> roles{};
    // Skill name to skill text, in order.
    QList<std::pair<QString, QString>> skills{};
};

// The eleven built-in test businesses, in their fixed order.
const QList<TestBusiness>& testBusinesses();
// The business of an app template; nullptr when the template has none.
const TestBusiness* testBusinessFor(const QString& app);

} // namespace harlune
