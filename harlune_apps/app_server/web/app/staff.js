// The staff sections on the manager page: kitchen, counter, waiter and driver, the manager's delivery board
// and adding orders from delivery-platform receipts. Each view reads the orders and bookings its section
// works on and redraws on its own timer; a redraw waits while someone is filling in a drawer or a menu.

const STAFF_REDRAW_MS = 5000;
const DRIVER_REDRAW_MS = 15000;
const BOARD_REDRAW_MS = 30000;
const RECEIPT_PHOTO_SIDE = 1600;
const RECEIPT_PHOTO_QUALITY = 0.82;
const RECEIPT_MOST_PHOTOS = 6;

// What the staff page shows now: which tab, and the ids of the orders seen so far (for the new-order beep).
const staffState = { tab: 'orders', seen: null, wakeLock: null };

// ---- small helpers ---------------------------------------------------------------------------------------

function staffSection(spec) {
    return (spec && spec.section) || {};
}

function fieldOf(table, test) {
    return ((table && table.fields) || []).find(test) || null;
}

function linesFieldOf(table) {
    return fieldOf(table, (field) => field.type === 'links' && field.qty);
}

function statusFieldOf(table) {
    return fieldOf(table, (field) => field.id === 'status' && field.type === 'choice');
}

function paymentFieldOf(table) {
    return fieldOf(table, (field) => field.id === 'payment' && field.type === 'choice');
}

// The statuses the section may give records of a table: its own list, or every option of the status field.
function statusChoices(spec, table) {
    const listed = (staffSection(spec).statuses || {})[table.id];
    if (Array.isArray(listed)) return listed;
    const field = statusFieldOf(table);
    return field && Array.isArray(field.options) ? field.options : [];
}

const optionLike = (options, pattern) => (options || []).find((option) => pattern.test(option)) || null;

// The name of a record of a linked table: its "name", else its first text.
function recordName(record) {
    if (!record) return '';
    if (record.name !== undefined && record.name !== null && record.name !== '') return String(record.name);
    for (const [key, value] of Object.entries(record))
        if (key !== 'id' && !key.startsWith('_') && typeof value === 'string' && value.trim()) return value;
    return '#' + record.id;
}

// Names of the records of linked tables by id, read once per drawing.
async function namesOf(tableId) {
    if (!tableId) return new Map();
    try {
        const list = await rows(tableId);
        return new Map(list.map((record) => [String(record.id), recordName(record)]));
    } catch {
        return new Map();
    }
}

function orderNumber(order) {
    return order.order_no ?? order.id;
}

// "18:29" of a created time "2026-12-20 18:29", and how long ago that was when the clocks agree.
function orderAge(order) {
    const text = String(order.created_at || '');
    const match = /(\d{4})-(\d\d)-(\d\d)[ T](\d\d):(\d\d)/.exec(text);
    if (!match) return '';
    const [, y, mo, d, hh, mm] = match.map(Number);
    const minutes = Math.floor((Date.now() - new Date(y, mo - 1, d, hh, mm).getTime()) / 60000);
    const clock = num(text.slice(11, 16));
    if (!Number.isFinite(minutes) || minutes < 0 || minutes > 24 * 60) return clock;
    return clock + ' · ' + (minutes < 1 ? 'just now' : num(minutes) + ' min');
}

function todayText() {
    const now = new Date();
    const pad = (n) => String(n).padStart(2, '0');
    return now.getFullYear() + '-' + pad(now.getMonth() + 1) + '-' + pad(now.getDate());
}

const FINISHED = /^(done|collected|delivered|served|cancel+ed|finished|no-show)$/i;

// An order of today, or one still going whatever day it was made.
function isTodays(record) {
    const day = String(record.order_day || record.created_at || '').slice(0, 10);
    return day === todayText() || !FINISHED.test(String(record.status || ''));
}

function errorNote(error) {
    return h('p', { class: 'notice error', role: 'alert', text: error && error.message ? error.message : String(error) });
}

function staffButton(text, onclick, cls = 'btn small') {
    return h('button', { type: 'button', class: cls, text, onclick });
}

// Runs a change from a button: the button waits, a refusal shows as a note, success redraws.
async function staffChange(button, action, after) {
    if (button) button.disabled = true;
    try {
        await action();
        if (after) await after();
    } catch (error) {
        toast(error.message || String(error), 'error');
    } finally {
        if (button && button.isConnected) button.disabled = false;
    }
}

function soundOn() {
    return store.get('local', KEYS.sound) !== '0';
}

// ---- kitchen screen mode ----------------------------------------------------------------------------------

function kdsOn() {
    return store.get('local', KEYS.kds) === '1';
}

// Full screen and an awake screen are asked for; a browser that refuses leaves the page as it is.
async function enterKitchenScreen() {
    document.body.classList.add('kds');
    try {
        if (document.fullscreenEnabled && !document.fullscreenElement)
            await document.documentElement.requestFullscreen().catch(() => {});
    } catch {}
    try {
        if (navigator.wakeLock && !staffState.wakeLock) {
            staffState.wakeLock = await navigator.wakeLock.request('screen');
            staffState.wakeLock.addEventListener('release', () => (staffState.wakeLock = null));
        }
    } catch {
        staffState.wakeLock = null;
    }
}

function leaveKitchenScreen() {
    document.body.classList.remove('kds');
    try {
        if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    } catch {}
    try {
        if (staffState.wakeLock) staffState.wakeLock.release().catch(() => {});
    } catch {}
    staffState.wakeLock = null;
}

// ---- drawers -----------------------------------------------------------------------------------------------

// A drawer over the page with a title and a body; closing it removes it. Escape closes it too.
function openDrawer(title, body) {
    closeDrawer();
    const backdrop = h('div', { class: 'backdrop st-backdrop', onclick: () => closeDrawer() });
    const heading = h('h2', { text: title, id: 'st-drawer-title' });
    const drawer = h(
        'div',
        { class: 'drawer open st-drawer', role: 'dialog', 'aria-modal': 'true', 'aria-labelledby': 'st-drawer-title' },
        h('div', { class: 'st-drawer-head' }, heading, staffButton('Close', () => closeDrawer(), 'btn ghost small')),
        body,
    );
    drawer.addEventListener('keydown', (event) => {
        if (event.key === 'Escape') closeDrawer();
    });
    document.body.append(backdrop, drawer);
    const first = drawer.querySelector('input, select, textarea');
    (first || drawer.querySelector('button')).focus();
    return drawer;
}

