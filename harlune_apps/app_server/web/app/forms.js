// The site's forms: one labelled control per field a visitor may fill, fields that show only for certain
// answers, required fields checked next to the field, and the record sent to "t/<table>". The order form
// takes its lines from the basket, orders to the table in table mode, and may hand over to card payment.
// Also here: the table bar of a tab at a table, and the note after coming back from a payment.

const ORDER_TABLE_FIELD_TYPES = new Set(['text', 'longtext', 'number', 'money', 'yesno', 'date', 'time', 'datetime',
    'choice', 'link', 'links', 'email', 'phone', 'spice']);

const AUTOCOMPLETE = { name: 'name', your_name: 'name', full_name: 'name', address: 'street-address', postcode: 'postal-code' };

// Fills asked for before the form was drawn (the booking views, an order again) wait here by table.
const pendingFills = new Map();

let formCount = 0;

function textOf(value) {
    if (value === null || value === undefined) return '';
    if (typeof value === 'boolean') return value ? 'yes' : 'no';
    return String(value).trim();
}

// Whether a field's show-when condition holds for the values of the form.
function shown(field, values, fields) {
    if (!field.when || typeof field.when !== 'object') return true;
    const [other, wanted] = Object.entries(field.when)[0] || [];
    if (!other || !Array.isArray(wanted)) return true;
    const parent = fields.find((f) => f.id === other);
    if (parent && !shown(parent, values, fields)) return false;
    const value = textOf(values[other]).toLowerCase();
    return wanted.some((each) => textOf(each).toLowerCase() === value);
}

// The table a tab at a table orders to, when table mode is on for this site.
function tableMode() {
    const spec = state.spec;
    if (!spec || !spec.tableQr || spec.forms === false || siteSetting('table_qr') !== 'yes') return null;
    return currentTable();
}

// The order type values that mean eating in: the values that show the order's table field.
function dineInValues(table) {
    const qr = state.spec && state.spec.tableQr;
    if (!qr || qr.orders !== table.id) return null;
    const link = (table.fields || []).find((f) => f.id === qr.table);
    if (!link || !link.when) return null;
    const [typeField, values] = Object.entries(link.when)[0] || [];
    return typeField && Array.isArray(values) ? { typeField, values: values.map((v) => textOf(v).toLowerCase()) } : null;
}

function recordLabel(table, record) {
    const fields = (table && table.fields) || [];
    const first = fields.find((f) => f.type === 'text') || fields[0];
    const value = first ? record[first.id] : '';
    return value !== null && value !== undefined && String(value).trim() ? String(value) : '#' + String(record.id);
}

// ---- one control per field ---------------------------------------------------------------------------

