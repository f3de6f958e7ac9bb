// The website: the page frame (navigation, the page's blocks, footer), the routes "/" and "/p/<id>", the
// blocks that need no records of their own or few (hero, text, features, gallery, testimonials, contact,
// opening hours, call us), and the restaurant designs poured over the drawn page.

const WEEKDAYS = ['sunday', 'monday', 'tuesday', 'wednesday', 'thursday', 'friday', 'saturday'];
const FRAME_WAIT_MS = 400;
const LEGAL_PAGE = /^(privacy|terms|legal|cookies|imprint|impressum|accessibility)/i;

function sitePages(spec) {
    return (spec.pages || []).filter((page) => page && !page.manager);
}

function pageHref(spec, page) {
    const first = sitePages(spec)[0];
    return page === first ? '/' : '/p/' + encodeURIComponent(page.id);
}

// The page the address names: "/" is the first site page, "/p/<id>" the page with that id.
function pageOfAddress(spec) {
    const pages = sitePages(spec);
    const path = location.pathname;
    if (path === '/' || path === '') return pages[0] || null;
    if (!path.startsWith('/p/')) return null;
    let id = path.slice(3);
    try {
        id = decodeURIComponent(id);
    } catch {
        return null;
    }
    return pages.find((page) => String(page.id) === id) || null;
}

// A block's link: another page by id, or an address a visitor may follow.
function linkOf(spec, link) {
    const text = String(link ?? '').trim();
    if (!text) return null;
    const page = sitePages(spec).find((each) => String(each.id) === text.replace(/^\/?(p\/)?/, ''));
    if (page) return pageHref(spec, page);
    if (/^[a-z0-9_-]+$/i.test(text)) return '#' + text;
    return safeHref(text);
}

// The page that takes orders or bookings, for the call to action of the header and footer.
function actionPage(spec) {
    const pages = sitePages(spec);
    const score = (page) => {
        const types = (page.blocks || []).map((block) => block && block.type);
        if (types.includes('form') && /order/i.test(page.id)) return 3;
        if (types.includes('form') || types.includes('availability')) return 2;
        return 0;
    };
    let best = null;
    for (const page of pages.slice(1)) if (score(page) > (best ? score(best) : 0)) best = page;
    return best;
}

function firstLetters(name) {
    const words = String(name || '?').trim().split(/\s+/).filter(Boolean);
    const letters = words.slice(0, 2).map((word) => [...word][0] || '');
    return letters.join('').toUpperCase() || '?';
}

function sectionHead(title, level = 'h2') {
    return title ? h('div', { class: 'sec-head' }, h(level, { text: title })) : null;
}

// ---- opening hours --------------------------------------------------------------------------------------

function hoursTable(spec) {
    return (
        (spec.tables || []).find((table) => {
            const ids = (table.fields || []).map((field) => field.id);
            return ids.includes('opens') && ids.includes('closes');
        }) || null
    );
}

// The weekdays (0 = Sunday) a "days" text names: "Tuesday – Sunday", "Mon-Fri", "Sat, Sun", "Every day".
function daysOf(text) {
    const value = String(text || '').toLowerCase();
    if (!value.trim() || /every|daily|all week|7 days/.test(value)) return [0, 1, 2, 3, 4, 5, 6];
    const dayAt = (word) => WEEKDAYS.findIndex((day) => word.length >= 3 && day.startsWith(word.slice(0, 3)));
    const days = new Set();
    for (const part of value.split(/[,;&]|\band\b/)) {
        const range = part.split(/\s*(?:–|—|-|to|until)\s*/).map((word) => word.trim()).filter(Boolean);
        const from = dayAt(range[0] || '');
        const to = range.length > 1 ? dayAt(range[range.length - 1]) : from;
        if (from < 0 || to < 0) continue;
        for (let day = from; ; day = (day + 1) % 7) {
            days.add(day);
            if (day === to) break;
        }
    }
    return [...days];
}

// "Open now · until 22:30", "Closed · opens 12:00", or null when the hours don't say.
function openNow(records, when = new Date()) {
    const day = when.getDay();
    const minute = when.getHours() * 60 + when.getMinutes();
    let next = null;
    for (const record of records) {
        const opens = minutesOf(record.opens);
        const closes = minutesOf(record.closes);
        if (opens === null || closes === null || !daysOf(record.days).includes(day)) continue;
        const end = closes <= opens ? closes + 1440 : closes;
        if (minute >= opens && minute < end) return { open: true, text: t('Open now · until ') + num(record.closes) };
        if (minute < opens && (next === null || opens < minutesOf(next))) next = record.opens;
    }
    if (!records.length) return null;
    return { open: false, text: next ? t('Closed · opens ') + num(next) : t('Closed now') };
}