function closeDrawer() {
    document.querySelectorAll('.st-drawer, .st-backdrop').forEach((element) => element.remove());
}

// ---- the record form of the counter and the waiter ---------------------------------------------------------

// Whether a field shows for the values chosen so far ("when": {field: [values]}); a condition on a field the
// form does not ask for (the server fills it in) always holds.
function fieldApplies(field, values, asked) {
    if (!field.when || typeof field.when !== 'object') return true;
    return Object.entries(field.when).every(([id, allowed]) =>
        (asked && !asked.has(id)) ||
        (Array.isArray(allowed) ? allowed : [allowed]).map(String).includes(String(values[id] ?? '')),
    );
}

// The form for adding a record of `table`: every field the public fills in, links as choices of the linked
// records, order lines as dishes with quantities. `fixed` values are sent without a control.
async function recordForm(table, { fixed = {}, skip = [], required = [], onSaved }) {
    const fields = table.fields.filter(
        (field) => !field.manager_only && !skip.includes(field.id) && !(field.id in fixed),
    );
    const linked = new Map();
    for (const field of fields)
        if ((field.type === 'link' || field.type === 'links') && field.link && !linked.has(field.link)) {
            try {
                linked.set(field.link, await rows(field.link));
            } catch {
                linked.set(field.link, []);
            }
        }
    const controls = new Map();
    const asked = new Set([...fields.map((field) => field.id), ...Object.keys(fixed)]);
    const form = h('form', { class: 'st-form', novalidate: true });
    const message = h('p', { class: 'error-text', role: 'alert' });

    const current = () => {
        const values = { ...fixed };
        for (const [id, read] of controls) values[id] = read();
        return values;
    };

    for (const field of fields) {
        const id = 'st-f-' + table.id + '-' + field.id;
        const label = field.label || field.id;
        const need = field.required || required.includes(field.id);
        let control;
        let read;
        if (field.type === 'links' && field.qty) {
            const dishes = (linked.get(field.link) || []).filter((dish) => dish.available !== false);
            const inputs = dishes.map((dish) =>
                h('input', { type: 'number', min: '0', max: '99', step: '1', value: '0', id: id + '-' + dish.id, dataset: { dish: dish.id } }),
            );
            control = h(
                'fieldset',
                { class: 'st-dishes' },
                h('legend', { text: label }),
                dishes.map((dish, i) =>
                    h(
                        'div',
                        { class: 'st-dish' },
                        h('label', { for: id + '-' + dish.id, text: recordName(dish) }),
                        dish.price !== undefined && dish.price !== null ? h('span', { class: 'muted', text: money(dish.price) }) : null,
                        inputs[i],
                    ),
                ),
            );
            read = () =>
                inputs
                    .map((input) => ({ id: Number(input.dataset.dish), qty: Math.max(0, Math.floor(Number(input.value) || 0)) }))
                    .filter((line) => line.qty > 0);
            form.append(control);
            controls.set(field.id, read);
            control.dataset.field = field.id;
            continue;
        }
        if (field.type === 'choice') {
            control = h('select', { id }, h('option', { value: '', text: '—' }), (field.options || []).map((option) => h('option', { value: option, text: option })));
            read = () => control.value || null;
        } else if (field.type === 'link') {
            const options = (linked.get(field.link) || []).map((record) => h('option', { value: record.id, text: recordName(record) }));
            control = h('select', { id }, h('option', { value: '', text: '—' }), options);
            read = () => (control.value ? Number(control.value) : null);
        } else if (field.type === 'yesno') {
            control = h('input', { type: 'checkbox', id });
            read = () => control.checked;
        } else if (field.type === 'longtext') {
            control = h('textarea', { id, rows: '3' });
            read = () => control.value.trim() || null;
        } else {
            const type =
                { number: 'number', money: 'number', date: 'date', time: 'time', phone: 'tel', email: 'email' }[field.type] || 'text';
            control = h('input', { type, id, step: field.type === 'money' ? '0.01' : undefined });
            if (field.type === 'date') control.value = todayText();
            read = () => {
                const value = control.value.trim();
                if (!value) return null;
                return field.type === 'number' || field.type === 'money' ? Number(value) : value;
            };
        }
        const wrapper = h(
            'div',
            { class: 'field', dataset: { field: field.id } },
            h('label', { for: id, text: label + (need ? ' *' : '') }),
            control,
        );
        form.append(wrapper);
        controls.set(field.id, read);
    }

    const refresh = () => {
        const values = current();
        for (const field of fields) {
            const element = form.querySelector(`[data-field="${field.id}"]`);
            if (element) element.hidden = !fieldApplies(field, values, asked);
        }
    };
    form.addEventListener('change', refresh);
    refresh();

    const save = h('button', { type: 'submit', class: 'btn', text: 'Save' });
    form.append(message, h('div', { class: 'st-actions' }, save));
    form.addEventListener('submit', async (event) => {
        event.preventDefault();
        const values = current();
        const body = { ...fixed };
        for (const field of fields) {
            if (!fieldApplies(field, values, asked)) continue;
            const value = values[field.id];
            const empty = value === null || value === undefined || value === '' || (Array.isArray(value) && !value.length);
            if (empty && (field.required || required.includes(field.id)) && field.type !== 'yesno') {
                message.textContent = (field.label || field.id) + ': please fill this in.';
                form.querySelector(`[data-field="${field.id}"] input, [data-field="${field.id}"] select, [data-field="${field.id}"] textarea`)?.focus();
                return;
            }
            if (!empty) body[field.id] = value;
        }
        message.textContent = '';
        save.disabled = true;
        try {
            const answer = await api('t/' + encodeURIComponent(table.id), { method: 'POST', body });
            rows.fresh();
            closeDrawer();
            toast(answer && answer.number ? 'Saved: order ' + num(answer.number) : 'Saved');
            if (onSaved) await onSaved(answer);
        } catch (error) {
            message.textContent = error.message;
        } finally {
            save.disabled = false;
        }
    });
    return form;
}

async function openAddDrawer(spec, tableId, options, redraw) {
    const table = tableOf(tableId);
    if (!table) return;
    const title = table.id === staffSection(spec).bookings ? 'New booking' : 'New order';
    const form = await recordForm(table, { ...options, onSaved: redraw });
    openDrawer(title, form);
}

