// The QR studio of the manager page against a real app server: the design reaches the server's card builder,
// the painter draws the card, the saved design and the table-ordering switch are stored, and the print
// files come down as PDFs.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { LAPTOP, PIN, api, launchChromium, openPage, startRestaurant } from './site_fixture.mjs';

let browser;
let app;

before(async () => {
    [browser, app] = await Promise.all([launchChromium(), startRestaurant({ flags: ['--imaging'] })]);
});

after(async () => {
    await browser?.close();
    await app?.stop();
});

const port = () => new URL(app.origin).port;

// The manager page's QR codes section, signed in with the stored PIN, once the studio has painted.
async function studio() {
    const page = await openPage(browser, { viewport: LAPTOP });
    await page.addInitScript(([key, pin]) => localStorage.setItem(key, pin), ['appkey_' + port(), PIN]);
    await page.goto(app.origin + '/manage#qr');
    await page.locator('.qs-canvas[data-drawn]').waitFor({ timeout: 15_000 });
    return page;
}

// How many pixels of the preview differ from white, and their mean brightness (0 to 255).
const inkOf = (page) =>
    page.evaluate(() => {
        const canvas = document.querySelector('.qs-canvas');
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let ink = 0;
        let light = 0;
        for (let i = 0; i < data.length; i += 4) {
            if (data[i] < 240 || data[i + 1] < 240 || data[i + 2] < 240) ink++;
            light += (data[i] + data[i + 1] + data[i + 2]) / 3;
        }
        return { ink, light: light / (data.length / 4), width: canvas.width, height: canvas.height };
    });

describe('QR studio', () => {
    test('the preview paints the server’s card and follows the chosen look', async () => {
        const page = await studio();
        const first = await inkOf(page);
        assert.ok(first.ink > 1000, `the card has ink (${first.ink} pixels)`);
        // A6 tent: 148 × 105 mm.
        assert.ok(Math.abs(first.width / first.height - 148 / 105) < 0.02);
        const sent = page.waitForRequest((request) => request.url().includes('/api/_qrstudio/cards') && request.method() === 'POST');
        const drawn = await page.locator('.qs-canvas').getAttribute('data-drawn');
        await page.locator('.qs-template', { hasText: 'Elegant dark' }).click();
        const body = (await sent).postDataJSON();
        assert.equal(body.design.template, 'elegant');
        assert.equal(body.origin, app.origin);
        await page.waitForFunction((before) => document.querySelector('.qs-canvas').dataset.drawn !== before, drawn);
        const dark = await inkOf(page);
        assert.ok(dark.light < first.light - 60, `the dark look is darker (${first.light} → ${dark.light})`);
        assert.equal(await page.locator('.qs-template[aria-checked="true"]').textContent(), 'Elegant dark');
        page.checkClean();
        await page.done();
    });

    test('a saved design is kept by the server', async () => {
        const page = await studio();
        await page.getByLabel('Call to action').fill('Scan me for pizza');
        await page.getByLabel('Layout').selectOption('compact');
        await page.getByRole('button', { name: 'Save this design' }).click();
        await page.locator('.qs-status.qs-ok').waitFor();
        const { body } = await api(app, 'GET', '_qrstudio?origin=' + encodeURIComponent(app.origin));
        assert.equal(body.design.cta, 'Scan me for pizza');
        assert.equal(body.design.layout, 'compact');
        page.checkClean();
        await page.done();
    });

    test('the table-ordering switch is stored as the site setting', async () => {
        const page = await studio();
        const box = page.getByLabel('Guests can order from their table by scanning its code');
        assert.equal(await box.isChecked(), true);
        for (const [checked, stored] of [
            [false, undefined],
            [true, 'yes'],
        ]) {
            await box.setChecked(checked);
            await page.locator('.qs-status.qs-ok').waitFor();
            const { body } = await api(app, 'GET', '_spec');
            assert.equal(body.site.table_qr, stored);
        }
        page.checkClean();
        await page.done();
    });

    // Seven A6 tents, each printed unfolded (148 × 210 mm): for the print shop with 3 mm bleed and a 10 mm
    // slug on every side (174 × 236 mm), at home one to an A4 sheet.
    for (const { name, button, file, box } of [
        { name: 'print-shop PDF', button: 'Download for a print shop (PDF)', file: /print-shop\.pdf$/, box: '493.23 668.98' },
        { name: 'home A4 PDF', button: 'Download to print at home (A4 PDF)', file: /a4\.pdf$/, box: '595.28 841.89' },
    ])
        test(`the ${name} downloads as a PDF of every table's card`, async () => {
            const page = await studio();
            const downloading = page.waitForEvent('download', { timeout: 30_000 });
            await page.getByRole('button', { name: button }).click();
            const download = await downloading;
            assert.match(download.suggestedFilename(), file);
            const chunks = [];
            for await (const chunk of await download.createReadStream()) chunks.push(chunk);
            const pdf = Buffer.concat(chunks).toString('latin1');
            assert.ok(pdf.startsWith('%PDF'), 'a PDF file');
            assert.ok(pdf.trimEnd().endsWith('%%EOF'));
            assert.equal((pdf.match(/\/Type\s*\/Page\b/g) || []).length, 7, 'one page per table');
            const boxes = [...pdf.matchAll(/\/MediaBox\s*\[\s*0 0 ([\d.]+ [\d.]+)\s*\]/g)].map((m) => m[1]);
            assert.deepEqual(new Set(boxes), new Set([box]));
            page.checkClean();
            await page.done();
        });

    test('the scan check reports the server’s test', async () => {
        const page = await studio();
        await page.getByRole('button', { name: 'Check that the codes scan' }).click();
        await page.locator('.qs-check-note .qs-ok').first().waitFor({ timeout: 20_000 });
        assert.match(await page.locator('.qs-check-note').textContent(), /passed the scan test/);
        page.checkClean();
        await page.done();
    });
});