function hoursRecords(spec) {
    const table = hoursTable(spec);
    return table ? rows(table.id).catch(() => []) : Promise.resolve([]);
}

function hoursRows(records) {
    return records
        .filter((record) => record.opens || record.closes || record.days)
        .map((record) =>
            h(
                'tr',
                null,
                h('th', { scope: 'row', text: record.days || t('Hours') }),
                h('td', { text: num([record.opens, record.closes].filter(Boolean).join('–')) }),
            ),
        );
}

// ---- blocks ---------------------------------------------------------------------------------------------

// Drawn once the opening hours are in, so the home banner's "Open now" badge is there with the page.
async function heroBlock(block, { spec, page, index }) {
    const first = sitePages(spec)[0] === page && index === 0;
    const siteName = spec.name || '';
    const title = block.title || (first ? siteName : page.title) || siteName;
    const actions = h('div', { class: 'actions' });
    const primary = linkOf(spec, block.link);
    if (block.button) actions.append(h('a', { class: 'btn', href: primary || '#', text: block.button }));
    if (first) {
        const phone = siteSetting('phone').trim();
        if (phone) actions.append(h('a', { class: 'btn ghost', href: 'tel:' + phone.replace(/[^\d+]/g, ''), text: t('Call us') }));
    }
    const now = first ? openNow(await hoursRecords(spec)) : null;
    const badge = now ? h('span', { class: ['badge', now.open ? '' : 'closed-now'], text: now.text }) : null;
    const tagline = first ? siteSetting('tagline').trim() : '';
    return h(
        'header',
        { class: ['hero', block.image ? 'has-image' : ''], dataset: { block: 'hero' } },
        block.image ? picture(block.image, { cls: 'hero-bg', alt: '' }) : null,
        h(
            'div',
            { class: 'ht' },
            tagline && tagline !== title ? h('span', { class: 'eyebrow', text: tagline }) : null,
            badge,
            h('h1', { text: title }),
            block.text ? h('p', { class: 'lead', text: block.text }) : null,
            actions.childNodes.length ? actions : null,
        ),
    );
}

// Plain text with a little structure: blank lines part paragraphs, "# " lines are headings, "- " lines lists.
function proseOf(text) {
    const prose = h('div', { class: 'prose' });
    for (const chunk of String(text || '').split(/\n\s*\n/)) {
        const lines = chunk.split('\n').map((line) => line.trim()).filter(Boolean);
        if (!lines.length) continue;
        if (lines.every((line) => /^[-•*]\s+/.test(line))) {
            prose.append(h('ul', null, lines.map((line) => h('li', { text: line.replace(/^[-•*]\s+/, '') }))));
            continue;
        }
        let paragraph = [];
        const flush = () => {
            if (paragraph.length) prose.append(h('p', { text: paragraph.join(' ') }));
            paragraph = [];
        };
        for (const line of lines) {
            const heading = /^#{1,3}\s+(.*)$/.exec(line);
            if (heading) {
                flush();
                prose.append(h('h3', { text: heading[1] }));
            } else paragraph.push(line);
        }
        flush();
    }
    return prose;
}

// A block left with nothing to say is hidden, not drawn as a heading over nothing; while the owner edits the
// site in place it stays, so it can be written into.
function hiddenWhenEmpty(section, empty) {
    if (empty && !state.editing) section.hidden = true;
    return section;
}

function textBlock(block) {
    const prose = proseOf(block.text);
    return hiddenWhenEmpty(h('section', { dataset: { block: 'text' } }, sectionHead(block.title), prose), !prose.childNodes.length);
}

function featuresBlock(block) {
    const features = h('div', { class: 'features' });
    for (const line of String(block.text || '').split('\n')) {
        const text = line.trim();
        if (!text) continue;
        const cut = text.indexOf(': ');
        const head = cut > 0 ? text.slice(0, cut) : text;
        const about = cut > 0 ? text.slice(cut + 2) : '';
        features.append(h('div', { class: 'feature' }, h('h3', { text: head }), about ? h('p', { text: about }) : null));
    }
    return hiddenWhenEmpty(h('section', { dataset: { block: 'features' } }, sectionHead(block.title), features), !features.childNodes.length);
}

