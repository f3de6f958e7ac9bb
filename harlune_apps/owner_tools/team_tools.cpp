/*
 * Lets the owner list, add, move and remove the people who sign in on the website's manager page.
 * One group of functions builds the tool descriptions with their JSON argument schemas; a matching
 * group of coroutines does the work against the server's staff store. Changes run in a fixed
 * order: read the arguments, check them, save or remove in the store, write an audit line, then
 * answer with a sentence starting "Done: ". Bad or ambiguous input leaves as an AppDataError whose
 * text says what to ask or correct. The section ids and their order come from a single table,
 * which both the schemas and the argument parsing read.
 */
#include "harlune_apps/owner_tools/team_tools.h"

#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/orders/staff_member.h"
#include "harlune_apps/orders/staff_store.h"
#include "harlune_model/text/names_match.h"
#include "platform/json/json_fields.h"

#include <QRandomGenerator>

#include <array>
#include <functional>
#include <utility>

namespace harlune {

namespace {

// The order here matters as well as the content: sectionsOf returns its result in this order,
// whatever order the caller used. A new id also needs a label in sectionName, or it is shown as
// "no section". "manager" is deliberately absent, since it is reached through the role argument
// and is not accepted as a section.
const std::array<QString, 4>& teamSectionIds() {
    static const std::array<QString, 4> ids = {QStringLiteral("kitchen"), QStringLiteral("counter"),
                                               QStringLiteral("waiter"), QStringLiteral("driver")};
    return ids;
}

// With withNone the list ends in "none", for the single-valued section argument, where absence
// needs a word of its own. A list of sections can say the same by being empty.
Json teamSectionEnum(bool withNone) {
    Json list = Json::array();
    for (const QString& id : teamSectionIds())
        list.push_back(id.toStdString());
    if (withNone)
        list.push_back("none");
    return list;
}

// Schema for an argument that takes several section ids at once; sectionsOf checks the values
// again when the tool is called.
Json teamSectionsProperty(const char* description) {
    Json items = Json::object();
    items["type"] = "string";
    items["enum"] = teamSectionEnum(false);
    Json property = Json::object();
    property["type"] = "array";
    property["items"] = std::move(items);
    property["description"] = description;
    return property;
}

QString teamArgText(const Json& args, const char* key) {
    return platform::fields::textForm(platform::fields::member(args, key));
}

// Trims and lowers text so that ids, emails, names and roles compare without regard to case or
// outer spaces.
QString teamLower(const QString& text) {
    return platform::fields::trimmed(text).toLower();
}

AppTool teamTool(const char* name, QString description, bool readOnly) {
    AppTool tool;
    tool.name = QString::fromLatin1(name);
    tool.description = std::move(description);
    tool.readOnly = readOnly;
    return tool;
}

// The person as named in audit lines: the email, or the name when there is no email.
QString teamWhoOf(const TeamTools::Person& person) {
    return person.email.isEmpty() ? person.name : person.email;
}

} // namespace

AppTool TeamTools::teamListTool(AppServer& server) {
    return teamTool(
        "team_list",
        QStringLiteral("Shows the team of ") + OwnerTools::siteName(server) +
            QStringLiteral(": everyone on it (owner, admins, staff), their section (kitchen, counter, "
                           "waiting staff, delivery) and role, and whether their sign-in is on. Use it "
                           "before changing someone."),
        true);
}

// Only the email is required by the schema. That a section or the admin role must come with it
// depends on two arguments together, so teamInvite checks it.
AppTool TeamTools::teamInviteTool(AppServer& server) {
    AppTool tool = teamTool(
        "team_invite",
        QStringLiteral("Adds someone to the team of ") + OwnerTools::siteName(server) +
            QStringLiteral(
                ": they sign in on the website's manager page with their email and a password made for "
                "them (you tell the owner). E.g. \"add sam@example.com as a chef\" = section kitchen; a "
                "driver = section driver; a manager = role admin."),
        false);
    Json email = Json::object();
    email["type"] = "string";
    email["description"] = "Their email address";
    Json section = Json::object();
    section["type"] = "string";
    section["enum"] = teamSectionEnum(true);
    section["description"] = "kitchen (chefs, cooks), counter (till, front of house), waiter (waiting "
                             "staff), driver (deliveries), or none";
    Json role = Json::object();
    role["type"] = "string";
    role["enum"] = Json::array({"member", "admin", "viewer"});
    role["description"] =
        "member: staff (default); admin: a manager who can do everything but billing; viewer: only looks";
    Json name = Json::object();
    name["type"] = "string";
    name["description"] = "Their name (optional)";
    tool.properties["email"] = std::move(email);
    tool.properties["section"] = std::move(section);
    tool.properties["sections"] =
        teamSectionsProperty("Several sections, when they work in more than one (e.g. kitchen and driver)");
    tool.properties["role"] = std::move(role);
    tool.properties["name"] = std::move(name);
    tool.required = {QStringLiteral("email")};
    return tool;
}

// Neither section nor sections is marked as required, because either one will do; teamSetSection
// refuses a call that has neither.
AppTool TeamTools::teamSetSectionTool(AppServer& server) {
    AppTool tool =
        teamTool("team_set_section",
                 QStringLiteral("Moves someone on the team of ") + OwnerTools::siteName(server) +
                     QStringLiteral(" to another section (kitchen, counter, waiter, driver, or none), or "
                                    "several sections."),
                 false);
    Json section = Json::object();
    section["type"] = "string";
    section["enum"] = teamSectionEnum(true);
    tool.properties["person"] = OwnerTools::personProperty();
    tool.properties["section"] = std::move(section);
    tool.properties["sections"] = teamSectionsProperty("Several sections, when they work in more than one");
    tool.required = {QStringLiteral("person")};
    return tool;
}

AppTool TeamTools::teamRemoveTool(AppServer& server) {
    AppTool tool =
        teamTool("team_remove",
                 QStringLiteral("Takes someone off the team of ") + OwnerTools::siteName(server) +
                     QStringLiteral(" (they can't sign in or see anything of it any more). Asks the owner "
                                    "first."),
                 false);
    tool.properties["person"] = OwnerTools::personProperty();
    // Left out of the required list so that a first call can come without it and get the question
    // back from teamRemove.
    tool.properties["confirm"] = OwnerTools::confirmProperty();
    tool.required = {QStringLiteral("person")};
    return tool;
}

// Turns a stored role into the words shown to the owner. The labels differ from the ids ("waiter"
// becomes "waiting staff"), so the result is for display and must not be compared or saved. An
// unknown or empty role gives "no section".
QString TeamTools::sectionName(const QString& role) {
    if (role == u"kitchen")
        return QStringLiteral("kitchen");
    if (role == u"counter")
        return QStringLiteral("counter");
    if (role == u"waiter")
        return QStringLiteral("waiting staff");
    if (role == u"driver")
        return QStringLiteral("delivery (driver)");
    if (role == u"manager")
        return QStringLiteral("manager");
    return QStringLiteral("no section");
}

// Reduces staff records to what findPerson needs, with the id as text so that it can be matched
// like typed input. Role and sign-in state are dropped, which is why teamSetSection goes back to
// the full record.
std::vector<TeamTools::Person> TeamTools::teamMembers(const std::vector<StaffMember>& members) {
    std::vector<Person> people;
    people.reserve(members.size());
    for (const StaffMember& member : members)
        people.push_back(Person{QString::number(member.id), member.name, member.email});
    return people;
}

// Finds one person by trying three passes from strict to loose and stopping at the first pass with
// any match. With "Sam Lee" and "Sam Leeson" on the team, "sam lee" is settled by the exact name
// in the second pass and never reaches the third, where both would match. Returns a copy, so the
// result does not depend on the list staying alive.
TeamTools::Person TeamTools::findPerson(const std::vector<Person>& people, const Json& person) {
    const QString query = platform::fields::textForm(person);
    const QString key = teamLower(query);
    // An empty key has to stop here: every string contains the empty string, so the third pass
    // would match the whole team.
    if (key.isEmpty())
        throw AppDataError(QStringLiteral("Say who (their name or email)."));
    auto passOne = [&key](const Person& p) { return p.id.toLower() == key || p.email.toLower() == key; };
    auto passTwo = [&key](const Person& p) { return teamLower(p.name) == key; };
    // The loosest pass: a part of the name, a name that namesMatch accepts, or the start of the
    // email. "sam" finds both "Sam Lee" and "Samuel Roe" here, which ends in the question below.
    auto passThree = [&key, &query](const Person& p) {
        return p.name.toLower().contains(key) || namesMatch(p.name, query) ||
               p.email.toLower().startsWith(key);
    };
    const std::array<std::function<bool(const Person&)>, 3> passes = {passOne, passTwo, passThree};
    for (const auto& pass : passes) {
        std::vector<const Person*> found;
        for (const Person& p : people)
            if (pass(p))
                found.push_back(&p);
        if (found.size() == 1)
            return *found.front();
        // Several matches end the search at once, since a looser pass could not tell them apart.
        // The emails are listed because an email is matched in the first pass and so settles the
        // next call.
        if (found.size() > 1) {
            QStringList listed;
            for (const Person* p : found)
                listed.append(p->name + QStringLiteral(" (") + p->email + u')');
            throw AppDataError(QStringLiteral("More than one person matches \"") + query +
                               QStringLiteral("\": ") + listed.join(QStringLiteral(", ")) +
                               QStringLiteral(". Ask which one, then use their email."));
        }
    }
    throw AppDataError(
        QStringLiteral("Nobody on the team matches \"") + query +
        QStringLiteral("\". Look at team_list (an invitation not accepted yet is cancelled with "
                       "team_cancel_invite)."));
}

// Reads the sections wanted from either argument form and returns known ids, without duplicates,
// in table order. For example ["driver", "Kitchen", "driver"] gives kitchen, driver. An empty
// result means no section; an unknown word throws.
QStringList TeamTools::sectionsOf(const Json& args) {
    QStringList entries;
    const Json& list = platform::fields::member(args, "sections");
    // A filled sections list wins over section; an empty one falls through to section, as if it
    // had not been given.
    if (list.is_array() && !list.empty()) {
        for (const Json& entry : list)
            entries.append(teamLower(platform::fields::textForm(entry)));
    } else {
        const Json& section = platform::fields::member(args, "section");
        entries.append(args.is_object() && args.contains("section")
                           ? teamLower(platform::fields::textForm(section))
                           : QStringLiteral("none"));
    }
    QStringList given;
    for (const QString& entry : entries) {
        // Blank entries and "none" add nothing, so ["none", "driver"] is simply driver.
        if (entry.isEmpty() || entry == u"none")
            continue;
        bool known = false;
        for (const QString& id : teamSectionIds())
            known = known || id == entry;
        if (!known)
            throw AppDataError(QStringLiteral("The section is kitchen, counter, waiter, driver or none."));
        given.append(entry);
    }
    // Walking the table instead of the input is what sorts the result and removes repeats.
    QStringList sections;
    for (const QString& id : teamSectionIds())
        if (given.contains(id))
            sections.append(id);
    return sections;
}

QString TeamTools::sectionsText(const QStringList& sections) {
    if (sections.isEmpty())
        return QStringLiteral("no section");
    QStringList labels;
    for (const QString& section : sections)
        labels.append(sectionName(section));
    return labels.join(QStringLiteral(" and "));
}

// Makes a 12-character password from the system's random source. The length is also relied on by
// withoutPassword, which cuts out exactly 12 characters, so the two must change together.
QString TeamTools::newPassword() {
    // Leaves out characters that are easily confused when read aloud or copied: i, l, o, I, O, 0
    // and 1. That leaves 55 characters.
    static const QString alphabet = QStringLiteral("abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString password;
    password.reserve(12);
    QRandomGenerator* source = QRandomGenerator::system();
    // bounded excludes its upper limit, so the index runs from 0 to 54 and stays inside the
    // alphabet.
    for (int i = 0; i < 12; ++i)
        password.append(
            alphabet.at(static_cast<qsizetype>(source->bounded(static_cast<quint32>(alphabet.size())))));
    return password;
}

QString TeamTools::nameFromEmail(const QString& email) {
    const QString local = email.section(u'@', 0, 0);
    QStringList pieces;
    QString piece;
    // Closes the current piece and clears it for the next. Empty pieces, as between two dots in a
    // row, are dropped here too.
    auto finish = [&pieces, &piece] {
        bool digitsOnly = true;
        for (const QChar c : piece)
            digitsOnly = digitsOnly && c.isDigit();
        if (!piece.isEmpty() && !digitsOnly)
            pieces.append(piece.left(1).toUpper() + piece.mid(1));
        piece.clear();
    };
    for (const QChar c : local) {
        if (c == u'.' || c == u'_' || c == u'-')
            finish();
        else
            piece.append(c);
    }
    // The last piece has no separator after it, so it must be closed by hand or the surname would
    // be lost.
    finish();
    if (pieces.isEmpty())
        return email;
    return pieces.join(u' ');
}

// Blanks the password in an answer from teamInvite and keeps the text around it. The marker must
// stay word for word what teamInvite writes before the password; if either wording changes alone,
// the answer comes back with the password still in it.
QString TeamTools::withoutPassword(const QString& answer) {
    static const QString marker = QStringLiteral(" with their email and this password: ");
    const qsizetype at = answer.indexOf(marker);
    // Other texts, such as errors or answers from the other tools, pass through unchanged.
    if (at < 0 || !answer.startsWith(QStringLiteral("Done: ")))
        return answer;
    const qsizetype start = at + marker.size();
    // Skips the 12 characters that newPassword produces and keeps the advice that follows them.
    return answer.left(start) + QStringLiteral("[not shown]") + answer.mid(start + 12);
}

// The id at the end of each line is one of the forms findPerson accepts, so it can be used to pick
// out a person in a later call.
QCoro::Task<QString> TeamTools::teamList(OwnerCall call) {
    const std::vector<StaffMember> members = co_await call.server.team().all();
    const QString site = OwnerTools::siteName(call.server);
    if (members.empty())
        co_return QStringLiteral("Nobody is on the team of ") + site +
            QStringLiteral(" yet (only you, the owner). Add people with team_invite.");
    QStringList lines;
    lines.append(QStringLiteral("Team of ") + site +
                 QStringLiteral(" (they sign in on the website's manager page):"));
    for (const StaffMember& member : members)
        lines.append(QStringLiteral("- ") + member.name + QStringLiteral(" <") + member.email +
                     QStringLiteral(">: ") + sectionName(member.role) +
                     (member.active ? QString() : QStringLiteral(" (sign-in turned off)")) +
                     QStringLiteral(" (id ") + QString::number(member.id) + u')');
    co_return lines.join(u'\n');
}

// Adds a person with a new password. All argument checks come before the save, so a refused call
// leaves the team and the audit log untouched.
QCoro::Task<QString> TeamTools::teamInvite(OwnerCall call) {
    const Json& args = call.args;
    const QString email = teamLower(teamArgText(args, "email"));
    const QStringList sections = sectionsOf(args);
    QString section = sections.isEmpty() ? QStringLiteral("none") : sections.front();
    const QString role =
        platform::fields::has(args, "role") ? teamLower(teamArgText(args, "role")) : QStringLiteral("member");
    if (role != u"member" && role != u"admin" && role != u"viewer")
        throw AppDataError(QStringLiteral("The role is member (staff), admin or viewer."));
    // Viewer is a valid role in the tool's schema, so it gets an explanation of its own instead of
    // the general message above.
    if (role == u"viewer")
        throw AppDataError(
            QStringLiteral("On this computer the website's team has sections and managers only, no "
                           "viewers. Add them to a section, or as an admin (a manager)."));
    // An admin may come with several sections, because the manager role replaces them just below.
    if (sections.size() > 1 && role != u"admin")
        throw AppDataError(QStringLiteral(
            "On this computer each person on the website's team is in one section: which one?"));
    // From here section holds the role to store: a section id or "manager". An admin without any
    // section therefore gets past the next check.
    if (role == u"admin")
        section = QStringLiteral("manager");
    if (section == u"none")
        throw AppDataError(QStringLiteral(
            "Which section are they in: kitchen, counter, waiter or driver? (Or role admin for a manager.)"));
    const QString givenName = platform::fields::trimmed(teamArgText(args, "name"));
    const QString name = givenName.isEmpty() ? nameFromEmail(email) : givenName;
    const QString password = newPassword();

    StaffStore::SaveOptions options;
    options.password = password;
    // For a manager the sections option stays unset, as "manager" is not a section id.
    if (section != u"manager")
        options.sections = std::vector<QString>{section};
    // A value that comes back is the reason for the refusal and is passed on as the error; no
    // value means the save went through.
    const std::optional<QString> refused =
        co_await call.server.team().save(email, name, section, std::move(options));
    if (refused)
        throw AppDataError(*refused);
    const QString label = sectionName(section);
    const QString action = QStringLiteral("added ") + email + QStringLiteral(" to the team (") + label + u')';
    // Written after the save, so that the log holds changes that happened. The text names the
    // email and section but not the password.
    co_await OwnerTools::audit(call.server, action);
    std::optional<QString> address;
    // The callback may be unset, and it may also return nothing or an empty address; in those
    // cases the answer leaves out the link.
    if (call.server.publicBase)
        address = call.server.publicBase();
    QString answer = QStringLiteral("Done: ") + name + QStringLiteral(" <") + email +
                     QStringLiteral("> is on the team as ") + label +
                     QStringLiteral(". They sign in on the website's manager page");
    if (address && !address->isEmpty())
        answer += QStringLiteral(" (") + *address + QStringLiteral("/manage)");
    // withoutPassword searches for this exact phrase, including its leading space, and expects the
    // password directly after it.
    answer += QStringLiteral(" with their email and this password: ") + password +
              QStringLiteral(
                  " — give it to them privately (it isn't shown again; it can be changed on the Team page).");
    co_return answer;
}

// Moves one person to one section. The person is looked up before the section value is judged, so
// an unknown name is reported ahead of a "none" or a double section.
QCoro::Task<QString> TeamTools::teamSetSection(OwnerCall call) {
    const Json& args = call.args;
    // Needed because sectionsOf reads a missing section as "none", which would hide that the
    // caller gave no section at all.
    if (!platform::fields::has(args, "section") && !platform::fields::member(args, "sections").is_array())
        throw AppDataError(QStringLiteral("Which section (kitchen, counter, waiter, driver or none)?"));
    const QStringList sections = sectionsOf(args);
    const QString section = sections.isEmpty() ? QStringLiteral("none") : sections.front();
    StaffStore& team = call.server.team();
    const std::vector<StaffMember> members = co_await team.all();
    const Person person = findPerson(teamMembers(members), platform::fields::member(args, "person"));
    if (section == u"none")
        throw AppDataError(QStringLiteral("On this computer everyone on the website's team is in a section "
                                          "(kitchen, counter, waiter or driver)."));
    if (sections.size() > 1)
        throw AppDataError(QStringLiteral(
            "On this computer each person on the website's team is in one section: which one?"));
    // Gets back the full record behind the match, for its role. The pointer refers into members,
    // so that list must stay alive and unchanged while it is used.
    const StaffMember* member = nullptr;
    for (const StaffMember& m : members)
        if (QString::number(m.id) == person.id)
            member = &m;
    // A move would overwrite the manager role with a section, so managers are turned away before
    // anything is saved.
    if (member && member->role == u"manager")
        throw AppDataError(person.name +
                           QStringLiteral(" is a manager: take them off the team and add them again in "
                                          "a section to change that."));
    // Unlike an invitation, this save carries the id of the person found and sets no password.
    // Email and name are passed on as they stand, so the section is the one value that differs.
    StaffStore::SaveOptions options;
    options.id = person.id.toLongLong();
    options.sections = std::vector<QString>{section};
    const QString email = member ? member->email : person.email;
    const QString name = member ? member->name : person.name;
    const std::optional<QString> refused = co_await team.save(email, name, section, std::move(options));
    if (refused)
        throw AppDataError(*refused);
    const QString where = sectionsText(sections);
    const QString action = QStringLiteral("moved ") + teamWhoOf(person) + QStringLiteral(" to ") + where;
    co_await OwnerTools::audit(call.server, action);
    co_return QStringLiteral("Done: ") + person.name + QStringLiteral(" is now in ") + where + u'.';
}

// Works in two calls: without confirm it only returns the question, with confirm it removes. The
// name is looked up afresh each time, so the second call works on the team as it is then.
QCoro::Task<QString> TeamTools::teamRemove(OwnerCall call) {
    StaffStore& team = call.server.team();
    const std::vector<StaffMember> members = co_await team.all();
    const Person person = findPerson(teamMembers(members), platform::fields::member(call.args, "person"));
    // Comes after the lookup, so that the question shows the full name and email of the person
    // found rather than what was typed. An unclear name fails before anything is asked.
    if (!call.confirm)
        co_return OwnerTools::askFirst(QStringLiteral("take ") + person.name + QStringLiteral(" <") +
                                       person.email + QStringLiteral("> off the team"));
    // The text came from QString::number in teamMembers, so it converts back to the same id.
    const qint64 id = person.id.toLongLong();
    co_await team.remove(id);
    const QString action = QStringLiteral("took ") + teamWhoOf(person) + QStringLiteral(" off the team");
    co_await OwnerTools::audit(call.server, action);
    co_return QStringLiteral("Done: ") + person.name + QStringLiteral(" is off the team.");
}

} // namespace harlune
