// The "list" block: the menu table drawn as a menu (search, sections, dietary tags, allergens, sold-out
// dishes, photos, add buttons), every other table as cards, a table or a weekly timetable.

const MENU_WORDS = /\b(menu|dish|dishes|food|drinks?|takeaway|pizzas?|coffee|cakes?)\b/i;
const DISH_PLACEHOLDER = '<span class="ph-mark" aria-hidden="true">🍽</span>';
const WEEK = ['monday', 'tuesday', 'wednesday', 'thursday', 'friday', 'saturday', 'sunday'];

function canSee(table) {
    const access = table.access;
    if (Array.isArray(access)) return access.includes('see');
    return !!(access && access.see);
}

// The table that holds the menu: a list the public may see, with a price, named like a menu.
function isMenuTable(table) {
    if (!table || table.kind === 'single' || table.single || !canSee(table)) return false;
    if (!(table.fields || []).some((field) => field.type === 'money')) return false;
    return String(table.id).includes('menu') || MENU_WORDS.test((table.title || '') + ' ' + (table.purpose || ''));
}

function fieldOf(table, test) {
    return (table.fields || []).find(test) || null;
}

function yes(value) {
    return value === true || value === 'yes' || value === 'Yes' || value === 1;
}

// Where a dish keeps each of the things a menu shows.
function menuFields(table) {
    const by = (id, type) => fieldOf(table, (field) => field.id === id && (!type || field.type === type));
    return {
        name: by('name') || fieldOf(table, (field) => field.type === 'text'),
        price: fieldOf(table, (field) => field.type === 'money'),
        category: by('category') || fieldOf(table, (field) => field.type === 'choice' && /categor|section|course|type/i.test(field.id)),
        description: by('description') || fieldOf(table, (field) => field.type === 'longtext'),
        photo: fieldOf(table, (field) => field.type === 'image'),
        allergens: fieldOf(table, (field) => /allergen/i.test(field.id)),
        spice: fieldOf(table, (field) => field.type === 'spice'),
        available: fieldOf(table, (field) => field.type === 'yesno' && /stock|availab/i.test(field.id + ' ' + (field.label || ''))),
        sold: fieldOf(table, (field) => field.type === 'yesno' && /sold/i.test(field.id)),
    };
}

const DIET_TAGS = [
    ['vegan', 'Vegan'],
    ['vegetarian', 'Vegetarian'],
    ['gluten_free', 'Gluten free'],
    ['spicy', 'Spicy'],
    ['popular', 'Popular'],
];

// Why a dish can't be had now, or '' when it can.
function soldOutText(record, fields) {
    if (typeof record._unavailable === 'string' && record._unavailable.trim()) return record._unavailable.trim();
    if (fields.available && record[fields.available.id] === false) return t('Sold out');
    if (fields.sold && yes(record[fields.sold.id])) return t('Sold out');
    return '';
}

function slug(text, n) {
    const base = String(text || '')
        .toLowerCase()
        .replace(/[^\p{L}\p{N}]+/gu, '-')
        .replace(/^-|-$/g, '')
        .slice(0, 40);
    return 'cat-' + (base || 'more') + '-' + n;
}

