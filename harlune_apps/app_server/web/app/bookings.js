// Booking views of the site: free times and tables for a day of a table-booking table ("availability"
// blocks, from the day's booking sheet), and free rooms for a run of nights ("stay" blocks). Choosing one
// fills the booking form of the same table on the page and brings it into view.

// The same words the server uses to tell which link names the booked thing.
const BOOKABLE = /table|room|stylist|barber|doctor|dentist|therap|staff|trainer|coach|court|desk|seat|bay|chair|lane|pitch|vehicle|tutor|teacher|person/i;
const SLOT_STEP_MINUTES = 30;
// The business's clock: booking days and times are those of the place itself, whatever the visitor's zone.

function fieldsOf(table) {
    return (table && Array.isArray(table.fields) ? table.fields : []).filter((f) => f && typeof f.id === 'string');
}

function resourceLinkOf(table) {
    const links = fieldsOf(table).filter((f) => f.type === 'link' && f.link && tableOf(f.link));
    return links.find((f) => BOOKABLE.test(f.id + ' ' + f.link)) || links[0] || null;
}

function firstOfType(table, type, pattern) {
    return fieldsOf(table).find((f) => f.type === type && (!pattern || pattern.test(f.id))) || null;
}

// "Tables" → "Table": how a single resource is called in front of its number.
function singular(title) {
    const text = String(title || '').trim();
    return text.endsWith('s') && text.length > 2 ? text.slice(0, -1) : text;
}

function resourceName(resourceTable, name) {
    const text = String(name ?? '');
    return /^\d+$/.test(text) && resourceTable ? singular(resourceTable.title) + ' ' + num(text) : text;
}

function hhmm(minutes) {
    const h = Math.floor(minutes / 60) % 24;
    const m = minutes % 60;
    return String(h).padStart(2, '0') + ':' + String(m).padStart(2, '0');
}

function addDays(day, count) {
    const date = new Date(day + 'T00:00:00Z');
    date.setUTCDate(date.getUTCDate() + count);
    return date.toISOString().slice(0, 10);
}

function validDay(text) {
    return /^\d{4}-\d{2}-\d{2}$/.test(text) && !Number.isNaN(new Date(text + 'T00:00:00Z').getTime());
}

// Fills the booking form of the table and scrolls to it.
function fillBookingForm(tableId, values, from) {
    // The form part scrolls to its form itself when it took the values.
    if (typeof site.fillForm === 'function' && site.fillForm(tableId, values) === true) return;
    const forms = [...document.querySelectorAll('[data-block="form"]')];
    const target =
        forms.find((form) => form.dataset.table === tableId) ||
        forms.find((form) => from && from.compareDocumentPosition(form) & Node.DOCUMENT_POSITION_FOLLOWING) ||
        forms[0];
    if (target) target.scrollIntoView({ behavior: 'smooth', block: 'start' });
}

function labelled(text, control, hint) {
    return h('label', { class: 'field' }, h('span', { text }), control, hint ? h('span', { class: 'hint', text: hint }) : null);
}

function errorLine() {
    return h('p', { class: 'error-text bk-error', role: 'alert', hidden: true });
}

function showError(line, text) {
    line.textContent = text || '';
    line.hidden = !text;
}

// ---- free times of a day -------------------------------------------------------------------------------

