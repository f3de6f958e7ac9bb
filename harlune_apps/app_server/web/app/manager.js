// The manager page: the PIN and staff sign-in, the page frame with its side menu, the update banner and the
// dashboard. The records of each table are drawn by manager_records.js through site.tableSections.

const NEW_CHECK_MS = 15000;
const PHONE_LAYOUT = '(max-width: 860px)';
// Status words of records that need nothing more (the same tests the overview numbers use).
const FINISHED = /done|complet|collected|delivered|cancel|finish|closed|no.?show|served|redeemed|attended|checked out|viewed|declin|reject/i;
const CANCELLED = /cancel|no.?show|declin|reject/i;

// ---- sign-in -------------------------------------------------------------------------------------------

function pinForm(spec, firstNote) {
    const input = h('input', {
        id: 'signin-pin',
        name: 'pin',
        type: 'password',
        inputmode: 'numeric',
        autocomplete: 'current-password',
        required: true,
        'aria-describedby': 'signin-pin-error',
    });
    const error = h('p', { id: 'signin-pin-error', class: 'error-text', role: 'alert', text: firstNote || '' });
    const button = h('button', { type: 'submit', class: 'btn block', text: t('Sign in') });
    const form = h(
        'form',
        { class: 'signin-form', novalidate: true },
        h('div', { class: 'field' }, h('label', { for: 'signin-pin', text: t('PIN') }), input),
        error,
        button,
    );
    form.addEventListener('submit', async (event) => {
        event.preventDefault();
        const pin = input.value.trim();
        if (!pin) {
            error.textContent = t('Type your PIN.');
            input.setAttribute('aria-invalid', 'true');
            input.focus();
            return;
        }
        button.disabled = true;
        error.textContent = '';
        try {
            await api('_login', { method: 'POST', body: { pin }, headers: { 'X-Visitor': '1', 'X-Key': null } });
            store.set('local', KEYS.pin, pin);
            restart();
            return;
        } catch (failure) {
            // A wrong PIN says so in our words; a lockout or a lost connection gives the server's sentence.
            error.textContent = failure.status === 403 ? t('That PIN isn’t right.') : failure.message;
            input.setAttribute('aria-invalid', 'true');
            input.select();
        }
        button.disabled = false;
    });
    return form;
}

function staffForm() {
    const email = h('input', { id: 'signin-email', name: 'email', type: 'text', autocomplete: 'username', required: true });
    const password = h('input', {
        id: 'signin-password',
        name: 'password',
        type: 'password',
        autocomplete: 'current-password',
        required: true,
    });
    const error = h('p', { class: 'error-text', role: 'alert' });
    const button = h('button', { type: 'submit', class: 'btn block secondary', text: t('Sign in') });
    const form = h(
        'form',
        { class: 'signin-form', novalidate: true },
        h('div', { class: 'field' }, h('label', { for: 'signin-email', text: t('Email') }), email),
        h('div', { class: 'field' }, h('label', { for: 'signin-password', text: t('Password') }), password),
        error,
        button,
    );
    form.addEventListener('submit', async (event) => {
        event.preventDefault();
        if (!email.value.trim() || !password.value) {
            error.textContent = t('Type your email and password.');
            return;
        }
        button.disabled = true;
        error.textContent = '';
        try {
            await api('_staff_login', {
                method: 'POST',
                body: { email: email.value.trim(), password: password.value },
                headers: { 'X-Key': '' },
            });
            // The staff cookie now makes the page set-up show the member's section.
            restart();
            return;
        } catch (failure) {
            error.textContent = failure.message;
        }
        button.disabled = false;
    });
    return form;
}

views.signIn = (spec) => {
    stopViewTimers();
    document.body.classList.add('is-signin');
    // The server no longer takes the PIN this browser kept (it was changed): forget it.
    let note = '';
    if (storedPin()) {
        store.remove('local', KEYS.pin);
        note = t('That PIN isn’t right.');
    }
    const name = (spec && spec.name) || '';
    const app = document.getElementById('app');
    fill(
        app,
        h(
            'main',
            { class: 'signin' },
            h(
                'div',
                { class: 'card signin-card' },
                h('p', { class: 'signin-name', text: name }),
                h('h1', { text: t('Manager sign-in') }),
                pinForm(spec, note),
                h(
                    'details',
                    { class: 'signin-staff' },
                    h('summary', { text: t('Staff sign-in') }),
                    staffForm(),
                ),
            ),
        ),
    );
    const pin = document.getElementById('signin-pin');
    if (pin) pin.focus();
};

