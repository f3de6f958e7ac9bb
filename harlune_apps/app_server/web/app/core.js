// What every part of the site script shares: the page's start-up data, words, safe element building, the
// browser's stores, the API call, money and digits, timers that belong to a view, and the registry through
// which the site, the manager page and the staff sections plug in. Later files see these names; their own
// stay inside their blocks.

// A start-up block that is missing or does not parse counts as empty.
function readBoot() {
    const element = document.getElementById('boot');
    if (!element) return {};
    try {
        const value = JSON.parse(element.textContent || '');
        return value && typeof value === 'object' && !Array.isArray(value) ? value : {};
    } catch {
        return {};
    }
}

const BOOT = readBoot();
const WORDS = BOOT.words && typeof BOOT.words === 'object' ? BOOT.words : {};
// Several apps on one computer differ only by port, so every key of theirs carries it.
const PORT = location.port || (location.protocol === 'https:' ? '443' : '80');
const LANG = (document.documentElement.lang || 'en').toLowerCase();
const RTL = document.documentElement.dir === 'rtl';
const IS_MANAGER_PAGE = location.pathname === '/manage';

const KEYS = {
    pin: 'appkey_' + PORT,
    section: 'section_' + PORT,
    edit: 'site_edit_' + PORT,
    table: 'hl_table',
    tableChat: 'hl_tchat',
    again: 'hl_again',
    sound: 'hl_sound',
    kds: 'hl_kds',
    rail: 'hl_rail',
    updateLater: 'upd_later_' + PORT,
    liveScroll: 'live_scroll',
    previewScroll: 'pv_scroll',
    tableView: (tableId, plan) => 'view_' + PORT + '_' + tableId + (plan ? '_plan' : ''),
    tableHistory: (tableId) => 'hist_' + PORT + '_' + tableId,
};

// The shared state of the page. `spec` is the last "_spec" answer.
const state = {
    spec: null,
    preview: BOOT.preview && typeof BOOT.preview === 'object' && BOOT.preview.token ? BOOT.preview : null,
    editing: false,
    // Raised by whatever holds a visitor's work in progress (a basket with lines); live reloads wait for it.
    holds: new Set(),
};

// The parts of the page register here:
// - views by name: "start" (start.js), "site" (site.js), "manager" and "signIn" (manager.js), "staff"
//   (staff.js); each takes the "_spec" answer and draws the whole page into #app.
// - blockRenderers by block type ("hero", "list", "form", "availability", ...): (block, context) gives an
//   element (or a promise of one) carrying data-block="<type>"; context is { spec, page, index }.
// - managerSections: { id, label, order, when(spec) -> bool, render(container, spec) -> promise } in the
//   order of "order"; the manager page draws its side menu from them and opens one by "#<id>".
// - site: what the site's parts offer each other. The order parts set site.canOrder(menuTableId) -> bool
//   and site.addDish(menuTableId, record); the site calls them from the menu's add buttons.
const views = {};
const blockRenderers = {};
const managerSections = [];
const site = {};

// ---- words and numbers ---------------------------------------------------------------------------------

// The site's word for an English phrase, with {0}, {1} filled; a phrase without a translation stays English.
function t(phrase, ...values) {
    const word = typeof WORDS[phrase] === 'string' ? WORDS[phrase] : phrase;
    return values.length ? word.replace(/\{(\d)\}/g, (whole, n) => (n < values.length ? num(values[n]) : whole)) : word;
}

const PERSIAN_DIGITS = '۰۱۲۳۴۵۶۷۸۹';
// Numbers in running text: Persian pages write Persian digits, every other language Western ones.
function num(value) {
    const text = String(value ?? '');
    return LANG === 'fa' ? text.replace(/[0-9]/g, (d) => PERSIAN_DIGITS[d]) : text;
}

function currency() {
    const sign = state.spec && state.spec.site && state.spec.site.currency;
    return typeof sign === 'string' && sign.trim() ? sign.trim() : '£';
}

// A money amount as the site shows it: amounts are decimal numbers of the site's currency; `pence` marks
// an integer amount of pence, as the ordering answers give them.
function money(amount, { pence = false } = {}) {
    let value = Number(amount);
    if (!Number.isFinite(value)) return '';
    if (pence) value /= 100;
    const whole = Math.abs(value - Math.round(value)) < 0.005;
    const text = whole ? String(Math.round(value)) : value.toFixed(2);
    return (value < 0 ? '−' : '') + currency() + num(text.replace('-', ''));
}

// ---- building the page ---------------------------------------------------------------------------------

