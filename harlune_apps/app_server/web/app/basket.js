// The basket of an order form: dishes added from the menu, their quantities and notes, the price with the
// site's offers, the basket button and its drawer. It lives in this tab's session store, so a reload keeps
// it, and while it has lines the live reload waits.
//
// What it offers the other parts (through `site`): canOrder, addDish, basketButton, and for the order form
// site.basket { lines(), clear(), panel(), orderItems(), code(), onChange(fn) } plus site.orderFormPath().

const BASKET_KEY = 'basket_' + PORT;
const AGAIN_MAX_AGE_MS = 24 * 3600 * 1000;
const QUOTE_DELAY_MS = 400;

// The order form's table and its order-lines field that takes dishes of `menuTableId`, or null.
function orderFormFor(menuTableId) {
    for (const page of (state.spec && state.spec.pages) || []) {
        if (page.manager) continue;
        for (const block of page.blocks || []) {
            if (!block || block.type !== 'form') continue;
            const table = tableOf(block.table);
            const field = table && (table.fields || []).find((f) => f.type === 'links' && f.qty);
            if (field && (!menuTableId || field.link === menuTableId)) return { page, block, table, field };
        }
    }
    return null;
}

function orderFormForTable(tableId) {
    for (const page of (state.spec && state.spec.pages) || []) {
        if (page.manager) continue;
        const block = (page.blocks || []).find((each) => each && each.type === 'form' && each.table === tableId);
        const table = block && tableOf(block.table);
        const field = table && (table.fields || []).find((f) => f.type === 'links' && f.qty);
        if (field) return { page, block, table, field };
    }
    return null;
}

// The address of the page whose form takes orders: the home page is "/", others "/p/<id>".
function orderFormPath(menuTableId) {
    const found = orderFormFor(menuTableId);
    if (!found) return null;
    const pages = ((state.spec && state.spec.pages) || []).filter((page) => !page.manager);
    return pages[0] === found.page ? '/' : '/p/' + encodeURIComponent(found.page.id);
}

function priceFieldOf(table) {
    const fields = (table && table.fields) || [];
    return fields.find((f) => f.id === 'price') || fields.find((f) => f.type === 'money') || null;
}

function nameOf(table, record) {
    if (record && typeof record.name === 'string' && record.name.trim()) return record.name;
    const field = ((table && table.fields) || []).find((f) => f.type === 'text');
    const value = field && record ? record[field.id] : '';
    return typeof value === 'string' && value.trim() ? value : '#' + String((record && record.id) ?? '');
}

// ---- the lines, kept in this tab ---------------------------------------------------------------------

function readKept() {
    const kept = store.json('session', BASKET_KEY);
    if (!kept || typeof kept !== 'object' || !Array.isArray(kept.lines)) return { menu: null, lines: [], code: '' };
    const lines = kept.lines
        .filter((line) => line && (typeof line.id === 'number' || typeof line.id === 'string'))
        .map((line) => ({
            id: line.id,
            name: String(line.name ?? ''),
            price: Number.isFinite(Number(line.price)) ? Number(line.price) : 0,
            qty: Math.min(99, Math.max(1, Math.round(Number(line.qty)) || 1)),
            note: String(line.note ?? '').slice(0, 200),
        }));
    return { menu: typeof kept.menu === 'string' ? kept.menu : null, lines, code: String(kept.code ?? '') };
}

const basket = readKept();
const listeners = new Set();
let quote = null;
let quoteTimer = null;
let quoteRun = 0;

function changed({ requote = true } = {}) {
    if (basket.lines.length) {
        store.set('session', BASKET_KEY, JSON.stringify(basket));
        state.holds.add('basket');
    } else {
        store.remove('session', BASKET_KEY);
        state.holds.delete('basket');
        quote = null;
    }
    if (requote) askQuoteSoon();
    for (const listener of listeners) listener();
}

if (basket.lines.length) state.holds.add('basket');

function count() {
    return basket.lines.reduce((sum, line) => sum + line.qty, 0);
}

function subtotal() {
    return basket.lines.reduce((sum, line) => sum + line.price * line.qty, 0);
}

