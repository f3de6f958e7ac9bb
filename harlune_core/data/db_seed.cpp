/*
 * Fills an empty database with its first agents, skills and automations. The owner's first name is
 * cut out once and written into both agents' texts, so a later change of owner name does not reach
 * them. Every row goes through insert, and columns not named there take their schema default or
 * NULL, as voice and model do for the agents. The agents are written first, and their presence is
 * what makes later calls return early.
 */
#include "harlune_core/data/db.h"

namespace harlune {

namespace {

// "Ana Maria Lopez" gives "Ana", and a name without a space is returned whole. An empty name stays
// empty, and so does one that begins with a space, since the cut then falls at 0.
QString firstName(const QString& ownerName) {
    // Only a plain space separates the first name; other white space belongs to it.
    const qsizetype space = ownerName.indexOf(QLatin1Char(' '));
    return space < 0 ? ownerName : ownerName.left(space);
}

} // namespace

void Db::seed(const QString& ownerName) {
    // One agent of any kind is enough to stop seeding. Skills and automations are not checked, so
    // when agents is empty they are inserted whatever their tables already hold.
    if (count(QStringLiteral("agents")) >= 1)
        return;
    const QString f = firstName(ownerName);

    // One arg call replaces every %1 in the text, so with "Ana" the greeting names her twice.
    insert(QStringLiteral("agents"),
           {{QStringLiteral("name"), QStringLiteral("Duz")},
            {QStringLiteral("role"), QStringLiteral("Receptionist")},
            {QStringLiteral("greeting"),
             QStringLiteral("Hi, you've reached %1's line. I'm Duz, %1's assistant. How can I help?").arg(f)},
            {QStringLiteral("instructions"),
             QStringLiteral(
                 "You answer phone calls for %1. Be warm, brief and natural, as on a phone call: one or "
                 "two short sentences per reply. If you cannot help with something, say so plainly; take "
                 "a message only when the caller asks to leave one. Never share private details such as "
                 "home address or schedule.")
                 .arg(f)},
            {QStringLiteral("language"), QStringLiteral("English")},
            {QStringLiteral("handles"), QStringLiteral("incoming")},
            {QStringLiteral("enabled"), 1}});

    insert(QStringLiteral("agents"),
           {{QStringLiteral("name"), QStringLiteral("Max")},
            {QStringLiteral("role"), QStringLiteral("Outbound caller")},
            {QStringLiteral("greeting"),
             QStringLiteral("Hi, I'm %1's AI assistant, calling on %1's behalf.").arg(f)},
            {QStringLiteral("instructions"),
             QStringLiteral(
                 "You make phone calls for %1 to achieve a specific goal. Always say you are an AI "
                 "assistant. Be polite and concise. Only share details you were allowed to share. Report "
                 "the outcome clearly.")
                 .arg(f)},
            {QStringLiteral("language"), QStringLiteral("English")},
            {QStringLiteral("handles"), QStringLiteral("outgoing")},
            {QStringLiteral("enabled"), 1}});

    // Plain pointers to literals let the table be constexpr; the strings become QString only when
    // a row is inserted.
    struct Skill {
        const char16_t* name;
        const char16_t* description;
        int enabled;
    };
    static constexpr Skill skills[] = {
        {u"Take a message", u"Collects name, number and reason; notifies you.", 1},
        {u"Answer questions", u"Answers from Knowledge; says so when it doesn\u2019t know.", 1},
        {u"Book appointments", u"Uses your calendar to offer and book times.", 0},
        {u"Transfer to me", u"Rings your paired phone and connects the caller.", 1},
        {u"Screen unknown callers", u"Asks who is calling and why before deciding.", 1},
        {u"Spam deflector", u"Ends sales calls politely in under 20 seconds.", 1},
    };
    for (const Skill& skill : skills) {
        // The array order decides the order of the ids. The columns instructions, source_id and
        // app_id are left NULL, so a seeded skill starts with no link to a knowledge source or an
        // app.
        insert(QStringLiteral("skills"),
               {{QStringLiteral("name"), QString::fromUtf16(skill.name)},
                {QStringLiteral("description"), QString::fromUtf16(skill.description)},
                {QStringLiteral("enabled"), skill.enabled}});
    }

    struct Automation {
        const char16_t* name;
        const char16_t* trigger;
        const char* steps; // compact JSON, non-ASCII raw
    };
    static constexpr Automation automations[] = {
        {u"Morning briefing", u"Every day at 08:00",
         "[\"Summarise yesterday\u2019s calls\",\"Send summary to my devices\"]"},
        {u"Call back missed messages", u"After a call ends with \u201cMessage taken\u201d",
         "[\"Wait 2 hours\",\"If I have not called back, Max calls them\",\"Repeat until reached (max 3 "
         "times)\"]"},
    };
    for (const Automation& automation : automations) {
        // Both automations are stored switched off, with enabled 0. The steps are kept as the text
        // of a JSON array, and one of them mentions Max, the second agent above, by name, so
        // renaming that agent here means changing the step too.
        insert(QStringLiteral("automations"),
               {{QStringLiteral("name"), QString::fromUtf16(automation.name)},
                {QStringLiteral("trigger"), QString::fromUtf16(automation.trigger)},
                {QStringLiteral("steps"), QString::fromUtf8(automation.steps)},
                {QStringLiteral("enabled"), 0}});
    }
}

} // namespace harlune