// Links a visitor may follow: the web, mail, telephone and this site. Everything else (javascript:, data:)
// gives null and is drawn as plain text.
function safeHref(value) {
    const text = String(value ?? '').trim();
    if (!text) return null;
    if (/^(mailto|tel):/i.test(text)) return text;
    if (text.startsWith('#') || (text.startsWith('/') && !text.startsWith('//'))) return text;
    try {
        const url = new URL(text, location.href);
        if (url.protocol === 'http:' || url.protocol === 'https:') return url.href;
    } catch {}
    return null;
}

// Pictures the site shows: its own files and https addresses. "unsplash:<id>" names a stock photo.
function safeImage(value) {
    const text = String(value ?? '').trim();
    if (!text) return null;
    const stock = /^unsplash:([\w-]+)$/.exec(text);
    if (stock) return 'https://images.unsplash.com/photo-' + stock[1] + '?auto=format&fit=crop&w=1600&q=70';
    if (/^\/files\/[\w.-]+$/.test(text) || /^[a-z0-9]+\.(jpg|jpeg|png|webp|gif)$/i.test(text))
        return text.startsWith('/') ? text : '/files/' + text;
    if (/^https:\/\//i.test(text)) return text;
    if (/^data:image\/(png|jpe?g|gif|webp);base64,/i.test(text)) return text;
    return null;
}

// Builds an element. Texts always become text nodes, never markup. `attrs`: "class", "text", "on<event>"
// functions, "dataset" (an object), boolean attributes as true, and any other attribute; "href" and "src"
// pass through the link and picture checks.
function h(tag, attrs, ...children) {
    const element = document.createElement(tag);
    if (attrs) {
        for (const [name, value] of Object.entries(attrs)) {
            if (value === undefined || value === null || value === false) continue;
            if (name === 'class') element.className = Array.isArray(value) ? value.filter(Boolean).join(' ') : value;
            else if (name === 'text') element.textContent = String(value);
            else if (name === 'dataset') Object.assign(element.dataset, value);
            else if (/^on/i.test(name)) {
                // Handlers are only ever functions: a text here would become inline script.
                if (typeof value === 'function') element.addEventListener(name.slice(2).toLowerCase(), value);
            }
            else if (name === 'href') {
                const href = safeHref(value);
                if (href) element.setAttribute('href', href);
            } else if (name === 'src') {
                const src = safeImage(value);
                if (src) element.setAttribute('src', src);
            } else if (name === 'value' && 'value' in element) element.value = String(value);
            else element.setAttribute(name, value === true ? '' : String(value));
        }
    }
    append(element, children);
    return element;
}

function append(parent, children) {
    for (const child of children.flat(Infinity)) {
        if (child === null || child === undefined || child === false) continue;
        parent.append(child instanceof Node ? child : document.createTextNode(String(child)));
    }
    return parent;
}

// Replaces an element's content.
function fill(element, ...children) {
    element.replaceChildren();
    return append(element, children);
}

// A picture that shows its placeholder when it fails to load. The placeholder is a small text, never the
// business's markup.
function picture(source, { alt = '', cls = 'ph-img', placeholder = '' } = {}) {
    const src = safeImage(source);
    if (!src) return h('div', { class: cls + ' ph', 'aria-hidden': 'true', text: placeholder });
    return h('img', { class: cls, src, alt, loading: 'lazy', decoding: 'async', 'data-ph': placeholder || ' ' });
}

// Pictures that fail to load give way to their "data-ph" placeholder (the site's own fixed markup).
function watchBrokenPictures(root) {
    root.addEventListener(
        'error',
        (event) => {
            const image = event.target;
            if (!(image instanceof HTMLImageElement) || !image.hasAttribute('data-ph')) return;
            const holder = document.createElement('div');
            holder.className = (image.className || '') + ' ph';
            holder.setAttribute('aria-hidden', 'true');
            holder.innerHTML = image.getAttribute('data-ph');
            image.replaceWith(holder);
        },
        true,
    );
}

// Every table cell gets its column's heading, so narrow screens can show each row as a card.
function labelTableCells(root) {
    for (const table of root.querySelectorAll('table')) {
        const heads = [...table.querySelectorAll('thead th')].map((th) => th.textContent.trim());
        if (!heads.length) continue;
        for (const row of table.querySelectorAll('tbody tr'))
            [...row.children].forEach((cell, i) => heads[i] && cell.setAttribute('data-label', heads[i]));
    }
}

// A short note at the bottom of the screen.
function toast(text, kind = 'info') {
    let holder = document.querySelector('.toasts');
    if (!holder) document.body.append((holder = h('div', { class: 'toasts', role: 'status', 'aria-live': 'polite' })));
    const note = h('div', { class: ['toast', kind], text });
    holder.append(note);
    setTimeout(() => note.remove(), 5000);
}

// A whole-page message in place of everything, for start-up failures.
function pageMessage(text, action) {
    const app = document.getElementById('app');
    if (!app) return;
    fill(app, h('div', { class: 'page-message', role: 'alert' }, h('p', { text }), action || null));
}

// Whether the visitor is in the middle of something a reload would throw away.
function busy() {
    if (state.holds.size) return true;
    if (document.querySelector('.drawer.open, .sheet.open, dialog[open], .modal.open')) return true;
    const focused = document.activeElement;
    return !!focused && /^(INPUT|TEXTAREA|SELECT)$/.test(focused.tagName);
}

// ---- the browser's stores ------------------------------------------------------------------------------

// Storage may be switched off or full; the page then just forgets.
const store = {
    get(kind, key) {
        try {
            return (kind === 'session' ? sessionStorage : localStorage).getItem(key);
        } catch {
            return null;
        }
    },
    set(kind, key, value) {
        try {
            (kind === 'session' ? sessionStorage : localStorage).setItem(key, value);
        } catch {}
    },
    remove(kind, key) {
        try {
            (kind === 'session' ? sessionStorage : localStorage).removeItem(key);
        } catch {}
    },
    json(kind, key) {
        try {
            return JSON.parse(this.get(kind, key) || 'null');
        } catch {
            return null;
        }
    },
};

function storedPin() {
    return store.get('local', KEYS.pin) || '';
}

// ---- the API -------------------------------------------------------------------------------------------

class ApiError extends Error {
    constructor(message, status, body) {
        super(message);
        this.status = status;
        this.body = body;
    }
}

const API_TIME_LIMIT_MS = 30000;

// Whether calls carry the manager's PIN: on the manager page and while the site is edited in place.
function asManager() {
    return IS_MANAGER_PAGE || state.editing;
}

// One call of the site's JSON API. `query` is an object of values; `body` is sent as JSON. Answers that are
// not 2xx raise their "error" text, or "Something went wrong (<status>)"; answers that are not JSON raise a
// plain sentence rather than a script error.
async function api(path, { method = 'GET', body, query, headers = {}, timeoutMs = API_TIME_LIMIT_MS } = {}) {
    let url = '/api/' + path;
    if (query) {
        const search = new URLSearchParams();
        for (const [k, v] of Object.entries(query)) if (v !== undefined && v !== null) search.set(k, String(v));
        const text = search.toString();
        if (text) url += (url.includes('?') ? '&' : '?') + text;
    }
    const sent = { 'Content-Type': 'application/json' };
    if (asManager()) {
        sent['X-Key'] = storedPin();
        const section = store.get('session', KEYS.section);
        if (IS_MANAGER_PAGE && section) sent['X-Section'] = section;
    } else sent['X-Visitor'] = '1';
    if (state.preview) sent['X-Preview'] = state.preview.token;
    Object.assign(sent, headers);
    for (const [k, v] of Object.entries(sent)) if (v === null || v === undefined) delete sent[k];

    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), timeoutMs);
    let response;
    try {
        response = await fetch(url, {
            method,
            headers: sent,
            body: body === undefined ? undefined : JSON.stringify(body),
            cache: 'no-store',
            credentials: 'same-origin',
            signal: controller.signal,
        });
    } catch (error) {
        clearTimeout(timer);
        if (error && error.name === 'AbortError') throw new ApiError(t('The server took too long to answer.'), 0);
        throw new ApiError(t('Can’t reach the server. Check the connection and try again.'), 0);
    }
    let text = '';
    try {
        text = await response.text();
    } catch {
        clearTimeout(timer);
        throw new ApiError(t('Something went wrong ({0})', response.status), response.status);
    }
    clearTimeout(timer);
    let data = null;
    let parsed = false;
    if (text) {
        try {
            data = JSON.parse(text);
            parsed = true;
        } catch {}
    }
    if (!response.ok) {
        if (response.status === 401 && asManager() && !headers['X-Key']) forgetPin();
        const message = parsed && data && typeof data.error === 'string' && data.error ? data.error : null;
        throw new ApiError(message || t('Something went wrong ({0})', response.status), response.status, data);
    }
    if (text && !parsed) throw new ApiError(t('The server sent an answer this page can’t read.'), response.status);
    return data;
}

