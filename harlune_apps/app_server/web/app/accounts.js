// Customer accounts on the site: the top bar's account button, and a sheet to sign up, sign in and out, and
// look after the account: details, offers consent, password, addresses, orders (with "order again"),
// bookings, and today's unfinished orders, read again every 20 seconds while the account is shown.

const TODAY_EVERY_MS = 20000;
const FINISHED = /^\s*(done|completed?|collected|delivered|served|finished|picked up)\b/i;
const CANCELLED = /cancel|refund|reject|declin|no.?show/i;

let me = null;
let meLoading = null;
let sheetParts = null;
let todayTimer = null;

function accountsOn() {
    return !!(state.spec && state.spec.customers);
}

function setMe(next) {
    me = next && typeof next === 'object' ? next : null;
    meLoading = Promise.resolve(me);
    for (const button of document.querySelectorAll('.acctbtn')) drawButton(button);
    document.dispatchEvent(new CustomEvent('hl:customer', { detail: me }));
}

function loadMe() {
    if (!meLoading) {
        meLoading = api('_me/customer')
            .then((answer) => {
                setMe(answer && answer.on && answer.me ? answer.me : null);
                return me;
            })
            .catch(() => {
                meLoading = null;
                return null;
            });
    }
    return meLoading;
}

function drawButton(button) {
    const name = me && String(me.name || '').trim();
    button.textContent = name || t('Sign in');
    button.classList.toggle('signed-in', !!name);
    button.setAttribute('aria-label', name ? t('Your account') + ': ' + name : t('Sign in or create an account'));
}

site.accountButton = () => {
    if (!accountsOn()) return null;
    const button = h('button', { type: 'button', class: 'acctbtn', 'aria-haspopup': 'dialog' });
    drawButton(button);
    button.addEventListener('click', () => openAccount(button));
    loadMe();
    return button;
};

let hashWatched = false;
(site.afterRender ||= []).push(() => {
    if (!accountsOn()) return;
    if (!hashWatched) {
        hashWatched = true;
        window.addEventListener('hashchange', () => {
            if (location.hash === '#account') openAccount(document.querySelector('.acctbtn'));
        });
    }
    if (location.hash === '#account') openAccount(document.querySelector('.acctbtn'));
});

// ---- small builders ------------------------------------------------------------------------------------

let fieldCount = 0;
function field(label, attrs, hint) {
    const id = 'acct-f' + ++fieldCount;
    const input = h(attrs.tag || 'input', { ...attrs, tag: undefined, id });
    return {
        input,
        element: h(
            'div',
            { class: 'field' },
            h('label', { for: id, text: label }),
            input,
            hint ? h('span', { class: 'hint', id: id + '-hint', text: hint }) : null,
        ),
    };
}

function checkbox(label, checked) {
    const input = h('input', { type: 'checkbox', checked: !!checked });
    return { input, element: h('label', { class: 'acct-check' }, input, h('span', { text: label })) };
}

function errorText() {
    return h('p', { class: 'error-text acct-error', role: 'alert', hidden: true });
}

function say(line, text) {
    line.textContent = text || '';
    line.hidden = !text;
}

// Runs a form's call with its button held and its errors shown as text beside it.
async function submitting(form, error, work) {
    const button = form.querySelector('button[type="submit"]');
    say(error, '');
    if (button) button.disabled = true;
    try {
        await work();
    } catch (problem) {
        if (problem && problem.status === 401 && me) {
            setMe(null);
            drawSheet('in');
            return;
        }
        say(error, problem && problem.message ? problem.message : String(problem));
    } finally {
        if (button && button.isConnected) button.disabled = false;
    }
}

function part(title, ...children) {
    return h('section', { class: 'acct-part' }, h('h3', { text: title }), children);
}

// ---- the sheet -----------------------------------------------------------------------------------------