// Which resources are free at each start time of the day, from the day's booking sheet.
function daySlots(sheet, guests, day) {
    const open = minutesOf(sheet.open) ?? 720;
    let close = minutesOf(sheet.close) ?? 1320;
    if (close <= open) close += 1440;
    const length = Number.isFinite(Number(sheet.minutes)) && Number(sheet.minutes) > 0 ? Number(sheet.minutes) : 120;
    const resources = Array.isArray(sheet.resources) ? sheet.resources : [];
    const busy = (Array.isArray(sheet.busy) ? sheet.busy : [])
        .map((b) => {
            const from = minutesOf(b.from);
            let to = minutesOf(b.to);
            if (from === null || to === null) return null;
            if (to <= from) to += 1440;
            return { resource: b.resource, from, to };
        })
        .filter(Boolean);
    const now = businessNow();
    const slots = [];
    for (let start = open; start < close; start += SLOT_STEP_MINUTES) {
        if (day === now.day && start <= now.minutes) continue;
        const taken = new Set(
            busy.filter((b) => start < b.to && b.from < start + length).map((b) => String(b.resource)),
        );
        const free = [];
        const states = {};
        for (const r of resources) {
            const fits = !(guests > 0) || r.seats === undefined || r.seats === null || Number(r.seats) >= guests;
            const isTaken = taken.has(String(r.id));
            states[r.id] = isTaken ? 'booked' : fits ? 'free' : 'small';
            if (!isTaken && fits) free.push(r);
        }
        const freeSeats = resources
            .filter((r) => !taken.has(String(r.id)))
            .reduce((sum, r) => sum + (Number(r.seats) || 0), 0);
        // No single table seats the party, but the free ones together might: the booking joins tables.
        const joined = !free.length && guests > 0 && freeSeats >= guests;
        slots.push({ time: hhmm(start), free, open: free.length > 0 || joined || !resources.length, states });
    }
    return slots;
}

