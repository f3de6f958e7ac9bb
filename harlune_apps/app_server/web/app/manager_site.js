// The manager's website sections (the business details and look, the pages and their blocks, photos, reading
// a paper menu and a dish's option groups) and editing the site in place from the site itself. Every change
// goes to the server, which checks it; its refusals are shown as they come, as text.

const ALL_PAGES_LIMIT = 10;
const DEFAULT_PUBLIC_PAGES = 10;
const PAGE_TITLE_LIMIT = 60;
const NAME_LIMIT = 80;
const BLOCK_TEXT_LIMIT = 2000;
const ABOUT_LIMIT = 120;
const MANAGER_UPLOAD_LIMIT = 12582912;
const MENU_PAGES_LIMIT = 4;
const PICTURE_TYPES = ['image/jpeg', 'image/png', 'image/webp', 'image/gif'];

// What the server lets an edit change in an existing block, by block type.
const EDITABLE_KEYS = { hero: ['title', 'text', 'button', 'image'], text: ['text'], features: ['title', 'text'], contact: ['title', 'text'] };
const KEY_LABELS = { title: 'Title', text: 'Text', button: 'Button text', image: 'Picture' };
const BLOCK_NAMES = {
    hero: 'Banner',
    text: 'Text',
    features: 'Highlights',
    list: 'List',
    form: 'Form',
    info: 'Details',
    availability: 'Free times',
    stay: 'Room finder',
    gallery: 'Gallery',
    testimonials: 'Reviews',
    contact: 'Contact',
    callus: 'Call us',
};

function editableKeys(type) {
    return EDITABLE_KEYS[type] || ['title'];
}

let fieldCount = 0;
function fieldId(prefix) {
    fieldCount += 1;
    return 'ms-' + prefix + '-' + fieldCount;
}

// A labelled control: the label names the control by id so screen readers and clicks find it.
function field(label, control, hint) {
    if (!control.id) control.id = fieldId('f');
    return h(
        'div',
        { class: 'field' },
        h('label', { for: control.id, text: label }),
        control,
        hint ? h('span', { class: 'hint', text: hint }) : null,
    );
}

// A sentence in a status holder: errors are announced at once, the rest politely.
function say(holder, text, kind = 'ok') {
    if (!text) {
        fill(holder);
        return;
    }
    fill(holder, h('p', { class: ['ms-say', kind], role: kind === 'error' ? 'alert' : 'status', text }));
}

function blockName(block) {
    const type = String((block && block.type) || '');
    return t(BLOCK_NAMES[type] || 'Section');
}

// A short line that tells blocks apart in a list: their title, or the start of their text.
function blockSummary(block) {
    const text = String(block.title || block.text || block.table || '').replace(/\s+/g, ' ').trim();
    return text.length > 80 ? text.slice(0, 79) + '…' : text;
}

function publicPages(spec) {
    return ((spec && spec.pages) || []).filter((page) => !page.manager);
}

function publicPageLimit(spec) {
    const limit = Number(spec && spec.maxPages);
    return Number.isInteger(limit) && limit > 0 ? limit : DEFAULT_PUBLIC_PAGES;
}

// Room for one more page: within the website plan's public pages and the app's pages in all.
function roomForPage(spec) {
    return publicPages(spec).length < publicPageLimit(spec) && ((spec && spec.pages) || []).length < ALL_PAGES_LIMIT;
}

// One edit of the site. The live site changes with it, so the shared "_spec" answer is read again.
async function saveSite(body) {
    const answer = await api('_site', { method: 'PUT', body });
    try {
        const spec = await api('_spec');
        if (spec && typeof spec === 'object') state.spec = spec;
    } catch {
        // The edit is saved; the next drawing reads "_spec" again.
    }
    return answer || {};
}

function notesOf(answer) {
    return Array.isArray(answer && answer.notes) ? answer.notes.filter((note) => typeof note === 'string') : [];
}

// A picture sent as it is (not JSON), with the manager's PIN: uploads and improvements.
async function sendPicture(path, blob, type, query) {
    let url = '/api/' + path;
    if (query) url += '?' + new URLSearchParams(query).toString();
    const headers = { 'Content-Type': type, 'X-Key': storedPin() };
    if (state.preview) headers['X-Preview'] = state.preview.token;
    let response;
    try {
        response = await fetch(url, { method: 'POST', headers, body: blob, cache: 'no-store', credentials: 'same-origin' });
    } catch {
        throw new ApiError(t('Can’t reach the server. Check the connection and try again.'), 0);
    }
    let data = null;
    try {
        data = JSON.parse(await response.text());
    } catch {}
    if (!response.ok) {
        if (response.status === 401) forgetPin();
        const message = data && typeof data.error === 'string' && data.error ? data.error : null;
        throw new ApiError(message || t('Something went wrong ({0})', response.status), response.status, data);
    }
    if (!data || typeof data !== 'object') throw new ApiError(t('The server sent an answer this page can’t read.'), response.status);
    return data;
}

// The checks the server makes, made first so a wrong file is not sent at all.
function pictureProblem(file, limit = MANAGER_UPLOAD_LIMIT) {
    if (!file) return t('Choose a picture first.');
    if (!PICTURE_TYPES.includes(String(file.type).toLowerCase())) return t('Use a JPG, PNG or WebP picture.');
    if (file.size > limit) return t('The picture is too big.');
    return '';
}

function uploadPicture(file) {
    return sendPicture('_upload', file, String(file.type).toLowerCase());
}

function base64Of(file) {
    return new Promise((resolve, reject) => {
        const reader = new FileReader();
        reader.onload = () => resolve(String(reader.result).replace(/^data:[^,]*,/, ''));
        reader.onerror = () => reject(new ApiError(t('That file can’t be read.'), 0));
        reader.readAsDataURL(file);
    });
}