site.signOut = async () => {
    // The page leaves at once, so no view goes on asking the server without the PIN.
    stopViewTimers();
    const app = document.getElementById('app');
    if (app) fill(app, h('div', { class: 'boot' }, h('div', { class: 'spinner', role: 'status', 'aria-label': 'Signing out' })));
    if (state.spec && state.spec.me) {
        try {
            await api('_staff_logout', { method: 'POST' });
        } catch {
            // Signing out of this browser goes on whatever the server says.
        }
    }
    store.remove('local', KEYS.pin);
    store.remove('session', KEYS.section);
    restart();
};

// ---- the frame -----------------------------------------------------------------------------------------

// Every section the side menu offers for this set-up: the dashboard, the tables, then the others in order.
function sectionsFor(spec) {
    const own = [{ id: 'dashboard', label: 'Dashboard', group: '', render: renderDashboard }];
    const tables = (typeof site.tableSections === 'function' ? site.tableSections(spec) : []).map((section) => ({
        ...section,
        group: 'Records',
    }));
    const others = managerSections
        .filter((section) => {
            try {
                return typeof section.when !== 'function' || section.when(spec);
            } catch {
                return false;
            }
        })
        .slice()
        .sort((a, b) => (Number(a.order) || 0) - (Number(b.order) || 0))
        .map((section) => ({ ...section, group: 'More' }));
    return [...own, ...tables, ...others];
}

const frame = { spec: null, sections: [], current: null, listening: false };

function isPhone() {
    return window.matchMedia(PHONE_LAYOUT).matches;
}

function setMenuOpen(open) {
    const root = document.querySelector('.mgr');
    const toggle = document.querySelector('.mgr-menu-toggle');
    if (!root || !toggle) return;
    if (isPhone()) {
        root.classList.toggle('rail-open', open);
        toggle.setAttribute('aria-expanded', open ? 'true' : 'false');
    } else {
        root.classList.toggle('rail-folded', !open);
        store.set('local', KEYS.rail, open ? '0' : '1');
        toggle.setAttribute('aria-expanded', open ? 'true' : 'false');
    }
}

function menuIsOpen() {
    const root = document.querySelector('.mgr');
    if (!root) return false;
    return isPhone() ? root.classList.contains('rail-open') : !root.classList.contains('rail-folded');
}

function railLinks(sections) {
    const list = h('ul', { class: 'mgr-rail-list' });
    let group = '';
    for (const section of sections) {
        if (section.group !== group) {
            group = section.group;
            if (group) list.append(h('li', { class: 'mgr-rail-group', 'aria-hidden': 'true', text: group }));
        }
        list.append(
            h(
                'li',
                null,
                h('a', {
                    href: '#' + section.id,
                    class: 'mgr-rail-link',
                    dataset: { section: section.id },
                    text: section.label,
                    onclick: () => {
                        if (isPhone()) setMenuOpen(false);
                    },
                }),
            ),
        );
    }
    return list;
}

function sectionFromHash() {
    let id = '';
    try {
        id = decodeURIComponent(location.hash.slice(1));
    } catch {}
    return frame.sections.find((section) => section.id === id) || frame.sections[0];
}

async function openSection(section) {
    stopViewTimers();
    frame.current = section;
    for (const link of document.querySelectorAll('.mgr-rail-link')) {
        if (link.dataset.section === section.id) link.setAttribute('aria-current', 'page');
        else link.removeAttribute('aria-current');
    }
    const holder = document.getElementById('mgr-section');
    if (!holder) return;
    const container = h('section', { class: 'mgr-section', dataset: { section: section.id } });
    fill(holder, container);
    container.append(h('div', { class: 'boot' }, h('div', { class: 'spinner', role: 'status', 'aria-label': 'Loading' })));
    const loading = container.firstChild;
    try {
        await section.render(container, frame.spec);
    } catch (failure) {
        if (failure && failure.status === 401) {
            restart();
            return;
        }
        if (frame.current === section)
            container.append(h('div', { class: 'notice error', role: 'alert', text: (failure && failure.message) || String(failure) }));
    } finally {
        loading.remove();
    }
}

function onHashChange() {
    if (!document.querySelector('.mgr')) return;
    openSection(sectionFromHash());
}