function firstFieldOf(table, test) {
    return ((table && table.fields) || []).find(test) || null;
}

async function galleryBlock(block) {
    const gal = h('div', { class: 'gal' });
    const pictures = [];
    for (const ref of Array.isArray(block.images) ? block.images : []) pictures.push({ src: ref, alt: '' });
    const table = block.table ? tableOf(block.table) : null;
    if (table) {
        const image = firstFieldOf(table, (field) => field.type === 'image');
        const name = firstFieldOf(table, (field) => field.type === 'text');
        if (image)
            for (const record of await rows(table.id))
                if (safeImage(record[image.id])) pictures.push({ src: record[image.id], alt: name ? String(record[name.id] ?? '') : '' });
    }
    for (const { src, alt } of pictures.slice(0, 12))
        gal.append(h('figure', null, picture(src, { cls: 'gal-img', alt, placeholder: PICTURE_PLACEHOLDER })));
    return h(
        'section',
        { dataset: { block: 'gallery' } },
        sectionHead(block.title),
        pictures.length ? gal : h('p', { class: 'empty', text: t('Nothing here yet.') }),
    );
}

// What a picture that fails to load turns into: the site's own fixed markup, never the business's.
const PICTURE_PLACEHOLDER = '<span class="ph-mark" aria-hidden="true">◌</span>';

async function testimonialsBlock(block) {
    const section = h('section', { dataset: { block: 'testimonials' } }, sectionHead(block.title));
    const table = block.table ? tableOf(block.table) : null;
    const records = table ? await rows(table.id) : [];
    const quoteField =
        firstFieldOf(table, (field) => field.type === 'longtext') || firstFieldOf(table, (field) => /quote|review|text/.test(field.id));
    const nameField = firstFieldOf(table, (field) => field.type === 'text');
    const ratingField = firstFieldOf(table, (field) => /rating|stars/.test(field.id));
    const quotes = h('div', { class: 'quotes' });
    for (const record of records.slice(0, 6)) {
        const text = quoteField ? String(record[quoteField.id] ?? '').trim() : '';
        if (!text) continue;
        const stars = ratingField ? Math.max(0, Math.min(5, Math.round(Number(record[ratingField.id]) || 0))) : 0;
        quotes.append(
            h(
                'blockquote',
                { class: 'quote' },
                stars ? h('span', { class: 'stars', role: 'img', 'aria-label': num(stars) + ' / ' + num(5), text: '★'.repeat(stars) }) : null,
                h('p', { text }),
                nameField && record[nameField.id] ? h('cite', { text: String(record[nameField.id]) }) : null,
            ),
        );
    }
    section.append(quotes.childNodes.length ? quotes : h('p', { class: 'empty', text: t('Nothing here yet.') }));
    return section;
}

function mapsLink(address) {
    const lat = siteSetting('lat');
    const lng = siteSetting('lng');
    const query = lat && lng ? lat + ',' + lng : address;
    return query ? 'https://www.google.com/maps/search/?api=1&query=' + encodeURIComponent(query) : null;
}

function telOf(phone) {
    return 'tel:' + String(phone).replace(/[^\d+]/g, '');
}