function blobOfBase64(data, type) {
    const bytes = atob(data);
    const array = new Uint8Array(bytes.length);
    for (let i = 0; i < bytes.length; i += 1) array[i] = bytes.charCodeAt(i);
    return new Blob([array], { type });
}

// A button that shows it is working while its task runs, and cannot be pressed twice meanwhile.
function runButton(button, task) {
    return async (event) => {
        if (event) event.preventDefault();
        if (button.disabled) return;
        button.disabled = true;
        button.setAttribute('aria-busy', 'true');
        try {
            await task();
        } finally {
            button.disabled = false;
            button.removeAttribute('aria-busy');
        }
    };
}

// ---- a block's texts: one dialog for the Pages section and for editing in place ------------------------

function blockControl(key, value) {
    const attrs = { name: key, maxlength: String(BLOCK_TEXT_LIMIT), value: value == null ? '' : String(value) };
    if (key === 'text') return h('textarea', { ...attrs, rows: '6' });
    return h('input', { ...attrs, type: 'text', autocomplete: 'off' });
}

// Opens a dialog editing the texts of block `index` of page `pageId`; `onSaved` runs after the server took
// the change. `adding` asks for one new highlight line of a features block instead.
function openBlockDialog({ pageId, index, block, onSaved, adding = false }) {
    const type = String(block.type || '');
    const keys = editableKeys(type);
    const controls = {};
    const said = h('div', { class: 'ms-said' });
    const heading = h('h2', { id: fieldId('dlg'), text: adding ? t('Add a feature') : t('Edit') + ': ' + blockName(block) });
    const body = [];
    let featureName;
    let featureAbout;
    if (adding) {
        featureName = h('input', { type: 'text', name: 'feature', maxlength: '120', autocomplete: 'off', required: true });
        featureAbout = h('input', { type: 'text', name: 'about', maxlength: '300', autocomplete: 'off' });
        body.push(field(t('Name'), featureName), field(t('A line about it'), featureAbout));
    } else {
        for (const key of keys) {
            controls[key] = blockControl(key, block[key]);
            const hint =
                key === 'image'
                    ? t('A picture of the site (/files/…) or an https address.')
                    : type === 'features' && key === 'text'
                      ? t('One highlight a line, as “Name: a line about it”.')
                      : null;
            body.push(field(t(KEY_LABELS[key] || key), controls[key], hint));
        }
        if (keys.includes('image')) {
            const file = h('input', { type: 'file', accept: PICTURE_TYPES.join(',') });
            file.addEventListener('change', async () => {
                const chosen = file.files && file.files[0];
                const problem = pictureProblem(chosen);
                if (problem) return say(said, problem, 'error');
                say(said, t('Uploading…'));
                try {
                    const answer = await uploadPicture(chosen);
                    controls.image.value = String(answer.url || '');
                    say(said, t('Uploaded. Save to use it.'));
                } catch (error) {
                    say(said, error.message, 'error');
                }
            });
            body.push(field(t('Upload a picture'), file));
        }
    }
    const save = h('button', { type: 'submit', class: 'btn', text: t('Save') });
    const cancel = h('button', { type: 'button', class: 'btn ghost', text: t('Cancel') });
    const form = h('form', { method: 'dialog', class: 'ms-dialog-form', novalidate: true }, heading, body, said, h('div', { class: 'ms-actions' }, save, cancel));
    const dialog = h('dialog', { class: 'ms-dialog', 'aria-labelledby': heading.id }, form);
    const close = () => {
        dialog.close();
        dialog.remove();
    };
    cancel.addEventListener('click', close);
    dialog.addEventListener('cancel', (event) => {
        event.preventDefault();
        close();
    });
    form.addEventListener(
        'submit',
        runButton(save, async () => {
            const edits = {};
            if (adding) {
                const name = featureName.value.trim();
                if (!name) return say(said, t('Give the feature a name.'), 'error');
                const about = featureAbout.value.trim();
                const line = about ? name + ': ' + about : name;
                const before = String(block.text || '').replace(/\s+$/, '');
                edits.text = (before ? before + '\n' : '') + line;
                if (edits.text.length > BLOCK_TEXT_LIMIT) return say(said, t('That is more text than this part can hold.'), 'error');
            } else {
                for (const key of keys) {
                    const value = controls[key].value.trim();
                    if (value !== String(block[key] ?? '').trim()) edits[key] = value;
                }
                if (type === 'hero' && 'title' in edits && !edits.title) return say(said, t('A banner needs a title.'), 'error');
                if (!Object.keys(edits).length) return close();
            }
            try {
                const answer = await saveSite({ pages: { [pageId]: { blocks: { [String(index)]: edits } } } });
                close();
                if (onSaved) await onSaved(answer);
            } catch (error) {
                say(said, error.message, 'error');
            }
        }),
    );
    document.body.append(dialog);
    dialog.showModal();
    const first = dialog.querySelector('input, textarea');
    if (first) first.focus();
    return dialog;
}

// ---- editing in place on the site ----------------------------------------------------------------------

// The bar over the site while it is edited in place; "Done" leaves editing.
site.editBar = () => {
    let bar = document.querySelector('.editbar');
    if (!bar) {
        bar = h(
            'div',
            { class: 'editbar', role: 'region', 'aria-label': t('Editing your site') },
            h('span', { text: t('Editing your site') }),
            h('button', {
                type: 'button',
                class: 'btn small',
                text: t('Done'),
                onclick: () => {
                    store.remove('session', KEYS.edit);
                    location.reload();
                },
            }),
        );
    }
    if (!bar.isConnected) document.body.prepend(bar);
    document.body.classList.add('is-editing');
    return bar;
};

