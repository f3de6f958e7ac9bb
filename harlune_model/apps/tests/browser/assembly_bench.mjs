// Times the restaurant design assembly in headless Chromium: the fixture ordinary page grown to 200 dishes,
// assembled with each design, the page drawn afresh before every run (not timed). Three ways:
//   laid out   the page was shown before the assembly, its dishes not yet designed (the most work: the
//              layout is taken down as the blocks move, and every dish is designed in the assembly);
//   fresh      the assembly runs in the task that drew the page, before any layout;
//   designed   as laid out, but the dishes were designed when the menu was drawn, as the site does.
// Prints the median time of each per design and the slowest medians. A measurement to read, not a test.
//   node assembly_bench.mjs <harlune_site_pages_tool> [runs]     (or HL_SITE_PAGES_TOOL)
import { chromium } from 'playwright-core';

import { loadAssemblyInputs, openAssemblyPage } from './assembly_page.mjs';

const tool = process.argv[2] || process.env.HL_SITE_PAGES_TOOL;
const runs = Number(process.argv[3] || 21);
const dishCount = 200;
if (!tool) {
    console.error('usage: node assembly_bench.mjs <harlune_site_pages_tool> [runs]');
    process.exit(2);
}
const { designs, fixture, moduleSource } = await loadAssemblyInputs(tool);

const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM_PATH || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu'],
});
try {
    const { page } = await openAssemblyPage(browser, fixture, moduleSource);

    console.log(`assembly of a ${dishCount}-dish page, median of ${runs} runs, in ms`);
    console.log(['design'.padEnd(24), ...['laid out', 'fresh', 'designed'].map((h) => h.padStart(9))].join(' '));
    const medians = [];
    for (const design of designs) {
        const median = await page.evaluate(
            ({ fixture, design, runs, dishCount }) => {
                // The fixture's dishes, copied in turn into its two menu lists until there are enough.
                const parsed = new DOMParser().parseFromString(fixture, 'text/html');
                const lists = [...parsed.querySelectorAll('ul.menu')];
                const dishes = [...parsed.querySelectorAll('li.mi')];
                for (let n = dishes.length; n < dishCount; ++n) {
                    const copy = dishes[n % dishes.length].cloneNode(true);
                    copy.setAttribute('data-dish', `d${n + 1}`);
                    lists[n % lists.length].append(copy);
                }
                const body = parsed.body;
                const modes = ['laidOut', 'fresh', 'designed'];
                const times = Object.fromEntries(modes.map((mode) => [mode, []]));
                for (let run = 0; run < runs; ++run) {
                    for (const mode of modes) {
                        document.body.replaceWith(document.importNode(body, true));
                        if (mode === 'designed') window.rd.restaurantItems(document.body, design.parts);
                        if (mode !== 'fresh') void document.body.offsetHeight;
                        const start = performance.now();
                        window.rd.mountRestaurantDesign({
                            restaurantDesign: design.skeleton,
                            restaurantParts: design.parts,
                        });
                        times[mode].push(performance.now() - start);
                    }
                }
                if (document.querySelectorAll('li.mi[data-designed]').length !== dishCount)
                    throw new Error('not every dish was designed');
                const median = (list) => list.sort((a, b) => a - b)[Math.floor(list.length / 2)];
                return Object.fromEntries(modes.map((mode) => [mode, median(times[mode])]));
            },
            { fixture, design, runs, dishCount },
        );
        medians.push(median);
        const cell = (ms) => ms.toFixed(1).padStart(9);
        const cells = [median.laidOut, median.fresh, median.designed].map(cell);
        console.log(`${design.id} ${design.name.padEnd(20)} ${cells.join(' ')}`);
    }
    const slowest = (mode) => Math.max(...medians.map((median) => median[mode])).toFixed(1);
    console.log(
        `slowest median: ${slowest('laidOut')} ms laid out, ${slowest('fresh')} ms fresh, ` +
            `${slowest('designed')} ms designed (goal: under 20 ms)`,
    );
} finally {
    await browser.close();
}