function addLine(menuTableId, record, qty = 1, note = '') {
    if (!record || record.id === undefined || record.id === null) return;
    const table = tableOf(menuTableId);
    const priceField = priceFieldOf(table);
    basket.menu = menuTableId;
    const line = basket.lines.find((each) => String(each.id) === String(record.id));
    const price = Number(priceField ? record[priceField.id] : record.price);
    if (line) {
        line.qty = Math.min(99, line.qty + qty);
        if (note && !line.note) line.note = note;
    } else
        basket.lines.push({
            id: record.id,
            name: nameOf(table, record),
            price: Number.isFinite(price) ? price : 0,
            qty: Math.min(99, Math.max(1, qty)),
            note: String(note || '').slice(0, 200),
        });
}

function setQty(line, qty) {
    if (qty <= 0) basket.lines = basket.lines.filter((each) => each !== line);
    else line.qty = Math.min(99, qty);
    changed();
}

// ---- the offers quote --------------------------------------------------------------------------------

function askQuoteSoon() {
    clearTimeout(quoteTimer);
    if (!state.spec || !state.spec.offers || !basket.lines.length) return;
    quoteTimer = setTimeout(askQuote, QUOTE_DELAY_MS);
}

async function askQuote() {
    const run = ++quoteRun;
    const order = Object.assign({}, typeof site.orderFormValues === 'function' ? site.orderFormValues() : {});
    const found = orderFormFor(basket.menu);
    if (found) order[found.field.id] = orderItems();
    let answer = null;
    try {
        answer = await api('_offers/quote', {
            method: 'POST',
            body: { order, code: basket.code.trim(), points: false, pay: typeof site.orderPayChoice === 'function' ? site.orderPayChoice() : '' },
        });
    } catch (error) {
        // Prices without offers are still right; the quote only adds savings.
        answer = { failed: error.message };
    }
    if (run !== quoteRun) return;
    quote = answer && typeof answer === 'object' ? answer : null;
    for (const listener of listeners) listener();
}

// ---- drawing -----------------------------------------------------------------------------------------

function qtyStepper(line) {
    return h(
        'div',
        { class: 'qty', role: 'group', 'aria-label': line.name },
        h('button', {
            type: 'button',
            class: 'qty-btn',
            'aria-label': t('One less') + ': ' + line.name,
            text: '−',
            onclick: () => setQty(line, line.qty - 1),
        }),
        h('span', { class: 'qty-n', 'aria-live': 'polite', text: num(line.qty) }),
        h('button', {
            type: 'button',
            class: 'qty-btn',
            'aria-label': t('One more') + ': ' + line.name,
            text: '+',
            onclick: () => setQty(line, line.qty + 1),
        }),
    );
}

function lineRow(line) {
    const note = h('input', {
        type: 'text',
        class: 'line-note',
        maxlength: 200,
        value: line.note,
        placeholder: t('Add a note (e.g. no onions)'),
        'aria-label': t('Add a note (e.g. no onions)') + ' – ' + line.name,
        oninput: (event) => {
            line.note = event.target.value.slice(0, 200);
            // Typing is not redrawn (that would upset input methods); the line's other copies follow it.
            for (const other of document.querySelectorAll('.basket-line .line-note'))
                if (other !== event.target && other.closest('.basket-line').dataset.dish === String(line.id)) other.value = line.note;
            store.set('session', BASKET_KEY, JSON.stringify(basket));
        },
    });
    return h(
        'li',
        { class: 'basket-line', dataset: { dish: String(line.id) } },
        h(
            'div',
            { class: 'line-top' },
            h('span', { class: 'line-name', text: line.name }),
            h('span', { class: 'line-price', text: money(line.price * line.qty) }),
        ),
        h('div', { class: 'line-bottom' }, qtyStepper(line), note),
    );
}

function sums() {
    const rows = [];
    const offered = quote && !quote.failed && Number.isFinite(Number(quote.total_pence));
    rows.push(['line-sub', t('Items'), money(offered ? quote.subtotal_pence : subtotal(), { pence: offered })]);
    if (offered) {
        if (Number(quote.delivery_fee_pence) > 0) rows.push(['line-fee', t('Delivery'), money(quote.delivery_fee_pence, { pence: true })]);
        for (const offer of Array.isArray(quote.offers) ? quote.offers : [])
            if (offer && Number(offer.pence) > 0)
                rows.push(['line-offer', t('Offer') + ': ' + String(offer.title ?? ''), '−' + money(offer.pence, { pence: true })]);
        if (quote.points && Number(quote.points.pence) > 0)
            rows.push(['line-offer', t('Points'), '−' + money(quote.points.pence, { pence: true })]);
    }
    const total = offered ? money(quote.total_pence, { pence: true }) : money(subtotal());
    const notes = offered && Array.isArray(quote.notes) ? quote.notes.filter((n) => typeof n === 'string' && n) : [];
    const codeAnswer = offered && quote.code && typeof quote.code === 'object' ? quote.code : null;
    return h(
        'div',
        { class: 'basket-sums' },
        h('dl', null, rows.map(([cls, label, value]) => h('div', { class: cls }, h('dt', { text: label }), h('dd', { text: value })))),
        h('div', { class: 'basket-total' }, h('span', { text: t('Total') }), h('strong', { text: total })),
        notes.length ? h('ul', { class: 'offer-notes' }, notes.map((text) => h('li', { text }))) : null,
        codeAnswer && codeAnswer.ok === false
            ? h('p', { class: 'error-text', role: 'alert', text: codeAnswer.message || t('That code isn’t right.') })
            : null,
    );
}