function openAccount(opener) {
    if (!accountsOn()) return;
    if (!sheetParts) {
        const title = h('h2', { id: 'acct-title', class: 'acct-title' });
        const body = h('div', { class: 'acct-body' });
        const close = h('button', { type: 'button', class: 'iconbtn acct-close', 'aria-label': t('Close'), text: '×' });
        const backdrop = h('div', { class: 'backdrop acct-backdrop', hidden: true });
        const sheet = h(
            'div',
            { class: 'sheet acct-sheet', role: 'dialog', 'aria-modal': 'true', 'aria-labelledby': 'acct-title', tabindex: '-1' },
            h('div', { class: 'acct-head' }, title, close),
            body,
        );
        close.addEventListener('click', closeAccount);
        backdrop.addEventListener('click', closeAccount);
        sheet.addEventListener('keydown', (event) => {
            if (event.key === 'Escape') closeAccount();
            if (event.key !== 'Tab') return;
            // The keyboard stays inside the open sheet, as it covers the page.
            const stops = [...sheet.querySelectorAll('button, input, select, textarea, a[href]')].filter(
                (element) => !element.disabled && element.offsetParent !== null,
            );
            if (!stops.length) return;
            const first = stops[0];
            const last = stops[stops.length - 1];
            if (event.shiftKey && (document.activeElement === first || document.activeElement === sheet)) {
                event.preventDefault();
                last.focus();
            } else if (!event.shiftKey && document.activeElement === last) {
                event.preventDefault();
                first.focus();
            }
        });
        document.body.append(backdrop, sheet);
        sheetParts = { sheet, backdrop, title, body, opener: null };
    }
    sheetParts.opener = opener || null;
    sheetParts.backdrop.hidden = false;
    sheetParts.sheet.classList.add('open');
    document.body.classList.add('acct-open');
    fill(sheetParts.body, h('div', { class: 'acct-loading' }, h('div', { class: 'spinner', 'aria-hidden': 'true' })));
    sheetParts.sheet.focus();
    loadMe().then(() => {
        if (sheetParts.sheet.classList.contains('open')) drawSheet('in');
    });
}

function stopToday() {
    if (todayTimer !== null) clearInterval(todayTimer);
    todayTimer = null;
}

function closeAccount() {
    if (!sheetParts) return;
    stopToday();
    sheetParts.sheet.classList.remove('open');
    sheetParts.backdrop.hidden = true;
    document.body.classList.remove('acct-open');
    if (location.hash === '#account') history.replaceState(null, '', location.pathname + location.search);
    const opener = sheetParts.opener && sheetParts.opener.isConnected ? sheetParts.opener : document.querySelector('.acctbtn');
    if (opener) opener.focus();
}

function drawSheet(mode) {
    stopToday();
    if (me) drawAccount();
    else drawSignIn(mode);
}

function focusFirst(root) {
    const first = root.querySelector('input, button');
    if (first) first.focus();
}

// ---- signing up and in ---------------------------------------------------------------------------------

function drawSignIn(mode) {
    const { title, body } = sheetParts;
    title.textContent = t('Sign in or create an account');
    const tabs = h('div', { class: 'acct-tabs', role: 'group' });
    const holder = h('div', { class: 'acct-forms' });
    const show = (which) => {
        for (const tab of tabs.children) tab.setAttribute('aria-pressed', tab.dataset.mode === which ? 'true' : 'false');
        fill(holder, which === 'up' ? signUpForm() : signInForm());
        focusFirst(holder);
    };
    for (const [which, label] of [['in', t('Sign in')], ['up', t('Create account')]])
        tabs.append(h('button', { type: 'button', class: 'acct-tab', dataset: { mode: which }, text: label, onclick: () => show(which) }));
    fill(body, tabs, holder);
    show(mode === 'up' ? 'up' : 'in');
}

function signedIn(answer) {
    setMe(answer && answer.me);
    toast(t('Signed in'), 'ok');
    drawSheet('in');
}