// ---- order tickets -----------------------------------------------------------------------------------------

// The lines of an order as "2 × Margherita" with their notes.
function orderLines(order, linesField, dishNames) {
    const lines = Array.isArray(order[linesField && linesField.id]) ? order[linesField.id] : [];
    return h(
        'ul',
        { class: 'st-lines' },
        lines.map((line) => {
            const id = line && typeof line === 'object' ? line.id : line;
            const qty = line && typeof line === 'object' && line.qty ? line.qty : 1;
            const name = dishNames.get(String(id)) || (line && line.name) || '#' + id;
            return h(
                'li',
                null,
                h('b', { class: 'st-qty', text: num(qty) + ' ×' }),
                ' ',
                h('span', { text: name }),
                line && line.note ? h('em', { class: 'st-note', text: String(line.note) }) : null,
            );
        }),
    );
}

// The link of an orders table to the restaurant's tables, as the printed ticket finds it.
function tableLinkOf(table) {
    return fieldOf(table, (field) => field.type === 'link' && field.link && /table/i.test(field.id + ' ' + field.link));
}

// "Table 4" for an order placed at a table, '' for one placed at none.
function orderTable(order, tableLink, tableNames) {
    const value = tableLink ? order[tableLink.id] : null;
    if (value === undefined || value === null || value === '') return '';
    return 'Table ' + (tableNames.get(String(value)) || value);
}

function tablePill(table) {
    return table ? h('span', { class: 'pill', text: table }) : null;
}

const EAT_IN = /dine|table|eat.?in/i;

// The service as the ticket heads it: an order eaten in at a table shows the table, any other its type.
function orderService(order, tableLink, tableNames) {
    const type = String(order.type ?? '').trim();
    const table = orderTable(order, tableLink, tableNames);
    return table && (!type || EAT_IN.test(type)) ? table : type;
}

function orderHead(order, extra, service = order.type) {
    return h(
        'div',
        { class: 'st-ticket-head' },
        h('b', { class: 'st-no', text: '#' + num(orderNumber(order)) }),
        h('span', { class: 'st-who', text: order.name || '', title: order.name || undefined }),
        service ? h('span', { class: 'st-type muted', text: service }) : null,
        h('span', { class: 'st-age muted', text: orderAge(order) }),
        extra || null,
    );
}

function statusPill(status) {
    const text = String(status || 'New');
    return h('span', { class: ['pill', 'st-status', 'st-' + text.toLowerCase().replace(/[^a-z]+/g, '-')], text });
}

async function setStatus(table, order, value) {
    await api('t/' + encodeURIComponent(table.id) + '/' + order.id, { method: 'PUT', body: { status: value } });
}

// ---- the views of the sections ------------------------------------------------------------------------------

const KITCHEN_DONE = /^(ready|done|collected|served|out for delivery|cancel+ed)$/i;

async function drawKitchen(body, spec) {
    const section = staffSection(spec);
    const table = tableOf(section.orders);
    if (!table) return fill(body, h('p', { class: 'empty', text: 'This site has no orders table.' }));
    rows.fresh();
    const linesField = linesFieldOf(table);
    const tableLink = tableLinkOf(table);
    const [orders, dishNames, tableNames] = await Promise.all([rows(table.id), namesOf(linesField && linesField.link), namesOf(tableLink && tableLink.link)]);
    const choices = statusChoices(spec, table);
    const cooking = orders.filter((order) => !KITCHEN_DONE.test(String(order.status || '')));
    cooking.sort((a, b) => a.id - b.id);
    noteNewOrders(orders);
    if (!cooking.length) return fill(body, h('p', { class: 'empty st-empty', text: 'No orders to cook right now.' }));
    const grid = h(
        'div',
        { class: 'st-tickets' },
        cooking.map((order) =>
            h(
                'article',
                { class: 'card st-ticket', dataset: { order: order.id } },
                orderHead(order, statusPill(order.status), orderService(order, tableLink, tableNames)),
                orderLines(order, linesField, dishNames),
                order.notes ? h('p', { class: 'st-notes', text: String(order.notes) }) : null,
                h(
                    'div',
                    { class: 'st-actions' },
                    choices
                        .filter((choice) => choice.toLowerCase() !== String(order.status || '').toLowerCase())
                        .map((choice) =>
                            staffButton(choice, (event) =>
                                staffChange(event.currentTarget, () => setStatus(table, order, choice), () => drawKitchen(body, spec)),
                            ),
                        ),
                ),
            ),
        ),
    );
    fill(body, grid);
}

// The beep for orders not seen before; the first reading only learns what is there.
function noteNewOrders(orders) {
    const ids = new Set(orders.map((order) => order.id));
    if (staffState.seen) {
        const fresh = [...ids].some((id) => !staffState.seen.has(id));
        if (fresh && soundOn()) beep(988);
    }
    staffState.seen = ids;
}

async function drawCounter(body, spec) {
    const section = staffSection(spec);
    const orders = tableOf(section.orders);
    const bookings = tableOf(section.bookings);
    rows.fresh();
    const adds = section.adds || [];
    const tools = h(
        'div',
        { class: 'st-tools' },
        orders && adds.includes(orders.id)
            ? staffButton('Add an order', () => openAddDrawer(spec, orders.id, {}, () => drawCounter(body, spec)), 'btn')
            : null,
        bookings && adds.includes(bookings.id)
            ? staffButton('Add a booking', () => openAddDrawer(spec, bookings.id, {}, () => drawCounter(body, spec)), 'btn secondary')
            : null,
    );
    const parts = [tools];
    if (orders) {
        const linesField = linesFieldOf(orders);
        const [list, dishNames] = await Promise.all([rows(orders.id), namesOf(linesField && linesField.link)]);
        noteNewOrders(list);
        const todays = list.filter(isTodays).sort((a, b) => b.id - a.id);
        const payment = paymentFieldOf(orders);
        const paidOptions = ((payment && payment.options) || []).filter((option) => /paid/i.test(option) && !/unpaid/i.test(option));
        const choices = statusChoices(spec, orders);
        const collected = optionLike(choices, /collected/i) || optionLike(choices, /^done$/i);
        parts.push(
            h('h2', { class: 'st-h', text: 'Today’s orders' }),
            todays.length
                ? h(
                      'div',
                      { class: 'st-tickets' },
                      todays.map((order) =>
                          h(
                              'article',
                              { class: 'card st-ticket', dataset: { order: order.id } },
                              orderHead(order, statusPill(order.status)),
                              orderLines(order, linesField, dishNames),
                              h(
                                  'p',
                                  { class: 'st-money' },
                                  order.total !== undefined && order.total !== null ? money(order.total) + ' · ' : '',
                                  h('span', { class: 'st-paid', text: order.payment || '' }),
                              ),
                              h(
                                  'div',
                                  { class: 'st-actions' },
                                  statusSelect(orders, order, choices, () => drawCounter(body, spec)),
                                  payment && /unpaid/i.test(String(order.payment || 'Unpaid'))
                                      ? paidOptions.map((option) =>
                                            staffButton(option, (event) =>
                                                staffChange(
                                                    event.currentTarget,
                                                    () => api('t/' + encodeURIComponent(orders.id) + '/' + order.id, { method: 'PUT', body: { [payment.id]: option } }),
                                                    () => drawCounter(body, spec),
                                                ),
                                            ),
                                        )
                                      : null,
                                  collected && String(order.status) !== collected
                                      ? staffButton(collected, (event) =>
                                            staffChange(event.currentTarget, () => setStatus(orders, order, collected), () => drawCounter(body, spec)),
                                        )
                                      : null,
                              ),
                          ),
                      ),
                  )
                : h('p', { class: 'empty', text: 'No orders today yet.' }),
        );
    }
    if (bookings) parts.push(await bookingsPart(spec, bookings, () => drawCounter(body, spec)));
    fill(body, parts);
}

