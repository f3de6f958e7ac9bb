// The page shells as browsers read them: every golden shell parses with parse5 without a single parse error,
// and in headless Chromium the title, the start-up data, the words and the attributes of shells made for
// hostile names ("</script>", quotes, "&", U+2028) read back as the raw values.
//   HL_SITE_PAGES_TOOL=<harlune_site_pages_tool> node --test shells.test.mjs
// Exits 77 (skipped) when this machine has no Chromium.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { parse } from 'parse5';

const chromiumPath = process.env.CHROMIUM_PATH || '/usr/bin/chromium';
if (!existsSync(chromiumPath)) {
    console.log('Chromium is not installed: the shell checks are skipped');
    process.exit(77);
}
const { chromium } = await import('playwright-core');

const goldens = fileURLToPath(new URL('../fixtures/shells/', import.meta.url));

function parseErrors(html) {
    const errors = [];
    parse(html, { onParseError: (error) => errors.push(`${error.code} at ${error.startLine}:${error.startCol}`) });
    return errors;
}

async function tool(...args) {
    const program = process.env.HL_SITE_PAGES_TOOL;
    if (!program) throw new Error('HL_SITE_PAGES_TOOL names no program');
    const { stdout } = await promisify(execFile)(program, args, { maxBuffer: 64 << 20 });
    return stdout;
}

const hostileName = '</script><b x="1">Tom & Jerry\'s "Grill"</b>\u2028<!--';
const hostileTagline = '"><script>alert(1)</script>&amp; \u2029 fresh';
const hostileToken = '</script><script>alert(2)</script>\u2028"&';

let folder;
let browser;
let page;

before(async () => {
    folder = await mkdtemp(join(tmpdir(), 'hl-shells-'));
    await writeFile(join(folder, 'qr.svg'), '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1 1"><path d="M0 0h1v1H0z"/></svg>');
    browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
    page = await browser.newPage();
    // Nothing leaves the page: its scripts, sheets and fonts are not what is checked here.
    await page.route('**/*', (route) => route.abort());
});

after(async () => {
    await browser?.close();
    if (folder) await rm(folder, { recursive: true, force: true });
});

async function layout(lang) {
    const site = { style: 'bistro', tagline: hostileTagline, logo: '/files/logo1.png' };
    if (lang !== 'en') site.language = lang;
    const path = join(folder, `layout-${lang}.json`);
    await writeFile(path, JSON.stringify({ name: hostileName, summary: 'A grill', site }));
    return path;
}

// What Chromium makes of a shell put in the page as it is.
async function read(html) {
    await page.setContent(html, { waitUntil: 'domcontentloaded' });
    return page.evaluate(() => {
        const json = (id) => {
            const element = document.getElementById(id);
            return element ? JSON.parse(element.textContent) : null;
        };
        const meta = (name) => document.querySelector(`meta[name="${name}"]`)?.getAttribute('content') ?? null;
        return {
            title: document.title,
            lang: document.documentElement.lang,
            dir: document.documentElement.dir,
            boot: json('boot'),
            words: json('words'),
            description: meta('description'),
            appTitle: meta('apple-mobile-web-app-title'),
            touchIcon: document.querySelector('link[rel="apple-touch-icon"]')?.getAttribute('href') ?? null,
            caption: document.getElementById('qr')?.content.querySelector('span')?.textContent ?? null,
            heading: document.querySelector('h1')?.textContent ?? null,
            scripts: [...document.scripts].map((script) => script.id || script.getAttribute('src')),
        };
    });
}

test('every golden shell parses without a parse error', async () => {
    const names = (await readdir(goldens)).filter((name) => name.endsWith('.html'));
    assert.ok(names.length >= 15, `only ${names.length} goldens`);
    for (const name of names) {
        const html = await readFile(join(goldens, name), 'utf8');
        assert.deepEqual(parseErrors(html), [], name);
    }
});

test('hostile names read back raw in public, manager and preview shells', async () => {
    for (const lang of ['en', 'fa', 'ar']) {
        const spec = await layout(lang);
        const publicHtml = await tool('shell', spec, '--preview-rev', '3', '--preview-token', hostileToken);
        const managerHtml = await tool('shell', spec, '--manager');
        const screenHtml = await tool('screen', spec, join(folder, 'qr.svg'));
        for (const html of [publicHtml, managerHtml, screenHtml]) assert.deepEqual(parseErrors(html), [], lang);

        const site = await read(publicHtml);
        assert.equal(site.title, hostileName, lang);
        assert.equal(site.appTitle, hostileName);
        assert.equal(site.description, hostileTagline);
        assert.equal(site.touchIcon, '/files/logo1.png');
        assert.equal(site.lang, lang);
        assert.equal(site.dir, lang === 'en' ? '' : 'rtl');
        assert.deepEqual(site.boot.preview, { token: hostileToken, rev: 3 });
        assert.equal(site.boot.styles.length, 25);
        // Only the two scripts of the shell: no value opened one of its own.
        assert.deepEqual(site.scripts, ['boot', '/app.js']);

        const manager = await read(managerHtml);
        assert.equal(manager.title, hostileName);
        assert.equal(manager.appTitle, 'Manager');
        assert.equal(manager.lang, 'en');
        assert.equal('words' in manager.boot, false);

        const screen = await read(screenHtml);
        assert.equal(screen.title, `${hostileName} · Screen`);
        assert.deepEqual(screen.scripts, ['words', '/screen.js']);
        if (lang === 'en') {
            assert.equal('words' in site.boot, false);
            assert.deepEqual(screen.words, {});
            assert.equal(screen.caption, 'Scan for the menu and to order');
        } else {
            // The same words through both shells' JSON, as the scripts parse them.
            assert.deepEqual(site.boot.words, screen.words, lang);
            assert.equal(screen.caption, screen.words['Scan for the menu and to order'] ?? 'Scan for the menu and to order');
        }
    }
});

test('the paused page and an SEO title read back raw', async () => {
    const spec = await layout('en');
    const paused = await tool('paused', spec);
    assert.deepEqual(parseErrors(paused), []);
    const shown = await read(paused);
    assert.equal(shown.title, hostileName);
    assert.equal(shown.heading, hostileName);
    assert.deepEqual(shown.scripts, []);

    const seoPath = join(folder, 'seo.json');
    const seoTitle = 'Menu & "Booking" </title><script>alert(3)</script>\u2028';
    await writeFile(seoPath, JSON.stringify({ title: seoTitle, head: '<meta name="description" content="Kebabs">', body: '<main><h1>Grill</h1></main>' }));
    const withSeo = await read(await tool('shell', spec, '--seo', seoPath));
    assert.equal(withSeo.title, seoTitle);
    assert.equal(withSeo.description, 'Kebabs');
    assert.equal(withSeo.heading, 'Grill');
});