function control(field, id, form) {
    const common = { id, name: field.id };
    if (field.required) common['aria-required'] = 'true';
    switch (field.type) {
        case 'longtext':
            return h('textarea', { ...common, rows: 3, maxlength: 2000 });
        case 'number':
            return h('input', { ...common, type: 'number', inputmode: 'decimal', step: 'any' });
        case 'money':
            return h('input', { ...common, type: 'number', inputmode: 'decimal', step: '0.01', min: '0' });
        case 'yesno':
            if (!field.required) return h('input', { ...common, type: 'checkbox', value: 'yes' });
            return h('select', common, h('option', { value: '', text: t('Choose…') }), h('option', { value: 'yes', text: t('Yes') }),
                h('option', { value: 'no', text: t('No') }));
        case 'date':
            return h('input', { ...common, type: 'date' });
        case 'time':
            return h('input', { ...common, type: 'time' });
        case 'datetime':
            return h('input', { ...common, type: 'datetime-local' });
        case 'email':
            return h('input', { ...common, type: 'email', autocomplete: 'email', inputmode: 'email', maxlength: 200 });
        case 'phone':
            return h('input', { ...common, type: 'tel', autocomplete: 'tel', inputmode: 'tel', maxlength: 40 });
        case 'spice':
            return h('select', common, [
                ['', t('Choose…')], ['0', t('Not spicy')], ['1', t('Mild')], ['2', t('Medium')], ['3', t('Hot')],
            ].map(([value, text]) => h('option', { value, text })));
        case 'choice': {
            let options = Array.isArray(field.options) ? field.options : [];
            const dineIn = dineInValues(form.table);
            // Eating in needs the table's QR code: without it the server refuses the order.
            if (dineIn && dineIn.typeField === field.id && siteSetting('table_qr') === 'yes')
                options = options.filter((option) => !dineIn.values.includes(textOf(option).toLowerCase()));
            return h('select', common, h('option', { value: '', text: t('Choose…') }),
                options.map((option) => h('option', { value: String(option), text: String(option) })));
        }
        case 'link': {
            const select = h('select', common, h('option', { value: '', text: t('Choose…') }));
            const linked = tableOf(field.link);
            if (linked)
                rows(field.link)
                    .then((records) => {
                        append(select, records.map((record) => h('option', { value: String(record.id), text: recordLabel(linked, record) })));
                        if (select.dataset.want) {
                            select.value = select.dataset.want;
                            delete select.dataset.want;
                            form.update();
                        }
                    })
                    .catch((error) => console.warn(error));
            return select;
        }
        case 'links': {
            const group = h('div', { ...common, class: 'choice-list', role: 'group' });
            const linked = tableOf(field.link);
            if (linked)
                rows(field.link)
                    .then((records) => {
                        append(group, records.map((record, i) => h('label', { class: 'check' },
                            h('input', { type: 'checkbox', value: String(record.id), id: id + '-' + i }),
                            h('span', { text: recordLabel(linked, record) }))));
                    })
                    .catch((error) => console.warn(error));
            return group;
        }
        default:
            return h('input', { ...common, type: 'text', maxlength: 500, autocomplete: AUTOCOMPLETE[field.id] });
    }
}

// The value a control holds as the record takes it; undefined when empty.
function valueOf(field, element) {
    if (field.type === 'links') {
        const ids = [...element.querySelectorAll('input:checked')].map((box) => Number(box.value));
        return ids.length ? ids : undefined;
    }
    if (field.type === 'yesno' && element.type === 'checkbox') return element.checked;
    const text = String(element.value ?? '').trim();
    if (!text) return undefined;
    switch (field.type) {
        case 'yesno':
            return text === 'yes';
        case 'number':
        case 'money': {
            const n = Number(text);
            return Number.isFinite(n) ? n : text;
        }
        case 'spice':
        case 'link': {
            const n = Number(text);
            return Number.isInteger(n) ? n : text;
        }
        default:
            return text;
    }
}

function setValue(field, element, value) {
    if (field.type === 'links') {
        const ids = (Array.isArray(value) ? value : [value]).map(String);
        for (const box of element.querySelectorAll('input[type=checkbox]')) box.checked = ids.includes(box.value);
        return;
    }
    if (field.type === 'yesno') {
        const yes = value === true || /^(yes|true|1)$/i.test(textOf(value));
        if (element.type === 'checkbox') element.checked = yes;
        else element.value = value === undefined || value === null || value === '' ? '' : yes ? 'yes' : 'no';
        return;
    }
    const text = value === null || value === undefined ? '' : String(value);
    if (element.tagName === 'SELECT' && text && ![...element.options].some((option) => option.value === text)) {
        // A link's choices arrive later: the value waits for them.
        if (field.type === 'link') element.dataset.want = text;
        return;
    }
    element.value = field.type === 'datetime' ? text.replace(' ', 'T').slice(0, 16) : text;
}

// ---- the form ----------------------------------------------------------------------------------------

function fieldsFor(block, table) {
    const wanted = Array.isArray(block.fields) && block.fields.length ? new Set(block.fields.map(String)) : null;
    return (table.fields || []).filter(
        (field) => !field.manager_only && ORDER_TABLE_FIELD_TYPES.has(field.type) && (!wanted || wanted.has(field.id) || (field.type === 'links' && field.qty)),
    );
}

function payMode(table) {
    const mode = siteSetting('pay_online');
    if (mode !== 'yes' && mode !== 'only') return '';
    // Only an order table with a total can be paid online.
    const hasTotal = (table.fields || []).some((f) => f.type === 'links' && f.qty);
    return hasTotal ? mode : '';
}

