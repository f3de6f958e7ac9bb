// Pours a rendered ordinary page into a restaurant design: the page's blocks move into the skeleton's
// regions, and each region's content into the design's part template, whose empty slots name by selector
// the elements they take. The templates own no content, so nothing here writes any text of the page.

const PART_KEYS = ['nav', 'hero', 'menu', 'booking', 'contact', 'gallery', 'story', 'footer'];

// The region each block type of the ordinary page goes to; every other type goes to extras.
const BLOCK_REGIONS = {
    hero: 'hero',
    text: 'story',
    features: 'story',
    gallery: 'gallery',
    testimonials: 'gallery',
    contact: 'contact',
    info: 'contact',
    form: 'booking',
    availability: 'booking',
    stay: 'booking',
    callus: 'booking',
};

// The owner's editing controls, and the visitor's basket button in the top bar, stay in their region even
// when no slot takes them: without it a designed page would hide what the visitor has chosen.
const EDITING_CONTROLS = '.edit-btn,.edit-add,.sec-head button,.sec-actions,.basket-btn';

// What a visitor books and orders with. Content no slot takes is dropped, but dropping these would break
// booking or ordering without a sign, so they (and whatever holds them) are kept instead.
const WORKING_CONTROLS = 'form,input,select,textarea,button[type=submit],.mi-add';

const DISHES = '.menu > .mi:not([data-designed]),.menu > li:not([data-designed])';

// Parsed templates by text: a dish template is filled once per dish, so it is parsed once and cloned.
const parsedTemplates = new Map();

function templateCopy(text) {
    let parsed = parsedTemplates.get(text);
    if (!parsed) {
        const holder = document.createElement('template');
        holder.innerHTML = text;
        parsed = document.importNode(holder.content, true);
        parsedTemplates.set(text, parsed);
    }
    return parsed.cloneNode(true);
}

// Every element under root matching the selector, in document order, leaving out those inside an earlier
// match: moving the outer one already carries them. A selector the browser refuses matches nothing.
function outermostMatches(root, selector) {
    let found;
    try {
        found = root.querySelectorAll(selector);
    } catch {
        return [];
    }
    if (found.length < 2) return found.length ? [found[0]] : [];
    const kept = [found[0]];
    for (let i = 1, last = found[0]; i < found.length; ++i) {
        // In document order an element inside an earlier match is inside the last one kept.
        if (!last.contains(found[i])) kept.push((last = found[i]));
    }
    return kept;
}

function slotNodes(source, slot) {
    if (slot === 'content') return [...source.childNodes];
    if (slot.startsWith('text:')) {
        // Each text node has one parent, so taking those of every matching element takes each once.
        let holders;
        try {
            holders = source.querySelectorAll(slot.slice(5));
        } catch {
            return [];
        }
        const nodes = [];
        for (const holder of holders)
            for (const child of holder.childNodes) if (child.nodeType === Node.TEXT_NODE) nodes.push(child);
        return nodes;
    }
    return outermostMatches(source, slot);
}

// Fills a template from the source: each slot, in document order, takes its nodes from what earlier slots
// left; what no slot took stays in the source. With a holder the empty template goes into it first, so the
// content moves once, straight into its place.
function fillTemplate(template, source, holder) {
    const fragment = templateCopy(template);
    const slots = fragment.querySelectorAll('[data-slot]');
    if (holder) holder.append(fragment);
    for (let i = 0; i < slots.length; ++i) {
        const nodes = slotNodes(source, slots[i].getAttribute('data-slot'));
        if (nodes.length) slots[i].append(...nodes);
    }
    return fragment;
}

// The filled fragment of a part template.
export function restaurantPart(template, source) {
    return fillTemplate(template, source, null);
}

// The nodes at the top of a source that are, or hold, a working control.
function workingLeftovers(source) {
    const kept = [];
    for (const node of source.childNodes) {
        if (node.nodeType !== Node.ELEMENT_NODE) continue;
        if (node.matches(WORKING_CONTROLS) || node.querySelector(WORKING_CONTROLS)) kept.push(node);
    }
    return kept;
}