// A stored PIN the server refuses is no use and must not linger in the browser.
function forgetPin() {
    store.remove('local', KEYS.pin);
}

// The records of a table as this caller may see them, fetched once per drawing of the page: several blocks
// of one page often show the same table. `fresh()` forgets what was fetched.
const rowCache = new Map();
function rows(tableId, query) {
    const key = tableId + '?' + new URLSearchParams(query || {}).toString();
    if (!rowCache.has(key)) {
        const loading = api('t/' + encodeURIComponent(tableId), { query }).then((answer) =>
            Array.isArray(answer) ? answer : (answer && Array.isArray(answer.rows) ? answer.rows : []),
        );
        loading.catch(() => rowCache.delete(key));
        rowCache.set(key, loading);
    }
    return rowCache.get(key);
}
rows.fresh = () => rowCache.clear();

// ---- timers that belong to a view ----------------------------------------------------------------------

let viewTimers = [];

// Runs `task` every `ms` while the current view is shown, skipping hidden tabs and runs still going.
function every(ms, task) {
    let running = false;
    const id = setInterval(async () => {
        if (document.hidden || running) return;
        running = true;
        try {
            await task();
        } catch (error) {
            console.warn(error);
        } finally {
            running = false;
        }
    }, ms);
    viewTimers.push(id);
    return id;
}

