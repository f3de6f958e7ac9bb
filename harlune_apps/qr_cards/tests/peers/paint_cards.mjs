// Paints QR card documents with the browser painter in one headless Chromium and writes what it made.
//   node paint_cards.mjs <documents folder> <output folder> [--script <painter.js>] [--jobs <jobs.json>]
// Every "<name>.json" of the documents folder is painted at 12 px/mm without bleed into "<name>.png".
// The jobs file lists more outputs, each {"kind", "docs": [file names], "out": file name}:
//   "shop" / "home"   the print-shop or home-printer PDF of the documents
//   "post"            the PNG picture of the first document
//   "face" / "sheet"  the card, or the folded tent's sheet, at "k" px/mm (12 when absent) with its bleed
//                     unless "bleed" is false
//   "fallback"        the first document painted on a page whose font stylesheets are refused
//   "hang"            the same on a page whose font service never answers
//   "scans"           the browser read-back: as it is here, then through a stand-in barcode reader
// Pictures are fetched from https://pictures.test/: "/cors/<file>" serves "<documents>/pictures/<file>"
// to any origin, "/plain/<file>" the same to another origin only.
// Prints one JSON report on standard output: the painting time of each card, the job results, the font
// stub's request log, the faces the page loaded and the picture requests by address.
import { readdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startFontStub } from './font_stub.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [docsFolder, outFolder, ...rest] = process.argv.slice(2);
if (!docsFolder || !outFolder) {
    process.stderr.write('usage: node paint_cards.mjs <documents folder> <output folder> [--script f] [--jobs f]\n');
    process.exit(2);
}
const option = (name) => {
    const at = rest.indexOf(name);
    return at >= 0 ? rest[at + 1] : undefined;
};
const scriptFile = option('--script') ?? path.join(here, '..', '..', 'web', 'qr-paint.js');
const jobs = option('--jobs') ? JSON.parse(await readFile(option('--jobs'), 'utf8')) : [];
const painter = await readFile(scriptFile, 'utf8');
const names = (await readdir(docsFolder)).filter((name) => name.endsWith('.json')).sort();
const docs = new Map();
for (const name of names)
    docs.set(name, JSON.parse(await readFile(path.join(docsFolder, name), 'utf8')));

const pictureRequests = {};
async function servePictures(route) {
    const url = new URL(route.request().url());
    pictureRequests[url.href] = (pictureRequests[url.href] ?? 0) + 1;
    const match = /^\/(cors|plain)\/([A-Za-z0-9_.-]+)$/.exec(url.pathname);
    let body;
    try {
        body = match ? await readFile(path.join(docsFolder, 'pictures', match[2])) : undefined;
    } catch {
        body = undefined;
    }
    if (!body)
        return route.fulfill({ status: 404, headers: { 'access-control-allow-origin': '*' }, body: '' });
    // The route would allow any origin by itself when the header is missing, so "plain" names another one.
    const headers = {
        'content-type': match[2].endsWith('.png') ? 'image/png' : 'image/jpeg',
        'access-control-allow-origin': match[1] === 'cors' ? '*' : 'https://elsewhere.example',
    };
    return route.fulfill({ status: 200, headers, body });
}

const stub = await startFontStub();
const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM_PATH || '/usr/bin/chromium',
    // Tests run as root here, where Chromium's sandbox cannot start.
    args: ['--no-sandbox', '--disable-gpu'],
});

// A blank page with the painter loaded as a classic script and its font service set.
async function painterPage(fontService, refuseFonts) {
    const context = await browser.newContext();
    await context.route('https://pictures.test/**', servePictures);
    if (refuseFonts)
        await context.route(`${stub.base}/css2**`, (route) => route.abort());
    const page = await context.newPage();
    page.on('pageerror', (error) => pageErrors.push(String(error)));
    await page.setContent('<!doctype html><html><head><meta charset="utf-8"></head><body></body></html>');
    await page.addScriptTag({ content: painter });
    const loaded = await page.evaluate((service) => {
        if (typeof window.QRP !== 'object')
            return [];
        window.QRP.fontService = service;
        return Object.keys(window.QRP).sort();
    }, fontService);
    return { page, loaded };
}