// Designs every dish under root not yet designed: its children become the dish template filled from the
// dish itself. A dish keeps its add control even when the template has no slot for it.
export function restaurantItems(root, parts) {
    const template = parts && parts.menuItem;
    if (!root || typeof template !== 'string') return;
    for (const dish of root.querySelectorAll(DISHES)) {
        const filled = fillTemplate(template, dish, null);
        if (dish.querySelector(WORKING_CONTROLS)) dish.replaceChildren(filled, ...workingLeftovers(dish));
        else dish.replaceChildren(filled);
        dish.setAttribute('data-designed', 'true');
    }
}

// Fills each region from its source: the template, then the editing controls no slot took; working
// controls no slot took go to extras; the rest of the source is dropped. A region without a template
// keeps its content as it is.
function fillRegions(shell, parts, sourceOf) {
    const extras = shell.querySelector('[data-region="extras"]');
    for (const key of PART_KEYS) {
        const region = shell.querySelector(`[data-region="${key}"]`);
        const source = region && sourceOf(key, region);
        if (!source) continue;
        const template = parts && parts[key];
        if (typeof template !== 'string') {
            region.append(...source.childNodes);
            continue;
        }
        fillTemplate(template, source, region);
        const controls = outermostMatches(source, EDITING_CONTROLS);
        if (controls.length) region.append(...controls);
        const kept = workingLeftovers(source);
        if (kept.length) (extras || region).append(...kept);
    }
    restaurantItems(shell, parts);
}

// Fills every region of the composition that has content with its part template, then designs the dishes.
export function restaurantParts(shell, parts) {
    if (!shell) return;
    fillRegions(shell, parts, (key, region) => {
        if (!region.firstElementChild) return null;
        const source = document.createElement('div');
        source.append(...region.childNodes);
        return source;
    });
}

function blockRegion(block) {
    const type = block.getAttribute('data-block');
    // The site script marks the list drawn from the menu table with "menu-section".
    if (type === 'list') return block.classList.contains('menu-section') ? 'menu' : 'extras';
    return Object.hasOwn(BLOCK_REGIONS, type) ? BLOCK_REGIONS[type] : 'extras';
}

// Builds the design's composition from the rendered page and puts it in the place of main. Returns the
// composition, or null when the page wears no design (it then stays as rendered). Bars shown above main
// are left where they are; a designed page gets no bottom bar, which the caller learns from the result.
export function mountRestaurantDesign(boot) {
    const skeleton = boot && boot.restaurantDesign;
    if (typeof skeleton !== 'string' || !skeleton) return null;
    const mounted = document.querySelector('.restaurant-composition');
    if (mounted) return mounted;
    const main = document.querySelector('main');
    if (!main) return null;

    const shell = document.createElement('div');
    shell.className = 'restaurant-composition';
    shell.innerHTML = skeleton;
    const region = (name) => shell.querySelector(`[data-region="${name}"]`);
    const extras = region('extras');

    // Each region's content is gathered in a detached source of its own rather than in the region, and
    // moves from there into its slots: a large menu is moved as few times as possible.
    const sources = new Map();
    const gather = (name, node) => {
        if (name === 'extras' || !region(name)) {
            if (extras) extras.append(node);
            return;
        }
        let source = sources.get(name);
        if (!source) sources.set(name, (source = document.createElement('div')));
        source.append(node);
    };
    const topnav = document.querySelector('header.topnav');
    if (topnav && region('nav')) gather('nav', topnav);
    const footer = document.querySelector('footer.footer');
    if (footer && region('footer')) gather('footer', footer);
    // A block the site hid for having nothing to show stays out of the design's parts, which would show its
    // heading; it goes to the extras, hidden as it is.
    const blocks = [...main.querySelectorAll('[data-block]')].filter(
        (block) => !block.parentElement.closest('[data-block]') && !block.hidden,
    );
    for (const block of blocks) gather(blockRegion(block), block);
    if (extras) extras.append(...main.childNodes);

    fillRegions(shell, boot.restaurantParts, (key) => sources.get(key) || null);
    main.replaceWith(shell);
    return shell;
}
