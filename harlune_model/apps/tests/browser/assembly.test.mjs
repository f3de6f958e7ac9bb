// The restaurant design assembly in headless Chromium, over the fixture ordinary page and every design the
// model defines: each region's content lands in the slots that name it, what no slot takes is dropped but
// for the editing controls and what visitors book and order with, and dishes are designed once however
// often their lists are redrawn.
//   HL_SITE_PAGES_TOOL=<harlune_site_pages_tool> node assembly.test.mjs
// Exits 77 (skipped) when this machine has no Chromium.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { after, before, test } from 'node:test';

import { loadAssemblyInputs, openAssemblyPage } from './assembly_page.mjs';

const chromiumPath = process.env.CHROMIUM_PATH || '/usr/bin/chromium';
if (!existsSync(chromiumPath)) {
    console.log('Chromium is not installed: the assembly test is skipped');
    process.exit(77);
}
const { chromium } = await import('playwright-core');

const { designs, fixture, moduleSource } = await loadAssemblyInputs(process.env.HL_SITE_PAGES_TOOL);

let browser;
let page;

before(async () => {
    browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox', '--disable-gpu'] });
    const opened = await openAssemblyPage(browser, fixture, moduleSource);
    page = opened.page;
    assert.deepEqual(opened.errors, []);
});

after(async () => {
    await browser?.close();
});

// What the fixture page puts in each slot, by the test hooks of its elements, in the order they must
// stand there. A slot the design's template lacks takes nothing, and then these elements are dropped.
const SLOTS = [
    ['nav', '.brand', ['brand']],
    ['nav', '.links,nav', ['links']],
    ['nav', '.acctbtn', ['acct']],
    ['hero', '.hero-bg,header.hero > img', ['hero-img']],
    ['hero', '.badge,.eyebrow', ['eyebrow', 'badge']],
    ['hero', 'h1', ['hero-title']],
    ['hero', '.lead,.ht > p', ['hero-lead']],
    ['hero', '.actions', ['hero-actions']],
    ['menu', '.sec-head h2,.menu-section > h2', ['menu-title']],
    ['menu', '.secnav', ['secnav']],
    ['menu', '.menu-cols,.menu-section > h3,.menu-section > ul', ['cat1', 'list1', 'cat2', 'list2']],
    ['menu', '.menu-note', ['menu-note']],
    ['booking', 'content', ['form-block', 'availability-block', 'callus-block']],
    ['contact', '.sec-head h2,section > h2', ['contact-title', 'info-title']],
    [
        'contact',
        '.lead2,.info-row > div:last-child,.acts,.now,.ways,table,.closed,section > p',
        ['lead2', 'address', 'phone', 'acts', 'now', 'ways', 'hours', 'closed'],
    ],
    ['contact', '.mapcard', ['mapcard']],
    ['gallery', 'content', ['gallery-block', 'testimonials-block']],
    ['story', '.sec-head h2,section > h2', ['text-title', 'features-title']],
    ['story', '.feature h3,.feature p,.prose,section > p', ['prose', 'f1-head', 'f1-text', 'f2-head', 'f2-text']],
    ['footer', 'footer .cta-band', ['cta-band']],
    ['footer', 'footer .cols', ['cols']],
    ['footer', 'footer > a', ['privacy', 'terms']],
    ['footer', 'footer .legal,footer .bottom', ['legal', 'bottom']],
];

const DISHES = [
    { dish: 'd1', name: 'Smoked mackerel pâté', price: '£7.50', photo: true },
    { dish: 'd2', name: 'Crab on toast', price: '£9.00', photo: false },
    { dish: 'd3', name: 'Hake, mussels & cider', price: '£18.50', photo: true },
];

