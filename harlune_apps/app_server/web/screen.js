// The TV menu and order board: the business's name, whether it is open and the time; the menu as slides;
// the numbers of the orders being made and ready to collect; the offers; a set-up panel for a remote.
'use strict';

(() => {
    const SLIDE_MS = 10000;
    const BOARD_MS = 5000;
    const CLOCK_MS = 15000;
    const MENU_RELOAD_MS = 5 * 60 * 1000;
    const RETRY_MS = 30000;
    const AWAKE_MS = 4000;
    const CARDS_PER_SLIDE = 6;
    const ROWS_PER_SLIDE = 14;
    const FEW_ROWS = 6;

    const tv = document.getElementById('tv');
    if (!tv) return;

    const PORT = location.port || (location.protocol === 'https:' ? '443' : '80');
    const KEY = 'hl_screen_' + PORT;
    const LANG = (document.documentElement.lang || 'en').toLowerCase();
    const RTL = document.documentElement.dir === 'rtl';
    const MODES = ['menu', 'both', 'orders'];

    const WORDS = (() => {
        try {
            const value = JSON.parse((document.getElementById('words') || {}).textContent || '{}');
            return value && typeof value === 'object' && !Array.isArray(value) ? value : {};
        } catch {
            return {};
        }
    })();

    const t = (phrase) => (typeof WORDS[phrase] === 'string' ? WORDS[phrase] : phrase);
    const num = (value) =>
        LANG === 'fa' ? String(value ?? '').replace(/[0-9]/g, (d) => '۰۱۲۳۴۵۶۷۸۹'[d]) : String(value ?? '');

    // Elements are built from text only: the business's words never become markup.
    function el(tag, attrs, ...children) {
        const element = document.createElement(tag);
        for (const [name, value] of Object.entries(attrs || {})) {
            if (value === undefined || value === null || value === false) continue;
            if (name === 'class') element.className = value;
            else if (name === 'text') element.textContent = String(value);
            else if (name.startsWith('on') && typeof value === 'function')
                element.addEventListener(name.slice(2), value);
            else element.setAttribute(name, value === true ? '' : String(value));
        }
        for (const child of children.flat()) {
            if (child === null || child === undefined || child === false) continue;
            element.append(child instanceof Node ? child : document.createTextNode(String(child)));
        }
        return element;
    }

    function pictureSource(value) {
        const text = String(value ?? '').trim();
        const stock = /^unsplash:([\w-]+)$/.exec(text);
        if (stock) return 'https://images.unsplash.com/photo-' + stock[1] + '?auto=format&fit=crop&w=900&q=70';
        if (/^\/files\/[\w.-]+$/.test(text)) return text;
        if (/^[a-z0-9]+\.(jpg|jpeg|png|webp|gif)$/i.test(text)) return '/files/' + text;
        if (/^https:\/\//i.test(text)) return text;
        return null;
    }

    // ---- settings --------------------------------------------------------------------------------------------

    function readSettings() {
        let stored = null;
        try {
            stored = JSON.parse(localStorage.getItem(KEY) || 'null');
        } catch {}
        const settings = stored && typeof stored === 'object' ? stored : {};
        return {
            mode: MODES.includes(settings.mode) ? settings.mode : 'menu',
            code: typeof settings.code === 'string' && /^\d{6}$/.test(settings.code) ? settings.code : '',
            sound: settings.sound === true,
        };
    }

    function writeSettings() {
        try {
            localStorage.setItem(KEY, JSON.stringify(settings));
        } catch {}
    }

    let settings = readSettings();

    // ---- the API ----------------------------------------------------------------------------------------------

    async function call(path, headers = {}) {
        let response;
        try {
            response = await fetch('/api/' + path, {
                headers: { 'Content-Type': 'application/json', 'X-Visitor': '1', ...headers },
                cache: 'no-store',
                credentials: 'same-origin',
            });
        } catch {
            const error = new Error(t('Can’t reach the server. Trying again in a moment.'));
            error.status = 0;
            throw error;
        }
        let data = null;
        try {
            data = JSON.parse(await response.text());
        } catch {}
        if (!response.ok) {
            const error = new Error(data && typeof data.error === 'string' ? data.error : 'Something went wrong (' + response.status + ')');
            error.status = response.status;
            throw error;
        }
        if (data === null) {
            const error = new Error(t('Can’t reach the server. Trying again in a moment.'));
            error.status = response.status;
            throw error;
        }
        return data;
    }

    const listOf = (answer) => (Array.isArray(answer) ? answer : answer && Array.isArray(answer.rows) ? answer.rows : []);

    // ---- what the site is ---------------------------------------------------------------------------------------

    let spec = null;
    const page = { dishes: [], hours: [], offers: [], slides: [], slide: 0, offer: 0 };

    // The menu table: the first list whose id or title says "menu" and that has a public price.
    function menuTable() {
        return (spec.tables || []).find(
            (table) =>
                table.kind !== 'single' &&
                /menu/i.test(table.id + ' ' + (table.title || '')) &&
                (table.fields || []).some((field) => field.type === 'money' && !field.manager_only),
        );
    }

    function hoursTable() {
        return (spec.tables || []).find(
            (table) =>
                /hour|opening/i.test(table.id + ' ' + (table.title || '')) &&
                (table.fields || []).some((field) => field.id === 'opens') &&
                (table.fields || []).some((field) => field.id === 'closes'),
        );
    }

    function money(value) {
        const amount = Number(value);
        if (!Number.isFinite(amount)) return '';
        const sign = (spec.site && typeof spec.site.currency === 'string' && spec.site.currency.trim()) || '£';
        const whole = Math.abs(amount - Math.round(amount)) < 0.005;
        return sign + num(whole ? String(Math.round(amount)) : amount.toFixed(2));
    }

    // ---- opening hours ------------------------------------------------------------------------------------------

    const DAY_NAMES = ['mon', 'tue', 'wed', 'thu', 'fri', 'sat', 'sun'];

    // Day numbers 1 (Monday) to 7 of a text such as "Tuesday – Sunday" or "Mon-Fri, Sun"; every day when the
    // text names none.
    function daysOf(text) {
        const words = String(text || '').toLowerCase();
        const dayOf = (word) => {
            const index = DAY_NAMES.indexOf(word.trim().slice(0, 3));
            return index < 0 ? null : index + 1;
        };
        const days = new Set();
        for (const part of words.split(/,|;|&|\band\b/)) {
            const ends = part.split(/\s*(?:-|–|—|\bto\b)\s*/).map((word) => word.trim()).filter(Boolean);
            const from = ends.length ? dayOf(ends[0]) : null;
            const to = ends.length > 1 ? dayOf(ends[ends.length - 1]) : from;
            if (!from || !to) continue;
            for (let day = from, guard = 0; guard < 7; guard++, day = (day % 7) + 1) {
                days.add(day);
                if (day === to) break;
            }
        }
        return days.size ? days : new Set([1, 2, 3, 4, 5, 6, 7]);
    }

    const minutesOf = (time) => {
        const match = /^(\d{1,2}):(\d\d)/.exec(String(time || ''));
        return match ? Number(match[1]) * 60 + Number(match[2]) : null;
    };

    // The entry open now, or null.
    function openNow() {
        const now = new Date();
        const today = ((now.getDay() + 6) % 7) + 1;
        const yesterday = ((today + 5) % 7) + 1;
        const minute = now.getHours() * 60 + now.getMinutes();
        for (const entry of page.hours) {
            const opens = minutesOf(entry.opens);
            const closes = minutesOf(entry.closes);
            if (opens === null || closes === null) continue;
            const days = daysOf(entry.days);
            if (closes > opens) {
                if (days.has(today) && minute >= opens && minute < closes) return entry;
            } else if ((days.has(today) && minute >= opens) || (days.has(yesterday) && minute < closes)) return entry;
        }
        return null;
    }

    // ---- the page ---------------------------------------------------------------------------------------------

    const parts = {};

    function monogram(name) {
        const text = String(name || '').trim();
        if (!text) return '?';
        const first = text.codePointAt(0);
        return String.fromCodePoint(first).toUpperCase();
    }

    function buildFrame() {
        const logoSource = pictureSource(spec.site && spec.site.logo);
        const logo = logoSource
            ? el('img', { class: 'tv-logo', src: logoSource, alt: '' })
            : el('div', { class: 'tv-mono', 'aria-hidden': 'true', text: monogram(spec.name) });
        if (logoSource)
            logo.addEventListener('error', () => logo.replaceWith(el('div', { class: 'tv-mono', 'aria-hidden': 'true', text: monogram(spec.name) })));
        parts.open = el('span', { class: 'tv-open' });
        parts.clock = el('span', { class: 'tv-clock' });
        parts.main = el('main', { class: 'tv-main' });
        parts.offer = el('div', { class: 'tv-offer', 'aria-live': 'polite' });
        const qr = el('div', { class: 'tv-qr' });
        const template = document.getElementById('qr');
        if (template && template.content) qr.append(template.content.cloneNode(true));
        parts.set = el('button', {
            type: 'button',
            class: 'tv-set',
            'aria-label': t('Settings'),
            title: t('Settings'),
            text: '⚙',
            onclick: () => openPanel(),
        });
        tv.replaceChildren(
            el('header', { class: 'tv-top' }, logo, el('h1', { class: 'tv-name', text: spec.name || '' }), parts.open, parts.clock),
            parts.main,
            el('footer', { class: 'tv-foot' }, parts.offer, qr.childNodes.length ? qr : null),
        );
        document.body.append(parts.set);
        drawClock();
        layout();
    }

    function drawClock() {
        if (!parts.clock) return;
        const now = new Date();
        const pad = (n) => String(n).padStart(2, '0');
        parts.clock.textContent = num(pad(now.getHours()) + ':' + pad(now.getMinutes()));
        const open = openNow();
        parts.open.classList.toggle('off', !open);
        parts.open.textContent = open ? t('Open until') + ' ' + num(String(open.closes).slice(0, 5)) : t('Closed now');
    }

    // The main area for the mode: the menu, the orders, or both side by side.
    function layout() {
        const mode = settings.mode;
        parts.main.className = 'tv-main' + (mode === 'both' ? ' both' : '');
        parts.menu = mode === 'orders' ? null : el('section', { class: 'mb', 'aria-label': t('Menu') });
        parts.board = mode === 'menu' ? null : el('section', { class: 'ob', 'aria-label': t('Orders') });
        parts.main.replaceChildren(...[parts.menu, parts.board].filter(Boolean));
        lastBoard = null;
        drawSlides();
        drawOffer();
        if (parts.board) {
            drawBoardNote(settings.code ? '' : t('Add this screen’s code (Settings) to show orders here.'));
            if (settings.code) readBoard();
        }
    }

    // ---- the menu board ------------------------------------------------------------------------------------------

    function chunks(list, size) {
        const out = [];
        for (let i = 0; i < list.length; i += size) out.push(list.slice(i, i + size));
        return out;
    }

    function dishCard(dish) {
        const source = pictureSource(dish.photo);
        const card = el(
            'div',
            { class: 'mb-card' + (dish.available === false ? ' out' : '') },
            source ? el('img', { src: source, alt: '', loading: 'lazy', decoding: 'async' }) : null,
            el('div', { class: 't' }, el('span', { class: 'tn', text: dish.name || '' }), el('span', { class: 'price', text: money(dish.price) })),
            dish.description ? el('p', { text: String(dish.description) }) : null,
        );
        const image = card.querySelector('img');
        if (image) image.addEventListener('error', () => image.remove());
        return card;
    }

    function dishRow(dish) {
        const row = el(
            'div',
            { class: 'mb-row' + (dish.available === false ? ' out' : '') },
            el('span', { class: 'tn', text: dish.name || '' }),
            el('span', { class: 'dots', 'aria-hidden': 'true' }),
            el('span', { class: 'price', text: money(dish.price) }),
            dish.description ? el('p', { text: String(dish.description) }) : null,
        );
        return row;
    }

    // One slide per part of each category, then the opening hours.
    function makeSlides() {
        const table = menuTable();
        const category = table && (table.fields || []).find((field) => field.id === 'category');
        const order = (category && Array.isArray(category.options) ? category.options : []).map(String);
        const groups = new Map(order.map((name) => [name, []]));
        for (const dish of page.dishes) {
            if (!dish || !dish.name || dish.price === null || dish.price === undefined) continue;
            const name = String(dish.category || '');
            if (!groups.has(name)) groups.set(name, []);
            groups.get(name).push(dish);
        }
        const slides = [];
        for (const [name, dishes] of groups) {
            if (!dishes.length) continue;
            // Cards only when every dish has its picture: a card without one is an empty box on a TV.
            const pictured = dishes.every((dish) => pictureSource(dish.photo));
            const size = pictured ? CARDS_PER_SLIDE : ROWS_PER_SLIDE;
            const pages = chunks(dishes, size);
            pages.forEach((group) => {
                const body = pictured
                    ? el('div', { class: 'mb-grid' }, group.map(dishCard))
                    : el('div', { class: 'mb-list' + (group.length <= FEW_ROWS ? ' few' : '') }, group.map(dishRow));
                // Through the style object: the page's policy allows no style attributes written as text.
                if (pictured) body.style.setProperty('--cols', String(Math.min(3, group.length)));
                slides.push(el('div', { class: 'mb-slide' }, el('h2', { class: 'mb-h', text: name || t('Menu') }), body));
            });
        }
        if (page.hours.length) {
            slides.push(
                el(
                    'div',
                    { class: 'mb-slide' },
                    el('h2', { class: 'mb-h', text: t('Opening hours') }),
                    el(
                        'div',
                        { class: 'mb-list few' },
                        page.hours.map((entry) =>
                            el(
                                'div',
                                { class: 'mb-row' },
                                el('span', { class: 'tn', text: entry.days || '' }),
                                el('span', { class: 'dots', 'aria-hidden': 'true' }),
                                el('span', { class: 'price', text: num(String(entry.opens || '').slice(0, 5) + '–' + String(entry.closes || '').slice(0, 5)) }),
                            ),
                        ),
                    ),
                ),
            );
        }
        return slides;
    }

    function drawSlides() {
        if (!parts.menu) return;
        page.slides = makeSlides();
        if (!page.slides.length) {
            parts.menu.replaceChildren(el('p', { class: 'ob-empty', text: t('The menu will show here as soon as it’s on the website.') }));
            return;
        }
        page.slide %= page.slides.length;
        parts.dots = el('div', { class: 'mb-dots', 'aria-hidden': 'true' }, page.slides.map(() => el('i')));
        parts.menu.replaceChildren(...page.slides, parts.dots);
        showSlide(page.slide);
    }

    function showSlide(index) {
        if (!page.slides.length) return;
        page.slide = ((index % page.slides.length) + page.slides.length) % page.slides.length;
        page.slides.forEach((slide, i) => slide.classList.toggle('on', i === page.slide));
        if (parts.dots) [...parts.dots.children].forEach((dot, i) => dot.classList.toggle('on', i === page.slide));
    }

    function drawOffer() {
        const offers = page.offers;
        if (!offers.length) {
            parts.offer.replaceChildren();
            return;
        }
        page.offer %= offers.length;
        const offer = offers[page.offer];
        const text = [offer.badge, offer.title].filter((part) => typeof part === 'string' && part.trim()).join(' · ');
        parts.offer.replaceChildren(el('b', { text: t('Offer') }), el('span', { text }));
    }

    // ---- the order board -------------------------------------------------------------------------------------------

    let lastBoard = null;
    let seenReady = null;

    function drawBoardNote(text) {
        if (!parts.board) return;
        parts.board.replaceChildren(
            el('div', { class: 'ob-col prep' }, el('h2', { text: t('Being made') }), text ? el('p', { class: 'ob-empty', text }) : null),
            el('div', { class: 'ob-col ready' }, el('h2', { text: t('Ready to collect') })),
        );
    }

    const entriesOf = (list) => (Array.isArray(list) ? list.filter((entry) => entry && entry.n !== undefined && entry.n !== null) : []);

    function drawBoard(board, fresh) {
        const column = (cls, title, list, empty, isNew) =>
            el(
                'div',
                { class: 'ob-col ' + cls },
                el('h2', { text: title }),
                list.length
                    ? el(
                          'div',
                          { class: 'list' },
                          list.map((entry) =>
                              el(
                                  'span',
                                  { class: 'ob-n' + (isNew && isNew.has(String(entry.n)) ? ' new' : '') },
                                  num(entry.n),
                                  entry.i ? el('small', { text: String(entry.i) }) : null,
                              ),
                          ),
                      )
                    : el('p', { class: 'ob-empty', text: empty }),
            );
        parts.board.replaceChildren(
            column('prep', t('Being made'), entriesOf(board.preparing), t('No orders in the kitchen.')),
            column('ready', t('Ready to collect'), entriesOf(board.ready), t('Nothing waiting: we’ll show your number here.'), fresh),
        );
    }

    async function readBoard() {
        if (!parts.board || settings.mode === 'menu' || !settings.code) return;
        let board;
        try {
            board = await call('_screen/board', { 'X-Screen-Code': settings.code });
        } catch (error) {
            if (error.status === 401) {
                // The code was changed or is wrong: it is of no use any more.
                settings.code = '';
                writeSettings();
                lastBoard = null;
                seenReady = null;
                drawBoardNote(t('Add this screen’s code (Settings) to show orders here.'));
            } else if (error.status === 429) drawBoardNote(error.message);
            return;
        }
        const text = JSON.stringify({ preparing: board.preparing, ready: board.ready });
        if (text === lastBoard || !parts.board) return;
        lastBoard = text;
        const ready = new Set(entriesOf(board.ready).map((entry) => String(entry.n)));
        const fresh = new Set(seenReady ? [...ready].filter((n) => !seenReady.has(n)) : []);
        seenReady = ready;
        drawBoard(board, fresh);
        if (fresh.size && settings.sound) chime();
    }

    // Two notes, 880 Hz then 1320 Hz, when the browser lets the page make a sound.
    function chime() {
        try {
            const Context = window.AudioContext || window.webkitAudioContext;
            if (!Context) return;
            const context = new Context();
            if (context.state === 'suspended' && context.resume) context.resume().catch(() => {});
            [880, 1320].forEach((frequency, i) => {
                const tone = context.createOscillator();
                const volume = context.createGain();
                tone.type = 'sine';
                tone.frequency.value = frequency;
                const start = context.currentTime + i * 0.28;
                volume.gain.setValueAtTime(0.0001, start);
                volume.gain.exponentialRampToValueAtTime(0.3, start + 0.03);
                volume.gain.exponentialRampToValueAtTime(0.0001, start + 0.5);
                tone.connect(volume).connect(context.destination);
                tone.start(start);
                tone.stop(start + 0.52);
                if (i === 1) tone.onended = () => context.close().catch(() => {});
            });
        } catch {}
    }

    // ---- the set-up panel -------------------------------------------------------------------------------------------

    let panel = null;

    function openPanel(firstDigit) {
        if (panel) return;
        let mode = settings.mode;
        let code = settings.code;
        let sound = settings.sound;
        const message = el('p', { class: 'msg', role: 'alert' });
        const codeView = el('div', { class: 'code', 'aria-live': 'polite', 'aria-label': t('Type the six-digit code from your manager page.') });
        const segment = el('div', { class: 'seg', role: 'group', 'aria-label': t('This screen') });
        const labels = { menu: t('Menu'), both: t('Menu + orders'), orders: t('Orders') };
        const drawSegment = () => {
            segment.replaceChildren(
                ...MODES.map((id) =>
                    el('button', {
                        type: 'button',
                        class: id === mode ? 'on' : '',
                        'aria-pressed': String(id === mode),
                        text: labels[id],
                        onclick: () => {
                            mode = id;
                            drawSegment();
                            segment.querySelector('.on').focus();
                        },
                    }),
                ),
            );
        };
        const drawCode = () => {
            codeView.textContent = num((code + '······').slice(0, 6));
        };
        const type = (digit) => {
            if (code.length < 6) code += digit;
            message.textContent = '';
            drawCode();
        };
        const rub = () => {
            code = code.slice(0, -1);
            drawCode();
        };
        const pad = el(
            'div',
            { class: 'pad' },
            ['1', '2', '3', '4', '5', '6', '7', '8', '9'].map((digit) => el('button', { type: 'button', text: num(digit), onclick: () => type(digit) })),
            el('button', { type: 'button', text: t('Clear'), onclick: () => ((code = ''), drawCode()) }),
            el('button', { type: 'button', text: num('0'), onclick: () => type('0') }),
            el('button', { type: 'button', text: '⌫', 'aria-label': t('Delete'), onclick: rub }),
        );
        const soundButton = el('button', {
            type: 'button',
            'aria-pressed': String(sound),
            text: sound ? t('Sound on') : t('Sound off'),
            onclick: () => {
                sound = !sound;
                soundButton.textContent = sound ? t('Sound on') : t('Sound off');
                soundButton.setAttribute('aria-pressed', String(sound));
            },
        });
        const full = el('button', {
            type: 'button',
            text: t('Full screen'),
            onclick: () => {
                try {
                    if (document.fullscreenEnabled && !document.fullscreenElement)
                        document.documentElement.requestFullscreen().catch(() => {});
                } catch {}
            },
        });
        const save = el('button', {
            type: 'button',
            class: 'main',
            text: t('Save'),
            onclick: async () => {
                save.disabled = true;
                message.textContent = '';
                try {
                    if (mode !== 'menu') {
                        if (!/^\d{6}$/.test(code)) {
                            message.textContent = t('Type the six-digit code from your manager page.');
                            return;
                        }
                        // The code is kept only once the board has taken it.
                        try {
                            await call('_screen/board', { 'X-Screen-Code': code });
                        } catch (error) {
                            message.textContent = error.message;
                            return;
                        }
                        settings.code = code;
                    }
                    settings.mode = mode;
                    settings.sound = sound;
                    writeSettings();
                    closePanel();
                    layout();
                } finally {
                    save.disabled = false;
                }
            },
        });
        panel = el(
            'div',
            { class: 'panel-bg', onclick: (event) => event.target === panel && closePanel() },
            el(
                'div',
                { class: 'panel', role: 'dialog', 'aria-modal': 'true', 'aria-label': t('Settings') },
                el('h2', { text: t('Settings') }),
                el('p', { class: 'hint', text: t('What it shows. Orders need this screen’s code: it’s on your manager page, under Website.') }),
                segment,
                codeView,
                pad,
                message,
                el('div', { class: 'row' }, soundButton, full),
                el('div', { class: 'row' }, el('button', { type: 'button', text: t('Cancel'), onclick: () => closePanel() }), save),
            ),
        );
        panel.typeDigit = type;
        panel.rub = rub;
        drawSegment();
        drawCode();
        document.body.append(panel);
        document.body.classList.add('awake');
        if (firstDigit) type(firstDigit);
        (segment.querySelector('.on') || segment.querySelector('button')).focus();
    }

    function closePanel() {
        if (!panel) return;
        panel.remove();
        panel = null;
        if (parts.set) parts.set.focus({ preventScroll: true });
    }

    // A remote's arrows walk through the panel's buttons; elsewhere they turn the slides. Digits type the code.
    function onKey(event) {
        wake();
        const key = event.key;
        if (panel) {
            if (/^[0-9]$/.test(key)) {
                event.preventDefault();
                panel.typeDigit(key);
                return;
            }
            if (key === 'Backspace') {
                event.preventDefault();
                panel.rub();
                return;
            }
            if (key === 'Escape') {
                closePanel();
                return;
            }
            const steps = { ArrowRight: RTL ? -1 : 1, ArrowDown: 1, ArrowLeft: RTL ? 1 : -1, ArrowUp: -1 };
            if (key in steps) {
                event.preventDefault();
                const buttons = [...panel.querySelectorAll('button')].filter((button) => !button.disabled);
                const at = buttons.indexOf(document.activeElement);
                const next = at < 0 ? 0 : (at + steps[key] + buttons.length) % buttons.length;
                buttons[next].focus();
            }
            return;
        }
        if (/^[0-9]$/.test(key)) {
            event.preventDefault();
            openPanel(key);
            return;
        }
        const forward = RTL ? 'ArrowLeft' : 'ArrowRight';
        const back = RTL ? 'ArrowRight' : 'ArrowLeft';
        if (key === forward || key === back) {
            event.preventDefault();
            showSlide(page.slide + (key === forward ? 1 : -1));
        } else if ((key === 'Enter' || key === 'ArrowUp' || key === 'ArrowDown' || key === 'ContextMenu') && document.activeElement !== parts.set) {
            event.preventDefault();
            openPanel();
        }
    }

    // The set-up button and the pointer show while someone moves the mouse or presses a key.
    let awakeTimer = null;
    function wake() {
        document.body.classList.add('awake');
        clearTimeout(awakeTimer);
        awakeTimer = setTimeout(() => {
            if (!panel) document.body.classList.remove('awake');
        }, AWAKE_MS);
    }

    // ---- keeping the screen on ---------------------------------------------------------------------------------

    let wakeLock = null;
    async function keepAwake() {
        if (document.hidden || wakeLock) return;
        try {
            if (!navigator.wakeLock) return;
            wakeLock = await navigator.wakeLock.request('screen');
            wakeLock.addEventListener('release', () => (wakeLock = null));
        } catch {
            wakeLock = null;
        }
    }

    // ---- loading and timers ----------------------------------------------------------------------------------------

    async function loadMenu() {
        const table = menuTable();
        const hours = hoursTable();
        const [dishes, opening, offers] = await Promise.all([
            table ? call('t/' + encodeURIComponent(table.id)).then(listOf) : [],
            hours ? call('t/' + encodeURIComponent(hours.id)).then(listOf).catch(() => []) : [],
            spec.offers ? call('_offers').then((answer) => (answer && Array.isArray(answer.offers) ? answer.offers : [])).catch(() => []) : [],
        ]);
        page.dishes = dishes;
        page.hours = opening.map((entry) => ({ opens: entry.opens, closes: entry.closes, days: entry.days }));
        page.offers = offers.filter((offer) => offer && (offer.title || offer.badge));
    }

    function startTimers() {
        setInterval(() => {
            showSlide(page.slide + 1);
            if (page.offers.length > 1) {
                page.offer = (page.offer + 1) % page.offers.length;
                drawOffer();
            }
        }, SLIDE_MS);
        let reading = false;
        setInterval(async () => {
            if (reading || document.hidden) return;
            reading = true;
            try {
                await readBoard();
            } finally {
                reading = false;
            }
        }, BOARD_MS);
        setInterval(drawClock, CLOCK_MS);
        setInterval(async () => {
            try {
                await loadMenu();
                drawSlides();
                drawOffer();
                drawClock();
            } catch {
                // The last menu stays up; the next reload tries again.
            }
        }, MENU_RELOAD_MS);
    }

    async function start() {
        try {
            spec = await call('_spec');
            if (!spec || typeof spec !== 'object') throw new Error(t('Can’t reach the server. Trying again in a moment.'));
            await loadMenu();
        } catch (error) {
            spec = null;
            const text = !error.status || error.status >= 500 ? t('Can’t reach the server. Trying again in a moment.') : error.message;
            tv.replaceChildren(el('p', { class: 'ob-empty', role: 'alert', text }));
            setTimeout(start, RETRY_MS);
            return;
        }
        buildFrame();
        startTimers();
        keepAwake();
    }

    document.addEventListener('keydown', onKey);
    document.addEventListener('pointermove', wake, { passive: true });
    document.addEventListener('visibilitychange', () => {
        if (!document.hidden) keepAwake();
    });
    start();
})();
