/*
 * Drives the team page: it loads the members, invitations and phone lines of the session's
 * workspace, and turns the person's actions into cloud calls. A session move leads through
 * followWorkspace() to reload() and load(), whose answer counts only if it is the newest load and
 * still for the shown business. Actions go through act(), which shows a failure as a snack and, on
 * success, reloads the lists instead of patching them. The coroutines copy what they need before
 * they wait and check afterwards that the model still exists, since page, session and lists can
 * all change meanwhile.
 */
#include "brenvik_app/src/cloud/account/team/team_page.h"

#include "brenvik_app/src/cloud/account/team/team_dialogs.h"
#include "brenvik_app/src/cloud/account/team/team_rules.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/account_words.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/wordmark.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/run_showing_error.h"

#include "platform/async/start_guarded.h"

#include <QQuickItem>

#include <exception>
#include <utility>

namespace brenvik {

namespace {

// Gives a finished void action a value, so that act() can tell success (true) from failure (an
// empty optional). An exception from the action passes straight through to the awaiting side.
QCoro::Task<bool> finished(QCoro::Task<void> action) {
    co_await std::move(action);
    co_return true;
}

} // namespace

TeamPageModel::TeamPageModel(QObject* parent)
    : SessionView(parent) {}

TeamPageModel::~TeamPageModel() = default;

// A wording set on the model wins, then the one found at the page; without a page it falls back to
// "en".
QString TeamPageModel::currentWording() const {
    if (!wording().isEmpty())
        return wording();
    return page() ? wordingAt(page()) : QStringLiteral("en");
}

// The page is the model's parent, so it is null when the parent is missing or is not a QQuickItem.
QQuickItem* TeamPageModel::page() const {
    return qobject_cast<QQuickItem*>(parent());
}

// Points into the session's own workspace value, so it must not be held across a co_await; load()
// and editAccess() copy the workspace for that reason. Null without a session or a workspace, and
// the actions use that as their check that session() can be used.
const Workspace* TeamPageModel::workspace() const {
    return session() && session()->workspace() ? &*session()->workspace() : nullptr;
}

// Empty while the session has no account loaded.
QString TeamPageModel::myId() const {
    return session() && session()->me() ? session()->me()->account.id : QString();
}

bool TeamPageModel::inviteShown() const {
    return workspace() && workspace()->can(QStringLiteral("team"));
}

// An unchanged value emits nothing, so a text field bound both ways does not set off another round
// of updates.
void TeamPageModel::setEmail(const QString& email) {
    if (email == _email)
        return;
    _email = email;
    emit changed();
}

void TeamPageModel::setInviteRole(const QString& role) {
    if (role == _inviteRole)
        return;
    _inviteRole = role;
    emit changed();
}

void TeamPageModel::setInviteSection(const QString& section) {
    if (section == _inviteSection)
        return;
    _inviteSection = section;
    emit changed();
}

// Only admins of the workspace are offered "admin" to give, placed between member and viewer;
// "owner" is not offered to anyone here.
QVariantList TeamPageModel::inviteRoles() const {
    const QString wording = currentWording();
    QStringList roles{QStringLiteral("member")};
    if (workspace() && workspace()->isAdmin())
        roles << QStringLiteral("admin");
    roles << QStringLiteral("viewer");
    QVariantList items;
    for (const QString& role : roles)
        items << QVariantMap{{QStringLiteral("value"), role},
                             {QStringLiteral("label"), team::roleLabel(role, wording)}};
    return items;
}

QVariantList TeamPageModel::allRoles() const {
    const QString wording = currentWording();
    QVariantList items;
    for (const QString& role : team::roleIds())
        items << QVariantMap{{QStringLiteral("value"), role},
                             {QStringLiteral("label"), team::roleLabel(role, wording)}};
    return items;
}

QVariantList TeamPageModel::screens() const {
    const QString wording = currentWording();
    QVariantList items;
    for (const QString& section : team::sectionIds())
        items << QVariantMap{{QStringLiteral("value"), section},
                             {QStringLiteral("label"), team::sectionLabel(section, wording)}};
    return items;
}

// The role's blurb comes first, then one note on how the person gets in, then for some screens a
// note on what they see. "driver" gives two notes, no screen also gives two, and any other screen
// gives three.
QStringList TeamPageModel::inviteNotes() const {
    const QString wording = currentWording();
    QStringList notes;
    notes << team::roleBlurb(_inviteRole, wording);
    if (_inviteSection == QLatin1String("driver"))
        notes << inWording(
            wording,
            QStringLiteral("رانندگان به برنوِیک دلیوری "
                           "نیاز دارند. ایمیلشان پیوند نصب "
                           "آن را دارد."),
            QStringLiteral("Drivers need Brenvik Delivery. Their email includes its install link."));
    else
        notes << inWording(wording,
                           QStringLiteral("کارکنان از وب‌سایت کسب‌وکار "
                                          "شما استفاده می‌کنند. ایمیلشان "
                                          "پیوند آن را دارد."),
                           QStringLiteral("Staff use your business website. Their email includes its link."));
    if (!_inviteSection.isEmpty() && _inviteSection != QLatin1String("driver"))
        notes << inWording(
            wording,
            QStringLiteral("در وب‌سایت شما صفحه ") +
                team::sectionLabel(_inviteSection, QStringLiteral("fa")) +
                QStringLiteral("را می‌بینند، با اعلان‌های وب و "
                               "زنگ تا وقتی باز است."),
            QStringLiteral("On your website they see the ") +
                team::sectionLabel(_inviteSection, wording).toLower() +
                QStringLiteral(" screen, with web notifications and ringing while it is open."));
    return notes;
}

// The summary names people from the loaded members, so it follows the people list as well as the
// lines. The empty fallback for the id is not reached for lines stored by load(), which keeps only
// those with a runtime_line_id.
QVariantList TeamPageModel::lines() const {
    const QString wording = currentWording();
    QVariantList items;
    for (const PhoneNumber& line : _lines) {
        const QString id = line.runtime_line_id.value_or(QString());
        items << QVariantMap{
            {QStringLiteral("key"), QStringLiteral("line-") + id},
            {QStringLiteral("lineId"), id},
            {QStringLiteral("number"), team::shownNumber(line.number)},
            {QStringLiteral("summary"), team::ringSummary(line, _people.members(), wording)}};
    }
    return items;
}

// Needs both the "numbers" right and at least one line, so the section is absent rather than
// empty.
bool TeamPageModel::linesShown() const {
    return workspace() && workspace()->can(QStringLiteral("numbers")) && !_lines.empty();
}

QVariantList TeamPageModel::roleRows() const {
    const QString wording = currentWording();
    QVariantList rows;
    for (const QString& role : team::roleIds())
        rows << QVariantMap{{QStringLiteral("label"), team::roleLabel(role, wording)},
                            {QStringLiteral("blurb"), team::roleBlurb(role, wording)}};
    return rows;
}

QVariantMap TeamPageModel::words() const {
    const QString w = currentWording();
    // Builds both languages on each call and lets inWording() choose. Persian is given as UTF-16
    // and English as UTF-8, hence the two conversions.
    const auto say = [&w](const char16_t* persian, const char* english) {
        return inWording(w, QString::fromUtf16(persian), QString::fromUtf8(english));
    };
    return {
        {QStringLiteral("title"), say(u"تیم", "Team")},
        {QStringLiteral("driversOnDuty"), say(u"رانندگان سر کار", "Drivers on duty")},
        {QStringLiteral("subtitle"), say(u"مدیر، مدیر رستوران شماست. "
                                         "مالکان انتخاب می‌کنند که "
                                         u"مدیران "
                                         u"درآمد "
                                         u"و پرداخت‌های کارتی را ببینند "
                                         "یا نه.",
                                         "Admin is your restaurant manager. Owners choose whether managers "
                                         "can see takings and card payments.")},
        {QStringLiteral("inviteTitle"), say(u"دعوت از یک نفر", "Invite someone")},
        {QStringLiteral("inviteText"),
         say(u"ایمیلی با یک پیوند می‌گیرند. "
             "با همان نشانی حساب می‌سازند "
             "(یا "
             u"وارد "
             u"می‌شوند) "
             u"و "
             u"به "
             u"کسب‌وکار شما می‌پیوندند.",
             "They get an email with a link. They create their account with that address (or sign in) and "
             "join "
             "your business.")},
        {QStringLiteral("email"), say(u"ایمیل", "Email")},
        {QStringLiteral("role"), say(u"نقش", "Role")},
        {QStringLiteral("screen"), say(u"صفحه در وب‌سایت شما", "Screen on your website")},
        {QStringLiteral("send"),
         _sending ? say(u"در حال ارسال…", "Sending…") : say(u"ارسال دعوت", "Send invitation")},
        {QStringLiteral("people"), say(u"افراد", "People")},
        {QStringLiteral("loading"), say(u"در حال بارگذاری", "Loading")},
        {QStringLiteral("access"), say(u"دسترسی", "Access")},
        {QStringLiteral("screenTip"), say(u"در کدام صفحه وب‌سایت شما باز "
                                          "می‌کنند",
                                          "Which screen of your website they open on")},
        {QStringLiteral("calls"), say(u"تماس‌ها", "Calls")},
        {QStringLiteral("callsTip"), say(u"تماس می‌گیرد", "Takes calls")},
        {QStringLiteral("remove"), say(u"حذف", "Remove")},
        {QStringLiteral("sendAgain"), say(u"ارسال دوباره", "Send again")},
        {QStringLiteral("linesTitle"),
         say(u"هر خط برای چه کسانی زنگ می‌زند", "Who each line rings")},
        {QStringLiteral("linesIntro"),
         say(u"وقتی خطی پیش از دستیار (یا به "
             "جای آن) برای افراد زنگ می‌زند: "
             "همه "
             u"کسانی "
             u"که "
             u"تماس "
             u"می‌گیرند، "
             u"یا فقط برخی "
             u"نقش‌ها یا افراد.",
             "When a line rings people before (or instead of) the assistant: everyone who takes calls, or "
             "only some "
             "roles or people.")},
        {QStringLiteral("change"), say(u"تغییر", "Change")},
        {QStringLiteral("rolesTitle"),
         say(u"هر نقش چه کاری می‌تواند بکند", "What each role can do")},
    };
}

// Fills the people lists from given records without a request, using the given workspace and id
// instead of the session's. The phone lines are left as they are.
void TeamPageModel::showLoaded(const Workspace& mine, const QString& myId, std::vector<TeamMember> members,
                               std::vector<TeamInvite> invites) {
    _people.setViewer(TeamPeopleModel::Viewer{mine, myId, currentWording()});
    _people.setPeople(std::move(members), std::move(invites));
    _loading = false;
    _error.reset();
    emit changed();
}

// Tests the widest limit first, and each limit belongs to the wider layout: 1050 gives "line",
// 1049 and 700 give "block", 699 gives "stacked".
QString TeamPageModel::arrangementFor(qreal width) {
    if (width >= 1050)
        return QStringLiteral("line");
    if (width >= 700)
        return QStringLiteral("block");
    return QStringLiteral("stacked");
}

// Loading waits for this point so that the properties set in QML are in place first; until then
// followWorkspace() returns at once, even if the session has already moved.
void TeamPageModel::componentComplete() {
    _complete = true;
    followWorkspace();
}

// The viewer is refreshed on every move, since rights or the account can change while the business
// stays the same. The lists are read again only when the business differs.
void TeamPageModel::sessionMoved() {
    updateViewer();
    followWorkspace();
}

// Without a workspace the viewer keeps a default one, while the id and wording are still passed
// on.
void TeamPageModel::updateViewer() {
    TeamPeopleModel::Viewer viewer;
    if (const Workspace* current = workspace())
        viewer.workspace = *current;
    viewer.myId = myId();
    viewer.wording = currentWording();
    _people.setViewer(std::move(viewer));
}

// Another business's people never show under this one's: its lists are cleared and read afresh.
void TeamPageModel::followWorkspace() {
    if (!_complete || !workspace())
        return;
    const QString tenant = session()->workspaceId();
    // Session moves within the same business end here. Because _shownFor is kept while there is no
    // workspace, coming back to the same business does not load again either.
    if (_shownFor == tenant)
        return;
    // On the first business there is nothing to clear. On a later one the error goes too, as it
    // belonged to the former business.
    if (_shownFor) {
        _people.setPeople({}, {});
        _lines.clear();
        _error.reset();
        _loading = true;
    }
    // Must be set before reload(): load() compares its tenant with _shownFor and would throw its
    // own answer away otherwise.
    _shownFor = tenant;
    updateViewer();
    reload();
}

// load() uses the session and the workspace without checking them, so this check must stay in
// front of it.
void TeamPageModel::reload() {
    if (!workspace())
        return;
    // Numbers the loads so that only the latest may show its answer. If load 1 is still waiting
    // when load 2 starts, load 1 comes back with ticket 1 against a count of 2 and is dropped,
    // whichever answers first.
    ++_loadsStarted;
    platform::startGuarded(this, load(session()->workspaceId(), _loadsStarted));
}

// Takes its arguments by value because they are used after the waits, when the caller's values may
// be gone.
QCoro::Task<void> TeamPageModel::load(QString tenant, int ticket) {
    // Model and session can each be deleted during a request, so both are held by guarded pointers
    // and tested again after waiting.
    const QPointer<TeamPageModel> self(this);
    const QPointer<CloudSession> cloud = session();
    // A copy keeps the rights steady for the whole load, even if the session switches workspace
    // between two requests.
    const Workspace mine = *workspace();
    std::vector<TeamMember> members;
    std::vector<TeamInvite> invites;
    std::vector<PhoneNumber> numbers;
    std::exception_ptr failure;
    // The failure is only stored here and handled below, after the checks that the model lives and
    // the load is still current. An outdated load therefore never puts its error on the page.
    try {
        auto reading = listMembers(cloud->api(), tenant);
        members = co_await std::move(reading);
        // Invitations are asked for only with the "team" right; without it, or when the session
        // went away during the first request, the list simply stays empty.
        if (mine.can(QStringLiteral("team")) && cloud) {
            auto invitations = listInvites(cloud->api(), tenant);
            invites = co_await std::move(invitations);
        }
        if (mine.can(QStringLiteral("numbers")) && cloud) {
            auto numbering = PhoneNumbers::list(cloud->api(), tenant);
            numbers = co_await std::move(numbering);
        }
    } catch (...) {
        // One failed request fails the whole load: members already read are not shown without the
        // parts that follow them.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A newer load, or another business, decides what shows.
    if (ticket != self->_loadsStarted || self->_shownFor != tenant) {
        // An outdated load still reports its end but leaves _loading and the lists alone, as they
        // belong to the load that replaced it.
        emit self->loadEnded();
        co_return;
    }
    if (failure) {
        // The lists keep what they held, so a failed reload shows its error without emptying the
        // page.
        self->_error = apiErrorText(failure);
    } else {
        self->_people.setPeople(std::move(members), std::move(invites));
        self->_lines.clear();
        for (PhoneNumber& number : numbers) {
            // A line without a runtime_line_id is left out, since that id is what editRing() finds
            // it by and what the ringing is saved under.
            if (number.runtime_line_id)
                self->_lines.push_back(std::move(number));
        }
        self->_error.reset();
    }
    self->_loading = false;
    emit self->changed();
    emit self->loadEnded();
}

void TeamPageModel::snack(const QString& text) const {
    if (page())
        harlune::ui::showSnack(page(), text);
}

// Awaits one action and returns whether it succeeded. A failure does not reach the caller as an
// exception: runShowingError() hands its text to the snack and yields an empty optional.
QCoro::Task<bool> TeamPageModel::act(QCoro::Task<void> action, QString success) {
    const QPointer<TeamPageModel> self(this);
    // The error callback holds the page itself rather than the model, so it does not touch the
    // model if that is deleted while the action runs.
    const QPointer<QQuickItem> shown = page();
    auto running = platform::runShowingError<bool>(finished(std::move(action)), [shown](const QString& text) {
        if (shown)
            harlune::ui::showSnack(shown, text);
    });
    const std::optional<bool> done = co_await std::move(running);
    // The caller gets false here even if the action went through, because there is no model left
    // to update.
    if (!self)
        co_return false;
    if (done) {
        // An empty text means success without a message, as setRing() wants it.
        if (!success.isEmpty())
            self->snack(success);
        // Reads everything again so the page shows what the cloud now holds. The reload is
        // started, not awaited, so actionEnded() below can come before the new lists do.
        self->reload();
    }
    emit self->actionEnded();
    co_return done.has_value();
}

// For actions with nothing to do afterwards; a flow that needs the result or has waited for a
// dialog awaits act() itself.
void TeamPageModel::startAction(QCoro::Task<void> action, QString success) {
    platform::startGuarded(this, act(std::move(action), std::move(success)));
}

void TeamPageModel::invite() {
    if (!workspace())
        return;
    const QString wording = currentWording();
    // The trimmed text is what gets checked, sent and later compared; spaces around the address do
    // not matter. Beyond the "@" the address is not checked here, so a refusal by the cloud comes
    // back through act() as a snack.
    const QString email = _email.trimmed();
    if (!email.contains(u'@')) {
        snack(inWording(wording, QStringLiteral("نشانی ایمیلشان را بنویسید."),
                        QStringLiteral("Type their email address.")));
        return;
    }
    // Set before the flow starts so the button reads as sending right away; inviteFlow() clears it
    // when the request ends.
    _sending = true;
    emit changed();
    platform::startGuarded(this, inviteFlow(session()->workspaceId(), email, _inviteRole, _inviteSection));
}

// Works on copies of the form's values, because the person can go on editing the fields while the
// invitation is being sent.
QCoro::Task<void> TeamPageModel::inviteFlow(QString tenant, QString email, QString role, QString section) {
    const QPointer<TeamPageModel> self(this);
    const QString wording = currentWording();
    const QString shownEmail = isolateLtrWhenRtl(team::keptLatin(email, wording), wording);
    // An empty section means no screen was chosen and is sent as absent, not as an empty text.
    std::optional<QString> screen;
    if (!section.isEmpty())
        screen = section;
    auto action = act(sendInvite(session()->api(), tenant, email, role, screen),
                      inWording(wording,
                                QStringLiteral("دعوت برای ") + shownEmail +
                                    QStringLiteral("فرستاده شد. پیوند 7 روز کار "
                                                   "می‌کند."),
                                QStringLiteral("Invitation sent to ") + email +
                                    QStringLiteral(". The link works for 7 days.")));
    const bool sent = co_await std::move(action);
    if (!self)
        co_return;
    // Cleared on success and failure alike, or the button would keep reading as sending.
    self->_sending = false;
    // A failed invitation keeps what was typed, so it can be corrected and sent again.
    if (sent && self->_email.trimmed() == email)
        self->_email.clear();
    emit self->changed();
}

void TeamPageModel::changeRole(const QString& memberId, const QString& role) {
    // Points into the people list, which a reload replaces, so it is used only before anything is
    // awaited.
    const TeamMember* member = _people.member(memberId);
    // Choosing the present role again sends nothing, and a role outside roleIds() is refused.
    if (!member || !workspace() || role == member->role || !team::roleIds().contains(role))
        return;
    const QString wording = currentWording();
    // Only the role is set in the change; the member's other settings are not mentioned in it.
    MemberChange change;
    change.role = role;
    startAction(changeMember(session()->api(), session()->workspaceId(), memberId, change),
                inWording(wording,
                          team::keptLatin(member->name, wording) + QStringLiteral(" اکنون ") +
                              team::roleWord(role, QStringLiteral("fa")) + QStringLiteral(" است."),
                          member->name + QStringLiteral(" is now ") + team::roleWord(role, wording) +
                              QLatin1Char('.')));
}

void TeamPageModel::changeSection(const QString& memberId, const QString& section) {
    const TeamMember* member = _people.member(memberId);
    // A member without a section counts as having the empty one, so picking "no screen" for them
    // is no change.
    if (!member || !workspace() || section == member->section.value_or(QString()))
        return;
    const QString wording = currentWording();
    const QString name = team::keptLatin(member->name, wording);
    QString success;
    // Drivers get their own message because they need an app rather than a page of the website; an
    // empty section reads as having no fixed screen, and the rest name the screen.
    if (section == QLatin1String("driver"))
        success = inWording(wording,
                            name + QStringLiteral("به برنوِیک دلیوری نیاز دارد. "
                                                  "پیوند نصب ایمیل شد."),
                            member->name +
                                QStringLiteral(" needs Brenvik Delivery. The install link was emailed."));
    else if (section.isEmpty())
        success = inWording(wording, name + QStringLiteral(" اکنون صفحه ثابتی ندارد."),
                            member->name + QStringLiteral(" has no fixed screen now."));
    else
        success = inWording(wording,
                            name + QStringLiteral(": ") + team::sectionLabel(section, QStringLiteral("fa")) +
                                QStringLiteral("."),
                            member->name + QStringLiteral(": ") + team::sectionLabel(section, wording) +
                                QLatin1Char('.'));
    MemberChange change;
    // Unlike in inviteFlow(), an empty section is put into the change as it is: here it is the
    // request to take the screen away.
    change.section = section;
    startAction(changeMember(session()->api(), session()->workspaceId(), memberId, change), success);
}

void TeamPageModel::setRing(const QString& memberId, bool ring) {
    if (!_people.member(memberId) || !workspace())
        return;
    MemberChange change;
    change.ring = ring;
    // No success text: the switch shown after the reload is the confirmation.
    startAction(changeMember(session()->api(), session()->workspaceId(), memberId, change), QString());
}

void TeamPageModel::editAccess(const QString& memberId) {
    const TeamMember* member = _people.member(memberId);
    if (!member || !workspace())
        return;
    // Member and workspace are copied into the flow, since the lists and the session can change
    // while the editor is open.
    platform::startGuarded(this, accessFlow(*member, *workspace()));
}

QCoro::Task<void> TeamPageModel::accessFlow(TeamMember member, Workspace mine) {
    const QPointer<TeamPageModel> self(this);
    auto showing = showAccessEditor(page(), member, mine);
    const AccessChoice choice = co_await std::move(showing);
    // Leaves without a request when the model is gone, the editor was dismissed, or the session
    // ended while it was open.
    if (!self || choice.kind == AccessChoice::Kind::cancelled || !self->session())
        co_return;
    const QString wording = self->currentWording();
    const QString name = team::keptLatin(member.name, wording);
    MemberChange change;
    QString success;
    if (choice.kind == AccessChoice::Kind::reset) {
        // The field is an optional within an optional. Emplacing nullopt makes the outer one
        // present with nothing inside, which says "no own permissions"; assigning nullopt would
        // empty the outer one, the same as not mentioning permissions at all.
        change.permissions.emplace(std::nullopt);
        success = inWording(wording,
                            name + QStringLiteral("دوباره دسترسی معمول نقش خود را "
                                                  "دارد."),
                            member.name + QStringLiteral(" has their role’s usual access again."));
    } else {
        change.permissions.emplace(team::savedPermissions(choice.granted));
        success = inWording(wording,
                            QStringLiteral("آنچه ") + name +
                                QStringLiteral("می‌تواند استفاده کند ذخیره شد."),
                            QStringLiteral("Saved what ") + member.name + QStringLiteral(" can use."));
    }
    // Uses the id of the workspace the editor was opened for, not the session's current one, so a
    // switch of business in between cannot send the change to the wrong team.
    auto action = self->act(changeMember(self->session()->api(), mine.id, member.id, change), success);
    co_await std::move(action);
}

void TeamPageModel::remove(const QString& memberId) {
    const TeamMember* member = _people.member(memberId);
    if (!member || !workspace())
        return;
    platform::startGuarded(this, removeFlow(*member, workspace()->name));
}

// Asks first and removes only on a yes. The name of the business is a copy, so the question does
// not depend on the session staying where it is.
QCoro::Task<void> TeamPageModel::removeFlow(TeamMember member, QString business) {
    const QPointer<TeamPageModel> self(this);
    const QString wording = currentWording();
    // Taken before the question is shown, so the removal goes to the business the person was
    // looking at when they asked for it.
    const QString tenant = session()->workspaceId();
    const QString name = team::keptLatin(member.name, wording);
    ConfirmOptions options;
    options.no = inWording(wording, QStringLiteral("انصراف"), QStringLiteral("Cancel"));
    options.danger = true;
    options.yesKey = QStringLiteral("remove-confirm");
    auto asking = askConfirm(
        page(),
        inWording(wording,
                  QStringLiteral("دسترسی‌شان به ") + team::keptLatin(business, wording) +
                      QStringLiteral(" فوراً قطع می‌شود."),
                  QStringLiteral("They lose access to ") + business + QStringLiteral(" straight away.")),
        inWording(wording, QStringLiteral("حذف ") + name + QStringLiteral("؟"),
                  QStringLiteral("Remove ") + member.name + QLatin1Char('?')),
        inWording(wording, QStringLiteral("حذف"), QStringLiteral("Remove")), options);
    const bool yes = co_await std::move(asking);
    // The session is tested again because its api() is needed next and the question may have
    // stayed open for any length of time.
    if (!self || !yes || !self->session())
        co_return;
    auto action = self->act(
        removeMember(self->session()->api(), tenant, member.id),
        inWording(wording, name + QStringLiteral(" حذف شد."), member.name + QStringLiteral(" was removed.")));
    co_await std::move(action);
}

void TeamPageModel::sendAgain(const QString& inviteId) {
    const TeamInvite* invite = _people.invite(inviteId);
    if (!invite || !workspace())
        return;
    const QString wording = currentWording();
    // Sending again is a new sendInvite() with the stored address, role and section, not a
    // separate kind of call.
    startAction(
        sendInvite(session()->api(), session()->workspaceId(), invite->email, invite->role, invite->section),
        inWording(wording,
                  QStringLiteral("دوباره برای ") +
                      isolateLtrWhenRtl(team::keptLatin(invite->email, wording), wording) +
                      QStringLiteral(" فرستاده شد."),
                  QStringLiteral("Sent again to ") + invite->email + QLatin1Char('.')));
}

void TeamPageModel::cancelInvite(const QString& inviteId) {
    const TeamInvite* invite = _people.invite(inviteId);
    if (!invite || !workspace())
        return;
    const QString wording = currentWording();
    // Both cases delete the invitation; the state only picks the message. One still waiting is
    // "cancelled", any other is just "removed" from the list.
    const bool waiting = team::inviteState(*invite) == QLatin1String("waiting");
    startAction(
        deleteInvite(session()->api(), session()->workspaceId(), inviteId),
        waiting ? inWording(wording, QStringLiteral("دعوت لغو شد."), QStringLiteral("Invitation cancelled."))
                : inWording(wording, QStringLiteral("حذف شد."), QStringLiteral("Removed.")));
}

void TeamPageModel::editRing(const QString& lineId) {
    if (!workspace())
        return;
    for (const PhoneNumber& line : _lines) {
        // An absent runtime_line_id equals no text, not even an empty one, so a line without an id
        // cannot be matched by accident.
        if (line.runtime_line_id == lineId) {
            // The flow takes its own copy of the line, as a reload clears and refills _lines while
            // the dialog is open.
            platform::startGuarded(this, ringFlow(line));
            return;
        }
    }
}

QCoro::Task<void> TeamPageModel::ringFlow(PhoneNumber line) {
    const QPointer<TeamPageModel> self(this);
    const QString tenant = session()->workspaceId();
    auto showing = showRingDialog(page(), line, _people.members());
    const RingDialogAnswer answer = co_await std::move(showing);
    // Tests saved rather than ringTo: an absent ringTo with saved set is the choice to ring
    // everyone and has to be sent.
    if (!self || !answer.saved || !self->session())
        co_return;
    const QString wording = self->currentWording();
    auto action =
        self->act(setLineRinging(self->session()->api(), tenant, line.runtime_line_id.value_or(QString()),
                                 line.answer_mode, answer.ringTo),
                  inWording(wording, QStringLiteral("ذخیره شد."), QStringLiteral("Saved.")));
    co_await std::move(action);
}

} // namespace brenvik

#include "moc_team_page.cpp"