function signInForm() {
    const email = field(t('Email'), { type: 'email', name: 'email', autocomplete: 'email', required: true, maxlength: 250 });
    const password = field(t('Password'), { type: 'password', name: 'password', autocomplete: 'current-password', required: true });
    const error = errorText();
    const form = h(
        'form',
        { class: 'acct-form acct-signin', novalidate: true },
        email.element,
        password.element,
        error,
        h('button', { type: 'submit', class: 'btn block', text: t('Sign in') }),
    );
    form.addEventListener('submit', (event) => {
        event.preventDefault();
        submitting(form, error, async () => {
            const answer = await api('_customer/login', {
                method: 'POST',
                body: { email: email.input.value.trim(), password: password.input.value },
            });
            signedIn(answer);
        });
    });
    return form;
}

function signUpForm() {
    const name = field(t('Your name'), { name: 'name', autocomplete: 'name', required: true, maxlength: 80 });
    const email = field(t('Email'), { type: 'email', name: 'email', autocomplete: 'email', required: true, maxlength: 200 });
    const phone = field(t('Phone'), { type: 'tel', name: 'phone', autocomplete: 'tel', maxlength: 40 });
    const password = field(
        t('Password'),
        { type: 'password', name: 'password', autocomplete: 'new-password', required: true, minlength: 8, maxlength: 200 },
        t('Choose a password of at least 8 characters.'),
    );
    password.input.setAttribute('aria-describedby', password.input.id + '-hint');
    const marketing = checkbox(t('Send me offers and news'), false);
    const error = errorText();
    const form = h(
        'form',
        { class: 'acct-form acct-signup', novalidate: true },
        name.element,
        email.element,
        phone.element,
        password.element,
        marketing.element,
        error,
        h('button', { type: 'submit', class: 'btn block', text: t('Create my account') }),
    );
    form.addEventListener('submit', (event) => {
        event.preventDefault();
        submitting(form, error, async () => {
            const answer = await api('_customer/signup', {
                method: 'POST',
                body: {
                    name: name.input.value.trim(),
                    email: email.input.value.trim(),
                    phone: phone.input.value.trim(),
                    password: password.input.value,
                    marketing: marketing.input.checked,
                },
            });
            signedIn(answer);
        });
    });
    return form;
}

// ---- the account page ----------------------------------------------------------------------------------

function linesFieldOf(tableId) {
    const table = tableOf(tableId);
    const fields = table && Array.isArray(table.fields) ? table.fields : [];
    return fields.find((f) => f && f.type === 'links' && f.qty) || fields.find((f) => f && f.type === 'links') || null;
}

function linesOf(order, tableId) {
    const linesField = linesFieldOf(tableId);
    let lines = linesField ? order[linesField.id + '_lines'] : null;
    if (!Array.isArray(lines)) {
        const key = Object.keys(order).find((k) => k.endsWith('_lines') && Array.isArray(order[k]));
        lines = key ? order[key] : [];
    }
    return lines.filter((line) => line && typeof line === 'object' && line.id !== undefined && line.id !== null);
}

function unfinishedToday(order, today) {
    const status = String(order.status ?? '');
    return String(order.created_at || '').slice(0, 10) === today && !CANCELLED.test(status) && !FINISHED.test(status);
}

// The site page whose form takes orders into the orders table.
function orderPagePath(tableId) {
    const pages = ((state.spec && state.spec.pages) || []).filter((page) => page && !page.manager);
    const page = pages.find((p) => (p.blocks || []).some((b) => b && b.type === 'form' && b.table === tableId));
    if (!page || page === pages[0]) return '/';
    return '/p/' + encodeURIComponent(page.id);
}