function buildForm(block, table) {
    const n = ++formCount;
    const fields = fieldsFor(block, table);
    const lines = fields.find((field) => field.type === 'links' && field.qty) || null;
    const atTable = lines && state.spec.tableQr && state.spec.tableQr.orders === table.id ? tableMode() : null;
    const dineIn = atTable ? dineInValues(table) : null;
    const section = h('section', { class: 'form-block', dataset: { block: 'form', table: table.id } });
    if (lines) section.id = 'order';
    const form = h('form', { class: 'hl-form', novalidate: true, dataset: { table: table.id } });
    if (lines) form.dataset.order = '1';
    const controls = new Map();
    const boxes = new Map();
    const formState = { table, fields, update: () => update() };

    // At a table the order type and the table come from the QR code, and the phone may stay empty.
    const fixed = new Set();
    if (atTable) {
        fixed.add(state.spec.tableQr.table);
        if (dineIn) fixed.add(dineIn.typeField);
    }

    for (const field of fields) {
        if (fixed.has(field.id)) continue;
        const id = 'f' + n + '-' + field.id;
        const errorId = id + '-error';
        const error = h('p', { class: 'error-text', id: errorId, hidden: true });
        let element;
        let box;
        if (lines && field === lines) {
            element = h('div', { class: 'order-lines', id, tabindex: '-1' });
            const picker = dishPicker(field, id);
            element.append(site.basket ? site.basket.panel({ empty: t('Tap “Add” on anything above, or choose here.'), after: picker }) : picker);
            box = h('fieldset', { class: 'field order-field', 'aria-describedby': errorId }, h('legend', { text: field.label || t('Your order') }), element, error);
        } else {
            element = control(field, id, formState);
            element.setAttribute?.('aria-describedby', errorId);
            const label = h('span', { class: 'label-text', text: field.label || field.id });
            if (field.type === 'yesno' && element.type === 'checkbox')
                box = h('div', { class: 'field check-field' }, h('label', { class: 'check', for: id }, element, label), error);
            else if (field.type === 'links')
                box = h('fieldset', { class: 'field' }, h('legend', { text: field.label || field.id }), element, error);
            else box = h('div', { class: 'field' }, h('label', { for: id }, label, field.required && !(atTable && field.type === 'phone') ? h('span', { class: 'req', 'aria-hidden': 'true', text: ' *' }) : null), element, error);
        }
        box.dataset.field = field.id;
        controls.set(field.id, element);
        boxes.set(field.id, { box, error, element });
        form.append(box);
    }

    if (atTable)
        form.prepend(h('p', { class: 'at-table-line' }, t('We’ll bring it to') + ' ' + t('table') + ' ' + num(atTable.n)));

    const mode = atTable ? '' : payMode(table);
    let payChoice = null;
    if (mode === 'yes') {
        const name = 'pay' + n;
        payChoice = h('fieldset', { class: 'field pay-choice' }, h('legend', { text: t('How would you like to pay?') }),
            h('label', { class: 'check' }, h('input', { type: 'radio', name, value: 'card', checked: true }), h('span', { text: t('Pay now by card') })),
            h('label', { class: 'check' }, h('input', { type: 'radio', name, value: 'later' }), h('span', { text: t('Pay when you collect or on delivery') })));
        form.append(payChoice);
    } else if (mode === 'only') form.append(h('p', { class: 'muted pay-note-line', text: t('You’ll pay by card on the next page. It’s secure: your card details go to Stripe, never to us.') }));

    const failure = h('p', { class: 'form-failure error-text', role: 'alert', hidden: true });
    const submit = h('button', { type: 'submit', class: 'btn block form-submit', text: block.submit || (lines ? t('Send to the kitchen') : t('Send')) });
    form.append(failure, submit);

    const done = h('div', { class: 'form-done card', role: 'status', hidden: true, tabindex: '-1' });

    function values() {
        const out = {};
        for (const field of fields) {
            if (fixed.has(field.id)) continue;
            if (lines && field === lines) continue;
            const value = valueOf(field, controls.get(field.id));
            if (value !== undefined) out[field.id] = value;
        }
        return out;
    }

    function update() {
        const now = values();
        for (const field of fields) {
            const parts = boxes.get(field.id);
            if (!parts) continue;
            parts.box.hidden = !shown(field, now, fields);
        }
    }

    function showError(field, text) {
        const parts = boxes.get(field.id);
        if (!parts) return;
        parts.error.textContent = text;
        parts.error.hidden = false;
        const target = parts.element;
        if (target.setAttribute) target.setAttribute('aria-invalid', 'true');
    }

    function clearErrors() {
        for (const { error, element } of boxes.values()) {
            error.hidden = true;
            error.textContent = '';
            element.removeAttribute?.('aria-invalid');
        }
        failure.hidden = true;
        failure.textContent = '';
    }

    // Checks what the visitor filled; gives the first field in trouble, or null.
    function check(now) {
        let first = null;
        for (const field of fields) {
            if (fixed.has(field.id) || !boxes.has(field.id) || !shown(field, now, fields)) continue;
            let problem = '';
            if (lines && field === lines) {
                if (!site.basket || !site.basket.lines().length) problem = t('Choose at least one item first.');
            } else if (field.required && !(atTable && field.type === 'phone')) {
                const value = now[field.id];
                if (value === undefined || (field.type === 'yesno' && value === false && controls.get(field.id).type === 'checkbox'))
                    problem = t('Please fill in “{0}”.', field.label || field.id);
            }
            const element = controls.get(field.id);
            if (!problem && element.validity && !element.validity.valid && element.value) problem = t('Please fill in “{0}”.', field.label || field.id);
            if (problem) {
                showError(field, problem);
                first ||= field;
            }
        }
        return first;
    }

    let sending = false;
    async function send(event) {
        event.preventDefault();
        if (sending) return;
        clearErrors();
        const now = values();
        const trouble = check(now);
        if (trouble) {
            const element = boxes.get(trouble.id).element;
            (element.matches?.('input, select, textarea') ? element : element.querySelector('button, input, select') || element).focus();
            return;
        }
        const body = {};
        for (const field of fields) if (now[field.id] !== undefined && shown(field, now, fields)) body[field.id] = now[field.id];
        let pay = '';
        if (lines) {
            body[lines.id] = site.basket.orderItems();
            const code = site.basket.code();
            if (code) body._code = code;
            if (atTable) {
                body._table = String(atTable.n);
                body._table_key = String(atTable.k);
            } else if (mode) {
                pay = mode === 'only' ? 'card' : (form.querySelector('.pay-choice input:checked') || {}).value || 'card';
                body._pay = pay;
            }
        }
        sending = true;
        submit.disabled = true;
        submit.setAttribute('aria-busy', 'true');
        let answer;
        try {
            answer = await api('t/' + encodeURIComponent(table.id), { method: 'POST', body });
        } catch (error) {
            failure.textContent = error.message;
            failure.hidden = false;
            sending = false;
            submit.disabled = false;
            submit.removeAttribute('aria-busy');
            return;
        }
        const link = answer && typeof answer.pay === 'string' ? answer.pay : answer && answer.pay && typeof answer.pay.url === 'string' ? answer.pay.url : '';
        if (/^https:\/\//i.test(link)) {
            fill(done, h('p', { text: t('Taking you to the secure payment page…') }));
            form.hidden = true;
            done.hidden = false;
            if (lines) site.basket.clear();
            location.assign(link);
            return;
        }
        finished(answer || {}, pay);
        sending = false;
        submit.disabled = false;
        submit.removeAttribute('aria-busy');
    }

    function finished(answer, pay) {
        const parts = [h('h3', { text: lines && atTable ? t('It’s with the kitchen') : t('Thank you!') })];
        parts.push(h('p', { text: block.thanks || t('We’ve received it and will be in touch soon.') }));
        if (lines) {
            const number = answer.number ?? null;
            if (number !== null && number !== undefined)
                parts.push(h('p', { class: 'order-number' }, h('span', { text: t('Your order number') }), ' ', h('strong', { text: num(number) })));
            if (answer.free) parts.push(h('p', { text: t('Nothing to pay: your offers and points cover it. It’s with us now.') }));
            else if (pay === 'later') parts.push(h('p', { text: t('Your order is with us. Please pay when you collect it.') }));
            if (atTable) parts.push(h('p', { text: t('We’ll bring it to') + ' ' + t('table') + ' ' + num(atTable.n) + t('. Want something else? Order again any time.') }));
            site.basket.clear();
        }
        parts.push(h('button', {
            type: 'button',
            class: 'btn secondary',
            text: lines ? t('Order more') : t('Start again'),
            onclick: () => {
                form.reset();
                clearErrors();
                update();
                done.hidden = true;
                form.hidden = false;
                form.querySelector('input, select, textarea')?.focus();
            },
        }));
        fill(done, parts);
        form.hidden = true;
        done.hidden = false;
        done.focus();
    }

    form.addEventListener('input', update);
    form.addEventListener('change', () => {
        update();
        if (lines && site.basket) site.basket.requote();
    });
    form.addEventListener('submit', send);
    update();

    section.hlForm = {
        table: table.id,
        set(valuesToSet) {
            for (const [key, value] of Object.entries(valuesToSet || {})) {
                const field = fields.find((f) => f.id === key);
                const element = controls.get(key);
                if (field && element && !(lines && field === lines)) setValue(field, element, value);
            }
            update();
        },
        values,
        pay: () => (mode === 'only' ? 'card' : mode ? (form.querySelector('.pay-choice input:checked') || {}).value || '' : ''),
    };
    if (lines) {
        site.orderFormValues = () => (section.isConnected ? Object.assign(values(), atTable ? dineIn ? { [dineIn.typeField]: dineIn.values[0] } : {} : {}) : {});
        site.orderPayChoice = () => (section.isConnected ? section.hlForm.pay() : '');
    }

    const head = h('div', { class: 'sec-head' }, block.title ? h('h2', { text: block.title }) : null,
        block.text ? h('p', { class: 'muted', text: block.text }) : null);
    append(section, [head, form, done]);
    const waiting = pendingFills.get(table.id);
    if (waiting) {
        pendingFills.delete(table.id);
        section.hlForm.set(waiting);
    }
    return section;
}