// Runs in the page: lays the fixture page out afresh, assembles it with the design and gives back every
// way the result falls short, as sentences.
function assemble({ fixture, design, slots, dishes, designFirst }) {
    const problems = [];
    const fail = (text) => problems.push(text);
    const hook = (element) => element?.getAttribute('data-t') ?? element?.getAttribute('data-dish') ?? null;
    const byHook = (name) => document.querySelector(`[data-t="${name}"]`);
    const same = (seen, wanted, what) => {
        if (JSON.stringify(seen) !== JSON.stringify(wanted))
            fail(`${what}: ${JSON.stringify(seen)} instead of ${JSON.stringify(wanted)}`);
    };
    const slotsOf = (text) => {
        const holder = document.createElement('template');
        holder.innerHTML = text ?? '';
        return [...holder.content.querySelectorAll('[data-slot]')].map((slot) => slot.getAttribute('data-slot'));
    };

    const parsed = new DOMParser().parseFromString(fixture, 'text/html');
    document.body.replaceWith(document.adoptNode(parsed.body));
    const kept = Object.fromEntries(
        ['unknown-block', 'events-block', 'notice'].map((name) => [name, byHook(name).outerHTML]),
    );
    const fields = [...byHook('book-form').elements].map((field) => field.name || hook(field));
    // The page's own handlers and what a visitor typed must survive: its nodes are moved, never redrawn.
    const clicked = [];
    for (const add of document.querySelectorAll('.mi-add'))
        add.addEventListener('click', () => clicked.push(add.getAttribute('data-dish')));
    document.querySelector('input[name="name"]').value = 'Ali <b>&amp;</b>';
    const parts = design.parts;
    if (designFirst) window.rd.restaurantItems(document.querySelector('main'), parts);

    const shell = window.rd.mountRestaurantDesign({
        restaurantTheme: design.id,
        restaurantDesign: design.skeleton,
        restaurantParts: parts,
    });
    if (!shell) return ['no composition'];
    const region = (name) => shell.querySelector(`[data-region="${name}"]`);

    // The page around the composition.
    if (shell.parentElement !== document.body) fail('the composition is not in the body');
    if (byHook('editbar')?.nextElementSibling !== shell) fail('the editing bar does not stand right before it');
    const mains = document.querySelectorAll('main');
    if (mains.length !== 1 || !shell.contains(mains[0])) fail('the ordinary main is still in the page');
    if (!shell.lastElementChild?.matches('[data-region="footer"]')) fail('the footer region is not last');
    for (const gone of ['topnav', 'navtoggle', 'navcta'])
        if (byHook(gone)) fail(`${gone} is still in the page`);

    // Every slot takes what the page has for it, or, when the template lacks the slot, it is dropped.
    for (const [name, slot, wanted] of slots) {
        if (!slotsOf(parts[name]).includes(slot)) {
            for (const absent of wanted) if (byHook(absent)) fail(`${absent} kept though ${name} has no ${slot}`);
            continue;
        }
        const holders = region(name).querySelectorAll(`[data-slot="${CSS.escape(slot)}"]`);
        if (holders.length !== 1) fail(`${name} holds ${holders.length} slots ${slot}`);
        else same([...holders[0].children].map(hook), wanted, `${name} ${slot}`);
    }
    const footerText = region('footer').querySelector('[data-slot="text:footer"]');
    if (footerText?.textContent.trim() !== 'Thank you for visiting.') fail('the footer text is not in its slot');

    // The editing controls follow the story template; extras keep their blocks as they were drawn.
    same([...region('story').children].slice(1).map(hook), ['text-edit', 'features-actions'], 'story controls');
    same([...region('extras').children].map(hook), Object.keys(kept), 'extras');
    for (const [name, html] of Object.entries(kept))
        if (byHook(name)?.outerHTML !== html) fail(`${name} changed its markup`);

    // The booking form is whole, in the booking region.
    const form = byHook('book-form');
    if (form?.closest('[data-region]')?.getAttribute('data-region') !== 'booking') fail('the form left booking');
    same(form ? [...form.elements].map((field) => field.name || hook(field)) : [], fields, 'form fields');

    const checkDishes = (wanted) => {
        const items = [...shell.querySelectorAll('li.mi')];
        same(items.map(hook), wanted.map((dish) => dish.dish), 'dishes');
        same([...document.querySelectorAll('.mi-add')].map(hook), wanted.map((dish) => dish.dish), 'add buttons');
        items.forEach((item, i) => {
            const dish = wanted[i];
            if (!dish) return;
            const at = `${dish.dish}: `;
            if (item.getAttribute('data-designed') !== 'true') fail(`${at}not designed`);
            if (item.querySelectorAll('.d-dish-heading').length !== 1) fail(`${at}designed more than once`);
            const name = item.querySelector('.d-dish-heading > [data-slot=".mi-top h4,.row b"] > h4');
            if (name?.textContent !== dish.name) fail(`${at}its name is not in the dish slot`);
            const price = item.querySelector('.d-dish-heading > [data-slot=".price,.row span"] > .price');
            if (price?.textContent !== dish.price) fail(`${at}its price is not in the price slot`);
            if (!item.querySelector('[data-slot=".mi-d,:scope > div > p:not(.al)"] > .mi-d')) fail(`${at}no text`);
            if (!item.querySelector('[data-slot=".mi-meta,.al,.tag"] > .mi-meta')) fail(`${at}no tags`);
            const add = item.querySelector('[data-slot=".mi-add,.edit-btn"] > .mi-add');
            if (hook(add) !== dish.dish) fail(`${at}its add button is not in its add slot`);
            // Some designs show no photos: their dish template has no photo slot and the photo goes.
            const photo = item.querySelector('[data-slot=".mi-img,:scope > img"]');
            if (!slotsOf(parts.menuItem).includes('.mi-img,:scope > img')) {
                if (item.querySelector('img')) fail(`${at}a photo kept without a photo slot`);
            } else if (dish.photo ? !photo?.querySelector(':scope > img.mi-img') : photo?.childNodes.length !== 0) {
                fail(`${at}photo slot ${photo?.innerHTML}`);
            }
        });
    };
    checkDishes(dishes);
    for (const add of shell.querySelectorAll('.mi-add')) add.click();
    same(clicked, ['d1', 'd2', 'd3'], 'add buttons clicked');
    if (document.querySelector('input[name="name"]')?.value !== 'Ali <b>&amp;</b>') fail('the typed name is lost');
    const edit = byHook('dish-edit');
    if (edit?.parentElement?.getAttribute('data-slot') !== '.mi-add,.edit-btn')
        fail('the dish edit button is not in its add slot');

    // A redraw replaces one dish with a fresh drawing and adds another; the rest stay as designed.
    const fresh = new DOMParser().parseFromString(fixture, 'text/html');
    const drawn = (dish) => document.adoptNode(fresh.querySelector(`li.mi[data-dish="${dish}"]`));
    const before = [...shell.querySelectorAll('li.mi')].map((item) => [item, item.innerHTML]);
    const added = drawn('d1');
    added.setAttribute('data-dish', 'd4');
    added.querySelector('.mi-add').setAttribute('data-dish', 'd4');
    shell.querySelector('[data-t="list1"]').append(added);
    shell.querySelector('li.mi[data-dish="d3"]').replaceWith(drawn('d3'));
    window.rd.restaurantItems(shell, parts);
    for (const [item, html] of before.slice(0, 2))
        if (!item.isConnected || item.innerHTML !== html) fail(`${hook(item)} was designed again`);
    checkDishes([dishes[0], dishes[1], { ...dishes[0], dish: 'd4' }, dishes[2]]);
    return problems;
}