function orderAgain(order, tableId) {
    const table = tableOf(tableId);
    const lines = linesOf(order, tableId).map((line) => {
        const entry = { id: line.id, qty: Number(line.qty) > 0 ? Number(line.qty) : 1 };
        if (line.note) entry.note = String(line.note);
        return entry;
    });
    // What the customer filled in besides the dishes, except times and days that belonged to that order.
    const extras = {};
    for (const f of (table && table.fields) || []) {
        if (!f || f.type === 'links' || /^(date|time|datetime)$/.test(f.type)) continue;
        const value = order[f.id];
        if (value !== null && value !== undefined && value !== '') extras[f.id] = value;
    }
    store.set('session', KEYS.again, JSON.stringify({ table: tableId, lines, extras, at: Date.now() }));
    closeAccount();
    location.assign(orderPagePath(tableId));
}

function linesText(order, tableId) {
    return linesOf(order, tableId)
        .map((line) => num(Number(line.qty) > 0 ? Number(line.qty) : 1) + ' × ' + String(line.name ?? ''))
        .join(', ');
}

function orderCard(order, tableId, { again = true } = {}) {
    const status = String(order.status ?? '');
    const card = h(
        'li',
        { class: 'acct-order', dataset: { id: String(order.id) } },
        h(
            'div',
            { class: 'acct-order-head' },
            h('span', { class: 'acct-when', text: num(String(order.created_at || '')) }),
            status ? h('span', { class: 'pill acct-status', text: status }) : null,
        ),
        h('p', { class: 'acct-lines', text: linesText(order, tableId) }),
        h(
            'div',
            { class: 'acct-order-foot' },
            h('span', { class: 'acct-total', text: money(order.total) }),
            order.paid ? h('span', { class: 'muted acct-paid', text: String(order.paid) }) : null,
            again && linesOf(order, tableId).length
                ? h('button', { type: 'button', class: 'btn small ghost acct-again', text: t('Order again'), onclick: () => orderAgain(order, tableId) })
                : null,
        ),
    );
    return card;
}

function bookingCard(booking, tableId) {
    const table = tableOf(tableId);
    const fields = ((table && table.fields) || []).filter((f) => f && /^(date|time|datetime|number|choice|text)$/.test(f.type));
    const bits = [];
    for (const f of fields) {
        if (/name|phone|email/i.test(f.id)) continue;
        const value = fieldText(f, booking[f.id]);
        if (value) bits.push(f.type === 'number' ? (f.label ? f.label + ' ' : '') + value : num(value));
    }
    const status = String(booking.status ?? '');
    return h(
        'li',
        { class: 'acct-booking', dataset: { id: String(booking.id) } },
        h('span', { text: bits.slice(0, 4).join(' · ') }),
        status ? h('span', { class: 'pill acct-status', text: status }) : null,
    );
}