// A select of the menu's dishes, so the order can be made without the menu's buttons too.
function dishPicker(field, id) {
    const linked = tableOf(field.link);
    const pickId = id + '-pick';
    const select = h('select', { id: pickId, class: 'dish-pick' }, h('option', { value: '', text: t('Choose…') }));
    const add = h('button', {
        type: 'button',
        class: 'btn secondary',
        text: t('Add'),
        onclick: async () => {
            if (!select.value) return;
            const records = await rows(field.link).catch(() => []);
            const record = records.find((each) => String(each.id) === select.value);
            if (record) site.basket.add(field.link, record);
            select.value = '';
        },
    });
    if (linked)
        rows(field.link)
            .then((records) => {
                const priceField = (linked.fields || []).find((f) => f.id === 'price') || (linked.fields || []).find((f) => f.type === 'money');
                for (const record of records) {
                    if (record.available === false || record.unavailable) continue;
                    const price = priceField ? money(record[priceField.id]) : '';
                    select.append(h('option', { value: String(record.id), text: recordLabel(linked, record) + (price ? ' · ' + price : '') }));
                }
            })
            .catch((error) => console.warn(error));
    return h('div', { class: 'dish-picker' }, h('label', { class: 'sr-only', for: pickId, text: t('Choose') }), select, add);
}

