// Loads every .html page of a folder into one headless Chromium and prints what a crawler or a link
// preview reads from it: the title, the canonical links, the description, the Open Graph and Twitter
// tags, the structured data as JSON.parse reads it, every script element, any dialog a script opened,
// and the paragraphs of the snapshot.
//   node check_head.mjs <folder>        prints {"<file>": {...}, ...}
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { chromium } from 'playwright-core';

const folder = process.argv[2];
const names = (await readdir(folder)).filter((name) => name.endsWith('.html')).sort();

const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM_PATH || '/usr/bin/chromium',
    // Tests run as root here, where Chromium's sandbox cannot start.
    args: ['--no-sandbox', '--disable-gpu'],
});
const results = {};
try {
    const page = await browser.newPage();
    let dialogs = [];
    page.on('dialog', async (dialog) => {
        dialogs.push(dialog.message());
        await dialog.dismiss();
    });
    for (const name of names) {
        dialogs = [];
        await page.setContent(await readFile(path.join(folder, name), 'utf8'), { waitUntil: 'load' });
        const seen = await page.evaluate(() => {
            const meta = [];
            for (const element of document.querySelectorAll('meta')) {
                const key = element.getAttribute('property') ?? element.getAttribute('name') ?? '';
                if (key.startsWith('og:') || key.startsWith('twitter:'))
                    meta.push({ key, content: element.getAttribute('content') });
            }
            const description = document.querySelectorAll('meta[name="description"]');
            const jsonLd = [...document.querySelectorAll('script[type="application/ld+json"]')].map((script) => {
                try {
                    return { parsed: JSON.parse(script.textContent) };
                } catch (error) {
                    return { error: String(error) };
                }
            });
            return {
                title: document.title,
                canonical: [...document.querySelectorAll('link[rel="canonical"]')].map((link) => link.href),
                descriptions: [...description].map((element) => element.getAttribute('content')),
                meta,
                jsonLd,
                scripts: [...document.querySelectorAll('script')].map((script) => ({
                    type: script.getAttribute('type'),
                    inHead: script.parentElement === document.head,
                })),
                paragraphs: [...document.querySelectorAll('div.seo > p')].map((p) => p.textContent),
                navLinks: [...document.querySelectorAll('div.seo > nav > a')].map((a) => a.href),
            };
        });
        results[name] = { ...seen, dialogs };
    }
} finally {
    await browser.close();
}
process.stdout.write(JSON.stringify(results));