async function contactBlock(block, { spec }) {
    const address = siteSetting('address').trim();
    const phone = siteSetting('phone').trim();
    const email = siteSetting('email').trim();
    const row = (icon, label, value, href) =>
        h(
            'div',
            { class: 'info-row' },
            h('div', { class: 'ic', 'aria-hidden': 'true', text: icon }),
            h('div', null, h('span', { class: 'sr-only', text: label + ': ' }), href ? h('a', { href, text: value }) : value),
        );
    const acts = h('div', { class: 'acts' });
    if (phone) acts.append(h('a', { class: 'btn', href: telOf(phone), text: t('Call us') }));
    const map = mapsLink(address);
    if (map) acts.append(h('a', { class: 'btn ghost', href: map, target: '_blank', rel: 'noopener', text: t('Get directions') }));
    const now = h('div', { class: 'now', hidden: true });
    // Awaited, so that the block is whole when drawn (a design takes it as it stands).
    const hours = openNow(await hoursRecords(spec));
    if (hours) {
        now.textContent = hours.text;
        now.classList.toggle('closed-now', !hours.open);
        now.hidden = false;
    }
    const ways = waysOf(spec);
    const section = h(
        'section',
        { dataset: { block: 'contact' } },
        sectionHead(block.title || t('Find us')),
        block.text ? h('p', { class: 'lead2', text: block.text }) : null,
        address ? row('⌖', t('Address'), address) : null,
        phone ? row('☏', t('Phone'), phone, telOf(phone)) : null,
        email ? row('✉', t('Email'), email, 'mailto:' + email) : null,
        acts.childNodes.length ? acts : null,
        now,
        ways.length ? h('div', { class: 'ways' }, ways.map((way) => h('span', { text: way }))) : null,
    );
    // Without directions, details, a number to call, a map, ways to order or opening hours it would be a
    // bare heading.
    return hiddenWhenEmpty(section, !block.text && !address && !email && !acts.childNodes.length && !ways.length && !hours);
}

// How guests can have their food: the options of the orders table's order-type choice.
function waysOf(spec) {
    for (const table of spec.tables || []) {
        const field = (table.fields || []).find(
            (each) => each.type === 'choice' && !each.manager_only && (each.options || []).some((option) => /collect|deliver|dine/i.test(option)),
        );
        if (field) return field.options.filter((option) => /collect|deliver|dine|take/i.test(option));
    }
    return [];
}

function dateText(value) {
    const match = /^(\d{4})-(\d{2})-(\d{2})/.exec(String(value || ''));
    if (!match) return String(value || '');
    const date = new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3]));
    try {
        return date.toLocaleDateString(LANG, { day: 'numeric', month: 'long', year: 'numeric' });
    } catch {
        return num(match[0]);
    }
}

async function infoBlock(block, { spec, page }) {
    const table = block.table ? tableOf(block.table) : hoursTable(spec);
    const section = h('section', { dataset: { block: 'info' } }, sectionHead(block.title || (table && table.title)));
    if (!table) return section;
    const records = await rows(table.id);
    const ids = (table.fields || []).map((field) => field.id);
    if (ids.includes('opens') && ids.includes('closes')) {
        const list = hoursRows(records);
        section.append(list.length ? h('table', { class: 'hours' }, h('tbody', null, list)) : h('p', { class: 'empty', text: t('Nothing here yet.') }));
        const closures = (spec.tables || []).find((each) => /closure|closed|holiday/i.test(each.id));
        // Said once: a page that lists the closures itself needs no line for them here.
        const listed = closures && (page.blocks || []).some((each) => each && each.type === 'list' && each.table === closures.id);
        if (closures && !listed) {
            const today = new Date().toISOString().slice(0, 10);
            const coming = (await rows(closures.id).catch(() => []))
                .filter((record) => String(record.until || record.date || '') >= today)
                .slice(0, 3);
            for (const record of coming) {
                const when = [dateText(record.date), record.until ? dateText(record.until) : ''].filter(Boolean).join(' – ');
                section.append(h('p', { class: 'closed', text: t('Closed') + ': ' + when + (record.reason ? ' (' + record.reason + ')' : '') }));
            }
        }
    } else {
        const record = records[0];
        const shown = (table.fields || []).filter((field) => !field.manager_only && !/^(image|link|links)$/.test(field.type));
        section.append(
            record
                ? h('table', { class: 'hours' }, h('tbody', null, shown.map((field) => {
                      const value = fieldText(field, record[field.id]);
                      return value ? h('tr', null, h('th', { scope: 'row', text: field.label || field.id }), h('td', { text: value })) : null;
                  })))
                : h('p', { class: 'empty', text: t('Nothing here yet.') }),
        );
    }
    const address = siteSetting('address').trim();
    const map = mapsLink(address);
    if (address)
        section.append(
            h('div', { class: 'mapcard' }, h('span', { text: address }), map ? h('a', { href: map, target: '_blank', rel: 'noopener', text: t('Open the map') }) : null),
        );
    return section;
}

function callusBlock(block) {
    const phone = siteSetting('phone').trim();
    return h(
        'section',
        { dataset: { block: 'callus' } },
        sectionHead(block.title),
        h('p', { text: block.text || t('Call us and we’ll take your order or booking straight away.') }),
        phone ? h('a', { class: 'btn', href: telOf(phone), text: t('Call us') + ' · ' + phone }) : null,
    );
}