// Called whenever another view opens: each view's refreshes stop with it.
function stopViewTimers() {
    for (const id of viewTimers) clearInterval(id);
    viewTimers = [];
}

// ---- small shared helpers ------------------------------------------------------------------------------

function tableOf(tableId) {
    return ((state.spec && state.spec.tables) || []).find((table) => table.id === tableId) || null;
}

function siteSetting(key) {
    const site = (state.spec && state.spec.site) || {};
    return typeof site[key] === 'string' ? site[key] : '';
}

// The display value of a record's field: choices and texts as they are, yes/no as words, money as money.
function fieldText(field, value) {
    if (value === null || value === undefined || value === '') return '';
    switch (field && field.type) {
        case 'money':
            return money(value);
        case 'yesno':
            return value === true || value === 'yes' ? t('Yes') : t('No');
        case 'number':
            return num(value);
        default:
            return typeof value === 'object' ? '' : String(value);
    }
}

const TABLE_HOURS = 4;

// The table this tab is at, or null: for 4 hours after the cookie was read, never on the manager page or in
// a preview.
function currentTable() {
    if (IS_MANAGER_PAGE || state.preview) return null;
    const table = store.json('session', KEYS.table);
    if (!table || typeof table !== 'object' || !table.k || typeof table.at !== 'number') return null;
    if (Date.now() - table.at > TABLE_HOURS * 3600 * 1000) return null;
    return table;
}

function leaveTable() {
    store.remove('session', KEYS.table);
}

// The site settings that hold the business's social pages, with their names.
const SOCIAL_LINKS = [
    ['instagram', 'Instagram'],
    ['facebook', 'Facebook'],
    ['tiktok', 'TikTok'],
    ['x', 'X'],
    ['youtube', 'YouTube'],
    ['linkedin', 'LinkedIn'],
];

// Today's date ("YYYY-MM-DD") and the minutes since midnight where the business is. Its visitors and staff
// are where it is, so the browser's own clock and time zone stand for the business's.
function businessNow() {
    const now = new Date();
    const two = (value) => String(value).padStart(2, '0');
    return {
        day: now.getFullYear() + '-' + two(now.getMonth() + 1) + '-' + two(now.getDate()),
        minutes: now.getHours() * 60 + now.getMinutes(),
    };
}

let audio = null;

// A short tone for something new (the dashboard, the kitchen). One sound context serves the page: browsers
// allow only a few. Browsers may refuse sound until the page was touched: then it stays quiet.
function beep(frequency = 880) {
    try {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        if (!audio) audio = new Context();
        if (audio.state === 'suspended') audio.resume().catch(() => {});
        const tone = audio.createOscillator();
        const gain = audio.createGain();
        const at = audio.currentTime;
        tone.frequency.value = frequency;
        gain.gain.setValueAtTime(0.0001, at);
        gain.gain.exponentialRampToValueAtTime(0.25, at + 0.02);
        gain.gain.exponentialRampToValueAtTime(0.0001, at + 0.3);
        tone.connect(gain).connect(audio.destination);
        tone.start(at);
        tone.stop(at + 0.32);
    } catch {
        // No sound is better than a broken page.
    }
}

// Minutes since midnight of a clock time "HH:MM" (or "HH.MM"), or null.
function minutesOf(time) {
    const match = /^(\d{1,2})[:.](\d{2})/.exec(String(time ?? '').trim());
    return match ? Number(match[1]) * 60 + Number(match[2]) : null;
}

// Restarts the whole page as on first load, keeping the address.
function restart() {
    stopViewTimers();
    if (typeof views.start === 'function') views.start();
}
