// Opens every swatch page of a folder in one headless Chromium and checks what a visitor's browser makes of
// the look: the custom properties it computes equal the values written beside each page, the body and the
// button wear them, and axe-core finds no text colour that is too faint. Screenshots at phone and desktop
// widths are kept beside the pages that ask for them.
//   node check_pages.mjs <folder>        prints {"pages":N,"screenshots":N,"failures":[...]}
import { createRequire } from 'node:module';
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { chromium } from 'playwright-core';

const require = createRequire(import.meta.url);
const folder = process.argv[2];
const axeSource = await readFile(require.resolve('axe-core/axe.min.js'), 'utf8');
const expectations = (await readdir(folder)).filter((name) => name.endsWith('.json')).sort();

const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM_PATH || '/usr/bin/chromium',
    // Tests run as root here, where Chromium's sandbox cannot start.
    args: ['--no-sandbox', '--disable-gpu', '--font-render-hinting=none'],
});
const failures = [];
let screenshots = 0;

// "#RRGGBB" as the browser writes a computed colour.
function rgb(hex) {
    const v = parseInt(hex.slice(1), 16);
    return `rgb(${(v >> 16) & 255}, ${(v >> 8) & 255}, ${v & 255})`;
}

async function check(page, name) {
    const expected = JSON.parse(await readFile(path.join(folder, name), 'utf8'));
    const fail = (problem) => failures.push({ page: expected.page, problem });
    await page.setViewportSize({ width: 1366, height: 900 });
    // The page replaces the tab's document in place, so axe-core is loaded once per tab, not once per page.
    const html = await readFile(path.join(folder, expected.page), 'utf8');
    await page.evaluate((text) => {
        const parsed = new DOMParser().parseFromString(text, 'text/html');
        document.documentElement.lang = parsed.documentElement.lang;
        document.title = parsed.title;
        document.head.replaceWith(document.adoptNode(parsed.head));
        document.body.replaceWith(document.adoptNode(parsed.body));
    }, html);
    const seen = await page.evaluate((names) => {
        const root = getComputedStyle(document.documentElement);
        const properties = Object.fromEntries(names.map((n) => [n, root.getPropertyValue(n).trim()]));
        const button = getComputedStyle(document.querySelector('.btn'));
        return {
            properties,
            classes: document.body.className,
            body: getComputedStyle(document.body).backgroundColor,
            ink: getComputedStyle(document.body).color,
            button: [button.backgroundColor, button.color],
        };
    }, Object.keys(expected.properties));
    for (const [property, value] of Object.entries(expected.properties))
        if (seen.properties[property] !== value)
            fail(`${property} is ${JSON.stringify(seen.properties[property])}, not ${JSON.stringify(value)}`);
    if (seen.classes !== expected.classes) fail(`body classes ${seen.classes}`);
    if (seen.body !== rgb(expected.properties['--bg'])) fail(`body background ${seen.body}`);
    if (seen.ink !== rgb(expected.properties['--ink'])) fail(`body text ${seen.ink}`);
    if (seen.button[0] !== rgb(expected.properties['--accent']) || seen.button[1] !== rgb(expected.properties['--on-accent']))
        fail(`button ${seen.button.join(' on ')}`);
    if (expected.contrast) {
        const result = await page.evaluate(() =>
            window.axe.run(document, {
                runOnly: { type: 'rule', values: ['color-contrast'] },
                resultTypes: ['violations'],
            }));
        for (const violation of result.violations)
            for (const node of violation.nodes) fail(`${violation.id}: ${node.target.join(' ')}: ${node.failureSummary}`);
        if (result.passes.length === 0) fail('axe-core checked no text');
    }
    if (expected.screenshots) {
        const stem = path.join(folder, expected.page.replace(/\.html$/, ''));
        await page.screenshot({ path: `${stem}-1366.png` });
        await page.setViewportSize({ width: 390, height: 844 });
        await page.screenshot({ path: `${stem}-390.png` });
        screenshots += 2;
    }
}

// A few tabs of the one browser share the pages out.
const queue = [...expectations];
async function worker() {
    const page = await browser.newPage();
    await page.setContent('<!doctype html><html><head></head><body></body></html>');
    await page.addScriptTag({ content: axeSource });
    for (let name = queue.shift(); name; name = queue.shift()) {
        try {
            await check(page, name);
        } catch (error) {
            failures.push({ page: name, problem: String(error) });
        }
    }
    await page.close();
}
try {
    await Promise.all(Array.from({ length: 4 }, worker));
} finally {
    await browser.close();
}
process.stdout.write(JSON.stringify({ pages: expectations.length, screenshots, failures }));