function drawAccount() {
    const { title, body } = sheetParts;
    title.textContent = t('Your account');
    const today = h('section', { class: 'acct-part acct-today', hidden: true, 'aria-live': 'polite' });
    const summary = h('div', { class: 'acct-summary' });
    const orders = h('ul', { class: 'acct-orders' });
    const bookings = h('ul', { class: 'acct-bookings' });
    const bookingsPart = part(t('Bookings'), bookings);
    bookingsPart.hidden = true;
    const more = h('button', { type: 'button', class: 'btn ghost small acct-more', text: t('Show more'), hidden: true });
    const ordersError = errorText();
    let page = 0;
    let ordersTable = '';
    let bookingsTable = '';

    const drawToday = (list) => {
        const day = businessNow().day;
        const open = (list || []).filter((order) => unfinishedToday(order, day));
        today.hidden = !open.length;
        fill(
            today,
            h('h3', { text: t('Today’s orders') }),
            h('ul', { class: 'acct-orders' }, open.map((order) => orderCard(order, ordersTable, { again: false }))),
        );
    };

    const readPage = async (which) => {
        const answer = await api('_customer/orders', { query: { page: which } });
        if (!answer || typeof answer !== 'object') return null;
        if (answer.me) me = answer.me;
        ordersTable = answer.orders_table || ordersTable;
        bookingsTable = answer.bookings_table || bookingsTable;
        return answer;
    };

    const drawPage = (answer) => {
        if (!answer) return;
        if (answer.page === 0 || page === 0) {
            const member = answer.member || {};
            const stats = [
                [t('Orders'), num(member.orders ?? 0)],
                [t('Spent'), money(member.spent ?? 0)],
            ];
            if (answer.loyalty && answer.loyalty.on) stats.push([answer.loyalty.reward === 'stamps' ? t('Stamps') : t('Points'), num(answer.loyalty.balance ?? 0)]);
            fill(summary, stats.map(([label, value]) => h('div', { class: 'acct-stat' }, h('span', { class: 'muted', text: label }), h('b', { text: value }))));
            drawToday(answer.orders);
        }
        const list = Array.isArray(answer.orders) ? answer.orders : [];
        if (page === 0 && !list.length)
            orders.append(h('li', { class: 'empty', text: t('No orders yet. When you order while signed in, it shows here, and you can order it again in one tap.') }));
        for (const order of list) orders.append(orderCard(order, ordersTable));
        const booked = Array.isArray(answer.bookings) ? answer.bookings : [];
        if (bookingsTable) bookingsPart.hidden = false;
        if (page === 0 && !booked.length) bookings.append(h('li', { class: 'empty', text: t('No bookings yet.') }));
        for (const booking of booked) bookings.append(bookingCard(booking, bookingsTable));
        more.hidden = !answer.more;
    };

    more.addEventListener('click', async () => {
        more.disabled = true;
        say(ordersError, '');
        try {
            const answer = await readPage(page + 1);
            page += 1;
            drawPage(answer);
        } catch (problem) {
            say(ordersError, problem.message);
        } finally {
            more.disabled = false;
        }
    });

    fill(
        body,
        h('p', { class: 'acct-welcome' }, t('Welcome, '), h('b', { text: String(me.name || '') })),
        h('p', { class: 'muted acct-email', text: String(me.email || '') }),
        summary,
        today,
        part(t('Orders'), orders, ordersError, more),
        bookingsPart,
        detailsPart(),
        passwordPart(),
        addressesPart(),
        leavePart(),
    );

    readPage(0)
        .then((answer) => {
            drawPage(answer);
            stopToday();
            // Only while this account is on screen: closing the sheet or drawing it again stops it.
            todayTimer = every(TODAY_EVERY_MS, async () => {
                if (!today.isConnected) return stopToday();
                const fresh = await readPage(0);
                if (fresh) drawToday(fresh.orders);
            });
        })
        .catch((problem) => {
            if (problem && problem.status === 401) {
                setMe(null);
                drawSheet('in');
                return;
            }
            say(ordersError, problem.message);
        });
}

function detailsPart() {
    const name = field(t('Your name'), { name: 'name', autocomplete: 'name', required: true, maxlength: 80, value: me.name || '' });
    const phone = field(t('Phone'), { type: 'tel', name: 'phone', autocomplete: 'tel', maxlength: 40, value: me.phone || '' });
    const error = errorText();
    const form = h(
        'form',
        { class: 'acct-form acct-details', novalidate: true },
        name.element,
        phone.element,
        error,
        h('button', { type: 'submit', class: 'btn', text: t('Save my details') }),
    );
    form.addEventListener('submit', (event) => {
        event.preventDefault();
        submitting(form, error, async () => {
            const answer = await api('_customer', { method: 'PUT', body: { name: name.input.value.trim(), phone: phone.input.value.trim() } });
            setMe(answer.me);
            const welcome = sheetParts.body.querySelector('.acct-welcome b');
            if (welcome) welcome.textContent = String(me.name || '');
            toast(t('Saved'), 'ok');
        });
    });
    const marketing = checkbox(t('Send me offers and news'), me.marketing === true);
    const marketingError = errorText();
    marketing.input.addEventListener('change', async () => {
        const wanted = marketing.input.checked;
        marketing.input.disabled = true;
        say(marketingError, '');
        try {
            const answer = await api('_customer', { method: 'PUT', body: { marketing: wanted } });
            setMe(answer.me);
            toast(wanted ? t('You’ll get offers and news') : t('No more offers and news'), 'ok');
        } catch (problem) {
            marketing.input.checked = !wanted;
            say(marketingError, problem.message);
        } finally {
            marketing.input.disabled = false;
        }
    });
    return part(t('Details'), form, h('div', { class: 'acct-marketing' }, marketing.element, marketingError));
}

