/*
 * Turns roles and places into text: stable ids for comparing and hashing, and names for display in
 * English or Persian. Known sections and workspace roles are looked up in two word tables, and
 * words missing there fall back to the key itself. Equality and hashing both rest on id(), so a
 * change to its format changes which roles count as the same.
 */
#include "brenvik_app/src/value_identity.h"

#include "brenvik_app/l10n/persian_digits.h"

#include <QLocale>

#include <cmath>

namespace brenvik {

namespace {

// 51 gives "51" and becomes "51.0"; -0.1 stays as it is, and so does 1e+20, since an exponent
// already marks a real. Infinity and NaN get no suffix.
QString shortestReal(double value) {
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

struct RoleWords {
    const char16_t* key;
    const char16_t* english;
    const char16_t* persian;
};

constexpr RoleWords sectionWords[] = {
    {u"kitchen", u"Kitchen", u"آشپزخانه"}, {u"counter", u"Counter", u"صندوق"},
    {u"waiter", u"Waiter", u"سالن"},       {u"driver", u"Driver", u"پیک"},
    {u"manager", u"Manager", u"مدیریت"},
};

constexpr RoleWords workspaceRoleWords[] = {
    {u"owner", u"Owner", u"صاحب کسب‌وکار"},
    {u"admin", u"Admin", u"مدیر"},
    {u"member", u"Staff", u"کارکنان"},
    {u"viewer", u"Viewer", u"مشاهده‌گر"},
};

// The match is exact and case-sensitive: "Kitchen" does not find "kitchen". The pointer leads into
// a constant table, so it stays valid; null means an unknown key.
template <size_t N>
const RoleWords* wordsFor(const RoleWords (&table)[N], const QString& key) {
    for (const RoleWords& words : table) {
        if (key == QStringView(words.key))
            return &words;
    }
    return nullptr;
}

QString sectionName(const QString& section) {
    if (const RoleWords* words = wordsFor(sectionWords, section))
        return QString::fromUtf16(words->english);
    if (section.isEmpty())
        return section;
    // An unknown section such as "bar" shows as "Bar".
    return section.left(1).toUpper() + section.mid(1);
}

} // namespace

QString AppRole::id() const {
    if (!workspace)
        return QStringLiteral("customer");
    // The colon stays without a section, so an absent section and an empty one give the same id.
    return workspace->id + QLatin1Char(':') + section.value_or(QString());
}

QString AppRole::roleName() const {
    if (section)
        return sectionName(*section);
    if (!workspace)
        return QStringLiteral("Customer");
    if (const RoleWords* words = wordsFor(workspaceRoleWords, workspace->role))
        return QString::fromUtf16(words->english);
    return workspace->role;
}

QString AppRole::label() const {
    if (!workspace)
        return QStringLiteral("Customer");
    return workspace->name + QStringLiteral(" (") + roleName() + QLatin1Char(')');
}

QString AppRole::roleLabel(bool persian, bool persianDigitsWanted) const {
    if (!persian || !workspace)
        return label();
    // Picks the table the same way roleName() does, section first. Without a match the name from
    // roleName() stays, and its digits are not converted.
    const RoleWords* words =
        section ? wordsFor(sectionWords, *section) : wordsFor(workspaceRoleWords, workspace->role);
    QString name = roleName();
    if (words) {
        name = QString::fromUtf16(words->persian);
        if (persianDigitsWanted)
            name = persianDigits(name);
    }
    return workspace->name + QStringLiteral(" (") + name + QLatin1Char(')');
}

size_t qHash(const AppRole& role, size_t seed) {
    return qHash(role.id(), seed);
}

QString Spot::toString() const {
    // The label goes last and unescaped, so it may hold commas itself; the first two commas end
    // the numbers.
    return shortestReal(latitude) + QLatin1Char(',') + shortestReal(longitude) + QLatin1Char(',') + label;
}

} // namespace brenvik