// A block this script doesn't know: its title and text as plain text, so nothing of the page is lost.
function unknownBlock(block) {
    const type = String((block && block.type) || 'unknown').replace(/[^\w-]/g, '').slice(0, 40) || 'unknown';
    const section = h('section', { class: 'unknown-block', dataset: { block: type } }, sectionHead(typeof block.title === 'string' ? block.title : ''));
    if (typeof block.text === 'string' && block.text.trim()) section.append(proseOf(block.text));
    if (!section.childNodes.length) section.hidden = true;
    return section;
}

Object.assign(blockRenderers, {
    hero: heroBlock,
    text: textBlock,
    features: featuresBlock,
    gallery: galleryBlock,
    testimonials: testimonialsBlock,
    contact: contactBlock,
    info: infoBlock,
    callus: callusBlock,
});

// A block that could not be drawn (its records did not load): a clear message and a way to try again.
function failedBlock(block, ctx, error, again) {
    const type = String(block.type || 'unknown').replace(/[^\w-]/g, '') || 'unknown';
    return h(
        'section',
        { class: 'block-failed', dataset: { block: type } },
        sectionHead(typeof block.title === 'string' ? block.title : ''),
        h(
            'div',
            { class: 'notice error', role: 'alert' },
            h('p', { text: (error && error.message) || t('Something went wrong ({0})', 0) }),
            h('button', { type: 'button', class: 'btn small', text: t('Try again'), onclick: again }),
        ),
    );
}

// The moment a menu first stands in the page, for the page-load measurements.
function markMenuShown() {
    if (menuMarked || !document.querySelector('#app .menu-section')) return;
    menuMarked = true;
    performance.mark('hl-menu-rendered');
}
let menuMarked = false;

// Draws one block into its place, which it replaces; gives a promise settled once it is drawn.
function drawBlock(holder, block, ctx) {
    const renderer = block && Object.hasOwn(blockRenderers, block.type) ? blockRenderers[block.type] : unknownBlock;
    const put = (element) => {
        const node = element instanceof Node ? element : unknownBlock(block);
        holder.replaceWith(node);
        markMenuShown();
        if (state.editing && node.nodeType === 1) site.editControls?.(node, { page: ctx.page, block, index: ctx.index });
        return node;
    };
    const again = (event) => {
        const failed = event.currentTarget.closest('[data-block]');
        if (!failed) return;
        rows.fresh();
        const place = h('section', { class: 'block-loading', dataset: { block: String(block.type || '') }, 'aria-busy': 'true' });
        failed.replaceWith(place);
        drawBlock(place, block, ctx).then(() => site.dishesDrawn?.());
    };
    let result;
    try {
        result = renderer(block, ctx);
    } catch (error) {
        console.warn(error);
        return Promise.resolve(put(failedBlock(block, ctx, error, again)));
    }
    if (!result || typeof result.then !== 'function') return Promise.resolve(put(result));
    return result.then(put, (error) => {
        if (!(error instanceof ApiError)) console.warn(error);
        return put(failedBlock(block, ctx, error, again));
    });
}

// ---- frame ----------------------------------------------------------------------------------------------

function topNav(spec, current) {
    const pages = sitePages(spec).filter((page) => !LEGAL_PAGE.test(String(page.id)));
    const logo = safeImage(siteSetting('logo'));
    const brand = h(
        'a',
        { class: 'brand', href: '/' },
        logo ? h('img', { class: 'logo', src: logo, alt: '' }) : h('span', { class: 'mono', 'aria-hidden': 'true', text: firstLetters(spec.name) }),
        h('span', { class: 'brand-name', text: spec.name || '' }),
    );
    const links = h(
        'ul',
        { class: 'links', id: 'site-links' },
        pages.map((page) =>
            h('li', null, h('a', { href: pageHref(spec, page), 'aria-current': page === current ? 'page' : null, text: page.title || page.id })),
        ),
    );
    const header = h('header', { class: 'topnav' }, brand, links);
    const toggle = h('button', {
        class: 'navtoggle',
        type: 'button',
        'aria-expanded': 'false',
        'aria-controls': 'site-links',
        'aria-label': t('Menu'),
        onclick: () => {
            const open = !header.classList.contains('open');
            header.classList.toggle('open', open);
            toggle.setAttribute('aria-expanded', String(open));
        },
    });
    toggle.append(h('span', { class: 'bars', 'aria-hidden': 'true' }));
    header.append(toggle);
    const action = actionPage(spec);
    if (action && action !== current) header.append(h('a', { class: 'btn navcta', href: pageHref(spec, action), text: action.title || action.id }));
    const account = site.accountButton?.();
    if (account instanceof Node) header.append(account);
    const basket = site.basketButton?.();
    if (basket instanceof Node) header.append(basket);
    return header;
}