function passwordPart() {
    const current = field(t('Current password'), { type: 'password', name: 'current', autocomplete: 'current-password', required: true });
    const next = field(
        t('New password'),
        { type: 'password', name: 'password', autocomplete: 'new-password', required: true, minlength: 8, maxlength: 200 },
        t('Choose a password of at least 8 characters.'),
    );
    const error = errorText();
    const form = h(
        'form',
        { class: 'acct-form acct-password', novalidate: true },
        current.element,
        next.element,
        error,
        h('button', { type: 'submit', class: 'btn', text: t('Change password') }),
    );
    form.addEventListener('submit', (event) => {
        event.preventDefault();
        if (next.input.value.length < 8) {
            say(error, t('The new password needs at least 8 characters.'));
            next.input.focus();
            return;
        }
        submitting(form, error, async () => {
            const answer = await api('_customer', { method: 'PUT', body: { current: current.input.value, password: next.input.value } });
            setMe(answer.me);
            form.reset();
            toast(t('Password changed'), 'ok');
        });
    });
    return part(t('Change password'), form);
}

function addressesPart() {
    const list = h('ul', { class: 'acct-addresses' });
    const listError = errorText();
    const changed = (answer) => {
        if (answer && answer.me) setMe(answer.me);
        else if (answer && Array.isArray(answer.addresses)) me = { ...me, addresses: answer.addresses };
        drawList();
    };
    const act = async (button, work) => {
        button.disabled = true;
        say(listError, '');
        try {
            changed(await work());
            return true;
        } catch (problem) {
            say(listError, problem.message);
            return false;
        } finally {
            if (button.isConnected) button.disabled = false;
        }
    };
    const drawList = () => {
        const addresses = Array.isArray(me && me.addresses) ? me.addresses : [];
        list.replaceChildren();
        if (!addresses.length)
            list.append(h('li', { class: 'empty', text: t('No saved addresses yet. Add one here, or tick “Save this address” when you order.') }));
        for (const entry of addresses) {
            const path = '_customer/addresses/' + encodeURIComponent(String(entry.id));
            const actions = h('div', { class: 'acct-addr-actions' });
            const remove = h('button', { type: 'button', class: 'btn small ghost acct-remove', text: t('Remove') });
            remove.addEventListener('click', () => {
                const yes = h('button', { type: 'button', class: 'btn small danger', text: t('Remove') });
                const no = h('button', { type: 'button', class: 'btn small ghost', text: t('Cancel'), onclick: drawList });
                yes.addEventListener('click', async () => {
                    if (await act(yes, () => api(path, { method: 'DELETE' }))) toast(t('Removed'), 'ok');
                });
                fill(actions, h('span', { text: t('Remove this address?') }), yes, no);
                yes.focus();
            });
            if (!entry.main) {
                const main = h('button', { type: 'button', class: 'btn small ghost', text: t('Make it my main one') });
                main.addEventListener('click', async () => {
                    if (await act(main, () => api(path, { method: 'PUT', body: { main: true } }))) toast(t('That’s your main address now'), 'ok');
                });
                actions.append(main);
            }
            actions.append(remove);
            list.append(
                h(
                    'li',
                    { class: 'acct-address', dataset: { id: String(entry.id) } },
                    h(
                        'div',
                        null,
                        entry.label ? h('b', { text: String(entry.label) }) : null,
                        entry.main ? h('span', { class: 'pill', text: t('Main') }) : null,
                        h('div', { text: [entry.address, entry.postcode].filter(Boolean).join(', ') }),
                        entry.note ? h('div', { class: 'muted', text: String(entry.note) }) : null,
                    ),
                    actions,
                ),
            );
        }
    };
    drawList();

    const label = field(t('Name it'), { name: 'label', maxlength: 40, placeholder: t('Home') });
    const address = field(t('Address'), { name: 'address', autocomplete: 'street-address', required: true, maxlength: 200 });
    const postcode = field(t('Postcode'), { name: 'postcode', autocomplete: 'postal-code', maxlength: 12 });
    const note = field(t('Notes for the driver'), { name: 'note', maxlength: 200 });
    const error = errorText();
    const form = h(
        'form',
        { class: 'acct-form acct-newaddress', novalidate: true },
        h('h4', { text: t('A new address') }),
        label.element,
        address.element,
        postcode.element,
        note.element,
        error,
        h('button', { type: 'submit', class: 'btn', text: t('Save the address') }),
    );
    form.addEventListener('submit', (event) => {
        event.preventDefault();
        submitting(form, error, async () => {
            const answer = await api('_customer/addresses', {
                method: 'POST',
                body: {
                    label: label.input.value.trim(),
                    address: address.input.value.trim(),
                    postcode: postcode.input.value.trim(),
                    note: note.input.value.trim(),
                },
            });
            changed(answer);
            form.reset();
            toast(t('Address saved'), 'ok');
        });
    });
    return part(t('Addresses'), list, listError, form);
}