// Draws the dishes of one menu. What every dish shares (its tag fields, the words) is worked out once per
// menu, and the elements are made directly: a menu of hundreds of dishes must draw fast on a slow phone.
function dishMaker(table, fields, canOrder) {
    const diets = DIET_TAGS.map(([id, word]) => [fieldOf(table, (field) => field.id === id && field.type === 'yesno'), 'tag tag-' + id, t(word)]).filter(
        ([field]) => field,
    );
    const addWord = t('Add');
    const contains = t('Contains: ');
    const heat = ['', t('Mild'), t('Medium'), t('Hot')];
    const el = (tag, cls, text) => {
        const element = document.createElement(tag);
        if (cls) element.className = cls;
        if (text !== undefined) element.textContent = text;
        return element;
    };
    return (record) => {
        const name = fields.name ? String(record[fields.name.id] ?? '') : '';
        const sold = soldOutText(record, fields);
        const li = el('li', sold ? 'mi sold-out' : 'mi');
        li.dataset.dish = String(record.id);
        const photo = fields.photo ? record[fields.photo.id] : null;
        if (photo && safeImage(photo)) li.append(picture(photo, { cls: 'mi-img', alt: name, placeholder: DISH_PLACEHOLDER }));
        const body = el('div', 'mi-body');
        const top = el('div', 'mi-top');
        top.append(el('h4', '', name));
        const price = fields.price ? money(record[fields.price.id]) : '';
        if (price) top.append(el('span', 'price', price));
        body.append(top);
        const about = fields.description ? record[fields.description.id] : '';
        if (about) body.append(el('p', 'mi-d', String(about)));
        const meta = el('div', 'mi-meta');
        for (const [field, cls, word] of diets) if (yes(record[field.id])) meta.append(el('span', cls, word));
        const level = fields.spice ? Math.max(0, Math.min(3, Math.round(Number(record[fields.spice.id]) || 0))) : 0;
        if (level) meta.append(el('span', 'tag tag-heat', '🌶'.repeat(level) + ' ' + heat[level]));
        const allergens = fields.allergens ? String(record[fields.allergens.id] ?? '').trim() : '';
        if (allergens) meta.append(el('span', 'tag al', contains + allergens));
        if (sold) meta.append(el('span', 'tag soldout', sold));
        if (meta.firstChild) body.append(meta);
        if (canOrder && !sold) {
            const add = el('button', 'mi-add', addWord);
            add.type = 'button';
            add.dataset.dish = String(record.id);
            add.setAttribute('aria-label', addWord + ': ' + name);
            add.addEventListener('click', () => site.addDish?.(table.id, record));
            body.append(add);
        }
        li.append(body);
        return li;
    };
}

// Sections in the order of the category's choices, then in the order the dishes name them.
function menuSections(records, fields) {
    const order = fields.category && Array.isArray(fields.category.options) ? [...fields.category.options] : [];
    const groups = new Map(order.map((name) => [name, []]));
    for (const record of records) {
        const name = fields.category ? String(record[fields.category.id] ?? '').trim() : '';
        if (!groups.has(name)) groups.set(name, []);
        groups.get(name).push(record);
    }
    return [...groups].filter(([, list]) => list.length);
}

function onlyFilter(table, block, records) {
    const only = typeof block.only === 'string' ? block.only : '';
    const field = only && fieldOf(table, (each) => each.id === only);
    if (!field) return records;
    return records.filter((record) => {
        const value = record[field.id];
        return field.type === 'yesno' ? yes(value) : value !== null && value !== undefined && value !== '' && value !== false;
    });
}

let searchCount = 0;

function searchBox(label, onInput) {
    const id = 'list-search-' + ++searchCount;
    return h(
        'div',
        { class: 'list-search', role: 'search' },
        h('label', { for: id, class: 'sr-only', text: label }),
        h('input', { id, type: 'search', placeholder: label, autocomplete: 'off', enterkeyhint: 'search', oninput: onInput }),
    );
}