// Edit buttons on one drawn block: its texts, and for highlights a new line.
site.editControls = (element, { page, block, index } = {}) => {
    if (!element || !block || typeof block !== 'object' || !Number.isInteger(Number(index))) return;
    const pageId = typeof page === 'string' ? page : page && page.id;
    if (!pageId) return;
    if (element.querySelector(':scope .edit-btn[data-ms-edit]')) return;
    const where = element.querySelector('.sec-head') || element.querySelector('.ht') || element;
    const again = () => restart();
    const edit = h('button', {
        type: 'button',
        class: 'edit-btn',
        dataset: { msEdit: String(index) },
        'aria-label': t('Edit') + ': ' + (blockSummary(block) || blockName(block)),
        text: t('Edit'),
        onclick: () => openBlockDialog({ pageId, index: Number(index), block, onSaved: again }),
    });
    if (where === element) element.prepend(edit);
    else where.append(edit);
    if (block.type === 'features') {
        const add = h('button', {
            type: 'button',
            class: 'edit-add',
            text: t('Add a feature'),
            onclick: () => openBlockDialog({ pageId, index: Number(index), block, onSaved: again, adding: true }),
        });
        let actions = element.querySelector('.sec-actions');
        if (!actions) element.append((actions = h('div', { class: 'sec-actions' })));
        actions.append(add);
    }
};

// ---- the Website section: business details, options and look ------------------------------------------

const ORDER_TYPES = [
    ['Collection', 'Collection'],
    ['Delivery', 'Delivery'],
    ['Dine-in', 'Eat in (at the table)'],
];
const DESIGN_WORDS = {
    mode: [['light', 'Light'], ['dark', 'Dark']],
    corners: [['sharp', 'Sharp'], ['soft', 'Soft'], ['round', 'Round']],
    density: [['compact', 'Compact'], ['cosy', 'Cosy'], ['airy', 'Airy']],
};
const DESIGN_NAMES = { mode: 'Light or dark', corners: 'Corners', density: 'Spacing' };

function designParts(text) {
    const parts = {};
    for (const piece of String(text || '').split(/[;,]/)) {
        const [key, value] = piece.split('=').map((s) => (s || '').trim().toLowerCase());
        if (key && value) parts[key] = value;
    }
    return parts;
}

// Whether the site takes orders to collect or deliver: a field offering those ways.
function takesOrders(spec) {
    return ((spec && spec.tables) || []).some((table) =>
        (table.fields || []).some(
            (f) => Array.isArray(f.options) && f.options.some((o) => /^(delivery|collection)$/i.test(String(o && (o.value ?? o.label ?? o)))),
        ),
    );
}

function styleChoices() {
    return (Array.isArray(BOOT.styles) ? BOOT.styles : []).filter((style) => style && typeof style.id === 'string');
}