function codeBox() {
    if (!state.spec || !state.spec.offers) return null;
    const id = 'code-' + Math.random().toString(36).slice(2, 8);
    const input = h('input', { id, type: 'text', class: 'code-input', value: basket.code, maxlength: 40, autocomplete: 'off' });
    const apply = () => {
        basket.code = input.value.trim();
        changed();
    };
    input.addEventListener('keydown', (event) => {
        if (event.key === 'Enter') {
            event.preventDefault();
            apply();
        }
    });
    return h(
        'div',
        { class: 'code-box' },
        h('label', { for: id, text: t('Promo code') }),
        h('div', { class: 'code-row' }, input, h('button', { type: 'button', class: 'btn secondary small', text: t('Apply'), onclick: apply })),
    );
}

// The lines with their steppers, notes and sums; `empty` is what shows without lines.
function panel({ empty = t('Nothing chosen yet.'), withCode = true, after = null } = {}) {
    const holder = h('div', { class: 'basket-panel' });
    let focusKey = null;
    const draw = () => {
        // Redrawing must not take the keyboard away from the control in use.
        const active = document.activeElement;
        if (active && holder.contains(active)) {
            const li = active.closest('.basket-line');
            const buttons = li ? [...li.querySelectorAll('button, input')] : [];
            focusKey = li ? [li.dataset.dish, buttons.indexOf(active), active.selectionStart] : null;
        } else focusKey = null;
        const codeFocused = active && active.classList && active.classList.contains('code-input') && holder.contains(active);
        fill(
            holder,
            basket.lines.length
                ? [h('ul', { class: 'basket-lines' }, basket.lines.map(lineRow)), after, withCode ? codeBox() : null, sums()]
                : [h('p', { class: 'basket-empty muted', text: empty }), after],
        );
        if (focusKey) {
            const li = [...holder.querySelectorAll('.basket-line')].find((each) => each.dataset.dish === focusKey[0]);
            const target = li ? li.querySelectorAll('button, input')[focusKey[1]] : null;
            if (target) {
                target.focus();
                if (target.tagName === 'INPUT' && typeof focusKey[2] === 'number') target.setSelectionRange(focusKey[2], focusKey[2]);
            }
        } else if (codeFocused) holder.querySelector('.code-input')?.focus();
    };
    const listener = () => {
        if (!holder.isConnected && holder.dataset.drawn) return listeners.delete(listener);
        holder.dataset.drawn = '1';
        draw();
    };
    listeners.add(listener);
    draw();
    return holder;
}

let drawer = null;
let backdrop = null;
let opener = null;

function closeDrawer() {
    if (!drawer) return;
    drawer.classList.remove('open');
    backdrop?.remove();
    backdrop = null;
    document.removeEventListener('keydown', escapeCloses);
    if (opener && opener.isConnected) opener.focus();
}

function escapeCloses(event) {
    if (event.key === 'Escape') closeDrawer();
}

function checkout() {
    const form = document.querySelector('form.hl-form[data-order]');
    closeDrawer();
    if (form) {
        form.scrollIntoView({ block: 'start' });
        const first = form.querySelector('input:not([type=hidden]), select, textarea');
        first?.focus({ preventScroll: true });
        return;
    }
    const path = orderFormPath(basket.menu);
    if (path) location.assign(path + '#order');
}