// A choice of status for a record; changing it saves at once.
function statusSelect(table, record, choices, after) {
    const id = 'st-s-' + table.id + '-' + record.id;
    const select = h(
        'select',
        { id, class: 'st-select' },
        choices.map((choice) => h('option', { value: choice, text: choice, selected: choice === record.status })),
    );
    if (!choices.includes(record.status)) select.prepend(h('option', { value: '', text: record.status || '—', selected: true }));
    select.addEventListener('change', () =>
        staffChange(select, () => setStatus(table, record, select.value), () => {
            select.blur();
            return after();
        }),
    );
    return h('label', { class: 'st-inline', for: id }, h('span', { class: 'sr-only', text: 'Status' }), select);
}

// Today's bookings: time, name, guests, the table they sit at and their status.
async function bookingsPart(spec, table, after) {
    const list = (await rows(table.id)).filter((booking) => String(booking.date || '').slice(0, 10) === todayText());
    list.sort((a, b) => String(a.time || '').localeCompare(String(b.time || '')));
    const links = table.fields.filter((field) => field.type === 'link' && field.link);
    const linked = new Map();
    for (const field of links) {
        try {
            linked.set(field.id, await rows(field.link));
        } catch {
            linked.set(field.id, []);
        }
    }
    const choices = statusChoices(spec, table);
    const seated = optionLike(choices, /seated/i);
    return h(
        'section',
        { class: 'st-bookings' },
        h('h2', { class: 'st-h', text: 'Today’s bookings' }),
        list.length
            ? h(
                  'ul',
                  { class: 'st-list' },
                  list.map((booking) =>
                      h(
                          'li',
                          { class: 'card st-booking', dataset: { booking: booking.id } },
                          h(
                              'div',
                              { class: 'st-ticket-head' },
                              h('b', { class: 'st-no', text: num(String(booking.time || '').slice(0, 5)) }),
                              h('span', { class: 'st-who', text: booking.name || '' }),
                              booking.guests ? h('span', { class: 'muted', text: num(booking.guests) + ' guests' }) : null,
                              statusPill(booking.status),
                          ),
                          booking.requests ? h('p', { class: 'st-notes', text: String(booking.requests) }) : null,
                          h(
                              'div',
                              { class: 'st-actions' },
                              links.map((field) => linkSelect(table, booking, field, linked.get(field.id) || [], after)),
                              statusSelect(table, booking, choices, after),
                              seated && booking.status !== seated
                                  ? staffButton(seated, (event) =>
                                        staffChange(event.currentTarget, () => setStatus(table, booking, seated), after),
                                    )
                                  : null,
                          ),
                      ),
                  ),
              )
            : h('p', { class: 'empty', text: 'No bookings today.' }),
    );
}

// Seating: the booking's table (or any other link) chosen from the linked records.
function linkSelect(table, record, field, options, after) {
    const id = 'st-l-' + table.id + '-' + record.id + '-' + field.id;
    const select = h(
        'select',
        { id, class: 'st-select' },
        h('option', { value: '', text: '—' }),
        options.map((option) => h('option', { value: option.id, text: recordName(option), selected: String(option.id) === String(record[field.id]) })),
    );
    select.addEventListener('change', () =>
        staffChange(
            select,
            () =>
                api('t/' + encodeURIComponent(table.id) + '/' + record.id, {
                    method: 'PUT',
                    body: { [field.id]: select.value ? Number(select.value) : null },
                }),
            () => {
                select.blur();
                return after();
            },
        ),
    );
    return h('label', { class: 'st-inline', for: id }, h('span', { text: (field.label || field.id) + ' ' }), select);
}

async function drawWaiter(body, spec) {
    const section = staffSection(spec);
    const orders = tableOf(section.orders);
    const bookings = tableOf(section.bookings);
    rows.fresh();
    const parts = [];
    if (orders) {
        const linesField = linesFieldOf(orders);
        const tableLink = fieldOf(orders, (field) => field.type === 'link' && field.link && !field.manager_only);
        const [list, dishNames, tableNames] = await Promise.all([
            rows(orders.id),
            namesOf(linesField && linesField.link),
            namesOf(tableLink && tableLink.link),
        ]);
        noteNewOrders(list);
        const choices = statusChoices(spec, orders);
        const ready = list.filter((order) => /^ready$/i.test(String(order.status || ''))).sort((a, b) => a.id - b.id);
        if ((section.adds || []).includes(orders.id) && tableLink) {
            parts.push(
                h(
                    'div',
                    { class: 'st-tools' },
                    staffButton(
                        'Add an order',
                        () =>
                            openAddDrawer(
                                spec,
                                orders.id,
                                {
                                    skip: orders.fields.filter((f) => f.id !== tableLink.id && f !== linesField && f.type !== 'longtext').map((f) => f.id),
                                    required: [tableLink.id],
                                },
                                () => drawWaiter(body, spec),
                            ),
                        'btn',
                    ),
                ),
            );
        }
        parts.push(
            h('h2', { class: 'st-h', text: 'Ready to serve' }),
            ready.length
                ? h(
                      'div',
                      { class: 'st-tickets' },
                      ready.map((order) =>
                          h(
                              'article',
                              { class: 'card st-ticket', dataset: { order: order.id } },
                              orderHead(
                                  order,
                                  tablePill(orderTable(order, tableLink, tableNames)),
                              ),
                              orderLines(order, linesField, dishNames),
                              h(
                                  'div',
                                  { class: 'st-actions' },
                                  choices
                                      .filter((choice) => !/^ready$/i.test(choice))
                                      .map((choice) =>
                                          staffButton(choice, (event) =>
                                              staffChange(event.currentTarget, () => setStatus(orders, order, choice), () => drawWaiter(body, spec)),
                                          ),
                                      ),
                              ),
                          ),
                      ),
                  )
                : h('p', { class: 'empty', text: 'Nothing ready to serve.' }),
        );
    }
    if (bookings) parts.push(await bookingsPart(spec, bookings, () => drawWaiter(body, spec)));
    fill(body, parts);
}