// The opening hours arrive later; their promise joins `pending`, so the page is done only once they show.
function siteFooter(spec, current, pending) {
    const name = spec.name || '';
    const action = actionPage(spec);
    const address = siteSetting('address').trim();
    const phone = siteSetting('phone').trim();
    const email = siteSetting('email').trim();
    const visit = h(
        'div',
        null,
        h('h4', { text: t('Visit us') }),
        address ? h('p', { text: address }) : null,
        phone ? h('p', null, h('a', { href: telOf(phone), text: phone })) : null,
        email ? h('p', null, h('a', { href: 'mailto:' + email, text: email })) : null,
    );
    const cols = h('div', { class: 'cols' });
    // What the owner wrote about the business and how it takes orders stands on every page.
    const tagline = siteSetting('tagline').trim();
    const about = siteSetting('about').trim();
    if (tagline || about)
        cols.append(h('div', { class: 'about' }, h('h4', { text: name }), tagline ? h('p', { text: tagline }) : null, about ? h('p', { text: about }) : null));
    const ordering = [
        ['We deliver to', siteSetting('delivery_area')],
        ['Delivery time', siteSetting('delivery_time')],
        ['Ready to collect in', siteSetting('collection_time')],
    ].filter(([, value]) => value.trim());
    if (ordering.length)
        cols.append(
            h('div', { class: 'ordering' }, h('h4', { text: t('Ordering') }), ordering.map(([label, value]) => h('p', null, h('b', { text: t(label) + ': ' }), value.trim()))),
        );
    if (visit.childNodes.length > 1) cols.append(visit);
    const hoursBox = h('div', { hidden: true }, h('h4', { text: t('Opening hours') }));
    cols.append(hoursBox);
    pending.push(hoursRecords(spec).then((records) => {
        const list = records.filter((record) => record.opens || record.days);
        if (!list.length) return;
        for (const record of list)
            hoursBox.append(h('p', { text: [record.days, num([record.opens, record.closes].filter(Boolean).join('–'))].filter(Boolean).join(' · ') }));
        hoursBox.hidden = false;
    }));
    const socials = SOCIAL_LINKS.map(([key, label]) => [safeHref(siteSetting(key)), label]).filter(([href]) => href && /^https?:/i.test(href));
    if (socials.length)
        cols.append(
            h('div', null, h('h4', { text: t('Follow us') }), h('p', { class: 'socials' }, socials.map(([href, label]) => h('a', { href, rel: 'noopener me', target: '_blank', text: label })))),
        );
    const footer = h(
        'footer',
        { class: 'footer' },
        action && action !== current
            ? h('div', { class: 'cta-band' }, h('h2', { text: siteSetting('tagline') || name }), h('a', { class: 'btn', href: pageHref(spec, action), text: action.title || action.id }))
            : null,
        cols,
    );
    for (const page of sitePages(spec).filter((each) => LEGAL_PAGE.test(String(each.id))))
        footer.append(h('a', { href: pageHref(spec, page), text: page.title || page.id }));
    const legal = spec.legal && typeof spec.legal === 'object' ? spec.legal : null;
    if (legal)
        for (const [key, value] of Object.entries(legal)) {
            const href = typeof value === 'string' ? safeHref(value) : null;
            if (href) footer.append(h('a', { href, text: key.charAt(0).toUpperCase() + key.slice(1) }));
        }
    footer.append(h('p', { class: 'legal', text: '© ' + num(new Date().getFullYear()) + ' ' + name }));
    const bottom = h('div', { class: 'bottom' });
    const words = siteSetting('footer').trim();
    if (words) bottom.append(h('span', { text: words }));
    bottom.append(h('a', { class: 'manager-link', href: '/manage', text: t('Manager sign-in') }));
    footer.append(bottom);
    return footer;
}

