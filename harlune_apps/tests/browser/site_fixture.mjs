// What the tests of the websites' browser code share: a fixture restaurant served by a real app server,
// pages that fail the test on any console error or uncaught exception, the browser clock under the test's
// control, pictures for people to look at, and the colour contrast of a page's theme.
import assert from 'node:assert/strict';
import { createHmac } from 'node:crypto';
import { execFile } from 'node:child_process';
import { mkdir, readFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { startApp } from './harness.mjs';

export { PIN, api, launchChromium } from './harness.mjs';

const repo = fileURLToPath(new URL('../../../', import.meta.url));
const templates = join(repo, 'harlune_model/apps/tests/fixtures/templates');
// Long enough for customer accounts and table links to be switched on.
export const TABLE_SECRET = 'fixture-table-secret-0123456789';
export const PHONE = { width: 390, height: 844 };
export const LAPTOP = { width: 1366, height: 900 };
// Before every timer of the pages: a Saturday lunchtime, inside the fixture's opening hours.
export const NOW = new Date('2026-12-19T12:30:00Z');

async function siteTool(...args) {
    const program = process.env.HL_SITE_PAGES_TOOL;
    if (!program) throw new Error('HL_SITE_PAGES_TOOL names no program');
    const { stdout } = await promisify(execFile)(program, args, { maxBuffer: 64 << 20 });
    return stdout;
}

// The restaurant template's layout as an app is made from it, with the business's details filled in.
export async function restaurantLayout({ lang = 'en', site = {} } = {}) {
    const layout = JSON.parse(await siteTool('template', 'restaurant'));
    layout.name = 'Trattoria Bella';
    layout.site = {
        ...layout.site,
        address: '12 Harbour Street, Brixham TQ5 8AB',
        phone: '020 7946 0123',
        email: 'ciao@trattoriabella.example',
        ...(lang === 'en' ? {} : { language: lang }),
        ...site,
    };
    return layout;
}

// The template's example records (menu, tables, hours, closures, reviews), plus `more` by table.
export async function restaurantRecords(more = {}) {
    const template = JSON.parse(await readFile(join(templates, 'restaurant.json'), 'utf8'));
    const records = structuredClone(template.example);
    for (const [table, rows] of Object.entries(more)) records[table] = [...(records[table] || []), ...rows];
    return records;
}

// A running fixture restaurant: { origin, db, app, stop(), now() }. `layout` and `records` replace the defaults.
export async function startRestaurant({ lang, site, layout, records, flags = [] } = {}) {
    const started = Date.now();
    const restaurant = await startApp(
        layout ?? (await restaurantLayout({ lang, site })),
        records ?? (await restaurantRecords()),
        // The server's clock starts where the pages' does, so opening hours hold at any time of day.
        ['--table-secret', TABLE_SECRET, '--now', String(NOW.getTime()), ...flags],
    );
    // The server's time now: NOW when it started, running on since.
    restaurant.now = () => new Date(NOW.getTime() + Date.now() - started);
    return restaurant;
}

// The key of a table's QR link, as the server signs it.
export function tableKey(number) {
    const mac = createHmac('sha256', TABLE_SECRET).update('table|' + String(number).trim()).digest('base64url');
    return mac.slice(0, 22);
}

// A page that records every console error and uncaught exception. Call `page.checkClean()` at the end of a
// test: any error fails it. `clock: true` installs the controllable clock at NOW before anything loads.
// Requests leaving this machine are answered here: pictures with a drawn dish, everything else refused.
export async function openPage(browser, { viewport = LAPTOP, clock = true, locale, allowErrors = [] } = {}) {
    const context = await browser.newContext({ viewport, locale, serviceWorkers: 'block' });
    const page = await context.newPage();
    const problems = [];
    page.on('console', (message) => {
        if (message.type() !== 'error') return;
        const text = message.text();
        if (allowErrors.some((pattern) => pattern.test(text))) return;
        problems.push(`console: ${text}`);
    });
    page.on('pageerror', (error) => problems.push(`exception: ${error.message}`));
    await context.route(/^https?:\/\/(?!127\.0\.0\.1[:/])/, (route) => {
        const type = route.request().resourceType();
        if (type === 'image') return route.fulfill({ status: 200, contentType: 'image/svg+xml', body: DISH_PICTURE });
        // The web-font service's stylesheet: the pages fall back to their built-in and system fonts.
        if (type === 'stylesheet') return route.fulfill({ status: 200, contentType: 'text/css', body: '' });
        return route.abort();
    });
    if (clock) await page.clock.install({ time: NOW });
    page.checkClean = () => assert.deepEqual(problems, [], 'the page reported errors');
    page.problems = problems;
    page.done = () => context.close();
    return page;
}

const DISH_PICTURE =
    '<svg xmlns="http://www.w3.org/2000/svg" width="1200" height="800" viewBox="0 0 1200 800">' +
    '<rect width="1200" height="800" fill="#6b4226"/><circle cx="600" cy="420" r="300" fill="#f4efe6"/>' +
    '<circle cx="600" cy="420" r="220" fill="#e8dcc8"/><circle cx="540" cy="380" r="70" fill="#c0502e"/>' +
    '<circle cx="660" cy="450" r="60" fill="#6f8f3a"/><circle cx="620" cy="340" r="40" fill="#e6b34a"/></svg>';

// Saves a full-page picture under the build's artefacts for a person to look at.
export async function savePicture(page, name) {
    const folder = join(process.env.HL_SCREENS_DIR || join(tmpdir(), 'hl-site-screens'), 'browser_code');
    await mkdir(folder, { recursive: true });
    await page.screenshot({ path: join(folder, `${name}.png`), fullPage: true });
}

// Fails when anything is wider than the window (a sideways scroll on a phone).
export async function assertNoSidewaysOverflow(page, what) {
    const wide = await page.evaluate(() => {
        const width = document.documentElement.clientWidth;
        if (document.documentElement.scrollWidth <= width + 1) return [];
        return [...document.querySelectorAll('body *')]
            .filter((element) => {
                const box = element.getBoundingClientRect();
                return box.width > 0 && (box.right > width + 1 || box.left < -1);
            })
            .slice(0, 5)
            .map((element) => `<${element.localName} class="${element.className}">`);
    });
    assert.deepEqual(wide, [], `${what}: elements run past the window`);
}

// WCAG contrast ratio of two CSS colours as the page computes them ("rgb(...)" or "#rrggbb").
export function contrastRatio(foreground, background) {
    const channels = (colour) => {
        const hex = /^#([0-9a-f]{6})$/i.exec(colour.trim());
        if (hex) return [0, 2, 4].map((i) => parseInt(hex[1].slice(i, i + 2), 16));
        const rgb = /rgba?\(([^)]+)\)/.exec(colour);
        if (!rgb) throw new Error(`not a colour: ${colour}`);
        return rgb[1].split(/[\s,/]+/).slice(0, 3).map(Number);
    };
    const luminance = (colour) => {
        const [r, g, b] = channels(colour).map((value) => {
            const c = value / 255;
            return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const [a, b] = [luminance(foreground), luminance(background)].sort((x, y) => y - x);
    return (a + 0.05) / (b + 0.05);
}

// Waits for the site script to have drawn the page (its loading spinner gone).
export async function siteReady(page) {
    await page.waitForFunction(() => {
        const app = document.getElementById('app');
        return app && !app.querySelector(':scope > .boot') && app.children.length > 0;
    });
}

// Waits for the site script to have drawn every block of the page. (The server's page already holds a
// search-engine copy of the content, so "something is in #app" says nothing about the script.)
export async function siteDrawn(page, { timeout = 10_000 } = {}) {
    await page.waitForFunction(() => document.getElementById('app')?.dataset.drawn === '1', null, { timeout });
}