// ---- the driver ---------------------------------------------------------------------------------------------

function deliveryCard(order, actions) {
    const map = order.map && typeof order.map === 'object' ? order.map : {};
    return h(
        'article',
        { class: 'card st-ticket st-delivery', dataset: { order: order.id } },
        h(
            'div',
            { class: 'st-ticket-head' },
            h('b', { class: 'st-no', text: '#' + num(order.order_no ?? order.id) }),
            h('span', { class: 'st-who', text: order.name || '' }),
            order.stop ? h('span', { class: 'pill', text: 'Stop ' + num(order.stop) }) : null,
            statusPill(order.status),
        ),
        h('p', { class: 'st-address', text: [order.address, order.postcode].filter(Boolean).join(', ') }),
        order.address_notes ? h('p', { class: 'st-notes', text: String(order.address_notes) }) : null,
        order.notes ? h('p', { class: 'st-notes', text: String(order.notes) }) : null,
        h(
            'ul',
            { class: 'st-lines' },
            (order.items || []).map((item) => h('li', null, h('b', { class: 'st-qty', text: num(item.qty || 1) + ' ×' }), ' ', h('span', { text: item.name || '' }), item.note ? h('em', { class: 'st-note', text: String(item.note) }) : null)),
        ),
        h(
            'p',
            { class: 'st-meta muted' },
            [order.driver && order.driver.name ? 'Driver: ' + order.driver.name : '', order.ready_at ? 'Ready at ' + num(order.ready_at) : '', order.eta ? 'ETA ' + num(String(order.eta).slice(11, 16)) : '']
                .filter(Boolean)
                .join(' · '),
        ),
        h(
            'div',
            { class: 'st-actions' },
            order.phone ? h('a', { class: 'btn small secondary', href: 'tel:' + String(order.phone).replace(/[^\d+]/g, ''), text: 'Call' }) : null,
            map.google ? h('a', { class: 'btn small secondary', href: map.google, target: '_blank', rel: 'noopener', text: 'Map' }) : null,
            order.receipt_photos > 0 ? staffButton('Receipt photo', () => showReceiptPhoto(order.id, 0), 'btn small secondary') : null,
            actions,
        ),
    );
}

async function drawDriver(body) {
    const home = await api('_driver');
    const redraw = () => drawDriver(body);
    const step = (order, value) => (event) =>
        staffChange(event.currentTarget, () => api('_driver/status', { method: 'POST', body: { order: order.id, step: value } }), redraw);
    const mine = Array.isArray(home.orders) ? home.orders : [];
    const free = Array.isArray(home.take) ? home.take : [];
    const done = Array.isArray(home.done) ? home.done : [];
    fill(
        body,
        h('h2', { class: 'st-h', text: 'My deliveries' }),
        mine.length
            ? h(
                  'div',
                  { class: 'st-tickets' },
                  mine.map((order) =>
                      deliveryCard(order, [
                          order.picked_at ? null : staffButton('Picked up', step(order, 'picked')),
                          staffButton('Delivered', step(order, 'delivered'), 'btn small'),
                      ]),
                  ),
              )
            : h('p', { class: 'empty', text: 'No deliveries given to you.' }),
        free.length ? h('h2', { class: 'st-h', text: 'Free to take' }) : null,
        free.length
            ? h(
                  'div',
                  { class: 'st-tickets' },
                  free.map((order) =>
                      deliveryCard(
                          order,
                          staffButton('Take it', (event) =>
                              staffChange(event.currentTarget, () => api('_driver/take', { method: 'POST', body: { order: order.id } }), redraw),
                          ),
                      ),
                  ),
              )
            : null,
        done.length ? h('details', { class: 'st-done' }, h('summary', { text: 'Delivered (' + num(done.length) + ')' }), h('ul', { class: 'st-list' }, done.map((order) => h('li', { text: '#' + num(order.order_no ?? order.id) + ' · ' + (order.name || '') + ' · ' + [order.address, order.postcode].filter(Boolean).join(', ') })))) : null,
    );
}

// ---- the manager's delivery board ----------------------------------------------------------------------------

