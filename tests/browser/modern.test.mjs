// The modern page style in a real browser: the W3C Nu checker, html-validate and axe-core on generated pages and
// snippets, a phone's viewport, the order every form posts with JavaScript on and off, and the cart over https.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { createServer as createSecureServer } from 'node:https';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromiumPath, findOnPath, htmlvalidateconfig, launchchromium } from './browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const sourceDir = process.env.TRADEWICK_SOURCE_DIR || join(here, '..', '..');
const binary = process.env.TRADEWICK_BINARY || join(sourceDir, 'build', 'tradewick');
const endpointPath = '/cgi-bin/tradewick_shop.cmd';


const javaPath = findOnPath(['java']);
const opensslPath = findOnPath(['openssl']);
const skip = chromiumPath ? false : 'chromium is not installed (tools/install-deps.sh test installs it)';
const skipJava = skip || (javaPath ? false : 'java is not installed (tools/install-deps.sh test installs it)');
const skipTls = skip || (opensslPath ? false : 'openssl is not installed (tools/install-deps.sh test installs it)');

// The fields of an item form in the order the library posts them.
const itemOrder = ['autoid', 'product', 'peaches', 'q', 'buyme', 'where', 'spare1', 'spare2'];
const refusedQuantities = ['0', '00', '-1', '1.5', '1e2', '1.0', '1000', ' 1', 'abc', ''];

let server;
let posts = [];
let browser;
let shop;
const files = {}; // the generated pages and host pages, by name
let env;

// Runs the program and returns what it wrote.
function tradewick(args, extraEnv = {}) {
    return execFileSync(binary, args, { env: { ...env, ...extraEnv }, maxBuffer: 64 * 1024 * 1024 });
}

function productFile(lines) {
    return '0,0,Your cart is Empty,--\r\n' + lines.map((l) => l + '\r\n').join('');
}

// A shop folder's catalogue and a page of the named groups made from it.
function makePage(name, lines, descriptions, extra = []) {
    writeFileSync(join(shop, 'productfile.txt'), productFile(lines));
    const file = join(shop, `${name}.html`);
    tradewick(['page', '--dir', shop, '--style', 'modern', ...extra, '-o', file, ...descriptions]);
    files[name] = file;
}

const small = ['A100,A100,Coffee mug,$7.50', 'T200,S,Cotton shirt,10.95', 'T200,M,Cotton shirt,12.95',
    'T200,L,Cotton shirt,12.95', 'S1,A,Sock,3', 'S1,\u00c9,Sock,3'];
const fifty = [];
for (let i = 1; i <= 50; i++) {
    if (i % 5 === 0)
        fifty.push(`G${i},S,Group ${i},${i}.00`, `G${i},M,Group ${i},${i}.50`, `G${i},L,Group ${i},${i}.50`);
    else
        fifty.push(`P${i},P${i},Product ${i},${i}.25`);
}
const fiftyGroups = [...new Set(fifty.map((l) => l.split(',')[2]))];
const large = [];
for (let i = 1; i <= 2399; i++)
    large.push(`N${i},N${i},Item number ${i},${(i % 97) + 1}.99`);
const markup = ['B1,B1,<b>Bold</b> and <i>italic</i> mug,1', 'B2,B2,Cup<br>with <strong>saucer</strong>,2',
    'B3,B3,<em>Open <b>and</b> never closed,3', 'B4,B4,Stray </i> close & <sup>2</sup>,4'];