blockRenderers.availability = (block) => {
    const tableId = String(block.table || '');
    const table = tableOf(tableId);
    const dayField = firstOfType(table, 'date');
    const timeField = firstOfType(table, 'time');
    const link = resourceLinkOf(table);
    const partyField = firstOfType(table, 'number', /guest|people|party|person|size|covers/);
    const resourceTable = link ? tableOf(link.link) : null;
    const section = h('section', { class: 'bk bk-availability', dataset: { block: 'availability', table: tableId } });
    const title = String(block.title || '').trim() || t('Find a free ') + singular(resourceTable && resourceTable.title).toLowerCase();
    const today = businessNow().day;
    const dayInput = h('input', { type: 'date', name: 'day', value: today, min: today, required: true });
    const guestsInput = partyField
        ? h('input', { type: 'number', name: 'guests', min: 1, max: 500, value: 2, inputmode: 'numeric' })
        : null;
    const error = errorLine();
    const note = h('p', { class: 'muted bk-note', 'aria-live': 'polite' });
    const slotBox = h('div', { class: 'slots', role: 'group', 'aria-label': t('Time') });
    const choiceBox = h('div', { class: 'bk-choices' });
    const dayBox = h('div', { class: 'bk-day', hidden: true });
    const dayToggle = h('button', { type: 'button', class: 'btn ghost small bk-daytoggle', text: t('See the whole day'), hidden: true });
    section.append(
        h('div', { class: 'sec-head' }, h('h2', { text: title })),
        h(
            'div',
            { class: 'bk-controls' },
            labelled(t('Day'), dayInput),
            guestsInput ? labelled(partyField.label || t('Guests'), guestsInput) : null,
        ),
        error,
        note,
        slotBox,
        choiceBox,
        dayToggle,
        dayBox,
    );
    if (!table || !dayField || !timeField) {
        showError(error, t('Nothing here yet.'));
        dayInput.disabled = true;
        return section;
    }

    let sheet = null;
    let slots = [];
    let chosen = null;
    let asked = 0;

    const guests = () => {
        const value = guestsInput ? Math.floor(Number(guestsInput.value)) : 0;
        return Number.isFinite(value) && value > 0 ? value : 0;
    };

    const choose = (slot, resource) => {
        const values = { [dayField.id]: dayInput.value, [timeField.id]: slot.time };
        if (partyField && guests()) values[partyField.id] = guests();
        if (link && resource) values[link.id] = resource.id;
        fillBookingForm(tableId, values, section);
    };

    const drawChoices = () => {
        choiceBox.replaceChildren();
        if (!chosen) return;
        const slot = slots.find((s) => s.time === chosen);
        if (!slot) return;
        const list = h('div', { class: 'bk-tables', role: 'group', 'aria-label': t('Free') + ' ' + num(slot.time) });
        list.append(h('button', { type: 'button', class: 'btn small bk-table', dataset: { id: '' }, text: t('Any free one'), onclick: () => choose(slot, null) }));
        for (const r of slot.free) {
            const seats = r.seats !== undefined && r.seats !== null ? ' · ' + t('{0} seats', r.seats) : '';
            list.append(
                h('button', {
                    type: 'button',
                    class: 'btn ghost small bk-table',
                    dataset: { id: String(r.id) },
                    text: resourceName(resourceTable, r.name) + seats,
                    onclick: () => choose(slot, r),
                }),
            );
        }
        choiceBox.append(h('p', { class: 'bk-choose', text: t('Free') + ' · ' + num(slot.time) }), list);
    };

    const drawDay = () => {
        dayBox.replaceChildren();
        const resources = (sheet && Array.isArray(sheet.resources) ? sheet.resources : []).slice(0, 40);
        if (!resources.length || !slots.length) return;
        const head = h('tr', null, h('th', { scope: 'col', text: t('Time') }), resources.map((r) => h('th', { scope: 'col', title: resourceName(resourceTable, r.name), text: num(String(r.name ?? '')) })));
        const body = slots.map((slot) =>
            h(
                'tr',
                null,
                h('th', { scope: 'row', text: num(slot.time) }),
                resources.map((r) => {
                    const what = slot.states[r.id];
                    return h('td', { class: 'bk-' + what, text: what === 'booked' ? t('Booked') : what === 'small' ? t('Too small') : t('Free') });
                }),
            ),
        );
        const caption = h('caption', { class: 'sr-only', text: num(dayInput.value) });
        const grid = h('table', { class: 'bk-grid' }, caption, h('thead', null, head), h('tbody', null, body));
        // Wide days scroll inside their box, never the page.
        dayBox.append(h('div', { class: 'bk-gridwrap', tabindex: '0', role: 'region', 'aria-label': t('See the whole day') }, grid));
    };

    const pickTime = (time) => {
        const slot = slots.find((s) => s.time === time);
        if (!slot || !slot.open) return;
        chosen = time;
        for (const b of slotBox.children) {
            b.classList.toggle('chosen', b.dataset.time === chosen);
            b.setAttribute('aria-pressed', b.dataset.time === chosen ? 'true' : 'false');
        }
        note.textContent = '';
        drawChoices();
        choose(slot, null);
    };

    const drawSlots = () => {
        slots = sheet ? daySlots(sheet, guests(), dayInput.value) : [];
        if (chosen && !slots.some((s) => s.time === chosen && s.open)) chosen = null;
        if (sheet && sheet.closed) {
            note.textContent = t('We’re closed that day: {0}.', String(sheet.closed));
            chosen = null;
        } else if (!slots.some((s) => s.open)) {
            note.textContent = t('Nothing is free that day. Try another day.');
            chosen = null;
        } else note.textContent = chosen ? '' : t('Choose a time to see what’s free.');
        const times = sheet && sheet.closed ? [] : slots.map((s) => s.time);
        const shown = [...slotBox.children].map((b) => b.dataset.time);
        // The same times are updated in place: a button replaced under the pointer (the guests field losing
        // focus redraws) would swallow the visitor's click.
        if (times.join() !== shown.join()) {
            slotBox.replaceChildren();
            for (const time of times)
                slotBox.append(h('button', { type: 'button', class: 'slot', dataset: { time }, text: num(time), onclick: () => pickTime(time) }));
        }
        for (const button of slotBox.children) {
            const slot = slots.find((s) => s.time === button.dataset.time);
            button.disabled = !slot.open;
            button.title = slot.open ? t('Free') : t('Booked');
            button.classList.toggle('chosen', slot.time === chosen);
            button.setAttribute('aria-pressed', slot.time === chosen ? 'true' : 'false');
        }
        drawChoices();
        dayToggle.hidden = !(sheet && !sheet.closed && slots.length && (sheet.resources || []).length);
        if (!dayBox.hidden) drawDay();
    };

    const load = async () => {
        const day = dayInput.value;
        showError(error, '');
        if (!validDay(day)) {
            sheet = null;
            drawSlots();
            note.textContent = '';
            return;
        }
        const ticket = ++asked;
        section.setAttribute('aria-busy', 'true');
        try {
            const answer = await api('_plan/' + encodeURIComponent(tableId), { query: { date: day } });
            if (ticket !== asked) return;
            sheet = answer && typeof answer === 'object' ? answer : { resources: [], busy: [] };
        } catch (problem) {
            if (ticket !== asked) return;
            sheet = null;
            showError(error, problem.message);
        } finally {
            if (ticket === asked) section.removeAttribute('aria-busy');
        }
        drawSlots();
        if (!sheet) note.textContent = '';
    };

    dayInput.addEventListener('change', () => {
        chosen = null;
        load();
    });
    if (guestsInput) {
        guestsInput.addEventListener('input', drawSlots);
        guestsInput.addEventListener('change', drawSlots);
    }
    dayToggle.addEventListener('click', () => {
        dayBox.hidden = !dayBox.hidden;
        dayToggle.textContent = dayBox.hidden ? t('See the whole day') : t('Hide the day');
        dayToggle.setAttribute('aria-expanded', dayBox.hidden ? 'false' : 'true');
        if (!dayBox.hidden) drawDay();
    });
    dayToggle.setAttribute('aria-expanded', 'false');
    load();
    return section;
};