// The update of the website to the latest template, offered until it is done or put off for this tab.
async function showUpdateBanner(holder) {
    if (store.get('session', KEYS.updateLater)) return;
    let answer;
    try {
        answer = await api('_update');
    } catch {
        return;
    }
    const notes = answer && Array.isArray(answer.notes) ? answer.notes.filter((note) => typeof note === 'string') : [];
    if (!notes.length || !holder.isConnected) return;
    const status = h('p', { class: 'mgr-update-status', role: 'status' });
    const now = h('button', { type: 'button', class: 'btn small', text: 'Update now' });
    const later = h('button', { type: 'button', class: 'btn small ghost', text: 'Later' });
    const banner = h(
        'div',
        { class: 'notice mgr-update', role: 'region', 'aria-label': 'Website update' },
        h('strong', { text: 'An update of your website is ready.' }),
        h('ul', null, notes.map((note) => h('li', { text: note }))),
        status,
        h('div', { class: 'mgr-actions' }, now, later),
    );
    now.addEventListener('click', async () => {
        now.disabled = later.disabled = true;
        status.textContent = 'Updating…';
        try {
            const done = await api('_update', { method: 'POST' });
            const list = done && Array.isArray(done.done) ? done.done : [];
            fill(
                banner,
                h('strong', { text: 'Your website is up to date.' }),
                h('ul', null, list.map((line) => h('li', { text: String(line) }))),
            );
        } catch (failure) {
            status.textContent = failure.message;
            status.classList.add('error-text');
            now.disabled = later.disabled = false;
        }
    });
    later.addEventListener('click', () => {
        store.set('session', KEYS.updateLater, '1');
        banner.remove();
    });
    holder.append(banner);
}

views.manager = (spec) => {
    stopViewTimers();
    document.body.classList.remove('is-signin');
    frame.spec = spec;
    frame.sections = sectionsFor(spec);
    const folded = store.get('local', KEYS.rail) === '1';
    const toggle = h(
        'button',
        {
            type: 'button',
            class: 'btn ghost small mgr-menu-toggle',
            'aria-controls': 'mgr-rail',
            'aria-expanded': isPhone() ? 'false' : folded ? 'false' : 'true',
            onclick: () => setMenuOpen(!menuIsOpen()),
        },
        h('span', { class: 'mgr-burger', 'aria-hidden': 'true' }),
        h('span', { text: 'Menu' }),
    );
    const who = spec.me && spec.me.name ? h('span', { class: 'mgr-who muted', text: spec.me.name }) : null;
    const header = h(
        'header',
        { class: 'mgr-top' },
        toggle,
        h('div', { class: 'mgr-title' }, h('strong', { class: 'mgr-name', text: spec.name || '' }), h('span', { class: 'mgr-sub muted', text: 'Manager' })),
        h(
            'div',
            { class: 'mgr-top-actions' },
            who,
            h('a', { href: '/', class: 'btn ghost small mgr-site-link', target: '_blank', rel: 'noopener', text: 'Website' }),
            h('button', { type: 'button', class: 'btn ghost small mgr-signout', text: 'Sign out', onclick: () => site.signOut() }),
        ),
    );
    const rail = h(
        'nav',
        { id: 'mgr-rail', class: 'mgr-rail', 'aria-label': 'Manager menu' },
        railLinks(frame.sections),
    );
    const shade = h('div', { class: 'mgr-shade', 'aria-hidden': 'true', onclick: () => setMenuOpen(false) });
    const banners = h('div', { class: 'mgr-banners' });
    const main = h('main', { class: 'mgr-main', id: 'mgr-main' }, banners, h('div', { id: 'mgr-section' }));
    const root = h('div', { class: ['mgr', folded && 'rail-folded'] }, header, h('div', { class: 'mgr-body' }, rail, shade, main));
    fill(document.getElementById('app'), root);
    root.addEventListener('keydown', (event) => {
        if (event.key === 'Escape' && root.classList.contains('rail-open')) {
            setMenuOpen(false);
            toggle.focus();
        }
    });
    if (!frame.listening) {
        window.addEventListener('hashchange', onHashChange);
        frame.listening = true;
    }
    showUpdateBanner(banners);
    openSection(sectionFromHash());
};

// ---- the dashboard -------------------------------------------------------------------------------------

function totalsOf(stats) {
    const totals = {};
    for (const [id, table] of Object.entries((stats && stats.tables) || {}))
        if (table && Number.isFinite(Number(table.total))) totals[id] = Number(table.total);
    return totals;
}

function statCard(label, value, hint) {
    return h(
        'div',
        { class: 'card mgr-stat' },
        h('span', { class: 'mgr-stat-label', text: label }),
        h('strong', { class: 'mgr-stat-value', text: value }),
        hint ? h('span', { class: 'mgr-stat-hint muted', text: hint }) : null,
    );
}