for (const design of designs) {
    test(`${design.id} ${design.name}: the page pours into its slots`, async () => {
        const problems = await page.evaluate(assemble, {
            fixture,
            design,
            slots: SLOTS,
            dishes: DISHES,
            // Half the designs see their dishes drawn before the assembly, as the site script does.
            designFirst: design.id % 2 === 1,
        });
        assert.deepEqual(problems, []);
    });
}

test('the tool gives the thirty designs, each with its nine parts', () => {
    assert.deepEqual(
        designs.map((design) => design.id),
        Array.from({ length: 30 }, (_, i) => 201 + i),
    );
    for (const design of designs)
        assert.deepEqual(Object.keys(design.parts).sort(), [
            'booking', 'contact', 'footer', 'gallery', 'hero', 'menu', 'menuItem', 'nav', 'story',
        ]);
});

test('a template without a form, submit or add slot keeps them in the page, in order', async () => {
    const design = structuredClone(designs[0]);
    const addSlot = '<div data-slot=".mi-add,.edit-btn"></div>';
    assert.ok(design.parts.menuItem.includes(addSlot));
    design.parts.menuItem = design.parts.menuItem.replace(addSlot, '');
    design.parts.booking = '<section class="d-part part-booking"><div data-slot=".sec-head h2"></div></section>';
    const seen = await page.evaluate(({ fixture, design }) => {
        const parsed = new DOMParser().parseFromString(fixture, 'text/html');
        document.body.replaceWith(document.adoptNode(parsed.body));
        const controls = 'form,input,select,textarea,button[type=submit],.mi-add';
        const label = (element) =>
            element.getAttribute('data-t') || element.getAttribute('name') || element.getAttribute('data-dish');
        const wanted = [...document.querySelectorAll(controls)].map(label);
        const shell = window.rd.mountRestaurantDesign({
            restaurantDesign: design.skeleton,
            restaurantParts: design.parts,
        });
        const regionOf = (element) => element?.closest('[data-region]')?.getAttribute('data-region');
        return {
            wanted,
            controls: [...shell.querySelectorAll(controls)].map(label),
            form: regionOf(document.querySelector('[data-t="book-form"]')),
            submit: document.querySelector('[data-t="book-submit"]')?.closest('form')?.getAttribute('data-t'),
            heading: regionOf([...shell.querySelectorAll('h2')].find((h) => h.textContent === 'Book a table')),
            adds: [...shell.querySelectorAll('.mi-add')].map((add) =>
                add.closest('li.mi[data-designed]')?.getAttribute('data-dish'),
            ),
            // Content of no working use is still dropped.
            availability: !!document.querySelector('[data-t="availability-block"]'),
            toggle: !!document.querySelector('[data-t="navtoggle"]'),
        };
    }, { fixture, design });
    // Tasting Room's menu stands before its extras, as the menu block stands before the form on the page.
    assert.deepEqual(seen.controls, seen.wanted);
    assert.equal(seen.wanted.length, 9);
    assert.equal(seen.form, 'extras');
    assert.equal(seen.submit, 'book-form');
    assert.equal(seen.heading, 'booking');
    assert.deepEqual(seen.adds, ['d1', 'd2', 'd3']);
    assert.equal(seen.availability, false);
    assert.equal(seen.toggle, false);
});

test('without a design the page stays as drawn', async () => {
    const unchanged = await page.evaluate((fixture) => {
        const parsed = new DOMParser().parseFromString(fixture, 'text/html');
        document.body.replaceWith(document.adoptNode(parsed.body));
        const html = document.body.innerHTML;
        const results = [
            window.rd.mountRestaurantDesign({}),
            window.rd.mountRestaurantDesign({ restaurantTheme: 5 }),
            window.rd.mountRestaurantDesign(null),
        ];
        return results.every((result) => result === null) && document.body.innerHTML === html;
    }, fixture);
    assert.equal(unchanged, true);
});
