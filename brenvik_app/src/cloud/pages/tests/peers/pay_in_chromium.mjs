// Opens a purchase link in headless Chromium, as a person's browser would, presses one button of the
// payment page it leads to and prints what the browser showed:
//   node pay_in_chromium.mjs <link> <button id> <certificate.pem>
//   {"checkout": {"url", "item", "amount"}, "after": {"url", "title", "text"}}
// Chromium trusts the certificate's key and nothing more, as a person's browser trusts the payment
// provider's.
import { X509Certificate, createHash } from 'node:crypto';
import { readFile } from 'node:fs/promises';
import { chromium } from 'playwright-core';

const [link, button, certificateFile] = process.argv.slice(2);
const certificate = new X509Certificate(await readFile(certificateFile));
const key = createHash('sha256')
    .update(certificate.publicKey.export({ type: 'spki', format: 'der' }))
    .digest('base64');

const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM_PATH || '/usr/bin/chromium',
    // Tests run as root here, where Chromium's sandbox cannot start.
    args: ['--no-sandbox', '--disable-gpu', `--ignore-certificate-errors-spki-list=${key}`],
});
try {
    const page = await browser.newPage();
    await page.goto(link, { waitUntil: 'load' });
    const checkout = {
        url: page.url(),
        item: await page.textContent('#item'),
        amount: await page.textContent('#amount'),
    };
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click(`#${button}`)]);
    const after = { url: page.url(), title: await page.title(), text: await page.innerText('body') };
    process.stdout.write(JSON.stringify({ checkout, after }));
} finally {
    await browser.close();
}