// The phone's bar at the bottom of a page: call, and the page that takes orders.
function bottomBar(spec, current) {
    const phone = siteSetting('phone').trim();
    const action = actionPage(spec);
    if (!phone && (!action || action === current)) return null;
    return h(
        'nav',
        { class: 'bottombar', 'aria-label': t('Call us') },
        phone ? h('a', { class: 'btn ghost', href: telOf(phone), text: t('Call us') }) : null,
        action && action !== current ? h('a', { class: 'btn', href: pageHref(spec, action), text: action.title || action.id }) : null,
    );
}

function notFound() {
    return h(
        'section',
        { class: 'not-found', dataset: { block: 'notfound' } },
        h('h1', { text: t('This page doesn’t exist.') }),
        h('a', { class: 'btn', href: '/', text: t('Go to the home page') }),
    );
}

// ---- restaurant designs ---------------------------------------------------------------------------------

let designModule = null;
let designLoading = null;

function designWanted() {
    return typeof BOOT.restaurantDesign === 'string' && BOOT.restaurantDesign.length > 0;
}

// Started with the drawing of the page, so the module arrives while the blocks load.
function loadDesign() {
    if (!designWanted()) return null;
    designLoading ||= import('/restaurant-design.js');
    return designLoading;
}

async function wearDesign() {
    if (!designWanted()) return false;
    try {
        designModule ||= await loadDesign();
        return !!designModule.mountRestaurantDesign(BOOT);
    } catch (error) {
        console.warn(error);
        return false;
    }
}

// Dishes drawn after the design was put on (a block drawn again) are designed too.
site.dishesDrawn = () => {
    if (designModule && document.querySelector('.restaurant-composition'))
        designModule.restaurantItems(document, BOOT.restaurantParts);
};

// ---- the site view --------------------------------------------------------------------------------------

views.site = async function siteView(spec) {
    const app = document.getElementById('app');
    if (!app) return;
    rows.fresh();
    const current = pageOfAddress(spec);
    loadDesign()?.catch(() => {});
    document.body.classList.add('is-site');
    const main = h('main', { id: 'main' });
    // The blocks first: their records load while the rest of the frame is built.
    const drawn = [];
    if (!current) {
        main.append(notFound());
        document.title = t('This page doesn’t exist.') + ' · ' + (spec.name || '');
    } else {
        const home = current === sitePages(spec)[0];
        if (!home && current.title) document.title = current.title + ' · ' + (spec.name || '');
        // Every page has one main heading: a page without a banner gets its name (the site's, at home) for
        // screen readers and search engines, without changing its look.
        if (!(current.blocks || []).some((block) => block && block.type === 'hero'))
            main.append(h('h1', { class: 'sr-only', text: home ? spec.name || current.title || '' : current.title || current.id }));
        (current.blocks || []).forEach((block, index) => {
            if (!block || typeof block !== 'object') return;
            const holder = h('section', { class: 'block-loading', dataset: { block: String(block.type || '') }, 'aria-busy': 'true' });
            main.append(holder);
            drawn.push(drawBlock(holder, block, { spec, page: current, index }));
        });
    }
    const frame = [];
    if (state.editing) {
        const bar = site.editBar?.();
        if (bar instanceof Node) frame.push(bar);
    }
    frame.push(h('a', { class: 'skip sr-only-focus', href: '#main', text: t('Skip to the content') }));
    frame.push(topNav(spec, current), main, siteFooter(spec, current, drawn));
    // The page the server sent stays until the blocks are drawn, or for a moment if they take longer: one
    // change of the whole page instead of two costs a slow phone a layout of everything.
    const settled = Promise.all(drawn);
    let waited;
    await Promise.race([settled, new Promise((resolve) => (waited = setTimeout(resolve, FRAME_WAIT_MS)))]);
    clearTimeout(waited);
    fill(app, frame);
    markMenuShown();
    await settled;
    for (const fn of site.afterRender || []) {
        try {
            fn();
        } catch (error) {
            console.warn(error);
        }
    }
    const designed = await wearDesign();
    document.body.classList.toggle('has-design', designed);
    if (!designed) {
        const bar = bottomBar(spec, current);
        if (bar) {
            app.append(bar);
            document.body.classList.add('has-bottombar');
        }
    }
    app.dataset.drawn = '1';
};
