// Generated shop pages in a real browser: Debian's chromium driven by playwright-core, against a cart endpoint that
// this test serves on 127.0.0.1 itself.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromiumPath, launchchromium } from './browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const sourceDir = process.env.TRADEWICK_SOURCE_DIR || join(here, '..', '..');
const binary = process.env.TRADEWICK_BINARY || join(sourceDir, 'build', 'tradewick');
const endpointPath = '/cgi-bin/tradewick_shop.cmd';


const skip = chromiumPath ? false : 'chromium is not installed (tools/install-deps.sh test installs it)';

const tricky = [
    ['C1', 'Cup <!-- hidden'],
    ['M1', 'Mug </script><script>window.hacked = true;</script>'],
    ['B1', '<b>Bold</b> mug'],
    ['T1', 'Tea & cake'],
];

let server;
let posts = [];
let browser;
let shop;
let pages;

before(async () => {
    if (skip)
        return;
    server = createServer((request, response) => {
        let body = '';
        request.on('data', (chunk) => (body += chunk));
        request.on('end', () => {
            if (request.method === 'POST' && request.url === endpointPath)
                posts.push(Object.fromEntries(new URLSearchParams(body)));
            response.writeHead(200, { 'Content-Type': 'text/html' });
            response.end('<html><body>cart</body></html>');
        });
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const host = `127.0.0.1:${server.address().port}`;

    // A shop whose library is the shipped one with its endpoint line pointed at this test's cart.
    shop = mkdtempSync(join(tmpdir(), 'tradewick-browser-'));
    writeFileSync(join(shop, 'productfile.txt'),
        '0,0,Your cart is Empty,--\r\nA100,A100,Coffee mug,$7.50\r\nT200,S,Cotton shirt,10.95\r\n' +
        'T200,M,Cotton shirt,10.95\r\nT200,L,Cotton shirt,12.95\r\n');
    writeFileSync(join(shop, 'profile.dbo'), 'AUTH42\r\n');
    const library = readFileSync(join(sourceDir, 'share', 'javaTW.js'), 'utf8');
    const pointed = library.replace(/^var tradewickCartUrl = .*$/m,
        `var tradewickCartUrl = "http://${host}${endpointPath}";`);
    assert.notEqual(pointed, library, 'the library names its endpoint in one variable');
    writeFileSync(join(shop, 'javaTW.js'), pointed);

    const env = { ...process.env, TRADEWICK_CART_HOST: host };
    pages = {};
    for (const [name, extra] of [['preview', ['--preview']], ['save', []]]) {
        const file = join(shop, `${name}.html`);
        execFileSync(binary, ['page', '--dir', shop, ...extra, '-o', file, 'Coffee mug', 'Cotton shirt'], { env });
        pages[name] = pathToFileURL(file).href;
    }

    // A catalogue whose descriptions hold markup typed as text, a simple tag and a bare "&".
    writeFileSync(join(shop, 'productfile.txt'), '0,0,Your cart is Empty,--\r\n' +
        tricky.map(([id, description]) => `${id},1,${description},2.50\r\n`).join(''));
    for (const [name, extra] of [['tricky preview', ['--preview']], ['tricky save', []]]) {
        const file = join(shop, `${name.replace(' ', '-')}.html`);
        execFileSync(binary, ['page', '--dir', shop, ...extra, '-o', file, ...tricky.map(([, d]) => d)], { env });
        pages[name] = pathToFileURL(file).href;
    }

    browser = await launchchromium();
});

after(async () => {
    await browser?.close();
    server?.close();
    if (shop)
        rmSync(shop, { recursive: true, force: true });
});

// Opens a generated page and records its script errors and the messages it shows (answered with OK).
async function open(which) {
    const page = await browser.newPage();
    const errors = [];
    const dialogs = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    page.on('dialog', async (dialog) => {
        dialogs.push(dialog.message());
        await dialog.accept();
    });
    await page.goto(pages[which]);
    posts = [];
    return { page, errors, dialogs };
}

// Clicks and waits until the browser has gone to the cart; the one post the cart received.
async function post(page, locator) {
    await Promise.all([page.waitForURL((url) => url.pathname === endpointPath), locator.click()]);
    assert.equal(posts.length, 1);
    return posts[0];
}

const itemFields = { autoid: 'AUTH42', buyme: '', where: '', spare1: '', spare2: '' };

for (const which of ['preview', 'save']) {
    test(`the ${which} page loads without a script error`, { skip }, async () => {
        const { page, errors } = await open(which);
        assert.equal(await page.locator('input[name="Buy"]').count(), 2);
        assert.equal(await page.evaluate(() =>
            ['addToCart', 'isANumber', 'showMyCart', 'emptyCart'].every((f) => typeof window[f] === 'function')), true);
        assert.deepEqual(errors, []);
        await page.close();
    });
}

test('Add Item To Cart on a single-price item sends its fields', { skip }, async () => {
    const { page, errors } = await open('preview');
    const form = page.locator('form', { has: page.locator('input[name="product"][value="A100"]') });
    const sent = await post(page, form.locator('input[name="Buy"]'));
    assert.deepEqual(sent, { ...itemFields, product: 'A100', peaches: 'NA', q: '1' });
    assert.deepEqual(errors, []);
    await page.close();
});

test('Add Item To Cart on a multi-price item sends the chosen code and quantity', { skip }, async () => {
    const { page, errors, dialogs } = await open('preview');
    const form = page.locator('form', { has: page.locator('input[name="product"][value="T200"]') });
    await form.locator('select[name="peaches"]').selectOption(' M');
    await form.locator('input[name="q"]').fill('2');
    const sent = await post(page, form.locator('input[name="Buy"]'));
    assert.deepEqual(sent, { ...itemFields, product: 'T200', peaches: ' M', q: '2' });
    assert.deepEqual(dialogs, []);
    assert.deepEqual(errors, []);
    await page.close();
});

test('a quantity "abc" is refused and nothing is sent', { skip }, async () => {
    const { page, errors, dialogs } = await open('preview');
    const form = page.locator('form', { has: page.locator('input[name="product"][value="A100"]') });
    await form.locator('input[name="q"]').fill('abc');
    await form.locator('input[name="Buy"]').click();
    // Give a post that should not come time to arrive.
    await page.waitForTimeout(300);
    assert.deepEqual(posts, []);
    assert.ok(page.url().startsWith('file:'));
    assert.ok(dialogs.length >= 1, 'the shopper is told');
    assert.match(dialogs.at(-1), /quantity/);
    assert.deepEqual(errors, []);
    await page.close();
});

for (const which of ['preview', 'save']) {
    for (const [button, label] of [['show', 'View Shopping Cart'], ['empty', 'Empty My Cart']]) {
        test(`${label} on the ${which} page posts its form`, { skip }, async () => {
            const { page, errors } = await open(which);
            const sent = await post(page, page.locator(`input[name="${button}"]`));
            assert.deepEqual(sent, { autoid: 'AUTH42', peaches: 'NA', buyme: '{0!0|', [button]: label });
            assert.deepEqual(errors, []);
            await page.close();
        });
    }
}

for (const which of ['tricky preview', 'tricky save']) {
    test(`markup in descriptions on the ${which} page: every Buy button is there and posts`, { skip }, async () => {
        const { page, errors } = await open(which);
        assert.equal(await page.locator('input[name="Buy"]').count(), tricky.length);
        assert.equal(await page.evaluate(() => window.hacked), undefined, 'a description never runs as script');
        // The description cells show what the merchant typed; the simple tag stays markup.
        const cells = await page.locator('td:nth-child(1)').allInnerTexts();
        assert.deepEqual(cells.slice(-tricky.length), ['Cup <!-- hidden',
            'Mug </script><script>window.hacked = true;</script>', 'Bold mug', 'Tea & cake']);
        assert.deepEqual(await page.locator('td b').allInnerTexts(), ['Bold', 'Bold']); // the cell and the form
        assert.deepEqual(errors, []);
        for (const [id] of tricky) {
            await page.goto(pages[which]);
            posts = [];
            const form = page.locator('form', { has: page.locator(`input[name="product"][value="${id}"]`) });
            const sent = await post(page, form.locator('input[name="Buy"]'));
            assert.deepEqual(sent, { ...itemFields, product: id, peaches: 'NA', q: '1' });
        }
        assert.deepEqual(errors, []);
        await page.close();
    });
}