async function drawBoard(body) {
    const board = await api('_deliveries');
    const redraw = () => drawBoard(body);
    const drivers = Array.isArray(board.drivers) ? board.drivers : [];
    const orders = Array.isArray(board.orders) ? board.orders : [];
    const toggle = (label, key, action) => {
        const id = 'st-t-' + action;
        const box = h('input', { type: 'checkbox', id, checked: !!board[key] });
        box.addEventListener('change', () =>
            staffChange(box, () => api('_deliveries/' + action, { method: 'POST', body: { on: box.checked } }), redraw),
        );
        return h('label', { class: 'st-check', for: id }, box, h('span', { text: label }));
    };
    const assign = (order) => {
        const id = 'st-a-' + order.id;
        const select = h(
            'select',
            { id, class: 'st-select' },
            h('option', { value: '', text: 'Nobody yet' }),
            drivers.map((driver) => h('option', { value: driver.id, text: driver.name, selected: order.driver && order.driver.id === driver.id })),
        );
        if (order.driver && !drivers.some((driver) => driver.id === order.driver.id))
            select.append(h('option', { value: order.driver.id, text: order.driver.name, selected: true }));
        select.addEventListener('change', () =>
            staffChange(select, () => api('_deliveries/assign', { method: 'POST', body: { order: order.id, driver: select.value } }), () => {
                select.blur();
                return redraw();
            }),
        );
        return h('label', { class: 'st-inline', for: id }, h('span', { text: 'Driver ' }), select);
    };
    fill(
        body,
        h(
            'div',
            { class: 'st-tools' },
            toggle('Drivers may take deliveries themselves', 'drivers_take', 'take'),
            toggle('Share the driver’s location with customers', 'share_driver_location', 'share'),
            drivers
                .filter((driver) => orders.some((order) => order.driver && order.driver.id === driver.id))
                .map((driver) =>
                    staffButton('Plan ' + driver.name + '’s run', (event) =>
                        staffChange(event.currentTarget, () => api('_deliveries/optimise', { method: 'POST', body: { driver: driver.id } }), redraw),
                    ),
                ),
        ),
        drivers.length ? null : h('p', { class: 'notice', text: 'Nobody on the team is a driver yet: add one under Team.' }),
        h('h2', { class: 'st-h', text: 'Open deliveries' }),
        orders.length
            ? h('div', { class: 'st-tickets' }, orders.map((order) => deliveryCard(order, assign(order))))
            : h('p', { class: 'empty', text: 'No deliveries waiting.' }),
    );
}

// ---- receipts ------------------------------------------------------------------------------------------------

// The headers the site's calls carry, for the one call whose answer is a picture rather than JSON.
function staffHeaders() {
    const headers = { 'X-Key': storedPin() };
    const section = store.get('session', KEYS.section);
    if (section) headers['X-Section'] = section;
    return headers;
}

async function showReceiptPhoto(order, n) {
    let url = null;
    try {
        const response = await fetch('/api/_receipts/photo?order=' + encodeURIComponent(order) + '&n=' + encodeURIComponent(n), {
            headers: staffHeaders(),
            credentials: 'same-origin',
            cache: 'no-store',
        });
        if (!response.ok) {
            let message = 'Something went wrong (' + response.status + ')';
            try {
                const data = await response.json();
                if (data && data.error) message = data.error;
            } catch {}
            throw new Error(message);
        }
        url = URL.createObjectURL(await response.blob());
    } catch (error) {
        toast(error.message, 'error');
        return;
    }
    const image = h('img', { class: 'st-photo', alt: 'Receipt photo' });
    image.src = url;
    const dialog = h('dialog', { class: 'st-photo-dialog' }, image, h('div', { class: 'st-actions' }, staffButton('Close', () => dialog.close(), 'btn')));
    dialog.addEventListener('close', () => {
        URL.revokeObjectURL(url);
        dialog.remove();
    });
    document.body.append(dialog);
    dialog.showModal();
}

// A photo as a JPEG data address, no longer than RECEIPT_PHOTO_SIDE on its longer side.
function photoAsJpeg(file) {
    return new Promise((resolve, reject) => {
        const url = URL.createObjectURL(file);
        const image = new Image();
        image.onload = () => {
            const scale = Math.min(1, RECEIPT_PHOTO_SIDE / Math.max(image.naturalWidth, image.naturalHeight));
            const canvas = document.createElement('canvas');
            canvas.width = Math.max(1, Math.round(image.naturalWidth * scale));
            canvas.height = Math.max(1, Math.round(image.naturalHeight * scale));
            canvas.getContext('2d').drawImage(image, 0, 0, canvas.width, canvas.height);
            URL.revokeObjectURL(url);
            resolve(canvas.toDataURL('image/jpeg', RECEIPT_PHOTO_QUALITY));
        };
        image.onerror = () => {
            URL.revokeObjectURL(url);
            reject(new Error('That photo couldn’t be read.'));
        };
        image.src = url;
    });
}

const DRAFT_TEXTS = [
    ['platform', 'Platform'],
    ['ref', 'Order reference'],
    ['name', 'Customer'],
    ['phone', 'Phone'],
    ['type', 'Delivery or collection'],
    ['address', 'Address'],
    ['postcode', 'Postcode'],
    ['due', 'Due'],
    ['notes', 'Notes'],
];

// The order read from a receipt, to check and correct before it is saved.
function draftForm(draft, photos, done) {
    const form = h('form', { class: 'st-form st-draft', novalidate: true });
    const inputs = {};
    for (const [key, label] of DRAFT_TEXTS) {
        const id = 'st-d-' + key;
        if (key === 'type') {
            const collect = /collect|pick/i.test(String(draft.type || ''));
            inputs[key] = h(
                'select',
                { id },
                h('option', { value: 'Delivery', text: 'Delivery', selected: !collect }),
                h('option', { value: 'Collection', text: 'Collection', selected: collect }),
            );
        } else inputs[key] = h(key === 'notes' ? 'textarea' : 'input', { id, value: draft[key] ?? '' });
        form.append(h('div', { class: 'field' }, h('label', { for: id, text: label }), inputs[key]));
    }
    const itemsBox = h('div', { class: 'st-draft-items' });
    const addLine = (line = {}) => {
        const n = itemsBox.children.length;
        const row = h(
            'div',
            { class: 'st-draft-line' },
            h('label', { class: 'sr-only', for: 'st-dq-' + n, text: 'Quantity' }),
            h('input', { id: 'st-dq-' + n, class: 'st-dq', type: 'number', min: '1', value: line.qty ?? 1 }),
            h('label', { class: 'sr-only', for: 'st-dn-' + n, text: 'Dish' }),
            h('input', { id: 'st-dn-' + n, class: 'st-dn', value: line.name ?? '', placeholder: 'Dish' }),
            h('label', { class: 'sr-only', for: 'st-dp-' + n, text: 'Price' }),
            h('input', { id: 'st-dp-' + n, class: 'st-dp', type: 'number', step: '0.01', value: line.price_pence != null ? (line.price_pence / 100).toFixed(2) : '', placeholder: 'Price' }),
        );
        row.dataset.menu = line.menu_id ?? '';
        itemsBox.append(row);
    };
    (Array.isArray(draft.items) && draft.items.length ? draft.items : [{}]).forEach(addLine);
    const totalId = 'st-d-total';
    const total = h('input', { id: totalId, type: 'number', step: '0.01', value: draft.total_pence != null ? (draft.total_pence / 100).toFixed(2) : '' });
    const message = h('p', { class: 'error-text', role: 'alert' });
    const problems = Array.isArray(draft.problems) && draft.problems.length ? h('ul', { class: 'notice' }, draft.problems.map((text) => h('li', { text: String(text) }))) : null;
    const save = h('button', { type: 'submit', class: 'btn', text: 'Save the order' });
    form.prepend(problems || '');
    form.append(
        h('fieldset', { class: 'st-dishes' }, h('legend', { text: 'Dishes' }), itemsBox, staffButton('Add a line', () => addLine(), 'btn small secondary')),
        h('div', { class: 'field' }, h('label', { for: totalId, text: 'Total' }), total),
        message,
        h('div', { class: 'st-actions' }, save),
    );
    const pence = (text) => (String(text).trim() === '' ? null : Math.round(Number(text) * 100));
    form.addEventListener('submit', async (event) => {
        event.preventDefault();
        const next = { ...draft };
        for (const [key] of DRAFT_TEXTS) next[key] = inputs[key].value.trim() || null;
        next.items = [...itemsBox.children]
            .map((row) => ({
                name: row.querySelector('.st-dn').value.trim(),
                qty: Math.max(1, Math.floor(Number(row.querySelector('.st-dq').value) || 1)),
                price_pence: pence(row.querySelector('.st-dp').value),
                menu_id: row.dataset.menu ? Number(row.dataset.menu) : null,
            }))
            .filter((line) => line.name);
        next.total_pence = pence(total.value);
        if (!next.items.length) {
            message.textContent = 'Add at least one dish.';
            return;
        }
        save.disabled = true;
        message.textContent = '';
        try {
            const answer = await api('_receipts/save', { method: 'POST', body: { draft: next, photos } });
            done(answer);
        } catch (error) {
            message.textContent = error.message;
        } finally {
            save.disabled = false;
        }
    });
    return form;
}