const pageErrors = [];
const report = { cards: {}, jobs: {}, pageErrors };
const started = Date.now();
try {
    const { page, loaded } = await painterPage(`${stub.base}/css2`, false);
    report.qrp = loaded;
    const paint = (target, doc, k, bleed, sheet) =>
        target.evaluate(
            async ({ doc, k, bleed, sheet }) => {
                const begun = performance.now();
                try {
                    const canvas = sheet ? await QRP.qrSheetOf(doc, k, bleed) : await QRP.qrCanvasOf(doc, k, bleed);
                    return {
                        ms: performance.now() - begun,
                        width: canvas.width,
                        height: canvas.height,
                        png: canvas.toDataURL('image/png'),
                    };
                } catch (error) {
                    return { ms: performance.now() - begun, error: String(error && error.stack ? error.stack : error) };
                }
            },
            { doc, k, bleed, sheet },
        );
    const save = async (out, result) => {
        if (result.png !== undefined)
            await writeFile(path.join(outFolder, out), Buffer.from(result.png.split(',')[1], 'base64'));
        if (result.bytes !== undefined)
            await writeFile(path.join(outFolder, out), Buffer.from(result.bytes, 'base64'));
        delete result.png;
        delete result.bytes;
        return result;
    };
    const facesOf = (target) =>
        target.evaluate(() =>
            [...document.fonts].map((face) => ({
                family: face.family.replace(/^["']|["']$/g, ''),
                weight: face.weight,
                style: face.style,
                status: face.status,
                unicodeRange: face.unicodeRange,
            })),
        );

    for (const [name, doc] of docs)
        report.cards[name] = await save(name.replace(/\.json$/, '.png'), await paint(page, doc, 12, false, false));

    for (const job of jobs) {
        const jobDocs = (job.docs ?? []).map((name) => docs.get(name));
        let result;
        if (job.kind === 'shop' || job.kind === 'home' || job.kind === 'post') {
            result = await page.evaluate(
                async ({ kind, docs }) => {
                    const begun = performance.now();
                    const progress = [];
                    try {
                        const blob =
                            kind === 'shop'
                                ? await QRP.qrPrintShopPdf(docs, (done, total) => progress.push([done, total]))
                                : kind === 'home'
                                  ? await QRP.qrHomePdf(docs, (done, total) => progress.push([done, total]))
                                  : await QRP.qrPng(docs[0]);
                        const url = await new Promise((resolve) => {
                            const reader = new FileReader();
                            reader.onload = () => resolve(reader.result);
                            reader.readAsDataURL(blob);
                        });
                        return { ms: performance.now() - begun, type: blob.type, progress, bytes: url.split(',')[1] ?? '' };
                    } catch (error) {
                        return { ms: performance.now() - begun, error: String(error && error.stack ? error.stack : error) };
                    }
                },
                { kind: job.kind, docs: jobDocs },
            );
        } else if (job.kind === 'face' || job.kind === 'sheet') {
            result = await paint(page, jobDocs[0], job.k ?? 12, job.bleed ?? true, job.kind === 'sheet');
        } else if (job.kind === 'fallback' || job.kind === 'hang') {
            const service = job.kind === 'hang' ? `${stub.base}/hang/css2` : `${stub.base}/css2`;
            const other = await painterPage(service, job.kind === 'fallback');
            result = await paint(other.page, jobDocs[0], 12, false, false);
            result.faces = await facesOf(other.page);
            await other.page.context().close();
        } else if (job.kind === 'scans') {
            result = await page.evaluate(async (doc) => {
                const canvas = await QRP.qrCanvasOf(doc, 12, false);
                const seen = [];
                const answers = { hasReader: typeof window.BarcodeDetector !== 'undefined' };
                answers.asIs = await QRP.qrScans(canvas, doc.url);
                window.BarcodeDetector = class {
                    constructor(options) {
                        seen.push({ formats: options && options.formats });
                    }
                    async detect(picture) {
                        seen.push({ width: picture.width, height: picture.height });
                        return [{ rawValue: 'https://elsewhere.example/' }, { rawValue: doc.url }];
                    }
                };
                answers.match = await QRP.qrScans(canvas, doc.url);
                answers.miss = await QRP.qrScans(canvas, `${doc.url}x`);
                window.BarcodeDetector = class {
                    async detect() {
                        throw new Error('the reader failed');
                    }
                };
                answers.failing = await QRP.qrScans(canvas, doc.url);
                delete window.BarcodeDetector;
                return { ...answers, canvasWidth: canvas.width, seen };
            }, jobDocs[0]);
        } else {
            result = { error: `unknown job kind ${job.kind}` };
        }
        report.jobs[job.out] = await save(job.out, result);
    }
    report.faces = await facesOf(page);
} finally {
    await browser.close();
    await stub.close();
}
report.fontRequests = stub.requests;
report.pictureRequests = pictureRequests;
report.ms = Date.now() - started;
process.stdout.write(JSON.stringify(report));