function count(value) {
    const n = Number(value);
    return num(Number.isFinite(n) ? String(n) : '0');
}

function labelOf(table, record) {
    const fields = (table && table.fields) || [];
    const field = fields.find((f) => f.type === 'text' && !f.manager_only) || fields.find((f) => f.type === 'text');
    const value = field ? record[field.id] : '';
    return typeof value === 'string' && value.trim() ? value : '#' + num(record.id);
}

// What a record says in one line: its lines of dishes, its times and sizes, its total.
async function summaryOf(table, record) {
    const parts = [];
    for (const field of table.fields || []) {
        const value = record[field.id];
        if (value === null || value === undefined || value === '') continue;
        if (field.type === 'links' && Array.isArray(value) && value.length && field.link) {
            let targets = [];
            try {
                targets = await rows(field.link);
            } catch {}
            const target = tableOf(field.link);
            const names = value.map((line) => {
                const id = line && typeof line === 'object' ? line.id : line;
                const found = targets.find((row) => row.id === id);
                const name = found ? labelOf(target, found) : '#' + num(id);
                return line && typeof line === 'object' && line.qty ? num(line.qty) + '× ' + name : name;
            });
            parts.push(names.join(', '));
        } else if (['time', 'date', 'datetime', 'number'].includes(field.type) || field.id === 'type') {
            parts.push(field.label + ': ' + fieldText(field, value));
        } else if (field.type === 'money' && field.id === 'total') {
            parts.push(money(value));
        }
    }
    return parts.join(' · ');
}

function dateFieldOf(table) {
    return (table.fields || []).find((f) => f.type === 'date' || f.type === 'datetime') || null;
}

function timeFieldOf(table) {
    return (table.fields || []).find((f) => f.type === 'time') || null;
}

// The records of today that still need the business: open orders, today's bookings, today's requests.
// Every table and the tables their lines point at are asked for at once.
async function todaysRecords(stats, container) {
    const today = stats.today || '';
    const entries = Object.entries(stats.tables || {}).filter(([id]) => tableOf(id));
    if (!container.isConnected) return [];
    for (const [id] of entries)
        for (const field of tableOf(id).fields || []) if (field.type === 'links' && field.link) rows(field.link).catch(() => {});
    const lists = await Promise.all(entries.map(([id]) => rows(id).catch(() => null)));
    const groups = [];
    entries.forEach(([id, entry], index) => {
        const table = tableOf(id);
        const list = lists[index];
        if (!list) return;
        const status = (record) => String(record.status ?? '');
        let chosen;
        if (entry.kind === 'orders') {
            chosen = list.filter(
                (r) =>
                    (r.accept && r.accept.state === 'waiting') ||
                    (String(r.created_at || '').startsWith(today) && !FINISHED.test(status(r))),
            );
            chosen.sort((a, b) => b.id - a.id);
        } else if (entry.kind === 'bookings') {
            const dateField = dateFieldOf(table);
            const timeField = timeFieldOf(table);
            chosen = list.filter(
                (r) => dateField && String(r[dateField.id] ?? '').startsWith(today) && !CANCELLED.test(status(r)),
            );
            const when = (r) => String((timeField && r[timeField.id]) || r[dateField.id] || '');
            chosen.sort((a, b) => when(a).localeCompare(when(b)));
        } else {
            chosen = list.filter((r) => String(r.created_at || '').startsWith(today) && !FINISHED.test(status(r)));
            chosen.sort((a, b) => b.id - a.id);
        }
        groups.push({ id, table, kind: entry.kind, records: chosen });
    });
    return groups;
}

function acceptButtons(tableId, record, redraw) {
    const reason = h('input', { type: 'text', maxlength: '200', 'aria-label': 'Reason for refusing (optional)', placeholder: 'Reason (optional)' });
    const reasonRow = h('div', { class: 'mgr-refuse', hidden: true }, reason);
    const decide = async (accepted, button) => {
        button.disabled = true;
        try {
            await api('_accept', {
                method: 'POST',
                body: { table: tableId, id: record.id, accepted, reason: accepted ? '' : reason.value.trim() },
            });
            toast(accepted ? 'Accepted' : 'Refused', 'ok');
            await redraw();
        } catch (failure) {
            toast(failure.message, 'error');
            button.disabled = false;
        }
    };
    const accept = h('button', { type: 'button', class: 'btn small', text: 'Accept' });
    const refuse = h('button', { type: 'button', class: 'btn small danger', text: 'Refuse' });
    accept.addEventListener('click', () => decide(true, accept));
    refuse.addEventListener('click', () => {
        if (reasonRow.hidden) {
            reasonRow.hidden = false;
            refuse.textContent = 'Refuse now';
            reason.focus();
            return;
        }
        decide(false, refuse);
    });
    return h('div', { class: 'mgr-decide' }, h('div', { class: 'mgr-actions' }, accept, refuse), reasonRow);
}

