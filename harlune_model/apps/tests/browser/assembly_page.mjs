// What the assembly test and its benchmark share: the 30 designs from the site pages tool, the fixture
// ordinary page and the assembly module, and a tab on a made-up origin that serves the two and has the
// module loaded as window.rd. Nothing leaves the machine.
import { execFile } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

const here = (name) => fileURLToPath(new URL(name, import.meta.url));
const origin = 'http://site.test';

// {designs, fixture, moduleSource}: the designs as the tool prints them.
export async function loadAssemblyInputs(tool) {
    if (!tool) throw new Error('no site pages tool named');
    const [{ stdout }, fixture, moduleSource] = await Promise.all([
        promisify(execFile)(tool, ['designs'], { maxBuffer: 64 << 20 }),
        readFile(here('../fixtures/ordinary_page.html'), 'utf8'),
        readFile(here('../../web/restaurant_design.js'), 'utf8'),
    ]);
    return { designs: JSON.parse(stdout), fixture, moduleSource };
}

// A new tab showing the fixture with the module imported; `errors` collects the page's uncaught errors.
export async function openAssemblyPage(browser, fixture, moduleSource) {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error));
    await page.route('**/*', (route) => {
        const url = new URL(route.request().url());
        if (url.origin !== origin) return route.abort();
        if (url.pathname === '/') return route.fulfill({ contentType: 'text/html', body: fixture });
        if (url.pathname === '/restaurant_design.js')
            return route.fulfill({ contentType: 'text/javascript', body: moduleSource });
        return route.fulfill({ status: 404, body: '' });
    });
    await page.goto(`${origin}/`);
    await page.evaluate(async () => {
        window.rd = await import('/restaurant_design.js');
    });
    return { page, errors };
}