function drawReceipts(body) {
    const id = 'st-receipt-photos';
    const input = h('input', { type: 'file', id, accept: 'image/*', multiple: true, capture: 'environment' });
    const status = h('p', { class: 'st-receipt-status', role: 'status' });
    const work = h('div', { class: 'st-receipt-work' });
    const finished = (answer) => {
        fill(
            work,
            h('p', {
                class: 'notice',
                text: answer && answer.again ? 'That receipt was saved before: order ' + num(answer.order) + '.' : 'Saved as order ' + num(answer.order) + '.',
            }),
        );
        input.value = '';
    };
    const read = h('button', {
        type: 'button',
        class: 'btn',
        text: 'Read the receipt',
        onclick: async (event) => {
            const button = event.currentTarget;
            const files = [...(input.files || [])].slice(0, RECEIPT_MOST_PHOTOS);
            if (!files.length) {
                status.textContent = 'Add a photo of the receipt.';
                return;
            }
            button.disabled = true;
            status.textContent = 'Reading…';
            let photos = [];
            try {
                photos = await Promise.all(files.map(photoAsJpeg));
                const answer = await api('_receipts/read', { method: 'POST', body: { photos }, timeoutMs: 120000 });
                status.textContent = 'Check the order, then save it.';
                fill(work, draftForm((answer && answer.draft) || {}, photos, finished));
            } catch (error) {
                status.textContent = error.message;
                // The photos are still worth keeping with the order when it is typed in by hand.
                if (photos.length) fill(work, staffButton('Type the order in instead', () => fill(work, draftForm({}, photos, finished)), 'btn secondary'));
            } finally {
                button.disabled = false;
            }
        },
    });
    fill(
        body,
        h(
            'section',
            { class: 'card st-receipts' },
            h('h2', { class: 'st-h', text: 'Add an order from a receipt' }),
            h('p', { class: 'muted', text: 'Take a photo of a delivery platform’s receipt (up to 6 photos of one receipt).' }),
            h('div', { class: 'field' }, h('label', { for: id, text: 'Photos of the receipt' }), input),
            h('div', { class: 'st-actions' }, read),
            status,
            work,
        ),
    );
}

// ---- menu availability -----------------------------------------------------------------------------------------

async function drawAvailability(body) {
    const view = await api('_availability');
    const items = Array.isArray(view.items) ? view.items : [];
    const redraw = () => drawAvailability(body);
    const change = (button, what, soldOut) =>
        staffChange(button, () => api('_availability', { method: 'POST', body: soldOut ? { ...what, kind: 'today' } : what }), redraw);
    const groups = new Map();
    for (const item of items) {
        const category = item.category || '';
        if (!groups.has(category)) groups.set(category, []);
        groups.get(category).push(item);
    }
    const categories = new Map((Array.isArray(view.categories) ? view.categories : []).map((category) => [category.name, category]));
    fill(
        body,
        items.length ? null : h('p', { class: 'empty', text: 'The menu has no dishes yet.' }),
        [...groups].map(([name, dishes]) => {
            const category = categories.get(name);
            return h(
                'section',
                { class: 'card st-menu-group' },
                h(
                    'div',
                    { class: 'st-ticket-head' },
                    h('h2', { class: 'st-h', text: name || 'Dishes' }),
                    category
                        ? category.off
                            ? staffButton('All back on', (event) => change(event.currentTarget, { category: name }, false), 'btn small secondary')
                            : staffButton('All sold out today', (event) => change(event.currentTarget, { category: name }, true), 'btn small secondary')
                        : null,
                ),
                h(
                    'ul',
                    { class: 'st-list' },
                    dishes.map((dish) =>
                        h(
                            'li',
                            { class: ['st-dish-row', dish.off ? 'is-off' : ''], dataset: { dish: dish.id } },
                            h('span', { class: 'st-who', text: dish.name }),
                            dish.off ? h('span', { class: 'pill st-off', text: (dish.hold && dish.hold.label) || 'Unavailable' }) : null,
                            dish.off
                                ? staffButton('Back on', (event) => change(event.currentTarget, { item: dish.id }, false))
                                : staffButton('Sold out today', (event) => change(event.currentTarget, { item: dish.id }, true), 'btn small secondary'),
                        ),
                    ),
                ),
            );
        }),
    );
}

// ---- the page ----------------------------------------------------------------------------------------------

