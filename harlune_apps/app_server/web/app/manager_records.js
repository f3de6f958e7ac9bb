// The manager's records: a section per table, shown as a table, as cards or (for bookings) as a day plan;
// adding and changing a record in a drawer with a control per field, deleting with a confirmation, and
// reading records from a photo.

const SPICE_WORDS = ['Not spicy', 'Mild', 'Medium', 'Hot'];
const MOST_COLUMNS = 6;

function fieldsOf(table) {
    return Array.isArray(table && table.fields) ? table.fields : [];
}

function labelField(table) {
    const fields = fieldsOf(table);
    return fields.find((f) => f.type === 'text' && !f.manager_only) || fields.find((f) => f.type === 'text') || fields[0] || null;
}

function recordLabel(table, record) {
    const field = labelField(table);
    const value = field && record ? record[field.id] : '';
    return value !== null && value !== undefined && String(value).trim() ? String(value) : '#' + num(record && record.id);
}

function isBookingTable(table) {
    const fields = fieldsOf(table);
    return fields.some((f) => f.type === 'datetime') || (fields.some((f) => f.type === 'date') && fields.some((f) => f.type === 'time'));
}

function localDay(date = new Date()) {
    const pad = (n) => String(n).padStart(2, '0');
    return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

// The records a link field may point at, by id.
async function linkTargets(field) {
    if (!field.link) return [];
    try {
        return await rows(field.link);
    } catch {
        return [];
    }
}

// A value as the manager reads it in a list: link names, dish lines, chillies, money, yes/no.
function shownValue(field, value, targets) {
    if (value === null || value === undefined || value === '') return '';
    const target = tableOf(field.link);
    const nameOf = (id) => {
        const found = (targets || []).find((row) => row.id === id);
        return found ? recordLabel(target, found) : '#' + num(id);
    };
    switch (field.type) {
        case 'link':
            return nameOf(typeof value === 'object' ? value.id : value);
        case 'links':
            if (!Array.isArray(value)) return '';
            return value
                .map((line) => (line && typeof line === 'object' ? (line.qty ? num(line.qty) + '× ' : '') + nameOf(line.id) : nameOf(line)))
                .join(', ');
        case 'spice':
            return SPICE_WORDS[Number(value)] || '';
        case 'datetime':
            return num(String(value).replace('T', ' '));
        case 'date':
        case 'time':
            return num(String(value));
        default:
            return fieldText(field, value);
    }
}

// ---- controls of the record form -----------------------------------------------------------------------

let controlCount = 0;

function linkOptions(field, targets, chosen) {
    const target = tableOf(field.link);
    return targets.map((row) => h('option', { value: String(row.id), selected: String(row.id) === String(chosen), text: recordLabel(target, row) }));
}

// The lines of a "links" field: a list of chosen records (with a quantity when the field has one) and a
// picker to add another. Lines keep what they carried (dish options, notes).
function linesControl(field, value, targets, id) {
    let lines = Array.isArray(value)
        ? value.map((line) => (line && typeof line === 'object' ? { ...line } : { id: line }))
        : [];
    const list = h('ul', { class: 'rec-lines' });
    const target = tableOf(field.link);
    const picker = h('select', { id, 'aria-label': field.label + ': add' });
    const draw = () => {
        fill(
            list,
            lines.map((line, index) => {
                const found = targets.find((row) => row.id === line.id);
                const name = found ? recordLabel(target, found) : '#' + num(line.id);
                const qty = field.qty
                    ? h('input', {
                          type: 'number',
                          min: '1',
                          step: '1',
                          value: String(line.qty || 1),
                          class: 'rec-qty',
                          'aria-label': name + ': how many',
                          oninput: (event) => (line.qty = Number(event.target.value) || 1),
                      })
                    : null;
                return h(
                    'li',
                    null,
                    qty,
                    h('span', { class: 'rec-line-name', text: name }),
                    h('button', {
                        type: 'button',
                        class: 'btn small ghost',
                        text: 'Remove',
                        'aria-label': 'Remove ' + name,
                        onclick: () => {
                            lines.splice(index, 1);
                            draw();
                        },
                    }),
                );
            }),
        );
    };
    fill(picker, h('option', { value: '', text: 'Add…' }), linkOptions(field, targets, ''));
    picker.addEventListener('change', () => {
        const chosen = Number(picker.value);
        picker.value = '';
        if (!chosen) return;
        const there = lines.find((line) => line.id === chosen);
        if (there && field.qty) there.qty = (Number(there.qty) || 1) + 1;
        else if (!there) lines.push(field.qty ? { id: chosen, qty: 1 } : { id: chosen });
        draw();
    });
    draw();
    return {
        element: h('div', { class: 'rec-links' }, list, picker),
        read: () => (field.qty ? lines.map((line) => ({ ...line, qty: Number(line.qty) || 1 })) : lines.map((line) => line.id)),
    };
}

// One labelled control for a field; `read()` gives the value to send ('' for nothing).
async function fieldControl(field, value) {
    const id = 'rec-f-' + ++controlCount;
    const given = value === null || value === undefined ? '' : value;
    const label = h('label', { for: id, text: field.label + (field.required ? ' *' : '') });
    let element;
    let read;
    switch (field.type) {
        case 'longtext':
            element = h('textarea', { id, value: String(given) });
            read = () => element.value;
            break;
        case 'number':
            element = h('input', { id, type: 'number', step: 'any', inputmode: 'decimal', value: String(given) });
            read = () => (element.value === '' ? '' : Number(element.value));
            break;
        case 'money': {
            const input = h('input', { id, type: 'number', step: '0.01', min: '0', inputmode: 'decimal', value: String(given) });
            element = h('div', { class: 'rec-money' }, h('span', { class: 'rec-currency', 'aria-hidden': 'true', text: currency() }), input);
            read = () => (input.value === '' ? '' : Number(input.value));
            break;
        }
        case 'yesno': {
            const box = h('input', { id, type: 'checkbox', checked: given === true || given === 'yes' });
            const row = h('div', { class: 'field rec-yesno' }, h('label', { for: id }, box, h('span', { text: field.label })));
            return { field, element: row, read: () => box.checked };
        }
        case 'date':
            element = h('input', { id, type: 'date', value: String(given).slice(0, 10) });
            read = () => element.value;
            break;
        case 'time':
            element = h('input', { id, type: 'time', value: String(given).slice(0, 5) });
            read = () => element.value;
            break;
        case 'datetime':
            element = h('input', { id, type: 'datetime-local', value: String(given).replace(' ', 'T').slice(0, 16) });
            read = () => element.value.replace('T', ' ');
            break;
        case 'choice': {
            const options = Array.isArray(field.options) ? field.options : [];
            element = h(
                'select',
                { id },
                h('option', { value: '', text: '—' }),
                options.map((option) => h('option', { value: option, selected: option === given, text: option })),
                given && !options.includes(given) ? h('option', { value: String(given), selected: true, text: String(given) }) : null,
            );
            read = () => element.value;
            break;
        }
        case 'link': {
            const targets = await linkTargets(field);
            const chosen = given && typeof given === 'object' ? given.id : given;
            element = h('select', { id }, h('option', { value: '', text: '—' }), linkOptions(field, targets, chosen));
            read = () => (element.value === '' ? '' : Number(element.value));
            break;
        }
        case 'links': {
            const control = linesControl(field, given, await linkTargets(field), id);
            element = control.element;
            read = control.read;
            break;
        }
        case 'email':
            element = h('input', { id, type: 'email', autocomplete: 'off', value: String(given) });
            read = () => element.value;
            break;
        case 'phone':
            element = h('input', { id, type: 'tel', autocomplete: 'off', value: String(given) });
            read = () => element.value;
            break;
        case 'image': {
            const input = h('input', { id, type: 'text', value: String(given), 'aria-describedby': id + '-hint' });
            element = h(
                'div',
                { class: 'rec-image' },
                given ? picture(given, { cls: 'rec-thumb', alt: '' }) : null,
                input,
                h('span', { id: id + '-hint', class: 'hint', text: 'A picture address (https://…) or an uploaded file name.' }),
            );
            read = () => input.value.trim();
            break;
        }
        case 'spice':
            element = h(
                'select',
                { id },
                SPICE_WORDS.map((word, level) => h('option', { value: String(level), selected: Number(given || 0) === level, text: word })),
            );
            read = () => Number(element.value);
            break;
        default:
            element = h('input', { id, type: 'text', value: String(given) });
            read = () => element.value;
    }
    return { field, element: h('div', { class: 'field' }, label, element), read };
}

// A field whose "when" names another field's values is asked for only while that field holds one of them.
function shownFor(field, controls) {
    if (!field.when || typeof field.when !== 'object') return true;
    return Object.entries(field.when).every(([other, values]) => {
        const control = controls.find((c) => c.field.id === other);
        if (!control) return true;
        const value = control.read();
        return Array.isArray(values) ? values.map(String).includes(String(value)) : true;
    });
}

function sameValue(a, b) {
    const plain = (v) => (v === null || v === undefined ? '' : v);
    return JSON.stringify(plain(a)) === JSON.stringify(plain(b));
}

// ---- the drawer ----------------------------------------------------------------------------------------

function openDrawer(title, ...content) {
    const opener = document.activeElement;
    const backdrop = h('div', { class: 'backdrop' });
    const heading = h('h2', { id: 'rec-drawer-title', text: title });
    const closeButton = h('button', { type: 'button', class: 'iconbtn rec-close', 'aria-label': 'Close', text: '×' });
    const drawer = h(
        'aside',
        { class: 'drawer open rec-drawer', role: 'dialog', 'aria-modal': 'true', 'aria-labelledby': 'rec-drawer-title' },
        h('div', { class: 'rec-drawer-head' }, heading, closeButton),
        content,
    );
    const close = () => {
        backdrop.remove();
        drawer.remove();
        document.removeEventListener('keydown', onKey);
        if (opener && opener.isConnected && typeof opener.focus === 'function') opener.focus();
    };
    const onKey = (event) => {
        if (event.key === 'Escape') close();
    };
    closeButton.addEventListener('click', close);
    backdrop.addEventListener('click', close);
    document.addEventListener('keydown', onKey);
    document.body.append(backdrop, drawer);
    const first = drawer.querySelector('input, select, textarea');
    (first || closeButton).focus();
    return { drawer, close };
}

function historyFold(table, record) {
    const log = Array.isArray(record.log) ? record.log : [];
    if (!log.length) return null;
    const key = KEYS.tableHistory(table.id);
    const fold = h(
        'details',
        { class: 'rec-history', open: store.get('local', key) === '1' },
        h('summary', { text: 'History' }),
        h(
            'ol',
            null,
            log.map((entry) => {
                const what = [entry.status, entry.payment].filter((v) => typeof v === 'string' && v).join(', ');
                const when = typeof entry.at === 'string' ? entry.at.replace('T', ' ').slice(0, 16) : '';
                return h('li', null, h('strong', { text: what || '—' }), ' ', h('span', { class: 'muted', text: [entry.by, num(when)].filter(Boolean).join(' · ') }));
            }),
        ),
    );
    fold.addEventListener('toggle', () => store.set('local', key, fold.open ? '1' : '0'));
    return fold;
}

// Adds (record null) or changes a record; `done()` redraws the list after a save.
async function editRecord(table, record, done) {
    const fields = fieldsOf(table);
    const controls = [];
    for (const field of fields) controls.push(await fieldControl(field, record ? record[field.id] : undefined));
    const error = h('p', { class: 'error-text', role: 'alert' });
    const save = h('button', { type: 'submit', class: 'btn', text: record ? 'Save' : 'Add' });
    const form = h('form', { class: 'rec-form', novalidate: true }, controls.map((c) => c.element), error, h('div', { class: 'mgr-actions' }, save));
    const refresh = () => {
        for (const control of controls) control.element.hidden = !shownFor(control.field, controls);
    };
    form.addEventListener('input', refresh);
    form.addEventListener('change', refresh);
    refresh();
    const single = table.kind === 'single';
    const title = record ? (single ? table.title : recordLabel(table, record)) : 'Add to ' + (table.title || '');
    const drawer = openDrawer(title, form, record ? historyFold(table, record) : null);
    form.addEventListener('submit', async (event) => {
        event.preventDefault();
        const body = {};
        const missing = [];
        for (const control of controls) {
            if (control.element.hidden) continue;
            const value = control.read();
            const empty = value === '' || (Array.isArray(value) && !value.length);
            const changed = !record || !sameValue(value, record[control.field.id]);
            if (control.field.required && control.field.type !== 'yesno' && empty && changed) missing.push(control);
            if (record) {
                if (!sameValue(value, record[control.field.id])) body[control.field.id] = value;
            } else if (value !== '' && !(Array.isArray(value) && !value.length)) body[control.field.id] = value;
        }
        for (const control of controls) {
            const input = control.element.querySelector('input, select, textarea');
            if (!input) continue;
            if (missing.includes(control)) input.setAttribute('aria-invalid', 'true');
            else input.removeAttribute('aria-invalid');
        }
        if (missing.length) {
            error.textContent = missing.map((control) => control.field.label + ' is required.').join(' ');
            const input = missing[0].element.querySelector('input, select, textarea');
            if (input) input.focus();
            return;
        }
        if (record && !Object.keys(body).length) {
            drawer.close();
            return;
        }
        save.disabled = true;
        error.textContent = '';
        try {
            const path = 't/' + encodeURIComponent(table.id) + (record && !single ? '/' + encodeURIComponent(record.id) : '');
            await api(path, { method: record ? 'PUT' : 'POST', body });
            drawer.close();
            toast(record ? 'Saved' : 'Added', 'ok');
            await done();
        } catch (failure) {
            error.textContent = failure.message;
            save.disabled = false;
        }
    });
}

function confirmDelete(table, record, done) {
    const dialog = h('dialog', { class: 'rec-confirm', 'aria-labelledby': 'rec-confirm-title' });
    const error = h('p', { class: 'error-text', role: 'alert' });
    const remove = h('button', { type: 'button', class: 'btn danger', text: 'Delete' });
    const keep = h('button', { type: 'button', class: 'btn ghost', text: 'Keep it', onclick: () => dialog.close() });
    dialog.append(
        h('h2', { id: 'rec-confirm-title', text: 'Delete “' + recordLabel(table, record) + '”?' }),
        h('p', { text: 'This can’t be undone here.' }),
        error,
        h('div', { class: 'mgr-actions' }, remove, keep),
    );
    remove.addEventListener('click', async () => {
        remove.disabled = true;
        try {
            await api('t/' + encodeURIComponent(table.id) + '/' + encodeURIComponent(record.id), { method: 'DELETE' });
            dialog.close();
            toast('Deleted', 'ok');
            await done();
        } catch (failure) {
            error.textContent = failure.message;
            remove.disabled = false;
        }
    });
    dialog.addEventListener('close', () => dialog.remove());
    document.body.append(dialog);
    dialog.showModal();
    keep.focus();
}

// ---- reading records from a photo ----------------------------------------------------------------------

async function importPicture(table, file, done) {
    let answer = null;
    let failure = '';
    try {
        const response = await fetch('/api/_import/' + encodeURIComponent(table.id), {
            method: 'POST',
            headers: { 'X-Key': storedPin(), 'Content-Type': file.type || 'application/octet-stream' },
            body: file,
            credentials: 'same-origin',
            cache: 'no-store',
        });
        const text = await response.text();
        try {
            answer = JSON.parse(text);
        } catch {}
        if (!response.ok) failure = (answer && typeof answer.error === 'string' && answer.error) || t('Something went wrong ({0})', response.status);
        else if (!answer || !Array.isArray(answer.rows)) failure = t('The server sent an answer this page can’t read.');
    } catch {
        failure = t('Can’t reach the server. Check the connection and try again.');
    }
    if (failure) {
        toast(failure, 'error');
        return;
    }
    const found = answer.rows.filter((row) => row && typeof row === 'object' && !Array.isArray(row));
    if (!found.length) {
        toast('No records were found in that photo.', 'info');
        return;
    }
    const fields = columnsOf(table);
    const status = h('p', { role: 'status' });
    const add = h('button', { type: 'button', class: 'btn', text: 'Add all ' + num(found.length) });
    const preview = h(
        'div',
        { class: 'rec-scroll' },
        h(
            'table',
            { class: 'cards-narrow' },
            h('thead', null, h('tr', null, fields.map((f) => h('th', { text: f.label })))),
            h('tbody', null, found.map((row) => h('tr', null, fields.map((f) => h('td', { text: shownValue(f, row[f.id], []) }))))),
        ),
    );
    labelTableCells(preview);
    const drawer = openDrawer('From the photo', h('p', { text: 'These records were read from the photo. Check them, then add them.' }), preview, status, h('div', { class: 'mgr-actions' }, add));
    add.addEventListener('click', async () => {
        add.disabled = true;
        let added = 0;
        const problems = [];
        for (const row of found) {
            try {
                await api('t/' + encodeURIComponent(table.id), { method: 'POST', body: row });
                added += 1;
            } catch (error) {
                problems.push(error.message);
            }
            status.textContent = 'Added ' + num(added) + ' of ' + num(found.length);
        }
        if (problems.length) status.textContent += ' — ' + problems[0];
        else drawer.close();
        await done();
    });
}

// ---- the views of a table ------------------------------------------------------------------------------

function actionsFor(table, record, redraw) {
    const name = recordLabel(table, record);
    return h(
        'div',
        { class: 'rec-row-actions' },
        h('button', { type: 'button', class: 'btn small ghost', text: 'Edit', 'aria-label': 'Edit ' + name, onclick: () => editRecord(table, record, redraw) }),
        h('button', { type: 'button', class: 'btn small ghost rec-delete', text: 'Delete', 'aria-label': 'Delete ' + name, onclick: () => confirmDelete(table, record, redraw) }),
    );
}

async function targetsByField(fields) {
    const found = {};
    for (const field of fields) if ((field.type === 'link' || field.type === 'links') && field.link) found[field.id] = await linkTargets(field);
    return found;
}

// The columns a table shows: its name first, then what tells records apart (status, lines, amounts, days),
// then the rest; conditional and contact fields last.
function columnsOf(table) {
    const label = labelField(table);
    const weight = (f) => {
        if (f === label) return 0;
        if (f.when) return 4;
        if (['choice', 'links', 'money', 'date', 'time', 'datetime', 'yesno', 'spice'].includes(f.type)) return 1;
        if (f.type === 'phone' || f.type === 'email') return 3;
        return 2;
    };
    const fields = fieldsOf(table).filter((f) => !['longtext', 'image'].includes(f.type));
    const chosen = fields
        .map((f, i) => [f, i])
        .sort((a, b) => weight(a[0]) - weight(b[0]) || a[1] - b[1])
        .slice(0, MOST_COLUMNS)
        .map(([f]) => f);
    return fields.filter((f) => chosen.includes(f));
}

async function tableView(table, records, redraw) {
    const fields = columnsOf(table);
    const targets = await targetsByField(fields);
    const body = records.map((record) =>
        h(
            'tr',
            { dataset: { id: String(record.id) } },
            fields.map((f) => h('td', { text: shownValue(f, record[f.id], targets[f.id]) })),
            h('td', { class: 'rec-actions-cell' }, actionsFor(table, record, redraw)),
        ),
    );
    const element = h(
        'div',
        { class: 'rec-scroll' },
        h(
            'table',
            { class: 'cards-narrow rec-table' },
            h('thead', null, h('tr', null, fields.map((f) => h('th', { scope: 'col', text: f.label })), h('th', { scope: 'col', text: 'Actions' }))),
            h('tbody', null, body),
        ),
    );
    labelTableCells(element);
    return element;
}

async function cardsView(table, records, redraw) {
    const fields = fieldsOf(table);
    const targets = await targetsByField(fields);
    const label = labelField(table);
    return h(
        'ul',
        { class: 'rec-cards' },
        records.map((record) => {
            const image = fields.find((f) => f.type === 'image' && record[f.id]);
            return h(
                'li',
                { class: 'card rec-card', dataset: { id: String(record.id) } },
                image ? picture(record[image.id], { cls: 'rec-card-img', alt: '' }) : null,
                h('h3', { text: recordLabel(table, record) }),
                h(
                    'dl',
                    null,
                    fields
                        .filter((f) => f !== label && f.type !== 'image')
                        .map((f) => [f, shownValue(f, record[f.id], targets[f.id])])
                        .filter(([, text]) => text)
                        .map(([f, text]) => h('div', null, h('dt', { text: f.label }), h('dd', { text }))),
                ),
                actionsFor(table, record, redraw),
            );
        }),
    );
}

// A day of bookings in time order, with the day to show chosen above.
async function planView(table, records, redraw, day, setDay) {
    const fields = fieldsOf(table);
    const dateField = fields.find((f) => f.type === 'date' || f.type === 'datetime');
    const timeField = fields.find((f) => f.type === 'time');
    const when = (record) => {
        if (timeField && record[timeField.id]) return String(record[timeField.id]).slice(0, 5);
        const value = String(record[dateField.id] || '');
        return value.length > 11 ? value.slice(11, 16) : '';
    };
    const ofDay = records.filter((record) => String(record[dateField.id] || '').startsWith(day)).sort((a, b) => when(a).localeCompare(when(b)));
    const shown = fields.filter((f) => f !== dateField && f !== timeField && !['longtext', 'image'].includes(f.type)).slice(0, 4);
    const targets = await targetsByField(shown);
    const picker = h('input', { type: 'date', id: 'rec-plan-day', value: day, onchange: (event) => event.target.value && setDay(event.target.value) });
    const shift = (days) => {
        const date = new Date(day + 'T12:00:00');
        date.setDate(date.getDate() + days);
        setDay(localDay(date));
    };
    return h(
        'div',
        { class: 'rec-plan' },
        h(
            'div',
            { class: 'rec-plan-day' },
            h('button', { type: 'button', class: 'btn small ghost', text: 'Previous day', onclick: () => shift(-1) }),
            h('label', { for: 'rec-plan-day', class: 'sr-only', text: 'Day' }),
            picker,
            h('button', { type: 'button', class: 'btn small ghost', text: 'Next day', onclick: () => shift(1) }),
        ),
        ofDay.length
            ? h(
                  'ol',
                  { class: 'rec-plan-list' },
                  ofDay.map((record) =>
                      h(
                          'li',
                          { class: 'rec-plan-item', dataset: { id: String(record.id) } },
                          h('span', { class: 'rec-plan-time', text: num(when(record)) || '—' }),
                          h(
                              'div',
                              { class: 'rec-plan-what' },
                              h('strong', { text: recordLabel(table, record) }),
                              h('span', {
                                  class: 'muted',
                                  text: shown
                                      .filter((f) => f !== labelField(table))
                                      .map((f) => [f, shownValue(f, record[f.id], targets[f.id])])
                                      .filter(([, text]) => text)
                                      .map(([f, text]) => f.label + ': ' + text)
                                      .join(' · '),
                              }),
                          ),
                          actionsFor(table, record, redraw),
                      ),
                  ),
              )
            : h('p', { class: 'empty', text: 'Nothing booked for this day.' }),
    );
}

// How a table is shown: "table" or "cards", and for bookings the day plan on top of that choice.
function viewChoice(table) {
    const kept = store.get('local', KEYS.tableView(table.id));
    const plan = isBookingTable(table) && store.get('local', KEYS.tableView(table.id, true)) === '1';
    return plan ? 'plan' : kept === 'cards' ? 'cards' : 'table';
}

function chooseView(table, choice) {
    if (choice === 'plan') store.set('local', KEYS.tableView(table.id, true), '1');
    else {
        store.set('local', KEYS.tableView(table.id), choice);
        store.remove('local', KEYS.tableView(table.id, true));
    }
}

async function renderSingle(container, table) {
    const list = await api('t/' + encodeURIComponent(table.id));
    const record = Array.isArray(list) && list.length ? list[0] : null;
    const fields = fieldsOf(table);
    const again = () => renderSingle(container, table);
    fill(
        container,
        h('div', { class: 'rec-head' }, h('h2', { text: table.title }), h('button', { type: 'button', class: 'btn', text: 'Change', onclick: () => editRecord(table, record || {}, again) })),
        table.purpose ? h('p', { class: 'muted', text: table.purpose }) : null,
        h(
            'dl',
            { class: 'card rec-single' },
            fields.map((f) => h('div', null, h('dt', { text: f.label }), h('dd', { text: (record && shownValue(f, record[f.id], [])) || '—' }))),
        ),
    );
}

async function renderTable(container, table) {
    if (table.kind === 'single') return renderSingle(container, table);
    let day = localDay();
    let search = '';
    const list = h('div', { class: 'rec-list' });
    const redraw = async () => {
        rows.fresh();
        let records = await api('t/' + encodeURIComponent(table.id), { query: search ? { q: search } : undefined });
        if (!Array.isArray(records)) records = [];
        records = records.slice().sort((a, b) => b.id - a.id);
        const choice = viewChoice(table);
        for (const button of container.querySelectorAll('.rec-view button'))
            button.setAttribute('aria-pressed', button.dataset.view === choice ? 'true' : 'false');
        const count = h('p', { class: 'muted rec-count', text: num(records.length) + (records.length === 1 ? ' record' : ' records') });
        if (!records.length && choice !== 'plan') return fill(list, count, h('p', { class: 'empty', text: 'No records yet.' }));
        const view =
            choice === 'plan'
                ? await planView(table, records, redraw, day, (next) => {
                      day = next;
                      redraw();
                  })
                : choice === 'cards'
                  ? await cardsView(table, records, redraw)
                  : await tableView(table, records, redraw);
        fill(list, count, view);
    };
    const choices = [['table', 'Table'], ['cards', 'Cards']];
    if (isBookingTable(table)) choices.push(['plan', 'Day plan']);
    const switcher = h(
        'div',
        { class: 'rec-view', role: 'group', 'aria-label': 'Show as' },
        choices.map(([id, label]) =>
            h('button', {
                type: 'button',
                class: 'btn small ghost',
                dataset: { view: id },
                'aria-pressed': 'false',
                text: label,
                onclick: () => {
                    chooseView(table, id);
                    redraw();
                },
            }),
        ),
    );
    const file = h('input', { type: 'file', accept: 'image/*', class: 'sr-only', id: 'rec-import-' + table.id });
    file.addEventListener('change', () => {
        const chosen = file.files && file.files[0];
        file.value = '';
        if (chosen) importPicture(table, chosen, redraw);
    });
    const searchBox = h('input', { type: 'search', id: 'rec-search', placeholder: 'Search', 'aria-label': 'Search ' + table.title });
    let searchTimer = null;
    searchBox.addEventListener('input', () => {
        clearTimeout(searchTimer);
        searchTimer = setTimeout(() => {
            search = searchBox.value.trim();
            redraw().catch((error) => toast(error.message, 'error'));
        }, 300);
    });
    fill(
        container,
        h(
            'div',
            { class: 'rec-head' },
            h('h2', { text: table.title }),
            h(
                'div',
                { class: 'mgr-actions' },
                h('button', { type: 'button', class: 'btn rec-add', text: 'Add', onclick: () => editRecord(table, null, redraw) }),
                h('label', { class: 'btn ghost rec-import', for: file.id }, file, h('span', { text: 'From a photo' })),
            ),
        ),
        table.purpose ? h('p', { class: 'muted', text: table.purpose }) : null,
        h('div', { class: 'rec-tools' }, switcher, searchBox),
        list,
    );
    await redraw();
}

site.tableSections = (spec) =>
    ((spec && spec.tables) || [])
        .filter((table) => table && typeof table.id === 'string')
        .map((table) => ({
            id: 'records-' + table.id,
            label: table.title || table.id,
            render: (container) => renderTable(container, table),
        }));