function leavePart() {
    const error = errorText();
    const holder = h('div', { class: 'acct-leave-more' });
    const signOut = async (everywhere, button) => {
        button.disabled = true;
        say(error, '');
        try {
            await api('_customer/logout', { method: 'POST', body: everywhere ? { everywhere: true } : {} });
            setMe(null);
            toast(everywhere ? t('Signed out everywhere') : t('Signed out'), 'ok');
            drawSheet('in');
        } catch (problem) {
            say(error, problem.message);
            if (button.isConnected) button.disabled = false;
        }
    };
    const out = h('button', { type: 'button', class: 'btn ghost acct-signout', text: t('Sign out') });
    out.addEventListener('click', () => signOut(false, out));
    const everywhere = h('button', { type: 'button', class: 'btn ghost acct-everywhere', text: t('Sign out everywhere') });
    everywhere.addEventListener('click', () => {
        const yes = h('button', { type: 'button', class: 'btn small', text: t('Yes') });
        yes.addEventListener('click', () => signOut(true, yes));
        fill(
            holder,
            h('p', { text: t('Sign out on every phone and computer where you’re signed in?') }),
            h('div', { class: 'acct-row' }, yes, h('button', { type: 'button', class: 'btn small ghost', text: t('Cancel'), onclick: () => fill(holder) })),
        );
        yes.focus();
    });
    const closeIt = h('button', { type: 'button', class: 'btn ghost acct-delete', text: t('Close my account') });
    closeIt.addEventListener('click', () => {
        const password = field(t('Your password'), { type: 'password', name: 'password', autocomplete: 'current-password', required: true });
        const deleteError = errorText();
        const form = h(
            'form',
            { class: 'acct-form acct-deleteform', novalidate: true },
            h('p', { text: t('Close your account? This can’t be undone.') }),
            password.element,
            deleteError,
            h(
                'div',
                { class: 'acct-row' },
                h('button', { type: 'submit', class: 'btn danger', text: t('Close my account') }),
                h('button', { type: 'button', class: 'btn ghost', text: t('Cancel'), onclick: () => fill(holder) }),
            ),
        );
        form.addEventListener('submit', (event) => {
            event.preventDefault();
            submitting(form, deleteError, async () => {
                await api('_customer', { method: 'DELETE', body: { password: password.input.value } });
                setMe(null);
                toast(t('Your account is closed'), 'ok');
                drawSheet('in');
            });
        });
        fill(holder, form);
        password.input.focus();
    });
    return h('section', { class: 'acct-part acct-leave' }, h('div', { class: 'acct-row' }, out, everywhere, closeIt), error, holder);
}