// ---- free rooms for a stay -----------------------------------------------------------------------------

function priceFieldOf(table) {
    const money = fieldsOf(table).filter((f) => f.type === 'money');
    return money.find((f) => /price|rate|night/i.test(f.id)) || money[0] || null;
}

function labelFieldOf(table) {
    return fieldsOf(table).find((f) => f.type === 'text') || fieldsOf(table)[0] || null;
}

blockRenderers.stay = (block) => {
    const tableId = String(block.table || '');
    const table = tableOf(tableId);
    const dates = fieldsOf(table).filter((f) => f.type === 'date');
    const link = fieldsOf(table).find((f) => f.type === 'link' && f.link && BOOKABLE.test(f.id + ' ' + f.link)) || null;
    const guestsField = firstOfType(table, 'number', /guest|people|party|person|size/);
    const roomTable = link ? tableOf(link.link) : null;
    const section = h('section', { class: 'bk bk-stay', dataset: { block: 'stay', table: tableId } });
    const title = String(block.title || '').trim() || t('Find a free ') + singular(roomTable && roomTable.title).toLowerCase();
    const today = businessNow().day;
    const fromInput = h('input', { type: 'date', name: 'from', value: today, min: today, required: true });
    const toInput = h('input', { type: 'date', name: 'to', value: addDays(today, 1), min: addDays(today, 1), required: true });
    const guestsInput = guestsField ? h('input', { type: 'number', name: 'guests', min: 1, max: 100, value: 2, inputmode: 'numeric' }) : null;
    const search = h('button', { type: 'submit', class: 'btn', text: title });
    const error = errorLine();
    const note = h('p', { class: 'muted bk-note', 'aria-live': 'polite' });
    const results = h('div', { class: 'bk-rooms' });
    const form = h(
        'form',
        { class: 'bk-controls', novalidate: true },
        labelled(t('Check-in'), fromInput),
        labelled(t('Check-out'), toInput),
        guestsInput ? labelled(guestsField.label || t('Guests'), guestsInput) : null,
        h('div', { class: 'bk-go' }, search),
    );
    section.append(h('div', { class: 'sec-head' }, h('h2', { text: title })), form, error, note, results);
    if (!table || dates.length < 2 || !link) {
        showError(error, t('Nothing here yet.'));
        search.disabled = true;
        return section;
    }

    let asked = 0;
    fromInput.addEventListener('change', () => {
        if (validDay(fromInput.value)) {
            toInput.min = addDays(fromInput.value, 1);
            if (!validDay(toInput.value) || toInput.value <= fromInput.value) toInput.value = addDays(fromInput.value, 1);
        }
    });

    const choose = (room, answer) => {
        const values = { [dates[0].id]: answer.from, [dates[1].id]: answer.to, [link.id]: room.id };
        if (guestsField && answer.guests) values[guestsField.id] = answer.guests;
        fillBookingForm(tableId, values, section);
    };

    const roomCard = (room, kind, answer, minimum) => {
        const label = labelFieldOf(roomTable);
        const name = String((label && room[label.id]) ?? room.id ?? '');
        const price = priceFieldOf(roomTable);
        const priceText = price && room[price.id] !== null && room[price.id] !== undefined && room[price.id] !== '' ? money(room[price.id]) + ' ' + t('/ night') : '';
        const card = h(
            'div',
            { class: ['card', 'bk-room', 'bk-' + kind], dataset: { id: String(room.id) } },
            h('h3', { text: name }),
            priceText ? h('p', { class: 'bk-price', text: priceText }) : null,
            kind === 'short' ? h('p', { class: 'muted', text: t('At least ') + t('{0} nights', minimum) }) : null,
            kind === 'booked' ? h('p', { class: 'muted', text: t('Booked those nights') }) : null,
        );
        if (kind === 'free')
            card.append(h('button', { type: 'button', class: 'btn small', text: t('Choose'), 'aria-label': t('Choose') + ' ' + name, onclick: () => choose(room, answer) }));
        return card;
    };

    form.addEventListener('submit', async (event) => {
        event.preventDefault();
        showError(error, '');
        results.replaceChildren();
        note.textContent = '';
        const from = fromInput.value;
        const to = toInput.value;
        const guests = guestsInput ? Math.max(0, Math.floor(Number(guestsInput.value) || 0)) : 0;
        const ticket = ++asked;
        search.disabled = true;
        try {
            const [answer, rooms] = await Promise.all([
                api('_stay/' + encodeURIComponent(tableId), { query: { from, to, guests: guests || undefined } }),
                rows(roomTable.id).catch(() => []),
            ]);
            if (ticket !== asked) return;
            const byId = new Map(rooms.map((room) => [String(room.id), room]));
            const roomOf = (id) => byId.get(String(id)) || { id };
            if (answer.closed) {
                note.textContent = t('We’re closed that day: {0}.', String(answer.closed)) + ' ' + num(String(answer.closed_on || ''));
                return;
            }
            const free = Array.isArray(answer.free) ? answer.free : [];
            const short = answer.too_short && typeof answer.too_short === 'object' ? answer.too_short : {};
            const stay = { from, to, guests };
            note.textContent = t('{0} nights', answer.nights) + (free.length ? '' : ' · ' + t('Nothing is free then. Try other days.'));
            for (const id of free) results.append(roomCard(roomOf(id), 'free', stay));
            for (const [id, minimum] of Object.entries(short)) results.append(roomCard(roomOf(id), 'short', stay, minimum));
            const listed = new Set([...free.map(String), ...Object.keys(short)]);
            // Rooms too small for the party are simply not shown; the rest are booked those nights.
            if (!guests) for (const room of rooms) if (!listed.has(String(room.id))) results.append(roomCard(room, 'booked', stay));
        } catch (problem) {
            if (ticket === asked) showError(error, problem.message);
        } finally {
            if (ticket === asked) search.disabled = false;
        }
    });
    return section;
};