function openDrawer(from) {
    opener = from || document.activeElement;
    if (!drawer || !drawer.isConnected) {
        drawer = h(
            'div',
            { class: 'drawer basket-drawer', role: 'dialog', 'aria-modal': 'true', 'aria-label': t('Your order'), tabindex: '-1' },
            h(
                'div',
                { class: 'drawer-head' },
                h('h2', { text: t('Your order') }),
                h('button', { type: 'button', class: 'iconbtn', 'aria-label': t('Close'), text: '×', onclick: closeDrawer }),
            ),
            panel(),
            h('button', { type: 'button', class: 'btn block basket-checkout', text: t('View your order'), onclick: checkout }),
        );
        document.body.append(drawer);
    }
    backdrop = h('div', { class: 'backdrop', onclick: closeDrawer });
    document.body.append(backdrop);
    drawer.classList.add('open');
    document.addEventListener('keydown', escapeCloses);
    askQuoteSoon();
    drawer.focus();
}

// ---- what the site calls -----------------------------------------------------------------------------

site.canOrder = (menuTableId) => !!orderFormFor(menuTableId);

site.addDish = (menuTableId, record) => {
    addLine(menuTableId, record);
    changed();
    // One note says it, however many dishes are added in a row.
    const said = t('Added to your order');
    for (const note of document.querySelectorAll('.toasts .toast')) if (note.textContent === said) note.remove();
    toast(said, 'ok');
};

site.basketButton = () => {
    if (!orderFormFor(null)) return null;
    const badge = h('span', { class: 'basket-count' });
    const button = h(
        'button',
        { type: 'button', class: 'btn basket-btn', onclick: (event) => openDrawer(event.currentTarget) },
        h('span', { text: t('Your order') }),
        badge,
    );
    const draw = () => {
        if (!button.isConnected && button.dataset.drawn) return listeners.delete(draw);
        button.dataset.drawn = '1';
        const n = count();
        badge.textContent = n ? num(n) : '';
        badge.hidden = !n;
        button.setAttribute('aria-label', t('Your order') + (n ? ' (' + num(n) + ')' : ''));
    };
    listeners.add(draw);
    draw();
    return button;
};

site.orderFormPath = orderFormPath;

site.basket = {
    lines: () => basket.lines,
    count,
    code: () => basket.code.trim(),
    menu: () => basket.menu,
    panel,
    orderItems,
    requote: askQuoteSoon,
    onChange(listener) {
        listeners.add(listener);
    },
    offChange(listener) {
        listeners.delete(listener);
    },
    add(menuTableId, record) {
        addLine(menuTableId, record);
        changed();
    },
    clear() {
        basket.lines = [];
        basket.code = '';
        changed();
    },
};

// The lines as the order's lines field takes them.
function orderItems() {
    return basket.lines.map((line) => {
        const item = { id: line.id, qty: line.qty };
        if (line.note.trim()) item.note = line.note.trim();
        return item;
    });
}

// An order to repeat, left by the account's "order again": read once, its lines go into the basket and its
// other values into the order form.
async function takeAgain() {
    const again = store.json('session', KEYS.again);
    if (!again) return;
    store.remove('session', KEYS.again);
    if (typeof again !== 'object' || !Array.isArray(again.lines)) return;
    if (typeof again.at === 'number' && Date.now() - again.at > AGAIN_MAX_AGE_MS) return;
    const found = orderFormForTable(again.table) || orderFormFor(null);
    const menuTableId = found && found.field.link;
    if (!menuTableId) return;
    let records = [];
    try {
        records = await rows(menuTableId);
    } catch {
        return;
    }
    let missing = 0;
    basket.lines = [];
    for (const line of again.lines) {
        const id = line && typeof line === 'object' ? line.id : line;
        const record = records.find((each) => String(each.id) === String(id));
        if (!record || record.available === false) {
            missing++;
            continue;
        }
        const qty = Math.max(1, Math.round(Number(line && line.qty)) || 1);
        addLine(menuTableId, record, qty, line && typeof line.note === 'string' ? line.note : '');
    }
    changed();
    if (again.extras && typeof again.extras === 'object' && typeof site.fillForm === 'function')
        site.fillForm(found.table.id, again.extras);
    if (basket.lines.length) toast(t('Your order is in your basket again'), 'ok');
    if (missing) toast(t('Those items aren’t on the menu any more'));
}

(site.afterRender ||= []).push(() => {
    if (!state.spec || IS_MANAGER_PAGE) return;
    // A reload or a drawing of the page starts with a closed drawer.
    closeDrawer();
    drawer?.remove();
    drawer = null;
    // Checking out from another page lands on the order form, drawn after the browser looked for it.
    if (location.hash === '#order') document.getElementById('order')?.scrollIntoView({ block: 'start' });
    takeAgain().catch((error) => console.warn(error));
});