blockRenderers.form = (block, context) => {
    const table = tableOf(block && block.table);
    const visitorMayAdd = table && (Array.isArray(table.access) ? table.access.includes('add') : table.access && table.access.add);
    if (!table || (!visitorMayAdd && !(state.spec && state.spec.manager)) || (state.spec && state.spec.forms === false))
        return h('section', { class: 'form-block', dataset: { block: 'form' }, hidden: true });
    return buildForm(block, table);
};

site.fillForm = (tableId, values) => {
    const section = [...document.querySelectorAll('section[data-block="form"]')].find((each) => each.hlForm && each.hlForm.table === tableId);
    if (!section) {
        pendingFills.set(tableId, Object.assign(pendingFills.get(tableId) || {}, values));
        return false;
    }
    section.hlForm.set(values);
    section.scrollIntoView({ block: 'start' });
    return true;
};

// ---- the table bar -----------------------------------------------------------------------------------

function tableBar() {
    document.querySelector('.table-bar')?.remove();
    const at = tableMode();
    if (!at) return;
    const path = typeof site.orderFormPath === 'function' ? site.orderFormPath() : null;
    const here = location.pathname === path;
    const bar = h(
        'div',
        { class: 'table-bar', role: 'region', 'aria-label': t('table') + ' ' + num(at.n) },
        h('p', null, t('You’re at') + ' ', h('strong', { text: t('table') + ' ' + num(at.n) }), t('. Order here and we’ll bring it to you.')),
        h('div', { class: 'table-bar-acts' },
            path && !here ? h('a', { class: 'btn small', href: path + '#order', text: t('Your order') }) : null,
            h('button', {
                type: 'button',
                class: 'btn small ghost',
                text: t('Not at the table?'),
                onclick: () => {
                    leaveTable();
                    restart();
                },
            })),
    );
    const main = document.querySelector('#app main');
    if (main) main.before(bar);
    else document.getElementById('app')?.prepend(bar);
}