function drawMenu(table, block, records) {
    const fields = menuFields(table);
    const dishItem = dishMaker(table, fields, !!site.canOrder?.(table.id));
    const section = h('section', { class: 'menu-section', dataset: { block: 'list', table: table.id } });
    if (!block.only) section.id = 'menu';
    section.append(h('div', { class: 'sec-head' }, h('h2', { text: block.title || table.title || t('Menu') })));
    const sections = menuSections(records, fields);
    const secnav = h('nav', { class: 'secnav', 'aria-label': t('Menu sections') });
    const index = [];
    const empty = h('p', { class: 'empty', hidden: true, role: 'status', text: t('Nothing found.') });
    if (block.search)
        secnav.append(
            searchBox(t('Search'), (event) => {
                const words = event.target.value.trim().toLowerCase().split(/\s+/).filter(Boolean);
                let shown = 0;
                for (const group of index) {
                    let left = 0;
                    for (const dish of group.dishes) {
                        const hit = words.every((word) => dish.text.includes(word));
                        dish.li.hidden = !hit;
                        left += hit;
                    }
                    if (group.head) group.head.hidden = !left;
                    group.list.hidden = !left;
                    shown += left;
                }
                empty.hidden = shown > 0;
            }),
        );
    const many = !block.only && (sections.length > 1 || (sections.length === 1 && !!sections[0][0]));
    sections.forEach(([name, list], n) => {
        const id = slug(name, n);
        const head = many ? h('h3', { id, text: name || t('More') }) : null;
        if (head && !block.only) secnav.append(h('a', { href: '#' + id, text: name || t('More') }));
        const ul = h('ul', { class: 'menu' });
        const dishes = [];
        for (const record of list) {
            const li = dishItem(record);
            ul.append(li);
            const text = [record[fields.name?.id], record[fields.description?.id], name, fields.allergens ? record[fields.allergens.id] : '']
                .filter((value) => typeof value === 'string')
                .join(' ')
                .toLowerCase();
            dishes.push({ li, text });
        }
        if (head) section.append(head);
        section.append(ul);
        index.push({ head, list: ul, dishes });
    });
    if (secnav.childNodes.length) section.insertBefore(secnav, section.children[1] || null);
    if (!records.length) section.append(h('p', { class: 'empty', text: t('Nothing here yet.') }));
    section.append(empty);
    if (fields.allergens && !block.only)
        section.append(h('p', { class: 'menu-note', text: t('Tell us about any allergy or intolerance when you order: the kitchen will look after you.') }));
    return section;
}

// ---- other tables -----------------------------------------------------------------------------------------

function shownFields(table, block) {
    const wanted = Array.isArray(block.fields) && block.fields.length ? block.fields : null;
    return (table.fields || []).filter(
        (field) => !field.manager_only && !/^(links?)$/.test(field.type) && (!wanted || wanted.includes(field.id)),
    );
}

function valueText(field, value) {
    if (field.type === 'date') return value ? dateOf(value) : '';
    if (field.type === 'time') return num(String(value ?? ''));
    return fieldText(field, value);
}

function dateOf(value) {
    const match = /^(\d{4})-(\d{2})-(\d{2})/.exec(String(value));
    if (!match) return String(value);
    try {
        return new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3])).toLocaleDateString(LANG, {
            day: 'numeric',
            month: 'short',
            year: 'numeric',
        });
    } catch {
        return num(match[0]);
    }
}

function drawCards(table, fields, records) {
    const image = fields.find((field) => field.type === 'image');
    const rest = fields.filter((field) => field !== image);
    const [title, ...others] = rest;
    return h(
        'ul',
        { class: 'cards' },
        records.map((record) =>
            h(
                'li',
                { class: 'card' },
                image && safeImage(record[image.id]) ? picture(record[image.id], { cls: 'card-img', alt: '', placeholder: DISH_PLACEHOLDER }) : null,
                title ? h('b', { text: valueText(title, record[title.id]) }) : null,
                others.map((field) => {
                    const text = valueText(field, record[field.id]);
                    if (!text) return null;
                    // A bare number or date says nothing without its label; names and prices speak for themselves.
                    const labelled = /^(number|date|datetime|time|yesno)$/.test(field.type);
                    return h('span', { class: 'card-line' }, h('span', { class: labelled ? 'card-label' : 'sr-only', text: (field.label || field.id) + ': ' }), text);
                }),
            ),
        ),
    );
}

function drawTable(fields, records) {
    const shown = fields.filter((field) => field.type !== 'image');
    const table = h(
        'table',
        { class: 'cards-narrow' },
        h('thead', null, h('tr', null, shown.map((field) => h('th', { scope: 'col', text: field.label || field.id })))),
        h('tbody', null, records.map((record) => h('tr', null, shown.map((field) => h('td', { text: valueText(field, record[field.id]) }))))),
    );
    labelTableCells(h('div', null, table));
    return h('div', { class: 'table-wrap' }, table);
}

