#include "brenvik_app/src/cloud/account/team/team_rules.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/team_scope.h"
#include "brenvik_app/src/cloud/ui/account_words.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QRegularExpression>

namespace brenvik::team {

namespace {

QString say(const QString& wording, const QString& persian, const QString& english) {
    return inWording(wording, persian, english);
}

bool isMe(const TeamMember& member, const QString& myId) {
    return !myId.isEmpty() && member.id == myId;
}

bool oneOf(const QString& value, std::initializer_list<const char*> values) {
    for (const char* candidate : values) {
        if (value == QLatin1String(candidate))
            return true;
    }
    return false;
}

} // namespace

const QStringList& roleIds() {
    static const QStringList ids{"owner", "admin", "member", "viewer"};
    return ids;
}

const QStringList& sectionIds() {
    static const QStringList ids{"", "kitchen", "counter", "waiter", "driver"};
    return ids;
}

QString roleLabel(const QString& role, const QString& wording) {
    if (role == QLatin1String("owner"))
        return say(wording, QStringLiteral("مالک"), QStringLiteral("Owner"));
    if (role == QLatin1String("admin"))
        return say(wording, QStringLiteral("مدیر"), QStringLiteral("Admin"));
    if (role == QLatin1String("member"))
        return say(wording, QStringLiteral("کارمند"), QStringLiteral("Staff"));
    if (role == QLatin1String("viewer"))
        return say(wording, QStringLiteral("بیننده"), QStringLiteral("Viewer"));
    return role;
}

QString roleWord(const QString& role, const QString& wording) {
    if (persianWording(wording) && roleIds().contains(role))
        return roleLabel(role, wording);
    return roleLabel(role, wording).toLower();
}

QString rolePlural(const QString& role, const QString& wording) {
    if (role == QLatin1String("owner"))
        return say(wording, QStringLiteral("مالکان"), QStringLiteral("owners"));
    if (role == QLatin1String("admin"))
        return say(wording, QStringLiteral("مدیران"), QStringLiteral("admins"));
    if (role == QLatin1String("member"))
        return say(wording, QStringLiteral("کارکنان"), QStringLiteral("staff"));
    if (role == QLatin1String("viewer"))
        return say(wording, QStringLiteral("بینندگان"), QStringLiteral("viewers"));
    return role.toLower() + QLatin1Char('s');
}

QString roleBlurb(const QString& role, const QString& wording) {
    if (role == QLatin1String("owner"))
        return say(wording,
                   QStringLiteral("همه چیز، از جمله صورت‌حساب و "
                                  "تیم."),
                   QStringLiteral("Everything, including billing and the team."));
    if (role == QLatin1String("admin"))
        return say(wording,
                   QStringLiteral("مدیر رستوران: کسب‌وکار و تیم "
                                  "را اداره می‌کند. درآمد و "
                                  "پرداخت‌ها تا وقتی مالک فعالشان "
                                  "نکند پنهان است. صورت‌حساب و "
                                  "مالکان با مالک می‌مانند."),
                   QStringLiteral("The restaurant manager: runs the business and team. Takings and payments "
                                  "are hidden until an owner enables them. Billing and owners stay with the "
                                  "owner."));
    if (role == QLatin1String("member"))
        return say(wording,
                   QStringLiteral("به تماس‌ها پاسخ می‌دهد، "
                                  "تماس‌ها را می‌بیند و در برنامه "
                                  "کسب‌وکار کار می‌کند. نمی‌تواند "
                                  "دستیار، خطوط یا تنظیمات را "
                                  "تغییر دهد."),
                   QStringLiteral("Takes calls, sees calls and works in the business app. Can’t change the "
                                  "assistant, lines or settings."));
    if (role == QLatin1String("viewer"))
        return say(wording,
                   QStringLiteral("تماس‌ها و کسب‌وکار را می‌بیند، "
                                  "چیزی را تغییر نمی‌دهد و تماسی "
                                  "نمی‌گیرد."),
                   QStringLiteral("Sees calls and the business, changes nothing, takes no calls."));
    return QString();
}

QString sectionLabel(const QString& section, const QString& wording) {
    if (section.isEmpty())
        return say(wording, QStringLiteral("بدون صفحه ثابت"), QStringLiteral("No fixed screen"));
    if (section == QLatin1String("kitchen"))
        return say(wording, QStringLiteral("آشپزخانه"), QStringLiteral("Kitchen"));
    if (section == QLatin1String("counter"))
        return say(wording, QStringLiteral("پیشخوان"), QStringLiteral("Counter"));
    if (section == QLatin1String("waiter"))
        return say(wording, QStringLiteral("گارسون‌ها"), QStringLiteral("Waiting staff"));
    if (section == QLatin1String("driver"))
        return say(wording, QStringLiteral("تحویل"), QStringLiteral("Delivery"));
    return section;
}

QString initials(const QString& name) {
    const QStringList parts =
        name.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QString letters;
    for (qsizetype i = 0; i < parts.size() && i < 2; ++i) {
        // A whole character, also one outside the basic plane.
        const QString& part = parts[i];
        const qsizetype length = part.size() > 1 && part[0].isHighSurrogate() ? 2 : 1;
        letters += part.left(length).toUpper();
    }
    return letters.isEmpty() ? QStringLiteral("?") : letters;
}

QString shownNumber(const QString& number) {
    static const QRegularExpression london(QStringLiteral("^\\+4420\\d{8}$"));
    if (!london.match(number).hasMatch())
        return number;
    return QStringLiteral("+44 20 ") + number.mid(5, 4) + QLatin1Char(' ') + number.mid(9);
}

QString keptLatin(const QString& text, const QString& wording) {
    return wording == QLatin1String("faDigits") ? latinSpan(text) : text;
}

QString joinedSubLine(const QStringList& parts, const QString& wording) {
    return parts.join(persianWording(wording) ? QStringLiteral(" ، ") : QStringLiteral(" · "));
}

bool canTakeCalls(const TeamMember& member) {
    if (member.permissions)
        return member.permissions->contains(QStringLiteral("calls_answer"));
    return member.role != QLatin1String("viewer");
}

QString callsText(const TeamMember& member, const QString& wording) {
    if (!canTakeCalls(member))
        return say(wording, QStringLiteral("تماس نمی‌گیرد"), QStringLiteral("takes no calls"));
    if (member.ring)
        return say(wording, QStringLiteral("تماس می‌گیرد"), QStringLiteral("takes calls"));
    return say(wording, QStringLiteral("فعلاً تماس نمی‌گیرد"),
               QStringLiteral("doesn’t take calls"));
}

QString memberTitle(const TeamMember& member, const QString& myId, const QString& wording) {
    if (!isMe(member, myId))
        return member.name;
    return member.name + say(wording, QStringLiteral(" (شما)"), QStringLiteral(" (you)"));
}

QString memberSubLine(const TeamMember& member, const QString& wording) {
    QStringList parts;
    if (!member.email.isEmpty())
        parts << isolateLtrWhenRtl(member.email, wording);
    parts << callsText(member, wording);
    if (member.section && !member.section->isEmpty())
        parts << sectionLabel(*member.section, wording);
    if (member.customPermissions)
        parts << say(wording, QStringLiteral("دسترسی اختصاصی"), QStringLiteral("own access"));
    return joinedSubLine(parts, wording);
}

QString inviteState(const TeamInvite& invite) {
    if (invite.status == QLatin1String("declined") || invite.status == QLatin1String("expired"))
        return invite.status;
    return QStringLiteral("waiting");
}

QString inviteSubLine(const TeamInvite& invite, const QString& wording) {
    QStringList parts;
    parts << say(wording,
                 QStringLiteral("دعوت‌شده به عنوان ") +
                     roleWord(invite.role, QStringLiteral("fa")),
                 QStringLiteral("Invited as ") + roleWord(invite.role, wording));
    if (invite.section && !invite.section->isEmpty())
        parts << sectionLabel(*invite.section, wording);
    const QString state = inviteState(invite);
    if (state == QLatin1String("declined"))
        parts << say(wording, QStringLiteral("نپذیرفتند"), QStringLiteral("they declined"));
    else if (state == QLatin1String("expired"))
        parts << say(wording, QStringLiteral("دعوت منقضی شد"), QStringLiteral("the invitation expired"));
    else
        parts << say(wording, QStringLiteral("در انتظار پیوستن"), QStringLiteral("waiting for them to join"));
    return joinedSubLine(parts, wording);
}

QString inviteStateLabel(const TeamInvite& invite, const QString& wording) {
    const QString state = inviteState(invite);
    if (state == QLatin1String("declined"))
        return say(wording, QStringLiteral("رد شد"), QStringLiteral("Declined"));
    if (state == QLatin1String("expired"))
        return say(wording, QStringLiteral("منقضی"), QStringLiteral("Expired"));
    return say(wording, QStringLiteral("در انتظار"), QStringLiteral("Waiting"));
}

RowControls memberControls(const Workspace& mine, const QString& myId, const TeamMember& member) {
    const bool team = mine.can(QStringLiteral("team"));
    const bool me = isMe(member, myId);
    const bool iOwn = mine.role == QLatin1String("owner");
    const bool iManage = iOwn || mine.role == QLatin1String("admin");
    const bool staffOrViewer = oneOf(member.role, {"member", "viewer"});
    RowControls controls;
    controls.roleChoice = iOwn && !(me && member.role == QLatin1String("owner"));
    controls.access = team && member.permissions.has_value() && !me &&
                      (staffOrViewer || (member.role == QLatin1String("admin") && iOwn));
    controls.screen = team && staffOrViewer;
    controls.calls = team && canTakeCalls(member) && (iManage || !oneOf(member.role, {"owner", "admin"}));
    // Nobody removes themselves from here: an admin's own row would otherwise offer it.
    controls.remove = !me && ((team && member.role != QLatin1String("owner") &&
                               (iManage || member.role != QLatin1String("admin"))) ||
                              iOwn);
    return controls;
}

const QSet<QString>& ownerOnlyKeys() {
    static const QSet<QString> keys{"billing", "payments", "takings", "team"};
    return keys;
}

const QSet<QString>& viewerKeys() {
    static const QSet<QString> keys{"calls_history", "contacts", "reports", "website_orders",
                                    "website_manage"};
    return keys;
}

QStringList accessRows(const TeamMember& member) {
    static const QSet<QString> adminKeys{"payments", "takings"};
    QStringList rows;
    for (const PermissionEntry& entry : permissionCatalogue()) {
        if (entry.key == QLatin1String("billing"))
            continue;
        if (member.role == QLatin1String("admin") && !adminKeys.contains(entry.key))
            continue;
        if (member.role == QLatin1String("viewer") && !viewerKeys().contains(entry.key))
            continue;
        rows << entry.key;
    }
    return rows;
}

bool canGive(const Workspace& mine, const TeamMember& member, const QString& key) {
    if (key == QLatin1String("billing"))
        return false;
    if (member.role == QLatin1String("viewer") && !viewerKeys().contains(key))
        return false;
    if (mine.role != QLatin1String("owner") && ownerOnlyKeys().contains(key))
        return false;
    return mine.can(key);
}

QStringList savedPermissions(const QSet<QString>& granted) {
    QStringList keys;
    for (const PermissionEntry& entry : permissionCatalogue()) {
        if (granted.contains(entry.key))
            keys << entry.key;
    }
    return keys;
}

QString permissionLabel(const QString& key, const QString& wording) {
    const PermissionEntry* entry = permissionEntry(key);
    return entry ? say(wording, entry->persianLabel, entry->label) : key;
}

QString permissionHint(const QString& key, const QString& wording) {
    const PermissionEntry* entry = permissionEntry(key);
    return entry ? say(wording, entry->persianSentence, entry->sentence) : key;
}

QString accessRowHint(const Workspace& mine, const QString& key, const QString& wording) {
    const QString hint = permissionHint(key, wording);
    if (mine.role == QLatin1String("owner") || !ownerOnlyKeys().contains(key))
        return hint;
    return hint + say(wording, QStringLiteral(". فقط مالک این را می‌دهد."),
                      QStringLiteral(". Only an owner gives this."));
}

QString accessTitle(const TeamMember& member, const QString& wording) {
    return say(wording,
               QStringLiteral("آنچه ") + keptLatin(member.name, wording) +
                   QStringLiteral(" می‌تواند استفاده کند"),
               QStringLiteral("What ") + member.name + QStringLiteral(" can use"));
}

QString accessText(const TeamMember& member, const QString& wording) {
    if (member.role == QLatin1String("viewer"))
        return say(wording,
                   QStringLiteral("بیننده فقط نگاه می‌کند: هرگز "
                                  "چیزی را تغییر نمی‌دهد."),
                   QStringLiteral("A viewer only looks: they never change anything."));
    if (!member.section || member.section->isEmpty())
        return say(
            wording,
            QStringLiteral("فقط صفحه‌های مربوط به موارد "
                           "روشن را می‌بینند. بقیه پنهان "
                           "است و اگر امتحان کنند رد "
                           "می‌شود."),
            QStringLiteral("They see only the pages for what’s switched on. Everything else is hidden, "
                           "and refused if they try."));
    return say(wording,
               QStringLiteral("فقط با سفارش‌های وب‌سایت، صفحه "
                              "بخش خود را می‌بینند (") +
                   sectionLabel(*member.section, QStringLiteral("fa")) +
                   QStringLiteral("). صفحه‌های مجاز دیگرشان در "
                                  "وب‌سایت در دسترس است."),
               QStringLiteral("With only the website’s orders, they see their section’s screen (") +
                   sectionLabel(*member.section, wording) +
                   QStringLiteral("). Their other permitted screens are available on the website."));
}

QString ringSummary(const PhoneNumber& line, const std::vector<TeamMember>& members, const QString& wording) {
    QString prefix;
    if (line.answer_mode == QLatin1String("ai"))
        prefix = say(wording, QStringLiteral("دستیار پاسخ می‌دهد. "),
                     QStringLiteral("The assistant answers. "));
    else if (line.answer_mode == QLatin1String("off"))
        prefix = say(wording, QStringLiteral("خاموش. "), QStringLiteral("Off. "));
    if (!line.ring_to)
        return prefix + say(wording,
                            QStringLiteral("برای همه کسانی که تماس "
                                           "می‌گیرند زنگ می‌زند."),
                            QStringLiteral("Rings everyone who takes calls."));
    QStringList whom;
    for (const QString& role : line.ring_to->roles)
        whom << rolePlural(role, wording);
    for (const TeamMember& member : members) {
        if (line.ring_to->users.contains(member.id))
            whom << keptLatin(member.name, wording);
    }
    const bool persian = persianWording(wording);
    const QString list = whom.join(persian ? QStringLiteral("، ") : QStringLiteral(", "));
    if (persian)
        return prefix +
               inWording(wording,
                         QStringLiteral("زنگ می‌زند برای ") + list + QStringLiteral("."), {});
    return prefix + QStringLiteral("Rings ") + list + QLatin1Char('.');
}

void tick(QStringList& list, const QString& entry, bool on) {
    if (on && !list.contains(entry))
        list << entry;
    else if (!on)
        list.removeAll(entry);
}

std::optional<RingTo> ringChoice(const QStringList& roles, const QStringList& users) {
    if (roles.isEmpty() && users.isEmpty())
        return std::nullopt;
    return RingTo{roles, users};
}

} // namespace brenvik::team