// The tabs of a section: its main view first, then the menu and receipts where the section has them.
function staffTabs(spec) {
    const role = staffSection(spec).role;
    const main = {
        kitchen: ['orders', 'Orders', drawKitchen, STAFF_REDRAW_MS],
        counter: ['orders', 'Today', drawCounter, STAFF_REDRAW_MS],
        waiter: ['orders', 'Tables', drawWaiter, STAFF_REDRAW_MS],
        driver: ['orders', 'Deliveries', drawDriver, DRIVER_REDRAW_MS],
    }[role];
    const tabs = [];
    if (main) tabs.push({ id: main[0], label: main[1], draw: main[2], every: main[3] });
    if (spec.availability) tabs.push({ id: 'menu', label: 'Menu', draw: drawAvailability });
    if (spec.deliveries) tabs.push({ id: 'board', label: 'Delivery board', draw: drawBoard, every: BOARD_REDRAW_MS });
    if (spec.receipts) tabs.push({ id: 'receipts', label: 'Receipts', draw: drawReceipts });
    return tabs;
}

function signOut() {
    leaveKitchenScreen();
    store.remove('session', KEYS.section);
    if (typeof site.signOut === 'function') return site.signOut();
    return api('_staff_logout', { method: 'POST' })
        .catch(() => {})
        .then(() => restart());
}

function staffHeader(spec) {
    const section = staffSection(spec);
    const me = spec.me || {};
    const choices = Array.isArray(section.choices) ? section.choices : [];
    let switcher = null;
    if (choices.length > 1) {
        const select = h(
            'select',
            { id: 'st-section', class: 'st-select' },
            choices.map((choice) => h('option', { value: choice.id, text: choice.label || choice.id, selected: choice.id === section.role })),
        );
        select.addEventListener('change', () => {
            store.set('session', KEYS.section, select.value);
            leaveKitchenScreen();
            restart();
        });
        switcher = h('label', { class: 'st-inline st-switch', for: 'st-section' }, h('span', { text: 'Section ' }), select);
    }
    const sound = h('button', {
        type: 'button',
        class: 'btn small secondary st-sound',
        'aria-pressed': String(soundOn()),
        text: soundOn() ? 'Sound on' : 'Sound off',
        onclick: () => {
            store.set('local', KEYS.sound, soundOn() ? '0' : '1');
            sound.textContent = soundOn() ? 'Sound on' : 'Sound off';
            sound.setAttribute('aria-pressed', String(soundOn()));
            if (soundOn()) beep(988);
        },
    });
    const kds =
        section.role === 'kitchen'
            ? h('button', {
                  type: 'button',
                  class: 'btn small secondary st-kds',
                  'aria-pressed': String(kdsOn()),
                  text: 'Kitchen screen',
                  onclick: () => {
                      const on = !kdsOn();
                      store.set('local', KEYS.kds, on ? '1' : '0');
                      kds.setAttribute('aria-pressed', String(on));
                      if (on) enterKitchenScreen();
                      else leaveKitchenScreen();
                  },
              })
            : null;
    return h(
        'header',
        { class: 'st-head' },
        h(
            'div',
            { class: 'st-title' },
            h('h1', { text: me.section || section.role || 'Staff' }),
            h('p', { class: 'muted', text: [me.name, spec.name].filter(Boolean).join(' · ') }),
        ),
        h('div', { class: 'st-head-tools' }, switcher, sound, kds, staffButton('Sign out', () => signOut(), 'btn small ghost st-out')),
    );
}

// Draws one tab and starts its timer; a redraw is skipped while a drawer, sheet, dialog or field is in use.
async function openTab(spec, tabs, tab, body, nav) {
    stopViewTimers();
    staffState.tab = tab.id;
    staffState.seen = null;
    for (const button of nav.querySelectorAll('button'))
        button.setAttribute('aria-selected', String(button.dataset.tab === tab.id));
    fill(body, h('p', { class: 'muted st-loading', text: 'Loading…' }));
    try {
        await tab.draw(body, spec);
    } catch (error) {
        if (staffState.tab !== tab.id) return;
        fill(body, errorNote(error), staffButton('Try again', () => openTab(spec, tabs, tab, body, nav), 'btn'));
        if (error.status === 401) return;
    }
    if (!tab.every || staffState.tab !== tab.id) return;
    every(tab.every, async () => {
        if (staffState.tab !== tab.id || busy()) return;
        try {
            await tab.draw(body, spec);
        } catch (error) {
            if (error.status === 401 || error.status === 403) {
                stopViewTimers();
                fill(body, errorNote(error), staffButton('Sign in again', () => restart(), 'btn'));
            }
        }
    });
}

function staffView(spec) {
    stopViewTimers();
    closeDrawer();
    const app = document.getElementById('app');
    if (!app) return;
    document.body.classList.add('is-staff');
    const tabs = staffTabs(spec);
    const body = h('main', { class: 'st-body', id: 'st-body', tabindex: '-1' });
    const nav = h('nav', { class: 'st-tabs', role: 'tablist', 'aria-label': 'Views' });
    for (const tab of tabs)
        nav.append(
            h('button', {
                type: 'button',
                role: 'tab',
                class: 'st-tab',
                dataset: { tab: tab.id },
                text: tab.label,
                onclick: () => openTab(spec, tabs, tab, body, nav),
            }),
        );
    fill(app, h('div', { class: 'st-page', dataset: { section: staffSection(spec).role || '' } }, staffHeader(spec), tabs.length > 1 ? nav : null, body));
    if (!tabs.length) {
        fill(body, h('p', { class: 'empty', text: 'There is nothing here for your section yet. Ask the manager.' }));
        return;
    }
    if (staffSection(spec).role === 'kitchen' && kdsOn()) enterKitchenScreen();
    else document.body.classList.remove('kds');
    openTab(spec, tabs, tabs[0], body, nav);
}

views.staff = staffView;

managerSections.push(
    {
        id: 'deliveries',
        label: 'Deliveries',
        order: 45,
        when: (spec) => !!(spec && spec.deliveries),
        render: async (container) => {
            const body = h('div', { class: 'st-body st-in-manager' });
            fill(container, h('h1', { text: 'Deliveries' }), body);
            await drawBoard(body);
            every(BOARD_REDRAW_MS, async () => {
                if (!body.isConnected || busy()) return;
                await drawBoard(body);
            });
        },
    },
    {
        id: 'receipts',
        label: 'Receipts',
        order: 46,
        when: (spec) => !!(spec && spec.receipts && spec.manager),
        render: async (container) => {
            const body = h('div', { class: 'st-body st-in-manager' });
            fill(container, h('h1', { text: 'Orders from receipts' }), body);
            drawReceipts(body);
        },
    },
);