function renderWebsite(container, spec) {
    const settings = (spec && spec.site) || {};
    const value = (key) => (typeof settings[key] === 'string' ? settings[key] : '');
    // Each control reads its value as the server keeps it; only what changed is sent.
    const inputs = [];
    const text = (key, label, { kind = 'text', hint, max = 1500, long = false } = {}) => {
        const control = long
            ? h('textarea', { name: key, rows: '4', maxlength: String(max), value: value(key) })
            : h('input', { name: key, type: kind, maxlength: String(max), autocomplete: 'off', value: value(key) });
        inputs.push({ key, read: () => control.value.trim(), initial: value(key).trim() });
        return field(t(label), control, hint ? t(hint) : null);
    };
    const choice = (key, label, options, { current = value(key), hint } = {}) => {
        const control = h(
            'select',
            { name: key },
            options.map(([id, name]) => h('option', { value: id, selected: id === current, text: name })),
        );
        inputs.push({ key, read: () => control.value, initial: current });
        return field(t(label), control, hint ? t(hint) : null);
    };

    const name = h('input', { name: 'name', type: 'text', maxlength: String(NAME_LIMIT), autocomplete: 'organization', value: spec.name || '' });
    const business = h(
        'fieldset',
        { class: 'ms-group' },
        h('legend', { text: t('Your business') }),
        field(t('Business name'), name),
        text('tagline', 'Tagline', { hint: 'A short line under your name.' }),
        text('about', 'About you', { long: true }),
        text('address', 'Address'),
        text('phone', 'Phone', { kind: 'tel' }),
        text('email', 'Email', { kind: 'email' }),
        text('footer', 'Footer text', { long: true, hint: 'Shown at the bottom of every page.' }),
    );

    // Look: the style preset, the owner's adjustments to it, and the theme colour.
    const styles = styleChoices();
    const currentStyle = value('style');
    const offered = styles.filter((style) => !style.legacy || style.id === currentStyle);
    const styleOptions = [['', t('Chosen for you')], ...offered.map((style) => [style.id, String(style.name || style.id)])];
    const design = designParts(value('design'));
    const designControls = {};
    const designFields = Object.keys(DESIGN_WORDS).map((key) => {
        designControls[key] = h(
            'select',
            { name: 'design-' + key },
            [['', t('As the style has it')], ...DESIGN_WORDS[key].map(([id, label]) => [id, t(label)])].map(([id, label]) =>
                h('option', { value: id, selected: (design[key] || '') === id, text: label }),
            ),
        );
        return field(t(DESIGN_NAMES[key]), designControls[key]);
    });
    const otherDesign = Object.entries(design)
        .filter(([key]) => !(key in DESIGN_WORDS))
        .map(([key, v]) => key + '=' + v);
    const designText = () =>
        [...Object.keys(DESIGN_WORDS).filter((key) => designControls[key].value).map((key) => key + '=' + designControls[key].value), ...otherDesign].join(';');
    const designBefore = designText();
    inputs.push({ key: 'design', read: designText, initial: designBefore });

    const theme = typeof spec.theme === 'string' && /^#[0-9a-f]{6}$/i.test(spec.theme) ? spec.theme.toLowerCase() : '';
    const styleAccent = (styles.find((style) => style.id === currentStyle) || {}).accent;
    const colour = h('input', {
        type: 'color',
        name: 'theme',
        value: theme || (/^#[0-9a-f]{6}$/i.test(styleAccent || '') ? styleAccent.toLowerCase() : '#2563eb'),
    });
    const ownColour = h('input', { type: 'checkbox', name: 'theme-own', checked: !theme });
    const syncColour = () => (colour.disabled = ownColour.checked);
    ownColour.addEventListener('change', syncColour);
    syncColour();
    const themeNow = () => (ownColour.checked ? '' : colour.value.toLowerCase());

    const look = h(
        'fieldset',
        { class: 'ms-group' },
        h('legend', { text: t('Look') }),
        choice('style', 'Style', styleOptions, { current: offered.some((s) => s.id === currentStyle) ? currentStyle : '' }),
        designFields,
        field(t('Theme colour'), colour),
        h('label', { class: 'ms-check' }, ownColour, h('span', { text: t('Use the style’s own colour') })),
    );

    // Language and money.
    const languages = spec.languages && typeof spec.languages === 'object' ? Object.entries(spec.languages) : [['en', 'English']];
    const currentLanguage = value('language') || 'en';
    if (!languages.some(([code]) => code === currentLanguage)) languages.push([currentLanguage, currentLanguage]);
    const region = h(
        'fieldset',
        { class: 'ms-group' },
        h('legend', { text: t('Language and money') }),
        choice('language', 'Language of the website', languages.map(([code, label]) => [code, String(label)]), {
            current: currentLanguage,
        }),
        text('currency', 'Currency', { max: 20, hint: 'A symbol or code, like £ or GBP.' }),
    );

    const groups = [business, look, region];
    if (takesOrders(spec)) {
        const chosen = value('order_types') ? value('order_types').split(',') : ORDER_TYPES.map(([id]) => id);
        const boxes = ORDER_TYPES.map(([id, label]) => ({ id, box: h('input', { type: 'checkbox', name: 'order-' + id, checked: chosen.includes(id) }), label }));
        const typesNow = () => boxes.filter(({ box }) => box.checked).map(({ id }) => id).join(',');
        inputs.push({ key: 'order_types', read: typesNow, initial: typesNow() });
        const ordering = h(
            'fieldset',
            { class: 'ms-group' },
            h('legend', { text: t('Orders') }),
            h(
                'fieldset',
                { class: 'ms-checks' },
                h('legend', { text: t('Ways to get an order') }),
                boxes.map(({ box, label }) => h('label', { class: 'ms-check' }, box, h('span', { text: t(label) }))),
            ),
            text('delivery_fee', 'Delivery fee', { hint: 'An amount, like 2.50.' }),
            text('min_order', 'Smallest order for delivery'),
            text('delivery_area', 'Where you deliver'),
            text('delivery_radius_km', 'Delivery distance (km)', { hint: 'From 0.5 to 50.' }),
            text('delivery_time', 'Delivery time', { hint: 'Like “45 minutes”.' }),
            text('collection_time', 'Collection time', { hint: 'Like “20 minutes”.' }),
        );
        if (spec.tableQr) {
            const qr = h('input', { type: 'checkbox', name: 'table_qr', checked: value('table_qr') === 'yes' });
            inputs.push({ key: 'table_qr', read: () => (qr.checked ? 'yes' : ''), initial: value('table_qr') === 'yes' ? 'yes' : '' });
            ordering.append(h('label', { class: 'ms-check' }, qr, h('span', { text: t('Guests can order from their table (QR codes)') })));
        }
        groups.push(ordering);
    }
    groups.push(
        h(
            'fieldset',
            { class: 'ms-group' },
            h('legend', { text: t('Social links') }),
            SOCIAL_LINKS.map(([key, label]) => text(key, label, { kind: 'url' })),
        ),
    );

    const said = h('div', { class: 'ms-said', 'aria-live': 'polite' });
    const save = h('button', { type: 'submit', class: 'btn', text: t('Save') });
    const form = h(
        'form',
        { class: 'ms-form', novalidate: true, 'aria-label': t('Website details') },
        h('div', { class: 'ms-groups' }, groups),
        h('div', { class: 'ms-actions' }, save, said),
    );
    form.addEventListener(
        'submit',
        runButton(save, async () => {
            const body = {};
            const changed = {};
            for (const input of inputs) {
                const now = input.read();
                if (now !== input.initial) changed[input.key] = now;
            }
            if (Object.keys(changed).length) body.site = changed;
            const newName = name.value.trim();
            if (newName && newName !== String(spec.name || '').trim()) body.name = newName;
            if (themeNow() !== theme) body.theme = themeNow();
            if (!Object.keys(body).length) return say(said, t('Nothing has changed.'));
            say(said, t('Saving…'));
            try {
                const answer = await saveSite(body);
                renderWebsite(container, state.spec || spec);
                const again = container.querySelector('button[type="submit"]');
                if (again) again.focus();
                const holder = container.querySelector('.ms-said');
                const notes = notesOf(answer);
                say(holder, notes.length ? t('Saved.') + ' ' + notes.join(' ') : t('Saved.'));
            } catch (error) {
                say(said, error.message, 'error');
            }
        }),
    );
    fill(
        container,
        h(
            'div',
            { class: 'ms-head' },
            h('h2', { text: t('Website') }),
            h('a', { class: 'btn ghost', href: '/#edit', text: t('Edit on the page') }),
        ),
        form,
    );
}

// ---- the Pages section ---------------------------------------------------------------------------------

function renderPages(container, spec) {
    const pages = publicPages(spec);
    const limit = publicPageLimit(spec);
    const said = h('div', { class: 'ms-said', 'aria-live': 'polite' });
    // Drawn again from the server's pages; the keyboard's place is kept on the control that was used.
    const again = async (message, focusLabel) => {
        renderPages(container, state.spec || spec);
        if (message) say(container.querySelector('.ms-said'), message);
        for (const label of [focusLabel || []].flat()) {
            const control = container.querySelector('[aria-label="' + CSS.escape(label) + '"]:not(:disabled)');
            if (control) {
                control.focus();
                break;
            }
        }
    };
    const change = async (body, message, focusLabel) => {
        try {
            const answer = await saveSite(body);
            const notes = notesOf(answer);
            await again([message, ...notes].filter(Boolean).join(' '), focusLabel);
        } catch (error) {
            say(said, error.message, 'error');
        }
    };

    const cards = pages.map((page) => {
        const blocks = Array.isArray(page.blocks) ? page.blocks : [];
        const title = h('input', { type: 'text', name: 'title', maxlength: String(PAGE_TITLE_LIMIT), value: page.title || '' });
        const rename = h('button', { type: 'submit', class: 'btn small secondary', text: t('Rename') });
        const renameForm = h('form', { class: 'ms-inline', novalidate: true }, field(t('Page title'), title), rename);
        renameForm.addEventListener(
            'submit',
            runButton(rename, async () => {
                const next = title.value.trim();
                if (!next) return say(said, t('A page needs a title.'), 'error');
                if (next === page.title) return;
                await change({ pages: { [page.id]: { title: next } } }, t('Page renamed.'));
            }),
        );
        const layout = (order) => ({ pages: { [page.id]: { layout: order.map((from) => ({ from })) } } });
        const order = blocks.map((_, i) => i);
        const list = h(
            'ol',
            { class: 'ms-blocks' },
            blocks.map((block, i) => {
                const label = blockSummary(block);
                const moved = (to) => {
                    const next = order.slice();
                    next.splice(i, 1);
                    next.splice(to, 0, i);
                    return next;
                };
                const what = blockName(block) + (label ? ': ' + label : '');
                const up = h('button', { type: 'button', class: 'btn small ghost', text: '↑', 'aria-label': t('Move up') + ': ' + what, disabled: i === 0 });
                const down = h('button', { type: 'button', class: 'btn small ghost', text: '↓', 'aria-label': t('Move down') + ': ' + what, disabled: i === blocks.length - 1 });
                const edit = h('button', { type: 'button', class: 'btn small secondary', text: t('Edit texts'), 'aria-label': t('Edit texts') + ': ' + what });
                const labels = [up.getAttribute('aria-label'), down.getAttribute('aria-label')];
                up.addEventListener('click', runButton(up, () => change(layout(moved(i - 1)), t('Moved.'), labels)));
                down.addEventListener('click', runButton(down, () => change(layout(moved(i + 1)), t('Moved.'), labels.slice().reverse())));
                edit.addEventListener('click', () => openBlockDialog({ pageId: page.id, index: i, block, onSaved: (answer) => again([t('Saved.'), ...notesOf(answer)].join(' ')) }));
                return h(
                    'li',
                    { class: 'ms-block' },
                    h('div', { class: 'ms-block-name' }, h('strong', { text: blockName(block) }), label ? h('span', { class: 'muted', text: label }) : null),
                    h('div', { class: 'ms-block-acts' }, up, down, edit),
                );
            }),
        );
        const removePage = h('button', { type: 'button', class: 'btn small ghost', text: t('Remove this page') });
        const confirmRow = h('div', { class: 'ms-confirm', hidden: true });
        removePage.addEventListener('click', () => {
            const yes = h('button', { type: 'button', class: 'btn small danger', text: t('Remove it') });
            const no = h('button', { type: 'button', class: 'btn small ghost', text: t('Keep it') });
            yes.addEventListener('click', runButton(yes, () => change({ removePages: [page.id] }, t('Page removed.'))));
            no.addEventListener('click', () => {
                confirmRow.hidden = true;
                removePage.focus();
            });
            fill(confirmRow, h('span', { text: t('Remove “{0}” from the website?', page.title || page.id) }), yes, no);
            confirmRow.hidden = false;
            no.focus();
        });
        return h(
            'section',
            { class: 'card ms-page', dataset: { page: page.id }, 'aria-label': page.title || page.id },
            h('div', { class: 'ms-page-head' }, h('h3', { text: page.title || page.id }), pages.length > 1 ? removePage : null),
            confirmRow,
            renameForm,
            blocks.length ? list : h('p', { class: 'muted', text: t('This page has nothing on it yet.') }),
        );
    });

    const newTitle = h('input', { type: 'text', name: 'new-title', maxlength: String(PAGE_TITLE_LIMIT), autocomplete: 'off' });
    const add = h('button', { type: 'submit', class: 'btn', text: t('Add the page') });
    const room = roomForPage(spec);
    const addForm = h(
        'form',
        { class: 'card ms-add', novalidate: true, 'aria-label': t('Add a page') },
        h('h3', { text: t('Add a page') }),
        room
            ? [field(t('Title of the new page'), newTitle), add]
            : h('p', { text: t('Your website has room for {0} pages. Remove one to add another.', limit) }),
    );
    addForm.addEventListener(
        'submit',
        runButton(add, async () => {
            const title = newTitle.value.trim();
            if (!title) return say(said, t('A page needs a title.'), 'error');
            await change({ newPages: [{ title, blocks: [{ type: 'hero', title }] }] }, t('Page added.'));
        }),
    );

    fill(
        container,
        h(
            'div',
            { class: 'ms-head' },
            h('h2', { text: t('Pages') }),
            h('a', { class: 'btn ghost', href: '/#edit', text: t('Edit on the page') }),
        ),
        h('p', { class: 'muted ms-count', text: t('{0} of {1} pages', pages.length, limit) }),
        said,
        h('div', { class: 'ms-pages' }, cards),
        addForm,
    );
}

// ---- the Photos section --------------------------------------------------------------------------------

const PHOTO_SUBJECTS = [
    ['dish', 'A dish or drink'],
    ['food', 'Food or products'],
    ['inside', 'Inside'],
    ['outside', 'Outside or the front'],
    ['menu', 'A menu'],
    ['other', 'Something else'],
];

// Pictures uploaded while the manager page is open, newest first.
const uploaded = [];

function renderPhotos(container, spec) {
    const said = h('div', { class: 'ms-said', 'aria-live': 'polite' });
    const file = h('input', { type: 'file', name: 'photo', accept: PICTURE_TYPES.join(',') });
    const send = h('button', { type: 'submit', class: 'btn', text: t('Upload') });
    const gallery = h('ul', { class: 'ms-photos' });
    const drawGallery = () =>
        fill(
            gallery,
            uploaded.map((url) => {
                const hero = h('button', { type: 'button', class: 'btn small secondary', text: t('Use as the main picture') });
                const logo = h('button', { type: 'button', class: 'btn small ghost', text: t('Use as the logo') });
                const use = (key, message) =>
                    runButton(key === 'hero' ? hero : logo, async () => {
                        try {
                            const answer = await saveSite({ site: { [key]: url } });
                            say(said, [message, ...notesOf(answer)].join(' '));
                        } catch (error) {
                            say(said, error.message, 'error');
                        }
                    });
                hero.addEventListener('click', use('hero', t('The main picture is changed.')));
                logo.addEventListener('click', use('logo', t('The logo is changed.')));
                return h(
                    'li',
                    { class: 'card ms-photo' },
                    picture(url, { alt: '', cls: 'ms-thumb' }),
                    h('code', { class: 'ms-url', text: url }),
                    h('div', { class: 'ms-actions' }, hero, logo),
                );
            }),
        );
    const keep = async (blob) => {
        const answer = await uploadPicture(blob);
        const url = String(answer.url || '');
        uploaded.unshift(url);
        drawGallery();
        return url;
    };
    const form = h(
        'form',
        { class: 'card ms-form', novalidate: true, 'aria-label': t('Upload a picture') },
        h('h3', { text: t('Upload a picture') }),
        field(t('Picture'), file, t('JPG, PNG or WebP, up to 12 MB.')),
        h('div', { class: 'ms-actions' }, send),
    );
    form.addEventListener(
        'submit',
        runButton(send, async () => {
            const chosen = file.files && file.files[0];
            const problem = pictureProblem(chosen);
            if (problem) return say(said, problem, 'error');
            say(said, t('Uploading…'));
            try {
                const url = await keep(chosen);
                say(said, t('Uploaded: {0}', url));
                form.reset();
            } catch (error) {
                say(said, error.message, 'error');
            }
        }),
    );

    const parts = [form];
    if (spec && spec.improvePhotos) {
        const photo = h('input', { type: 'file', name: 'improve', accept: PICTURE_TYPES.join(',') });
        const subject = h('select', { name: 'subject' }, PHOTO_SUBJECTS.map(([id, label]) => h('option', { value: id, text: t(label) })));
        const about = h('input', { type: 'text', name: 'about', maxlength: String(ABOUT_LIMIT), autocomplete: 'off' });
        const improve = h('button', { type: 'submit', class: 'btn', text: t('Make it better') });
        const result = h('div', { class: 'ms-result' });
        const improveSaid = h('div', { class: 'ms-said', 'aria-live': 'polite' });
        const improveForm = h(
            'form',
            { class: 'card ms-form', novalidate: true, 'aria-label': t('Make a photo better') },
            h('h3', { text: t('Make a photo better') }),
            field(t('Photo'), photo),
            field(t('What it shows'), subject),
            field(t('A few words about it'), about, t('Like “margherita pizza on a wooden board”.')),
            h('div', { class: 'ms-actions' }, improve),
            improveSaid,
            result,
        );
        improveForm.addEventListener(
            'submit',
            runButton(improve, async () => {
                const chosen = photo.files && photo.files[0];
                const problem = pictureProblem(chosen);
                if (problem) return say(improveSaid, problem, 'error');
                say(improveSaid, t('Working on it…'));
                fill(result);
                try {
                    const answer = await sendPicture('_improve', chosen, String(chosen.type).toLowerCase(), {
                        subject: subject.value,
                        about: about.value.trim().slice(0, ABOUT_LIMIT),
                    });
                    const mime = /^image\/(png|jpeg|webp)$/.test(String(answer.mime)) ? answer.mime : 'image/png';
                    const data = typeof answer.data === 'string' ? answer.data : '';
                    if (!/^[A-Za-z0-9+/]+=*$/.test(data)) throw new ApiError(t('The server sent an answer this page can’t read.'), 200);
                    const keepIt = h('button', { type: 'button', class: 'btn', text: t('Keep this one') });
                    keepIt.addEventListener(
                        'click',
                        runButton(keepIt, async () => {
                            try {
                                const url = await keep(blobOfBase64(data, mime));
                                say(improveSaid, t('Uploaded: {0}', url));
                                fill(result);
                            } catch (error) {
                                say(improveSaid, error.message, 'error');
                            }
                        }),
                    );
                    say(improveSaid, t('Here is the better photo.'));
                    fill(result, picture('data:' + mime + ';base64,' + data, { alt: t('The better photo'), cls: 'ms-thumb' }), keepIt);
                } catch (error) {
                    say(improveSaid, error.message, 'error');
                }
            }),
        );
        parts.push(improveForm);
    }
    drawGallery();
    fill(container, h('div', { class: 'ms-head' }, h('h2', { text: t('Photos') })), said, h('div', { class: 'ms-cols' }, parts), gallery);
}

// ---- the Menu section: reading a paper menu, and a dish's option groups --------------------------------

// The table the menu's dishes live in: the one the menu list shows, else a table named like a menu.
function menuTableOf(spec) {
    const tables = (spec && spec.tables) || [];
    for (const page of (spec && spec.pages) || [])
        for (const block of page.blocks || [])
            if (block && block.type === 'list' && block.layout === 'menu' && tables.some((table) => table.id === block.table)) return block.table;
    const named = tables.find((table) => /menu|dish/i.test(String(table.id)));
    return named ? named.id : null;
}

function penceText(pence) {
    const value = Number(pence) || 0;
    return (value / 100).toFixed(2).replace(/\.00$/, '');
}

// A price change as typed ("1.50", "-0.5", "+2") in pence; null when it is not a number.
function penceOf(text) {
    const clean = String(text || '').replace(/[^\d.+-]/g, '');
    if (!clean) return 0;
    const value = Number(clean);
    return Number.isFinite(value) ? Math.round(value * 100) : null;
}

function renderDishOptions(holder, tableId) {
    const said = h('div', { class: 'ms-said', 'aria-live': 'polite' });
    const dish = h('select', { name: 'dish' }, h('option', { value: '', text: t('Choose a dish') }));
    const editor = h('div', { class: 'ms-groups-editor' });
    fill(holder, h('h3', { text: t('A dish’s options') }), field(t('Dish'), dish, t('Sizes, toppings and extras a guest can choose.')), said, editor);
    rows(tableId)
        .then((records) => {
            for (const record of records)
                if (record && record.id != null) dish.append(h('option', { value: String(record.id), text: String(record.name ?? record.title ?? '#' + record.id) }));
        })
        .catch((error) => say(said, error.message, 'error'));

    const draw = (id, groups) => {
        const model = groups.map((group) => ({ ...group, choices: (group.choices || []).map((c) => ({ ...c })) }));
        const rowsOf = [];
        const collect = () =>
            rowsOf.map(({ group, name, min, max, choices }) => ({
                id: group.id,
                name: name.value.trim(),
                min: Number(min.value),
                max: Number(max.value),
                choices: choices.map(({ choice, cname, price }) => ({ id: choice.id, name: cname.value.trim(), price_delta_pence: penceOf(price.value) })),
            }));
        let counter = 0;
        const freshId = (prefix) => {
            const taken = new Set(model.flatMap((g) => [g.id, ...(g.choices || []).map((c) => c.id)]));
            let id2;
            do id2 = prefix + ++counter;
            while (taken.has(id2));
            return id2;
        };
        const cards = model.map((group, gi) => {
            const name = h('input', { type: 'text', name: 'group-name', maxlength: '120', value: group.name || '' });
            const min = h('input', { type: 'number', name: 'min', min: '0', max: '30', step: '1', value: String(group.min ?? 0) });
            const max = h('input', { type: 'number', name: 'max', min: '1', max: '30', step: '1', value: String(group.max ?? 1) });
            const choices = (group.choices || []).map((choice) => {
                const cname = h('input', { type: 'text', name: 'choice-name', maxlength: '120', value: choice.name || '' });
                const price = h('input', { type: 'text', name: 'price', inputmode: 'decimal', value: penceText(choice.price_delta_pence) });
                return { choice, cname, price };
            });
            rowsOf.push({ group, name, min, max, choices });
            const removeGroup = h('button', { type: 'button', class: 'btn small ghost', text: t('Remove group') });
            removeGroup.addEventListener('click', () => {
                const all = collect();
                all.splice(gi, 1);
                draw(id, all);
            });
            const addChoice = h('button', { type: 'button', class: 'btn small secondary', text: t('Add a choice') });
            addChoice.addEventListener('click', () => {
                const all = collect();
                all[gi].choices.push({ id: freshId('c'), name: '', price_delta_pence: 0 });
                draw(id, all);
            });
            return h(
                'fieldset',
                { class: 'card ms-optgroup' },
                h('legend', { text: group.name || t('New group') }),
                h('div', { class: 'ms-grid' }, field(t('Group name'), name), field(t('Fewest choices'), min), field(t('Most choices'), max)),
                h(
                    'ul',
                    { class: 'ms-choices' },
                    choices.map(({ cname, price }, ci) => {
                        const drop = h('button', { type: 'button', class: 'btn small ghost', text: t('Remove'), 'aria-label': t('Remove choice {0}', ci + 1) });
                        drop.addEventListener('click', () => {
                            const all = collect();
                            all[gi].choices.splice(ci, 1);
                            draw(id, all);
                        });
                        return h('li', { class: 'ms-grid' }, field(t('Choice'), cname), field(t('Price change ({0})', currency()), price), drop);
                    }),
                ),
                h('div', { class: 'ms-actions' }, addChoice, removeGroup),
            );
        });
        const addGroup = h('button', { type: 'button', class: 'btn secondary', text: t('Add a group') });
        addGroup.addEventListener('click', () => {
            const all = collect();
            all.push({ id: freshId('g'), name: '', min: 0, max: 1, choices: [{ id: freshId('c'), name: '', price_delta_pence: 0 }] });
            draw(id, all);
        });
        const save = h('button', { type: 'button', class: 'btn', text: t('Save options') });
        save.addEventListener(
            'click',
            runButton(save, async () => {
                const groups2 = collect();
                if (groups2.some((g) => g.choices.some((c) => c.price_delta_pence === null)))
                    return say(said, t('A price change should be an amount, like 1.50.'), 'error');
                try {
                    const answer = await api('_dish-options', { method: 'PUT', body: { id: Number(id), groups: groups2 } });
                    draw(id, Array.isArray(answer && answer.groups) ? answer.groups : groups2);
                    say(said, t('Saved.'));
                } catch (error) {
                    say(said, error.message, 'error');
                }
            }),
        );
        fill(editor, cards.length ? cards : h('p', { class: 'muted', text: t('This dish has no options yet.') }), h('div', { class: 'ms-actions' }, addGroup, save));
    };

    dish.addEventListener('change', async () => {
        fill(editor);
        say(said, '');
        if (!dish.value) return;
        try {
            const answer = await api('_dish-options', { query: { id: dish.value } });
            draw(dish.value, Array.isArray(answer && answer.groups) ? answer.groups : []);
        } catch (error) {
            say(said, error.message, 'error');
        }
    });
}

function renderMenuReading(container, spec) {
    const tableId = menuTableOf(spec);
    const said = h('div', { class: 'ms-said', 'aria-live': 'polite' });
    const photos = h('input', { type: 'file', name: 'menu-photos', accept: 'image/jpeg,image/png,image/webp', multiple: true });
    const pasted = h('textarea', { name: 'menu-text', rows: '6', maxlength: '60000' });
    const read = h('button', { type: 'submit', class: 'btn', text: t('Read the menu') });
    const found = h('div', { class: 'ms-found' });
    const form = h(
        'form',
        { class: 'card ms-form', novalidate: true, 'aria-label': t('Read a paper menu') },
        h('h3', { text: t('Read a paper menu') }),
        h('p', { class: 'muted', text: t('Take a photo of each page (up to 4 at a time), or paste the menu’s text.') }),
        field(t('Photos of the menu'), photos),
        field(t('Or paste the menu'), pasted),
        h('div', { class: 'ms-actions' }, read),
    );
    const showDishes = (dishes) => {
        const kept = dishes.map(() => h('input', { type: 'checkbox', checked: true }));
        const replace = h('input', { type: 'checkbox', name: 'replace' });
        const saveDishes = h('button', { type: 'button', class: 'btn', text: t('Add these dishes to the menu') });
        saveDishes.addEventListener(
            'click',
            runButton(saveDishes, async () => {
                const chosen = dishes.filter((_, i) => kept[i].checked);
                if (!chosen.length) return say(said, t('Tick the dishes to add.'), 'error');
                try {
                    const answer = await api('_menu/save', { method: 'POST', body: { dishes: chosen, replace: replace.checked } });
                    rows.fresh();
                    say(said, t('{0} dishes added to the menu.', Number(answer && answer.added) || 0));
                    fill(found);
                } catch (error) {
                    say(said, error.message, 'error');
                }
            }),
        );
        fill(
            found,
            h(
                'table',
                { class: 'cards-narrow ms-table' },
                h('thead', {}, h('tr', {}, ['Add', 'Dish', 'Section', 'Price'].map((head) => h('th', { scope: 'col', text: t(head) })))),
                h(
                    'tbody',
                    {},
                    dishes.map((d, i) => {
                        kept[i].setAttribute('aria-label', t('Add {0}', String(d.name ?? '')));
                        return h(
                            'tr',
                            {},
                            h('td', {}, kept[i]),
                            h('td', {}, h('strong', { text: String(d.name ?? '') }), d.description ? h('div', { class: 'muted', text: String(d.description) }) : null),
                            h('td', { text: String(d.category ?? '') }),
                            h('td', { text: d.price != null && Number.isFinite(Number(d.price)) ? money(d.price) : '' }),
                        );
                    }),
                ),
            ),
            h('label', { class: 'ms-check' }, replace, h('span', { text: t('Replace the whole menu with these') })),
            h('div', { class: 'ms-actions' }, saveDishes),
        );
        labelTableCells(found);
    };
    form.addEventListener(
        'submit',
        runButton(read, async () => {
            const files = [...(photos.files || [])];
            const text = pasted.value.trim();
            if (!files.length && !text) return say(said, t('Choose photos of the menu or paste its text.'), 'error');
            if (files.length > MENU_PAGES_LIMIT) return say(said, t('At most 4 pages at a time.'), 'error');
            for (const f of files) {
                const problem = pictureProblem(f);
                if (problem) return say(said, problem, 'error');
            }
            say(said, t('Reading the menu… this can take a minute.'));
            fill(found);
            try {
                const pages = await Promise.all(files.map(base64Of));
                const answer = await api('_menu/read', {
                    method: 'POST',
                    body: { photos: pages, text, first: 1, total: pages.length || 1 },
                    timeoutMs: 300000,
                });
                const dishes = Array.isArray(answer && answer.dishes) ? answer.dishes.filter((d) => d && typeof d === 'object') : [];
                if (!dishes.length) return say(said, t('No dishes were found.'), 'error');
                say(said, t('{0} dishes found. Untick any you don’t want.', dishes.length));
                showDishes(dishes);
            } catch (error) {
                say(said, error.message, 'error');
            }
        }),
    );
    const options = h('div', { class: 'card ms-form' });
    fill(container, h('div', { class: 'ms-head' }, h('h2', { text: t('Menu reading') })), form, said, found, options);
    if (tableId) renderDishOptions(options, tableId);
}

// The site as the server holds it now: a section opened after edits in another one must not show
// what the manager page read when it started.
async function currentSpec(given) {
    try {
        const spec = await api('_spec');
        if (spec && typeof spec === 'object' && spec.manager) {
            state.spec = spec;
            return spec;
        }
    } catch (error) {
        if (error.status === 401) throw error;
    }
    return given || state.spec || {};
}

const drawn = (render) => async (container, given) => render(container, await currentSpec(given));

managerSections.push(
    { id: 'site', label: t('Website'), order: 20, when: () => true, render: drawn(renderWebsite) },
    { id: 'pages', label: t('Pages'), order: 21, when: () => true, render: drawn(renderPages) },
    { id: 'photos', label: t('Photos'), order: 22, when: () => true, render: drawn(renderPhotos) },
    { id: 'menu-reading', label: t('Menu reading'), order: 23, when: (spec) => !!menuTableOf(spec), render: drawn(renderMenuReading) },
);