async function recordItem(group, record, redraw) {
    const { table } = group;
    const status = record.status ? h('span', { class: 'pill', text: String(record.status) }) : null;
    const waiting = record.accept && record.accept.state === 'waiting';
    const created = String(record.created_at || '').slice(11, 16);
    // The name keeps its own direction (Persian or Arabic names beside the English number).
    const title = [record.order_no ? 'No. ' + num(record.order_no) + ' · ' : '', h('bdi', { text: labelOf(table, record) })];
    return h(
        'li',
        { class: ['mgr-item', waiting && 'waiting'], dataset: { id: String(record.id) } },
        h(
            'div',
            { class: 'mgr-item-head' },
            h('a', { href: '#records-' + encodeURIComponent(group.id), class: 'mgr-item-title' }, title),
            status,
            waiting ? h('span', { class: 'pill mgr-wait', text: (record.accept.label && String(record.accept.label)) || 'Waiting for you' }) : null,
            created && group.kind !== 'bookings' ? h('span', { class: 'muted mgr-item-time', text: num(created) }) : null,
        ),
        h('p', { class: 'mgr-item-sum', text: await summaryOf(table, record) }),
        waiting ? acceptButtons(group.id, record, redraw) : null,
    );
}

async function paintDashboard(container, answer, news) {
    const stats = answer && typeof answer === 'object' ? answer : {};
    rows.fresh();
    const groups = await todaysRecords(stats, container);
    if (!container.isConnected) return;
    const cards = h(
        'div',
        { class: 'mgr-stats' },
        statCard('Orders today', count(stats.orders_today)),
        statCard('Takings today', money(stats.revenue_today) || money(0)),
        statCard('Open orders', count(stats.open_orders)),
        statCard('Bookings today', count(stats.bookings_today)),
        statCard('New today', count(stats.new_today)),
        statCard('Takings, last 7 days', money(stats.revenue_7d) || money(0)),
    );
    const noShows = Object.values(stats.no_shows || {})
        .filter((entry) => entry && Number(entry.of) > 0)
        .map((entry) => h('li', { text: `${entry.title}: ${num(entry.count)} no-shows of ${num(entry.of)} (${num(entry.rate)}%)` }));
    const redraw = async () => container.isConnected && paintDashboard(container, await api('_stats'), null);
    const lists = [];
    for (const group of groups) {
        const heading =
            group.kind === 'orders' ? group.table.title + ' needing attention' : group.kind === 'bookings' ? group.table.title + ' today' : 'New ' + group.table.title.toLowerCase();
        const items = [];
        for (const record of group.records.slice(0, 50)) items.push(await recordItem(group, record, redraw));
        lists.push(
            h(
                'section',
                { class: 'card mgr-today', dataset: { table: group.id } },
                h('h3', { text: heading }),
                items.length ? h('ul', { class: 'mgr-items' }, items) : h('p', { class: 'muted', text: 'Nothing yet today.' }),
            ),
        );
    }
    fill(
        container,
        h('h2', { text: 'Dashboard' }),
        news ? h('div', { class: 'notice mgr-news', role: 'status', text: 'Something new just came in' }) : null,
        cards,
        noShows.length ? h('ul', { class: 'mgr-noshows muted' }, noShows) : null,
        h('div', { class: 'mgr-today-grid' }, lists),
    );
}

async function renderDashboard(container) {
    const stats = await api('_stats');
    let known = totalsOf(stats);
    await paintDashboard(container, stats, false);
    // A section opened while this one was loading owns the timers now.
    if (!container.isConnected) return;
    let waiting = false;
    const timer = every(NEW_CHECK_MS, async () => {
        if (!container.isConnected) {
            clearInterval(timer);
            return;
        }
        const next = await api('_stats');
        const totals = totalsOf(next);
        const grown = Object.entries(totals).some(([id, total]) => id in known && total > known[id]);
        known = totals;
        if (grown) beep();
        if (!grown && !waiting) return;
        // Someone typing a reason or looking at an open window keeps the page as it is until they finish.
        if (busy()) {
            if (grown) toast('Something new just came in');
            waiting = true;
            return;
        }
        waiting = false;
        await paintDashboard(container, next, true);
    });
}
