// The business's website in headless Chromium, as its people use it. Reads one JSON argument:
//   {"site": website address, "manager": the owner's one-time manager link, "dish": a dish to order,
//    "customer": name for the website order, "guest": name for the table order,
//    "cook": {"name", "login", "password"} of the kitchen's team member the owner adds}
// and prints what they saw as JSON:
//   {"home": text of the home page, "menu": text of the menu page, "websiteOrder": the thank-you text,
//    "tableLink": the first table's link from the manager's QR codes, "tableOrder": the thank-you text,
//    "records": text of the manager's orders records, "kitchen": text of the kitchen's orders,
//    "faults": script errors any page raised}
import { chromium } from 'playwright-core';

const plan = JSON.parse(process.argv[2]);
const waitMs = 20_000;

const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM_PATH || '/usr/bin/chromium',
    // Tests run as root here, where Chromium's sandbox cannot start.
    args: ['--no-sandbox', '--disable-gpu'],
});
const seen = {};
const faults = [];

// A page of its own browser context, so the customers, the table guest and the owner share no cookies.
async function freshPage() {
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const page = await context.newPage();
    page.setDefaultTimeout(waitMs);
    page.on('pageerror', (error) => faults.push(String(error)));
    return page;
}

// The text of the page once its script has drawn its blocks.
async function drawnText(page) {
    await page.locator('[data-block]').first().waitFor();
    return page.locator('body').innerText();
}

// Puts `dish` in the basket from the menu list, fills the order form and sends it; the thank-you text.
async function order(page, name, fill) {
    const form = page.locator('form.hl-form[data-order]');
    await form.waitFor();
    await page.locator('[data-block="list"] .mi', { hasText: plan.dish }).first().locator('.mi-add').click();
    await form.locator('.basket-line', { hasText: plan.dish }).waitFor();
    await page.getByLabel('Your name').fill(name);
    if (fill) await fill(page);
    await form.locator('.form-submit').click();
    // The thanks, or what the form says is wrong.
    const done = page.locator('.form-done');
    await page.locator('.form-done:visible, .form-failure:visible, form.hl-form[data-order] .error-text:visible').first().waitFor();
    if (!(await done.isVisible())) throw new Error('the order was not sent: ' + (await form.innerText()));
    return done.innerText();
}

try {
    const customer = await freshPage();
    await customer.goto(plan.site);
    seen.home = await drawnText(customer);
    await customer.getByRole('link', { name: 'Menu', exact: true }).first().click();
    await customer.waitForURL(/\/p\/menu/);
    seen.menu = await drawnText(customer);
    await customer.getByRole('link', { name: 'Order', exact: true }).first().click();
    await customer.waitForURL(/\/p\/order/);
    seen.websiteOrder = await order(customer, plan.customer, async (page) => {
        await page.getByLabel('Phone').fill('07700 900123');
        await page.getByLabel('Collection or delivery').selectOption('Collection');
    });

    const owner = await freshPage();
    await owner.goto(plan.manager);
    await owner.goto(new URL('/manage#qr', plan.site).href);
    const tableLink = owner.locator('.mb-qr-link').first();
    await tableLink.waitFor();
    seen.tableLink = await tableLink.getAttribute('href');

    const guest = await freshPage();
    await guest.goto(seen.tableLink);
    seen.tableOrder = await order(guest, plan.guest);

    await owner.goto(new URL('/manage#records-orders', plan.site).href);
    await owner.reload();
    const records = owner.locator('main');
    await records.getByText(plan.guest).first().waitFor();
    seen.records = await records.innerText();

    // The owner adds the cook to the team; the cook signs in on the staff page and opens the kitchen.
    await owner.goto(new URL('/manage#team', plan.site).href);
    await owner.reload();
    const invite = owner.getByRole('form', { name: 'Add someone to the team' });
    await invite.getByLabel('Name', { exact: true }).fill(plan.cook.name);
    await invite.getByLabel('Email or username', { exact: true }).fill(plan.cook.login);
    await invite.getByLabel('Password', { exact: true }).fill(plan.cook.password);
    await invite.getByRole('button', { name: 'Add to the team' }).click();
    await owner.locator('.mb-members').getByText(plan.cook.login).first().waitFor();

    const kitchen = await freshPage();
    await kitchen.goto(new URL('/manage', plan.site).href);
    await kitchen.getByText('Staff sign-in', { exact: true }).click();
    const staff = kitchen.locator('details.signin-staff');
    await staff.getByLabel('Email', { exact: true }).fill(plan.cook.login);
    await staff.getByLabel('Password', { exact: true }).fill(plan.cook.password);
    await staff.getByRole('button', { name: 'Sign in' }).click();
    const tickets = kitchen.locator('.st-tickets');
    await tickets.getByText(plan.guest).first().waitFor();
    seen.kitchen = await tickets.innerText();
    seen.faults = faults;
    console.log(JSON.stringify(seen));
} catch (error) {
    console.error(String(error && error.stack ? error.stack : error));
    console.error('seen so far: ' + JSON.stringify(seen));
    process.exitCode = 1;
} finally {
    await browser.close();
}