// ---- coming back from a payment ----------------------------------------------------------------------

function payReturn() {
    document.querySelector('.pay-note')?.remove();
    const query = new URLSearchParams(location.search);
    const paid = query.get('paid');
    const unpaid = query.get('unpaid');
    let note = null;
    if (paid && /^\d+$/.test(paid)) {
        note = h('div', { class: 'notice pay-note', role: 'status' },
            h('strong', { text: t('Thank you, you’ve paid') }),
            h('p', { text: t('Your order is paid and with us now.') }));
    } else if (unpaid && /^\d+$/.test(unpaid)) {
        const answerLine = h('p', { class: 'pay-answer', role: 'alert', hidden: true });
        const buttons = [];
        let running = false;
        const pay = async (later) => {
            if (running) return;
            running = true;
            buttons.forEach((button) => (button.disabled = true));
            answerLine.hidden = true;
            try {
                const answer = await api('_pay', { method: 'POST', body: { table: query.get('t') || '', id: Number(unpaid), k: query.get('k') || '', later } });
                const link = answer && typeof answer.pay === 'string' ? answer.pay : answer && answer.pay && typeof answer.pay.url === 'string' ? answer.pay.url : '';
                if (!later && /^https:\/\//i.test(link)) {
                    fill(note, h('p', { text: t('Taking you to the secure payment page…') }));
                    location.assign(link);
                    return;
                }
                if (answer && answer.later) {
                    note.classList.remove('error');
                    fill(note, h('strong', { text: t('Your order is with us. Please pay when you collect it.') }));
                    return;
                }
                answerLine.textContent = t('Something went wrong ({0})', 200);
                answerLine.hidden = false;
            } catch (error) {
                answerLine.textContent = error.message;
                answerLine.hidden = false;
            }
            running = false;
            buttons.forEach((button) => (button.disabled = false));
        };
        buttons.push(h('button', { type: 'button', class: 'btn', text: t('Pay now by card'), onclick: () => pay(false) }));
        if (siteSetting('pay_online') === 'yes')
            buttons.push(h('button', { type: 'button', class: 'btn secondary', text: t('Pay when I collect instead'), onclick: () => pay(true) }));
        note = h('div', { class: 'notice error pay-note', role: 'region', 'aria-label': t('Your payment wasn’t finished') },
            h('strong', { text: t('Your payment wasn’t finished') }),
            h('p', { text: t('Your order isn’t confirmed until it’s paid.') }),
            h('div', { class: 'pay-acts' }, buttons),
            answerLine);
    }
    if (!note) return;
    const main = document.querySelector('#app main');
    if (main) main.prepend(note);
    else document.getElementById('app')?.prepend(note);
}

(site.afterRender ||= []).push(() => {
    if (!state.spec || IS_MANAGER_PAGE) return;
    tableBar();
    payReturn();
});
