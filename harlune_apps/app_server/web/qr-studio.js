// The QR card designer of the manager page: the owner picks where the card goes, its look and its words,
// sees the card as it will print, checks that the code scans and downloads the print files. The server
// builds and tests every card document; this page only paints them with the card painter (/qr-paint.js).
'use strict';
(() => {
    const PREVIEW_WIDTH = 460;
    const WAIT_MS = 350;

    function el(tag, props = {}, ...children) {
        const element = document.createElement(tag);
        for (const [name, value] of Object.entries(props)) {
            if (value === undefined || value === null || value === false) continue;
            if (name === 'text') element.textContent = value;
            else if (name === 'class') element.className = value;
            else if (name === 'on') for (const [type, fn] of Object.entries(value)) element.addEventListener(type, fn);
            else if (name === 'value' || name === 'checked') element[name] = value;
            else element.setAttribute(name, value === true ? '' : value);
        }
        for (const child of children.flat()) if (child !== null && child !== undefined && child !== false) element.append(child);
        return element;
    }
    const list = (value) => (Array.isArray(value) ? value.filter((each) => each && typeof each === 'object') : []);
    const text = (value) => (typeof value === 'string' ? value : value === null || value === undefined ? '' : String(value));
    let fieldCount = 0;
    // A labelled control: the label's "for" names the control.
    function field(label, control, hint) {
        control.id ||= 'qs-field-' + ++fieldCount;
        return el('div', { class: 'qs-field' }, el('label', { for: control.id, text: label }), control, hint ? el('small', { text: hint }) : null);
    }
    const option = (value, label, chosen) => el('option', { value, text: label, selected: chosen ? true : null });

    async function open(container, { api, t = (phrase) => phrase } = {}) {
        if (!container || typeof api !== 'function') throw new Error('The QR studio needs a place on the page and the API.');
        const painter = globalThis.QRP;
        const origin = location.origin;
        // Every call names the address the cards lead to.
        const call = (path, options = {}) =>
            api('_qrstudio' + path, {
                ...options,
                query: { origin },
                body: options.body === undefined ? undefined : { ...options.body, origin },
            });
        const status = el('p', { class: 'qs-status', role: 'status' });
        const say = (message, kind = '') => {
            status.className = 'qs-status' + (kind ? ' qs-' + kind : '');
            status.textContent = message;
        };
        container.replaceChildren(el('div', { class: 'qs-studio' }, el('p', { class: 'qs-wait', text: t('Loading the QR studio…') })));
        let studio;
        try {
            studio = await call('');
        } catch (error) {
            container.replaceChildren(el('p', { class: 'notice error', role: 'alert', text: error.message }));
            return;
        }
        if (!studio || typeof studio !== 'object') studio = {};
        const formats = list(studio.formats);
        const templates = list(studio.templates);
        const layouts = list(studio.layouts);
        const tables = list(studio.tables);
        const colours = (Array.isArray(studio.colours) ? studio.colours : []).filter((c) => /^#[0-9a-f]{6}$/i.test(c));
        const design = { ...(studio.design && typeof studio.design === 'object' ? studio.design : {}) };
        const formatOf = () => formats.find((each) => each.id === design.format) || formats[0] || {};

        // ----- table ordering switch -----
        const switchBox = el('input', { type: 'checkbox', checked: studio.on === true });
        const ordering = el(
            'section',
            { class: 'qs-part qs-ordering' },
            el('label', { class: 'qs-check' }, switchBox, el('span', { text: t('Guests can order from their table by scanning its code') })),
            el('small', {
                text: studio.tables_here
                    ? t('When this is off, the codes open your website without a table.')
                    : t('Add your tables first: the codes then lead to each table.'),
            }),
        );
        switchBox.addEventListener('change', async () => {
            const on = switchBox.checked;
            switchBox.disabled = true;
            try {
                // The setting holds only "yes"; an empty value removes it.
                await api('_site', { method: 'PUT', body: { site: { table_qr: on ? 'yes' : '' } } });
                studio.on = on;
                say(on ? t('Ordering at the table is on.') : t('Ordering at the table is off.'), 'ok');
            } catch (error) {
                switchBox.checked = !on;
                say(error.message, 'error');
            } finally {
                switchBox.disabled = false;
            }
        });

        // ----- the design's controls -----
        const formatSelect = el(
            'select',
            {},
            formats.map((each) => option(each.id, `${text(each.name)} · ${each.w} × ${each.h} mm`, each.id === design.format)),
        );
        const width = el('input', { type: 'number', min: '50', max: '420', step: '1', value: text(design.width || formatOf().w || '') });
        const height = el('input', { type: 'number', min: '50', max: '420', step: '1', value: text(design.height || formatOf().h || '') });
        const ownSize = el('div', { class: 'qs-row' }, field(t('Width (mm)'), width), field(t('Height (mm)'), height));
        const formatAbout = el('small', { class: 'qs-about' });

        const templateList = el('div', { class: 'qs-templates', role: 'radiogroup', 'aria-label': t('Look') });
        const templateButtons = templates.map((each) =>
            el('button', {
                type: 'button',
                class: 'qs-template',
                role: 'radio',
                'data-id': each.id,
                title: text(each.about),
                text: text(each.name),
                on: { click: () => set({ template: each.id }) },
            }),
        );
        templateList.append(...templateButtons);

        const layoutSelect = el('select', {}, layouts.map((each) => option(each.id, text(each.name), each.id === design.layout)));
        const layoutAbout = el('small', { class: 'qs-about' });
        const qrSize = el('input', { type: 'number', min: '15', max: '150', step: '1', placeholder: t('As big as fits'), value: design.qr_mm ? text(design.qr_mm) : '' });
        const swatches = el(
            'div',
            { class: 'qs-swatches' },
            colours.map((colour) =>
                el('button', {
                    type: 'button',
                    class: 'qs-swatch',
                    style: `background:${colour}`,
                    'aria-label': t('Colour') + ' ' + colour,
                    'data-colour': colour.toUpperCase(),
                    on: { click: () => set({ accent: colour.toUpperCase() }) },
                }),
            ),
        );
        const accent = el('input', { type: 'color', value: /^#[0-9a-f]{6}$/i.test(design.accent) ? design.accent : colours[0] || text(studio.accent) || '#000000' });
        const cta = el('input', { type: 'text', maxlength: '60', value: text(design.cta), placeholder: t('Scan to order') });
        const offer = el('input', { type: 'text', maxlength: '80', value: text(design.offer), placeholder: t('e.g. 10% off your first order') });
        const kicker = el('input', { type: 'text', maxlength: '60', value: text(design.kicker ?? studio.kicker) });
        const fontSelect = el(
            'select',
            {},
            option('template', t('The look’s own font'), design.font !== 'website'),
            option('website', t('My website’s font'), design.font === 'website'),
        );
        const photos = el('input', { type: 'checkbox', checked: design.photos !== false });
        const logo = el('input', { type: 'checkbox', checked: design.centre_logo === true });
        const which = el(
            'select',
            {},
            tables.map((each) => option(text(each.number), t('Table') + ' ' + text(each.number), false)),
            option('menu', t('The menu (no table)'), !tables.length),
        );

        const controls = el(
            'section',
            { class: 'qs-part qs-controls' },
            el('h3', { text: t('Design your card') }),
            field(t('Where it goes'), formatSelect),
            formatAbout,
            ownSize,
            el('div', { class: 'qs-field' }, el('span', { class: 'qs-label', text: t('Look') }), templateList),
            field(t('Layout'), layoutSelect),
            layoutAbout,
            field(t('Code size (mm)'), qrSize, t('Leave empty for the biggest code the card allows.')),
            el('div', { class: 'qs-field' }, el('span', { class: 'qs-label', text: t('Colour') }), swatches, field(t('Your own colour'), accent)),
            field(t('Call to action'), cta),
            field(t('Offer line'), offer),
            field(t('Small line under the name'), kicker),
            field(t('Font'), fontSelect),
            el('label', { class: 'qs-check' }, photos, el('span', { text: t('Show my photos') })),
            el('label', { class: 'qs-check' }, logo, el('span', { text: t('My logo in the middle of the code') })),
        );

        // ----- preview and print kit -----
        const canvas = el('canvas', { class: 'qs-canvas', width: '1', height: '1', role: 'img', 'aria-label': t('Preview of the card') });
        const checkNote = el('div', { class: 'qs-check-note', 'aria-live': 'polite' });
        const files = el('div', { class: 'qs-files' });
        const button = (label, action, extra = '') =>
            el('button', { type: 'button', class: 'btn ' + extra, text: label, on: { click: (event) => run(event.currentTarget, action) } });
        const preview = el(
            'section',
            { class: 'qs-part qs-preview' },
            el('h3', { text: t('Preview') }),
            field(t('Card for'), which),
            el('div', { class: 'qs-frame' }, canvas),
            checkNote,
            el(
                'div',
                { class: 'qs-actions' },
                button(t('Save this design'), save, 'primary'),
                button(t('Check that the codes scan'), check),
                button(t('Download for a print shop (PDF)'), () => download('shop')),
                button(t('Download to print at home (A4 PDF)'), () => download('home')),
            ),
            files,
            status,
        );
        container.replaceChildren(el('div', { class: 'qs-studio' }, ordering, el('div', { class: 'qs-body' }, controls, preview)));

        // One action at a time; its button shows that it is busy.
        let busy = false;
        async function run(target, action) {
            if (busy) return;
            busy = true;
            target.setAttribute('aria-busy', 'true');
            target.disabled = true;
            try {
                await action();
            } catch (error) {
                say((error && error.message) || t('Something went wrong ({0})', ''), 'error');
            } finally {
                busy = false;
                target.removeAttribute('aria-busy');
                target.disabled = false;
            }
        }

        // The design as the server reads it, from the controls.
        function current() {
            const format = formatOf();
            const out = {
                template: design.template,
                format: design.format,
                layout: layoutSelect.value || design.layout,
                accent: /^#[0-9a-f]{6}$/i.test(design.accent) ? design.accent.toUpperCase() : '',
                cta: cta.value,
                offer: offer.value,
                font: fontSelect.value,
                photos: photos.checked,
                centre_logo: logo.checked,
                wish: text(design.wish),
            };
            const size = Number(qrSize.value);
            if (qrSize.value && Number.isFinite(size)) out.qr_mm = size;
            if (format.id === 'custom') {
                out.width = Number(width.value) || format.w;
                out.height = Number(height.value) || format.h;
            }
            // The default small line follows the business's own words until the owner changes it.
            if ((design.kicker !== undefined && design.kicker !== null) || kicker.value !== text(studio.kicker)) out.kicker = kicker.value;
            if (design.art) out.art = design.art;
            return out;
        }

        function show() {
            const format = formatOf();
            formatAbout.textContent = text(format.about);
            ownSize.hidden = format.id !== 'custom';
            which.disabled = !format.for_tables || !tables.length;
            layoutAbout.textContent = text(layouts.find((each) => each.id === layoutSelect.value)?.about);
            for (const each of templateButtons) each.setAttribute('aria-checked', String(each.dataset.id === design.template));
            for (const each of swatches.children) each.setAttribute('aria-pressed', String(each.dataset.colour === text(design.accent).toUpperCase()));
        }

        function set(changes) {
            Object.assign(design, changes);
            if (changes.accent) accent.value = changes.accent.toLowerCase();
            show();
            later();
        }

        let timer = 0;
        let drawn = 0;
        const later = () => {
            clearTimeout(timer);
            timer = setTimeout(repaint, WAIT_MS);
        };
        const cardsOf = (body) => call('/cards', { method: 'POST', body: { design: current(), format: design.format, ...body } });
        const whichCard = () => (which.disabled ? 'menu' : which.value);

        // Paints the server's card for the chosen table; a later change wins over an earlier one still drawing.
        async function repaint() {
            const mine = ++drawn;
            let answer;
            try {
                answer = await cardsOf({ which: whichCard(), check: false });
            } catch (error) {
                if (mine === drawn) say(error.message, 'error');
                return;
            }
            const doc = list(answer?.cards)[0]?.doc;
            if (mine !== drawn || !doc) return;
            if (!painter || typeof painter.qrPaint !== 'function') return say(t('The card painter isn’t loaded.'), 'error');
            const k = Math.min(8, PREVIEW_WIDTH / Math.max(1, Number(doc.w) || 1)) * (window.devicePixelRatio || 1);
            const next = el('canvas', { width: String(Math.max(1, Math.round(doc.w * k))), height: String(Math.max(1, Math.round(doc.h * k))) });
            const context = next.getContext('2d');
            context.fillStyle = '#FFFFFF';
            context.fillRect(0, 0, next.width, next.height);
            await painter.qrPaint(doc, context, k, false);
            if (mine !== drawn) return;
            canvas.width = next.width;
            canvas.height = next.height;
            canvas.style.aspectRatio = `${doc.w} / ${doc.h}`;
            canvas.getContext('2d').drawImage(next, 0, 0);
            canvas.dataset.drawn = String(mine);
        }

        async function save() {
            try {
                const answer = await call('/design', { method: 'PUT', body: { design: current() } });
                if (answer?.design) Object.assign(design, answer.design);
                show();
                say(t('Saved: every card uses this design now.'), 'ok');
            } catch (error) {
                const problems = Array.isArray(error.body?.problems) ? error.body.problems : [];
                say(problems.length ? t('This design wouldn’t scan on every card:') + ' ' + problems.join(' ') : error.message, 'error');
            }
        }

        // The server's scan test, then the browser's own barcode reader where there is one.
        async function check() {
            checkNote.replaceChildren(el('p', { text: t('Checking…') }));
            let answer;
            try {
                answer = await cardsOf({ which: whichCard(), check: true });
            } catch (error) {
                checkNote.replaceChildren(el('p', { class: 'qs-error', text: error.message }));
                return;
            }
            const result = answer?.check || {};
            const lines = [
                el('p', {
                    class: result.ok ? 'qs-ok' : 'qs-error',
                    text: result.ok ? t('The codes passed the scan test.') : t('The codes didn’t pass the scan test.'),
                }),
            ];
            if (answer?.fixed) lines.push(el('p', { text: t('A plainer version was made so that the code scans.') }));
            for (const problem of Array.isArray(result.problems) ? result.problems : []) lines.push(el('p', { class: 'qs-error', text: text(problem) }));
            const card = list(answer?.cards)[0];
            if (card?.doc && painter?.qrScans && typeof globalThis.BarcodeDetector === 'function') {
                const picture = await painter.qrCanvasOf(card.doc, 6, false);
                const read = await painter.qrScans(picture, card.url);
                if (read !== null)
                    lines.push(el('p', { class: read ? 'qs-ok' : 'qs-error', text: read ? t('This browser read the code too.') : t('This browser couldn’t read the code.') }));
            }
            checkNote.replaceChildren(...lines);
        }

        let links = [];
        async function download(kind) {
            if (!painter || typeof painter.qrPrintShopPdf !== 'function') throw new Error(t('The card painter isn’t loaded.'));
            say(t('Making the cards…'));
            const answer = await cardsOf({ which: 'all', check: true });
            const docs = list(answer?.cards).map((card) => card.doc).filter((doc) => doc && typeof doc === 'object');
            if (!docs.length) throw new Error(t('There are no cards to print.'));
            const progress = (done, all) => say(t('Painting card {0} of {1}…', done, all));
            const blob = kind === 'shop' ? await painter.qrPrintShopPdf(docs, progress) : await painter.qrHomePdf(docs, progress);
            for (const old of links) URL.revokeObjectURL(old);
            const address = URL.createObjectURL(blob);
            links = [address];
            const name = `${text(studio.name || 'qr').replace(/[^\p{L}\p{N}]+/gu, '-').replace(/^-|-$/g, '') || 'qr'}-${kind === 'shop' ? 'print-shop' : 'a4'}.pdf`;
            const link = el('a', { href: address, download: name, class: 'qs-file', text: t('Download again: {0}', name) });
            files.replaceChildren(link);
            say(
                kind === 'shop'
                    ? t('Ready: 300 dpi with 3 mm bleed and crop marks, for a print shop.')
                    : t('Ready: A4 pages with cutting guides, for your own printer.'),
                'ok',
            );
            link.click();
        }

        // ----- wiring -----
        formatSelect.addEventListener('change', () => {
            design.format = formatSelect.value;
            const format = formatOf();
            if (format.id === 'custom') {
                width.value ||= text(format.w);
                height.value ||= text(format.h);
            }
            set({});
        });
        layoutSelect.addEventListener('change', () => set({ layout: layoutSelect.value }));
        accent.addEventListener('input', () => set({ accent: accent.value.toUpperCase() }));
        for (const control of [width, height, qrSize, cta, offer, kicker]) control.addEventListener('input', later);
        for (const control of [fontSelect, photos, logo, which]) control.addEventListener('change', later);

        if (!design.format) design.format = formats[0]?.id;
        if (!design.template) design.template = templates[0]?.id;
        show();
        await repaint();
    }

    globalThis.hlQrStudio = { open };
})();
