// Start-up: editing in place and PIN links from the address, the engine's one-time link, the table cookie,
// the preview or the service worker, the page set-up, then the manager page, a staff section, the sign-in or
// the site; and the live and preview checks that reload the page when the site changes.

const LIVE_EVERY_MS = 20000;
const PREVIEW_EVERY_MS = 1500;

// The address without its hash, for history.replaceState.
function addressWithout(hash) {
    return location.pathname + location.search + (hash ? '#' + hash : '');
}

// "#pin=<PIN>" signs in at once. The PIN leaves the address before anything else happens; a "v" value in
// the hash becomes the new hash.
async function signInFromHash() {
    const hash = location.hash.slice(1);
    if (!hash.startsWith('pin=') && !/(^|&)pin=/.test(hash)) return;
    const values = new URLSearchParams(hash);
    const pin = values.get('pin') || '';
    history.replaceState(null, '', addressWithout(values.get('v') || ''));
    if (!pin) return;
    try {
        await api('_login', { method: 'POST', body: { pin }, headers: { 'X-Visitor': '1', 'X-Key': null } });
        store.set('local', KEYS.pin, pin);
    } catch {
        // A wrong PIN is not stored; the sign-in form says so when it is shown.
    }
}

// The engine's one-time link to the manager page lands here with a short-lived hand-over cookie, traded
// once for the PIN, which is then kept as after the PIN form. The cookie is dropped whatever the answer.
async function signInFromLink() {
    if (!IS_MANAGER_PAGE || !/(?:^|;\s*)hl_signin=/.test(document.cookie)) return;
    try {
        const response = await fetch('/manage/sign-in', {
            method: 'POST',
            headers: { 'X-Visitor': '1' },
            cache: 'no-store',
            credentials: 'same-origin',
        });
        const answer = response.ok ? await response.json() : null;
        if (answer && typeof answer.pin === 'string' && answer.pin) store.set('local', KEYS.pin, answer.pin);
    } catch {
        // An ended link leaves the PIN form, as arriving without one does.
    } finally {
        document.cookie = 'hl_signin=; Max-Age=0; Path=/manage';
    }
}

// The table of a scanned link: its cookie is for the server alone, which writes the table into the page the
// link leads to (and clears the cookie); it is kept in this tab with the time it came.
function takeTableCookie() {
    const element = document.getElementById('table-ticket');
    if (!element) return;
    element.remove();
    let value = null;
    try {
        value = JSON.parse(element.textContent || '');
    } catch {}
    if (value && typeof value === 'object' && value.n !== undefined && value.k)
        store.set('session', KEYS.table, JSON.stringify({ n: String(value.n), k: String(value.k), at: Date.now() }));
}

function keepScroll(key) {
    store.set('session', key, String(Math.round(window.scrollY)));
}

function restoreScroll(key) {
    const kept = Number(store.get('session', key));
    store.remove('session', key);
    if (Number.isFinite(kept) && kept > 0) requestAnimationFrame(() => window.scrollTo(0, kept));
}

// Offers the reload once, when reloading now would lose what the visitor is doing.
function offerReload(key) {
    if (document.querySelector('.update-note')) return;
    const note = h(
        'div',
        { class: 'update-note', role: 'status' },
        h('span', { text: t('This page has just been updated.') }),
        h('button', {
            type: 'button',
            class: 'btn small',
            text: t('Show it'),
            onclick: () => {
                keepScroll(key);
                location.reload();
            },
        }),
    );
    document.body.append(note);
}

function startLiveUpdates() {
    let rev = null;
    let offered = false;
    every(LIVE_EVERY_MS, async () => {
        const answer = await api('_live');
        const next = answer && answer.rev;
        if (rev === null) {
            rev = next;
            return;
        }
        if (next === rev) return;
        if (busy()) {
            if (!offered) offerReload(KEYS.liveScroll);
            offered = true;
            return;
        }
        keepScroll(KEYS.liveScroll);
        location.reload();
    });
}

// Every same-site link of a preview keeps the preview's token.
function previewLinks() {
    for (const link of document.querySelectorAll('a[href]')) {
        let url;
        try {
            url = new URL(link.getAttribute('href'), location.href);
        } catch {
            continue;
        }
        if (url.origin !== location.origin || url.pathname.startsWith('/files/')) continue;
        if (url.searchParams.has('preview')) continue;
        url.searchParams.set('preview', state.preview.token);
        link.setAttribute('href', url.pathname + url.search + url.hash);
    }
}

function startPreview() {
    document.body.classList.add('is-preview');
    document.body.append(
        h('div', { class: 'preview-note', role: 'note', text: t('Preview: only you can see these changes.') }),
    );
    new MutationObserver(previewLinks).observe(document.getElementById('app') || document.body, {
        childList: true,
        subtree: true,
    });
    let rev = state.preview.rev;
    // Not a view timer: the preview outlives every view of the page.
    let running = false;
    setInterval(async () => {
        if (document.hidden || running || busy()) return;
        running = true;
        try {
            const answer = await api('_preview');
            if (answer && answer.rev !== undefined && answer.rev !== rev) {
                rev = answer.rev;
                keepScroll(KEYS.previewScroll);
                location.reload();
            }
        } catch (error) {
            if (error.status === 404) {
                const url = new URL(location.href);
                url.searchParams.delete('preview');
                location.replace(url.pathname + url.search + url.hash);
            }
        } finally {
            running = false;
        }
    }, PREVIEW_EVERY_MS);
}

async function start() {
    stopViewTimers();
    const app = document.getElementById('app');
    if (app && !app.dataset.watched) {
        watchBrokenPictures(app);
        app.dataset.watched = '1';
    }
    let spec;
    try {
        spec = await api('_spec');
    } catch (error) {
        pageMessage(error.message, h('button', { type: 'button', class: 'btn', text: t('Try again'), onclick: start }));
        return;
    }
    if (!spec || typeof spec !== 'object') {
        pageMessage(t('Something went wrong ({0})', 200));
        return;
    }
    state.spec = spec;
    if (IS_MANAGER_PAGE) {
        document.body.classList.add('is-admin');
        if (spec.manager) views.manager(spec);
        else if (spec.section) views.staff(spec);
        else views.signIn(spec);
        return;
    }
    const pages = (spec.pages || []).filter((page) => !page.manager);
    if (!pages.length) {
        location.replace('/manage' + location.search);
        return;
    }
    // The kept scroll position is only reachable once the page's blocks are drawn.
    try {
        await views.site(spec);
    } finally {
        restoreScroll(state.preview ? KEYS.previewScroll : KEYS.liveScroll);
        if (!state.preview) startLiveUpdates();
    }
}

async function boot() {
    if (location.hash === '#edit' && !IS_MANAGER_PAGE && !state.preview) {
        store.set('session', KEYS.edit, '1');
        history.replaceState(null, '', addressWithout(''));
    }
    state.editing = !IS_MANAGER_PAGE && !state.preview && store.get('session', KEYS.edit) === '1';
    await signInFromHash();
    await signInFromLink();
    if (!IS_MANAGER_PAGE) takeTableCookie();
    if (state.preview) startPreview();
    else if ('serviceWorker' in navigator) navigator.serviceWorker.register('/sw.js').catch(() => {});
    await start();
}

views.start = start;

if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', boot, { once: true });
else boot();