before(async () => {
    if (skip)
        return;
    server = createServer((request, response) => {
        let body = '';
        request.setEncoding('latin1');
        request.on('data', (chunk) => (body += chunk));
        request.on('end', () => {
            if (request.method === 'POST' && request.url === endpointPath)
                posts.push(body);
            response.writeHead(200, { 'Content-Type': 'text/html' });
            response.end('<!DOCTYPE html><html lang="en"><title>cart</title><p>cart</p></html>');
        });
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const host = `127.0.0.1:${server.address().port}`;
    env = { ...process.env, TRADEWICK_CART_HOST: host, TRADEWICK_CART_SCHEME: 'http' };

    shop = mkdtempSync(join(tmpdir(), 'tradewick-modern-'));
    writeFileSync(join(shop, 'profile.dbo'), 'AUTH42\r\n');
    const library = readFileSync(join(sourceDir, 'share', 'javaTW.js'), 'utf8');
    writeFileSync(join(shop, 'javaTW.js'), library.replace(/^var tradewickCartUrl = .*$/m,
        `var tradewickCartUrl = "http://${host}${endpointPath}";`));

    makePage('small', small, ['Coffee mug', 'Cotton shirt', 'Sock'], ['--title', 'Ann\'s shop', '--currency', 'EUR']);
    makePage('small-nojs-preview', small, ['Coffee mug', 'Cotton shirt', 'Sock'], ['--preview']);
    makePage('fifty', fifty, [...fiftyGroups, 'Group 5'], ['--currency', 'USD']); // one group twice
    makePage('large', large, large.map((l) => l.split(',')[2]));
    // The classic page of the same 2,399 items, beside the modern one for the load figures.
    files['large-classic'] = join(shop, 'large-classic.html');
    tradewick(['page', '--dir', shop, '--style', 'classic', '-o', files['large-classic'],
        ...large.map((l) => l.split(',')[2])]);
    makePage('markup', markup, markup.map((l) => l.split(',')[2]), ['--lang', 'en-GB']);
    // The classic page of the small shop, to compare what its forms post.
    writeFileSync(join(shop, 'productfile.txt'), productFile(small));
    files.classic = join(shop, 'classic.html');
    tradewick(['page', '--dir', shop, '--style', 'classic', '-o', files.classic, 'Coffee mug', 'Cotton shirt', 'Sock']);

    // The three snippets inside a minimal host page of the merchant's own, which carries the library.
    const snippet = (args) => tradewick([...args, '--dir', shop, '--style', 'modern']).toString('utf8');
    const head = '<!DOCTYPE html>\r\n<html lang="en">\r\n<head>\r\n<meta charset="utf-8">\r\n' +
        '<meta name="viewport" content="width=device-width, initial-scale=1">\r\n<title>Host</title>\r\n' +
        '<style>button,input,select{min-height:44px;font:inherit}</style>\r\n';
    for (const [name, args] of [['host-item', ['button', 'Cotton shirt', '--currency', 'EUR']],
        ['host-viewcart', ['viewcart']], ['host-emptycart', ['emptycart']]]) {
        files[name] = join(shop, `${name}.html`);
        writeFileSync(files[name], head + readFileSync(join(shop, 'javaTW.js'), 'utf8') +
            '</head>\r\n<body>\r\n<main>\r\n<h1>Host</h1>\r\n' + snippet(args) + '\r\n</main>\r\n</body>\r\n</html>\r\n');
    }

    browser = await launchchromium();
});

after(async () => {
    await browser?.close();
    server?.close();
    if (shop)
        rmSync(shop, { recursive: true, force: true });
});

const checked = ['small', 'fifty', 'large', 'markup', 'host-item', 'host-viewcart', 'host-emptycart'];

// The lines of a page that are the merchant's library (its own words are not ours to mend).
function libraryLines(file) {
    const lines = readFileSync(file, 'utf8').split('\r\n');
    const first = lines.findIndex((l) => l.startsWith('<script'));
    const last = lines.findIndex((l, i) => i >= first && l.includes('</script>'));
    return [first + 1, last + 1];
}

test('the W3C Nu checker finds no error', { skip: skipJava, timeout: 240000 }, () => {
    const jar = join(dirname(require.resolve('vnu-jar')), 'build', 'dist', 'vnu.jar');
    const paths = checked.map((n) => files[n]);
    const run = spawnSync(javaPath, ['-Xss4m', '-jar', jar, '--format', 'json', '--errors-only', ...paths],
        { encoding: 'utf8', maxBuffer: 256 * 1024 * 1024 });
    const messages = JSON.parse(run.stderr || run.stdout).messages;
    const errors = messages.filter((m) => {
        const file = fileURLToPath(m.url);
        const [first, last] = libraryLines(file);
        return !(m.lastLine >= first && m.lastLine <= last);
    });
    console.log(`vnu: ${messages.length} messages, ${errors.length} errors outside the library, on ${paths.length} files`);
    assert.deepEqual(errors.map((m) => `${m.url}:${m.lastLine}: ${m.message}`), []);
});

test('html-validate\'s recommended rules find no error but the library\'s script type', { skip }, async () => {
    const { HtmlValidate } = await import('html-validate');
    const validator = new HtmlValidate(htmlvalidateconfig);
    const found = [];
    let scripttype = 0;
    for (const name of checked) {
        const report = await validator.validateFile(files[name]);
        for (const result of report.results)
            for (const m of result.messages) {
                if (m.severity === 2 && m.ruleId !== 'script-type')
                    found.push(`${name}:${m.line}: ${m.ruleId} ${m.message}`);
                scripttype += m.ruleId === 'script-type' ? 1 : 0;
            }
    }
    console.log(`html-validate: ${found.length} errors, ${scripttype} script-type on the library, on ${checked.length} files`);
    assert.deepEqual(found, []);
});

// Opens a file in a new page of its own context; records the posts, script errors and message boxes.
async function open(name, options = {}) {
    const context = await browser.newContext(options);
    const page = await context.newPage();
    const errors = [];
    const dialogs = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    page.on('dialog', async (dialog) => {
        dialogs.push(dialog.message());
        await dialog.accept();
    });
    await page.goto(pathToFileURL(files[name]).href);
    posts = [];
    return { page, context, errors, dialogs };
}

test('axe-core finds no violation', { skip, timeout: 240000 }, async () => {
    const tags = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'];
    for (const name of checked) {
        const { page, context } = await open(name);
        await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
        const result = await page.evaluate((values) => window.axe.run(document, { runOnly: { type: 'tag', values } }),
            tags);
        const violations = result.violations.map((v) => `${name}: ${v.id} (${v.impact}) on ${v.nodes.length}`);
        console.log(`axe-core on ${name}: ${result.violations.length} violations, ${result.passes.length} rules passed`);
        assert.ok(result.passes.length > 10, 'the rules ran');
        assert.deepEqual(violations, []);
        await context.close();
    }
});

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

test('on a 390x844 phone: no horizontal scroll, text of 16 px or more, controls of 44 px or more', { skip },
    async () => {
        for (const name of ['small', 'fifty', 'markup']) {
            const { page, context } = await open(name, phone);
            const found = await page.evaluate(() => {
                const small = [];
                const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
                for (let node = walker.nextNode(); node; node = walker.nextNode()) {
                    const parent = node.parentElement;
                    if (!node.textContent.trim() || parent.closest('script,style'))
                        continue;
                    const size = parseFloat(getComputedStyle(parent).fontSize);
                    if (size < 16)
                        small.push(`${node.textContent.trim()}: ${size}px`);
                }
                const low = [...document.querySelectorAll('input:not([type=hidden]),select,button')]
                    .map((c) => c.getBoundingClientRect().height).filter((h) => h < 44);
                return { width: document.documentElement.scrollWidth, viewport: window.innerWidth, small, low };
            });
            assert.equal(found.viewport, 390, `${name}: laid out at the phone's width`);
            assert.ok(found.width <= 390, `${name}: ${found.width} px wide`);
            assert.deepEqual(found.small, [], name);
            assert.deepEqual(found.low, [], name);
            await context.close();
        }
    });

// The one post a click sends, its fields in order, once the browser has gone to the cart.
async function post(page, act) {
    await Promise.all([page.waitForURL((url) => url.pathname === endpointPath), act()]);
    assert.equal(posts.length, 1);
    return [...new URLSearchParams(posts[0])];
}

const item = (page, product) => page.locator('form', { has: page.locator(`input[name="product"][value="${product}"]`) });

for (const javaScriptEnabled of [true, false]) {
    const how = javaScriptEnabled ? 'JavaScript on' : 'JavaScript off';

    test(`${how}: Buy, Enter and the cart buttons post what the classic page posts, in its order`, { skip },
        async () => {
            const classic = await open('classic');
            const cart = async (page, button) => post(page, () => button.click());
            const classicShirt = async () => {
                await item(classic.page, 'T200').locator('select').selectOption(' M');
                await item(classic.page, 'T200').locator('input[name="q"]').fill('007');
                return cart(classic.page, item(classic.page, 'T200').locator('input[name="Buy"]'));
            };
            const expected = await classicShirt();
            assert.deepEqual(expected.map(([k]) => k), itemOrder);
            await classic.context.close();

            const { page, context, errors, dialogs } = await open('small', { javaScriptEnabled });
            await item(page, 'T200').getByLabel('Price code').selectOption(' M');
            await item(page, 'T200').getByLabel('Quantity').fill('007');
            assert.deepEqual(await post(page, () => item(page, 'T200').getByRole('button').click()), expected);
            // Enter in the quantity box orders as the button does.
            await page.goBack();
            posts = [];
            await item(page, 'A100').getByLabel('Quantity').fill('2');
            assert.deepEqual(await post(page, () => item(page, 'A100').getByLabel('Quantity').press('Enter')),
                [['autoid', 'AUTH42'], ['product', 'A100'], ['peaches', 'NA'], ['q', '2'], ['buyme', ''],
                    ['where', ''], ['spare1', ''], ['spare2', '']]);
            for (const [name, caption] of [['show', 'View Shopping Cart'], ['empty', 'Empty My Cart']]) {
                await page.goBack();
                posts = [];
                assert.deepEqual(await post(page, () => page.getByRole('button', { name: caption }).click()),
                    [['autoid', 'AUTH42'], ['peaches', 'NA'], ['buyme', '{0!0|'], [name, caption]]);
            }
            assert.deepEqual(dialogs, []);
            assert.deepEqual(errors, []);
            await context.close();
        });

    test(`${how}: a wrong quantity is refused by the browser, nothing posted, no message box`, { skip },
        async () => {
            const { page, context, errors, dialogs } = await open('small', { javaScriptEnabled });
            const box = item(page, 'A100').getByLabel('Quantity');
            for (const value of refusedQuantities) {
                await box.fill(value);
                await item(page, 'A100').getByRole('button').click();
                await box.press('Enter');
                await page.waitForTimeout(100);
                assert.equal(await box.evaluate((b) => b.validity.valid), false, `"${value}" refused`);
            }
            assert.deepEqual(posts, []);
            assert.ok(page.url().startsWith('file:'));
            assert.deepEqual(dialogs, []);
            assert.deepEqual(errors, []);
            await context.close();
        });

    test(`${how}: a non-ASCII price code posts as UTF-8`, { skip }, async () => {
        const { page, context } = await open('small', { javaScriptEnabled });
        await item(page, 'S1').getByLabel('Price code').selectOption(' \u00c9');
        await post(page, () => item(page, 'S1').getByRole('button').click());
        assert.match(posts[0], /&peaches=\+%C3%89&/);
        await context.close();
    });

    test(`${how}: every Buy button of the 2,399-item page posts its item`, { skip, timeout: 240000 }, async () => {
        const { page, context, errors } = await open('large', { javaScriptEnabled });
        // Every form holds its item's fields, in order, for the browser's own post.
        const forms = await page.evaluate(() => [...document.querySelectorAll('main form')].map((f) =>
            [...new FormData(f)].map(([k, v]) => `${k}=${v}`).join('&')));
        assert.equal(forms.length, 2399);
        forms.forEach((fields, i) => assert.equal(fields,
            `autoid=AUTH42&product=N${i + 1}&peaches=NA&q=1&buyme=&where=&spare1=&spare2=`));
        // Real clicks on a sample.
        for (const n of [1, 1200, 2399]) {
            posts = [];
            const form = page.locator('main form').nth(n - 1);
            const sent = await post(page, () => form.locator('button').click());
            assert.deepEqual(sent.find(([k]) => k === 'product'), ['product', `N${n}`]);
            await page.goBack();
        }
        assert.deepEqual(errors, []);
        await context.close();
    });
}

// What a shopper waits for: the 2,399-item page from navigation to its load event, the classic page of the same items
// beside it. Figures only: a machine's speed is no test's answer.
test('load figures of the 2,399-item page, modern and classic', { skip, timeout: 240000 }, async (t) => {
    const loads = {};
    for (const name of ['large-classic', 'large', 'large-classic', 'large']) {
        const { page, context, errors } = await open(name);
        const ms = await page.evaluate(() => {
            const [entry] = performance.getEntriesByType('navigation');
            return entry.loadEventEnd - entry.startTime;
        });
        (loads[name] ??= []).push(ms);
        assert.deepEqual(errors, []);
        await context.close();
    }
    const best = (name) => Math.min(...loads[name]);
    t.diagnostic(`load: modern ${best('large').toFixed(0)} ms, classic ${best('large-classic').toFixed(0)} ms, ` +
        `ratio ${(best('large') / best('large-classic')).toFixed(2)} (best of ${loads.large.length})`);
});

test('markup in descriptions: balanced on the page, plain text in the button\'s name', { skip }, async () => {
    const { page, context } = await open('markup');
    assert.deepEqual(await page.locator('h2 > bdi').evaluateAll((hs) => hs.map((h) => h.innerHTML)), [
        '<b>Bold</b> and <i>italic</i> mug', 'Cup<br>with <strong>saucer</strong>', '<em>Open <b>and</b> never closed</em>',
        'Stray &lt;/i&gt; close &amp; <sup>2</sup>']);
    assert.deepEqual(await page.locator('main button').evaluateAll((bs) => bs.map((b) => b.getAttribute('aria-label'))), [
        'Add Item To Cart: Bold and italic mug', 'Add Item To Cart: Cup with saucer',
        'Add Item To Cart: Open and never closed', 'Add Item To Cart: Stray </i> close & 2']);
    await context.close();
});

test('over https, a modern shop\'s every cart form reaches the https cart as made; kept on http, none does',
    { skip: skipTls, timeout: 120000 },
    async () => {
        const dir = mkdtempSync(join(tmpdir(), 'tradewick-tls-'));
        try {
            execFileSync(opensslPath, ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '1', '-subj',
                '/CN=cart.test', '-addext', 'subjectAltName=DNS:cart.test', '-keyout', join(dir, 'key.pem'),
                '-out', join(dir, 'cert.pem')], { stdio: 'ignore' });
            const secure = [];
            const served = {};
            const tls = createSecureServer({ key: readFileSync(join(dir, 'key.pem')),
                cert: readFileSync(join(dir, 'cert.pem')) }, (request, response) => {
                let body = '';
                request.on('data', (chunk) => (body += chunk));
                request.on('end', () => {
                    if (request.method === 'POST' && request.url === endpointPath) {
                        secure.push({ encrypted: request.socket.encrypted === true, body });
                        response.writeHead(200, { 'Content-Type': 'text/html' });
                        response.end('<!DOCTYPE html><html lang="en"><title>cart</title></html>');
                        return;
                    }
                    response.writeHead(served[request.url] ? 200 : 404, { 'Content-Type': 'text/html; charset=utf-8' });
                    response.end(served[request.url] || '');
                });
            });
            await new Promise((resolve) => tls.listen(0, '127.0.0.1', resolve));
            const host = `cart.test:${tls.address().port}`;
            const tlsShop = join(dir, 'shop');
            execFileSync('mkdir', [tlsShop]);
            writeFileSync(join(tlsShop, 'productfile.txt'), productFile(small));
            writeFileSync(join(tlsShop, 'profile.dbo'), 'AUTH42\r\n');
            // The shipped library with only its host edited: it still names http, and the shop has no setting.
            const library = readFileSync(join(sourceDir, 'share', 'javaTW.js'), 'utf8');
            const edited = library.replace('http://cart.tradewick.com/', `http://${host}/`);
            assert.notEqual(edited, library);
            writeFileSync(join(tlsShop, 'javaTW.js'), edited);
            // As made: the modern style's default (no TRADEWICK_CART_SCHEME); and kept on http by the environment.
            for (const [scheme, setting] of [['https', ''], ['http', 'http']])
                served[`/${scheme}.html`] = tradewick(['page', '--dir', tlsShop, '--style', 'modern', 'Coffee mug'],
                    { TRADEWICK_CART_HOST: host, TRADEWICK_CART_SCHEME: setting });
            assert.equal(readFileSync(join(tlsShop, 'javaTW.js'), 'utf8'), edited);

            const tlsBrowser = await launchchromium([`--host-resolver-rules=MAP cart.test 127.0.0.1`]);
            try {
                const press = async (scheme, javaScriptEnabled, name) => {
                    const context = await tlsBrowser.newContext({ ignoreHTTPSErrors: true, javaScriptEnabled });
                    const page = await context.newPage();
                    await page.goto(`https://${host}/${scheme}.html`);
                    assert.equal(new URL(page.url()).protocol, 'https:');
                    secure.length = 0;
                    await page.getByRole('button', { name }).click();
                    await page.waitForTimeout(scheme === 'https' ? 0 : 1000);
                    await page.waitForLoadState();
                    const arrived = [...secure];
                    await context.close();
                    return arrived;
                };
                for (const javaScriptEnabled of [true, false]) {
                    for (const name of ['Add Item To Cart: Coffee mug', 'View Shopping Cart', 'Empty My Cart']) {
                        const sent = await press('https', javaScriptEnabled, name);
                        assert.equal(sent.length, 1, `${name}, JavaScript ${javaScriptEnabled}`);
                        assert.ok(sent[0].encrypted);
                        assert.match(sent[0].body, /^autoid=AUTH42&/);
                    }
                    // The control: TRADEWICK_CART_SCHEME=http keeps the page on http, its forms and its copy of the
                    // library alike, so that no button reaches the https cart, Buy with JavaScript on included: what
                    // reaches it above is the page's own doing, not the browser's.
                    for (const name of ['Add Item To Cart: Coffee mug', 'View Shopping Cart', 'Empty My Cart'])
                        assert.deepEqual(await press('http', javaScriptEnabled, name), [], `${name} over http`);
                }
            } finally {
                await tlsBrowser.close();
                tls.close();
            }
        } finally {
            rmSync(dir, { recursive: true, force: true });
        }
    });
