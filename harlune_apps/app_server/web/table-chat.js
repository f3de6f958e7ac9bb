// The table assistant's chat box: shown only in a tab that is at a table. It talks to "/api/_chat" on its own
// (the site script's names are out of reach) and keeps the conversation in this tab only.
'use strict';
(() => {
    const TABLE_MS = 4 * 3600 * 1000;
    const TURNS = 16;
    const SIDE = 1024;
    const KEPT = 'hl_tchat';
    const HEADERS = { 'Content-Type': 'application/json', 'X-Visitor': '1' };

    const attempt = (fn, fallback) => {
        try {
            return fn();
        } catch {
            return fallback;
        }
    };
    const isMap = (value) => !!value && typeof value === 'object' && !Array.isArray(value);
    const boot = attempt(() => JSON.parse(document.getElementById('boot')?.textContent || ''), {});
    const words = isMap(boot) && isMap(boot.words) ? boot.words : {};
    const lang = document.documentElement.lang || 'en';
    const t = (phrase, ...values) =>
        (typeof words[phrase] === 'string' ? words[phrase] : phrase).replace(/\{(\d)\}/g, (_, i) => values[i] ?? '');
    const digits = (text) => (/^fa/i.test(lang) ? String(text).replace(/[0-9]/g, (d) => '۰۱۲۳۴۵۶۷۸۹'[d]) : String(text));
    const str = (value) => (value === null || value === undefined ? '' : String(value));

    function el(tag, props = {}, ...children) {
        const element = document.createElement(tag);
        for (const [name, value] of Object.entries(props)) {
            if (value === undefined || value === null || value === false) continue;
            if (name === 'text') element.textContent = value;
            else if (name === 'on') for (const [type, fn] of Object.entries(value)) element.addEventListener(type, fn);
            else element.setAttribute(name, value === true ? '' : value);
        }
        element.append(...children.flat().filter((child) => child !== null && child !== undefined && child !== false));
        return element;
    }
    const ICONS = {
        photo: 'M4 8h3l2-3h6l2 3h3v11H4zM12 16.5a3.5 3.5 0 1 0 0-7 3.5 3.5 0 0 0 0 7z',
        mic: 'M12 3a3 3 0 0 0-3 3v5a3 3 0 0 0 6 0V6a3 3 0 0 0-3-3zM5.5 11a6.5 6.5 0 0 0 13 0M12 17.5V21',
        chat: 'M4 5h16v11H10l-5 4v-4H4z',
        close: 'M6 6l12 12M18 6L6 18',
    };
    function icon(name) {
        const ns = 'http://www.w3.org/2000/svg';
        const svg = document.createElementNS(ns, 'svg');
        const path = document.createElementNS(ns, 'path');
        svg.setAttribute('viewBox', '0 0 24 24');
        svg.setAttribute('aria-hidden', 'true');
        path.setAttribute('d', ICONS[name]);
        svg.append(path);
        return svg;
    }
    const iconButton = (name, label, props = {}) =>
        el('button', { type: 'button', class: 'tc-icon', 'aria-label': label, ...props }, icon(name));

    const read = (key) => attempt(() => JSON.parse(sessionStorage.getItem(key) || 'null'), null);
    const write = (key, value) => attempt(() => sessionStorage.setItem(key, JSON.stringify(value)));
    const sameSite = (link) => attempt(() => new URL(link, location.href).origin === location.origin, false);
    const isHttps = (link) => typeof link === 'string' && /^https:\/\//i.test(link);
    const picture = (link) => (typeof link === 'string' && link && (isHttps(link) || sameSite(link)) ? link : '');
    const failure = (status, body) => new Error(str(body?.message || body?.error) || t('Something went wrong ({0})', status));
    const json = (response) => response.json().catch(() => null);

    // At a table for 4 hours after the table cookie was read; never on the manager page or in a preview.
    function atTable() {
        if (location.pathname === '/manage' || new URLSearchParams(location.search).has('preview')) return null;
        const table = read('hl_table');
        return isMap(table) && table.k && typeof table.at === 'number' && Date.now() - table.at <= TABLE_MS ? table : null;
    }

    let table = null;
    let info = {};
    let turns = [];
    let running = false;
    let photo = '';
    let ui = null;
    let invited = false;

    const keep = () => write(KEPT, (turns = turns.slice(-TURNS)));
    const scroll = () => (ui.log.scrollTop = ui.log.scrollHeight);
    const add = (node) => (ui.log.append(node), scroll(), node);
    const say = (role, text) => add(el('div', { class: 'tc-msg tc-' + (role === 'user' ? 'me' : 'bot'), dir: 'auto', text }));
    const problem = (message) => add(el('p', { class: 'tc-error', role: 'alert', text: message }));

    function cards(dishes) {
        const shown = (Array.isArray(dishes) ? dishes : []).filter(isMap).slice(0, 8);
        if (!shown.length) return;
        add(el('div', { class: 'tc-cards' }, shown.map((dish) => {
            const src = picture(dish.photo);
            const image = src ? el('img', { src, alt: '', loading: 'lazy' }) : null;
            image?.addEventListener('error', () => image.remove(), { once: true });
            return el('article', { class: 'tc-card' }, image, el('strong', { dir: 'auto', text: str(dish.name) }),
                dish.price ? el('span', { class: 'tc-price', text: str(dish.price) }) : null,
                dish.allergens ? el('small', { text: t('Contains: ') + str(dish.allergens) }) : null);
        })));
    }

    function basket(data) {
        const items = (Array.isArray(data.items) ? data.items : []).filter(isMap);
        if (!items.length) return;
        const button = el('button', { type: 'button', class: 'btn tc-place', text: t('Place order') });
        const result = el('div', { class: 'tc-result', role: 'status' });
        const box = el('section', { class: 'tc-basket' },
            el('h3', { text: t('Your order') + ' · ' + t('Table {0}', digits(data.table ?? table.n)) }),
            el('ul', {}, items.map((item) => el('li', {},
                el('span', { dir: 'auto', text: digits(item.qty ?? 1) + ' × ' + str(item.name) }),
                el('span', { class: 'tc-price', text: str(item.price) }),
                item.note ? el('small', { text: str(item.note) }) : null))),
            data.notes ? el('p', { class: 'tc-notes', text: str(data.notes) }) : null,
            el('p', { class: 'tc-total' }, el('span', { text: t('Total') }), el('strong', { text: str(data.total) })),
            info.can_order === false ? null : button, result);
        button.addEventListener('click', async () => {
            if (button.disabled) return;
            button.disabled = true;
            result.textContent = '';
            const lines = items.map(({ id, qty, note, options }) =>
                ({ id, qty, note: note || '', ...(Array.isArray(options) && options.length ? { options } : {}) }));
            const body = { table: table.n, k: table.k, items: lines, notes: data.notes || '' };
            try {
                const response = await fetch('/api/_chat/order', { method: 'POST', headers: HEADERS, body: JSON.stringify(body) });
                const answer = await json(response);
                if (!response.ok || !isMap(answer)) throw failure(response.status, answer);
                if (isHttps(answer.pay)) return location.assign(answer.pay);
                button.remove();
                box.classList.add('tc-sent');
                result.append(el('strong', { text: t('It’s with the kitchen') }),
                    el('span', { text: t('Your order number') + ' ' + digits(answer.number ?? answer.id) }));
                invite(answer.signup);
            } catch (error) {
                button.disabled = false;
                result.append(el('span', { class: 'tc-error', text: error.message }));
            }
            scroll();
        });
        add(box);
    }

    // One "event:"/"data:" block of the stream.
    function block(text, turn) {
        let name = 'message';
        const data = [];
        for (const line of text.split(/\r?\n/)) {
            if (line.startsWith('event:')) name = line.slice(6).trim();
            else if (line.startsWith('data:')) data.push(line.slice(line[5] === ' ' ? 6 : 5));
        }
        const value = data.length ? attempt(() => JSON.parse(data.join('\n')), null) : null;
        if (!isMap(value)) return;
        if (name === 'text' && typeof value.delta === 'string') {
            turn.text += value.delta;
            (turn.bubble ||= say('assistant', '')).textContent = turn.text;
            scroll();
        } else if (name === 'cards') cards(value.dishes);
        else if (name === 'basket') basket(value);
        else if (name === 'done') {
            turn.done = true;
            const content = typeof value.turn?.content === 'string' ? value.turn.content : turn.text;
            turn.bubble ||= say('assistant', content);
            turns.push({ role: 'assistant', content });
            keep();
        } else if (name === 'error') problem(str(value.message) || t('Something went wrong ({0})', ''));
    }

    async function send(text) {
        if (running || (!text.trim() && !photo)) return;
        running = true;
        ui.box.setAttribute('aria-busy', 'true');
        const mine = { role: 'user', content: text.trim() || t('Is there something like this on the menu?') };
        turns.push(mine);
        keep();
        const bubble = say('user', mine.content);
        const body = { table: table.n, k: table.k, messages: turns.map(({ role, content }) => ({ role, content })) };
        if (photo) {
            body.image = photo;
            bubble.prepend(el('img', { src: 'data:image/jpeg;base64,' + photo, alt: t('Your photo') }));
            setPhoto('');
        }
        const turn = { text: '', done: false, bubble: null };
        try {
            const response = await fetch('/api/_chat', { method: 'POST', headers: HEADERS, body: JSON.stringify(body) });
            if (!response.ok || !response.body) throw failure(response.status, await json(response));
            const reader = response.body.getReader();
            const decoder = new TextDecoder();
            let buffer = '';
            for (let done = false; !done; ) {
                const chunk = await reader.read();
                done = chunk.done;
                buffer += decoder.decode(chunk.value || new Uint8Array(), { stream: !done });
                for (let end; (end = /\r?\n\r?\n/.exec(buffer)); buffer = buffer.slice(end.index + end[0].length))
                    block(buffer.slice(0, end.index), turn);
            }
            if (buffer.trim()) block(buffer, turn);
        } catch (error) {
            problem(error.message);
        } finally {
            running = false;
            ui.box.removeAttribute('aria-busy');
            // Nothing came back: the guest's turn is not part of the conversation.
            if (!turn.done && !turn.text) {
                turns = turns.filter((each) => each !== mine);
                keep();
            }
        }
    }

    function setPhoto(data) {
        photo = data;
        ui.chip.hidden = !data;
        ui.chip.replaceChildren(...(data ? [el('img', { src: 'data:image/jpeg;base64,' + data, alt: t('Your photo') }),
            iconButton('close', t('Remove'), { on: { click: () => setPhoto('') } })] : []));
    }

    // At most 1024 pixels on the longer side, as JPEG of quality 0.82.
    const shrink = (file) => new Promise((resolve, reject) => {
        const image = new Image();
        const address = URL.createObjectURL(file);
        image.addEventListener('load', () => {
            URL.revokeObjectURL(address);
            const scale = Math.min(1, SIDE / Math.max(image.naturalWidth, image.naturalHeight));
            const canvas = el('canvas', { width: Math.max(1, Math.round(image.naturalWidth * scale)),
                height: Math.max(1, Math.round(image.naturalHeight * scale)) });
            const context = canvas.getContext('2d');
            context.fillStyle = '#fff';
            context.fillRect(0, 0, canvas.width, canvas.height);
            context.drawImage(image, 0, 0, canvas.width, canvas.height);
            resolve(canvas.toDataURL('image/jpeg', 0.82).replace(/^data:image\/[a-z]+;base64,/, ''));
        });
        image.addEventListener('error', () => {
            URL.revokeObjectURL(address);
            reject(new Error(t('That photo couldn’t be read.')));
        });
        image.src = address;
    });

    // Speech input in the page's language, where the browser has it.
    function listen(button, input) {
        const Recognition = window.SpeechRecognition || window.webkitSpeechRecognition;
        if (typeof Recognition !== 'function') return null;
        let live = null;
        button.addEventListener('click', () => {
            if (live) return live.stop();
            try {
                live = new Recognition();
                live.lang = lang;
                live.addEventListener('result', (event) => {
                    const said = event.results?.[0]?.[0]?.transcript;
                    if (said) input.value = (input.value ? input.value + ' ' : '') + said;
                });
                live.addEventListener('end', () => {
                    live = null;
                    button.setAttribute('aria-pressed', 'false');
                });
                live.addEventListener('error', () => live?.abort());
                live.start();
                button.setAttribute('aria-pressed', 'true');
            } catch {
                live = null;
            }
        });
        return button;
    }

    function open(show) {
        ui.panel.hidden = !show;
        ui.launch.setAttribute('aria-expanded', String(show));
        (show ? ui.input : ui.launch).focus();
    }

    function draw() {
        const launch = el('button', { type: 'button', class: 'tc-launch', 'aria-expanded': 'false', 'aria-controls': 'tc-panel' },
            icon('chat'), t('Ask us'));
        const log = el('div', { class: 'tc-log', role: 'log', 'aria-live': 'polite' });
        const input = el('input', { id: 'tc-input', class: 'field', type: 'text', autocomplete: 'off', maxlength: '2000' });
        const file = el('input', { type: 'file', accept: 'image/*', class: 'tc-file', tabindex: '-1', 'aria-hidden': 'true' });
        const chip = el('div', { class: 'tc-chip', hidden: true });
        const photoButton = iconButton('photo', t('Add a photo'), { on: { click: () => file.click() } });
        const mic = listen(iconButton('mic', t('Speak'), { 'aria-pressed': 'false' }), input);
        const form = el('form', { class: 'tc-form' }, el('label', { for: 'tc-input', class: 'tc-hidden', text: t('Your message') }),
            photoButton, file, mic, input, el('button', { type: 'submit', class: 'btn tc-send', text: t('Send') }));
        const title = el('div', {}, el('h2', { id: 'tc-title', text: str(info.place) }),
            el('span', { text: t('Table {0}', digits(info.number ?? table.n)) }));
        const panel = el('section', { id: 'tc-panel', class: 'tc-panel', hidden: true, 'aria-labelledby': 'tc-title' },
            el('header', { class: 'tc-head' }, title, iconButton('close', t('Close'), { on: { click: () => open(false) } })),
            log, chip, form);
        const box = el('div', { class: 'tc-box', dir: document.documentElement.dir || null }, panel, launch);
        ui = { box, launch, panel, log, input, chip };
        say('assistant', info.can_order
            ? t('Ask me about the menu, or tell me what you’d like and I’ll put your order together.')
            : t('Ask me about the menu.'));
        for (const turn of turns) say(turn.role, turn.content);
        launch.addEventListener('click', () => open(panel.hidden));
        panel.addEventListener('keydown', (event) => event.key === 'Escape' && open(false));
        file.addEventListener('change', async () => {
            const chosen = file.files?.[0];
            file.value = '';
            if (chosen) setPhoto(await shrink(chosen).catch((error) => (problem(error.message), '')));
        });
        form.addEventListener('submit', (event) => {
            event.preventDefault();
            if (running) return;
            send(input.value);
            input.value = '';
        });
        document.body.append(box);
    }

    function invite(link) {
        const signup = [link, info.signup].find((each) => typeof each === 'string' && each && sameSite(each));
        if (invited || !signup) return;
        invited = true;
        const note = el('div', { class: 'tc-invite', role: 'status' },
            el('p', { text: t('Make an account for next time') + (info.app_name ? ' · ' + str(info.app_name) : '') }),
            el('a', { class: 'btn', href: signup, text: t('Create account') }));
        note.append(iconButton('close', t('Close'), { on: { click: () => note.remove() } }));
        ui.box.prepend(note);
    }

    // The page's own order form: a table order that needs no payment is followed by the invitation.
    function watchOrders() {
        const original = window.fetch;
        window.fetch = function (resource, init) {
            const answer = original.apply(this, arguments);
            attempt(() => {
                const address = new URL(typeof resource === 'string' ? resource : resource.url, location.href);
                const sent = typeof init?.body === 'string' ? JSON.parse(init.body) : null;
                const method = str(init?.method || resource?.method || 'GET').toUpperCase();
                if (method !== 'POST' || !address.pathname.startsWith('/api/t/') || !isMap(sent) || [undefined, null, ''].includes(sent._table))
                    return;
                answer.then((response) => (response.ok ? response.clone().json() : null))
                    .then((placed) => isMap(placed) && str(placed.id) && !/^https?:/i.test(str(placed.pay)) && invite(placed.signup))
                    .catch(() => {});
            });
            return answer;
        };
    }

    async function start() {
        table = atTable();
        if (!table) return;
        const query = new URLSearchParams({ table: str(table.n), k: str(table.k) });
        const response = await fetch('/api/_chat/info?' + query, { headers: HEADERS, cache: 'no-store' }).catch(() => null);
        info = (response?.ok && (await json(response))) || {};
        if (!isMap(info) || info.chat !== true) return;
        turns = (Array.isArray(read(KEPT)) ? read(KEPT) : [])
            .filter((turn) => isMap(turn) && ['user', 'assistant'].includes(turn.role) && typeof turn.content === 'string')
            .slice(-TURNS);
        draw();
        watchOrders();
    }

    // After the site script has read the table cookie into this tab.
    const later = () => setTimeout(start, 0);
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', later, { once: true });
    else later();
})();
