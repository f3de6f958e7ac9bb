// How fast a restaurant's website shows on a slow computer: the fixture restaurant with 150 dishes, its home
// page and its menu page loaded in Chromium over loopback with the browser held to one CPU core (started under
// `taskset -c 0`, so whatever else runs on that core counts too), each several times from a cold cache.
// Prints the first contentful paint and the moment the menu is drawn (the site script's "hl-menu-rendered"
// mark), median and worst, and the sizes of the built-in scripts and styles in UTF-16 code units against
// their expected sizes.
//   HL_APP_FIXTURE_SERVER=<server> HL_SITE_PAGES_TOOL=<tool> node harlune_apps/bench/site_page_load.mjs [runs]
import { chmod, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { chromium } from '../tests/browser/node_modules/playwright-core/index.mjs';
import { restaurantRecords, startRestaurant } from '../tests/browser/site_fixture.mjs';

const RUNS = Number(process.argv[2]) || 7;
const DISHES = 150;
const GOAL_MS = 300;
const SIZE_FACTOR = 1.2;
const EXPECTED_SIZES = {
    '/app.css': 102_889,
    '/app.js': 384_682,
    '/screen.js': 14_377,
    '/table-chat.js': 11_668,
    '/qr-studio.js': 20_946,
    '/qr-paint.js': 20_740,
};
const PICTURE =
    '<svg xmlns="http://www.w3.org/2000/svg" width="600" height="400"><rect width="600" height="400" fill="#6b4226"/></svg>';

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = sorted.length >> 1;
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

async function oneLoad(browser, url) {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, serviceWorkers: 'block' });
    await context.route(/^https?:\/\/(?!127\.0\.0\.1[:/])/, (route) =>
        route.request().resourceType() === 'image'
            ? route.fulfill({ status: 200, contentType: 'image/svg+xml', body: PICTURE })
            : route.fulfill({ status: 200, contentType: 'text/css', body: '' }),
    );
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => document.getElementById('app')?.dataset.drawn === '1', null, { timeout: 60_000 });
    const times = await page.evaluate(() => ({
        paint: performance.getEntriesByType('paint').find((entry) => entry.name === 'first-contentful-paint')?.startTime ?? NaN,
        menu: performance.getEntriesByName('hl-menu-rendered')[0]?.startTime ?? NaN,
        dishes: document.querySelectorAll('li.mi').length,
    }));
    await context.close();
    return times;
}

const folder = await mkdtemp(join(tmpdir(), 'hl-bench-'));
const oneCore = join(folder, 'chromium-one-core');
await writeFile(oneCore, `#!/bin/sh\nexec taskset -c 0 ${process.env.CHROMIUM_PATH || '/usr/bin/chromium'} "$@"\n`);
await chmod(oneCore, 0o755);

// The template's own dishes (a few of them the home page's favourites) and generated ones up to 150.
const records = await restaurantRecords();
const generated = DISHES - records.menu_items.length;
const app = await startRestaurant({ records, flags: ['--dishes', String(generated), '--dish-table', 'menu_items'] });
// Two ways of counting one core: the whole browser pinned to one core (its browser, network and renderer
// processes share it), and the page's renderer left alone on a core of its own, as a phone's big core is.
const modes = [
    ['whole browser on one core (taskset -c 0)', oneCore],
    ['renderer on its own core', process.env.CHROMIUM_PATH || '/usr/bin/chromium'],
];
let failed = false;
let browser = null;
try {
    for (const [mode, executablePath] of modes) {
        browser = await chromium.launch({ executablePath, args: ['--no-sandbox', '--disable-gpu'] });
        console.log(`${DISHES} dishes, ${RUNS} cold loads each, phone width, ${mode}`);
        for (const path of ['/', '/p/menu']) {
            const runs = [];
            await oneLoad(browser, app.origin + path); // warms the server's kept answers, not the browser
            for (let n = 0; n < RUNS; n++) runs.push(await oneLoad(browser, app.origin + path));
            for (const key of ['paint', 'menu']) {
                const values = runs.map((run) => run[key]);
                const worst = Math.max(...values);
                const ok = Number.isFinite(worst) && worst <= GOAL_MS;
                failed ||= !ok;
                console.log(
                    `${path.padEnd(8)} ${key === 'paint' ? 'first contentful paint' : 'menu drawn            '}  ` +
                        `median ${median(values).toFixed(0).padStart(5)} ms  worst ${worst.toFixed(0).padStart(5)} ms  ` +
                        `(goal ${GOAL_MS} ms: ${ok ? 'met' : 'missed'})`,
                );
            }
            console.log(`${path.padEnd(8)} dishes shown: ${runs[0].dishes}`);
        }
        await browser.close();
        browser = null;
    }
    console.log('built-in texts (UTF-16 code units):');
    let total = 0;
    for (const [path, expected] of Object.entries(EXPECTED_SIZES)) {
        const text = await (await fetch(app.origin + path)).text();
        total += text.length;
        const ratio = text.length / expected;
        const ok = ratio <= SIZE_FACTOR;
        failed ||= !ok;
        console.log(
            `  ${path.padEnd(15)} ${String(text.length).padStart(8)}  expected ${String(expected).padStart(8)}  ` +
                `${ratio.toFixed(2)}x  (${ok ? 'within' : 'over'} ${SIZE_FACTOR}x)`,
        );
    }
    const expectedTotal = Object.values(EXPECTED_SIZES).reduce((a, b) => a + b, 0);
    console.log(`  all of them      ${String(total).padStart(8)}  expected ${String(expectedTotal).padStart(8)}  ${(total / expectedTotal).toFixed(2)}x`);
} finally {
    await browser?.close();
    await app.stop();
    await rm(folder, { recursive: true, force: true });
}
process.exitCode = failed ? 1 : 0;