// A weekly timetable: a row per weekday with what happens at which time.
function drawTimetable(table, fields, records) {
    const day = fields.find((field) => /day/i.test(field.id));
    const time = fields.find((field) => field.type === 'time' || /time|start/i.test(field.id));
    const what = fields.find((field) => field !== day && field !== time && field.type === 'text');
    if (!day) return drawTable(fields, records);
    const byDay = new Map();
    for (const record of records) {
        const name = String(record[day.id] ?? '').trim();
        if (!byDay.has(name)) byDay.set(name, []);
        byDay.get(name).push(record);
    }
    const rank = (name) => {
        const at = WEEK.findIndex((each) => name.toLowerCase().startsWith(each.slice(0, 3)));
        return at < 0 ? 99 : at;
    };
    const days = [...byDay.keys()].sort((a, b) => rank(a) - rank(b));
    const timetable = h(
        'table',
        { class: 'timetable cards-narrow' },
        h('thead', null, h('tr', null, h('th', { scope: 'col', text: day.label || day.id }), h('th', { scope: 'col', text: (what && what.label) || table.title || '' }))),
        h(
            'tbody',
            null,
            days.map((name) => {
                const list = byDay.get(name).sort((a, b) => String(time ? a[time.id] : '').localeCompare(String(time ? b[time.id] : '')));
                return h(
                    'tr',
                    null,
                    h('th', { scope: 'row', text: name }),
                    h(
                        'td',
                        null,
                        h('ul', { class: 'slots-list' }, list.map((record) =>
                            h('li', null, time && record[time.id] ? h('span', { class: 'time', text: num(String(record[time.id])) }) : null, ' ', what ? String(record[what.id] ?? '') : ''),
                        )),
                    ),
                );
            }),
        ),
    );
    labelTableCells(h('div', null, timetable));
    return h('div', { class: 'table-wrap' }, timetable);
}

function drawOther(table, block, records) {
    const fields = shownFields(table, block);
    const section = h('section', { class: 'list-section', dataset: { block: 'list', table: table.id } });
    section.append(h('div', { class: 'sec-head' }, h('h2', { text: block.title || table.title || '' })));
    if (!records.length) {
        section.append(h('p', { class: 'empty', text: t('Nothing here yet.') }));
        return section;
    }
    const layout = block.layout === 'timetable' ? drawTimetable : block.layout === 'table' ? (f, r) => drawTable(f, r) : null;
    const list = layout === drawTimetable ? drawTimetable(table, fields, records) : layout ? layout(fields, records) : drawCards(table, fields, records);
    if (block.search && records.length > 4) {
        const empty = h('p', { class: 'empty', hidden: true, role: 'status', text: t('Nothing found.') });
        const items = [...list.querySelectorAll('li.card, tbody > tr')];
        section.append(
            searchBox(t('Search'), (event) => {
                const words = event.target.value.trim().toLowerCase().split(/\s+/).filter(Boolean);
                let shown = 0;
                for (const item of items) {
                    const hit = words.every((word) => item.textContent.toLowerCase().includes(word));
                    item.hidden = !hit;
                    shown += hit;
                }
                empty.hidden = shown > 0;
            }),
        );
        section.append(list, empty);
    } else section.append(list);
    return section;
}

blockRenderers.list = async (block) => {
    const table = tableOf(block.table);
    if (!table)
        return h('section', { class: 'list-section', dataset: { block: 'list' } }, h('p', { class: 'empty', text: t('Nothing here yet.') }));
    const records = onlyFilter(table, block, await rows(table.id));
    // A price list asked to look like a menu (a salon's services) is drawn as one too.
    const asMenu = isMenuTable(table) || (block.layout === 'menu' && (table.fields || []).some((field) => field.type === 'money'));
    return asMenu ? drawMenu(table, block, records) : drawOther(table, block, records);
};

