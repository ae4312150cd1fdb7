// The modern page in the shop's language and direction, its snippets in a bare host page, a dark screen and paper:
// the validators and axe-core once per language, axe-core in the dark scheme, the snippets' own size, the phone's
// width in Hebrew and Japanese, a printed 50-item page read back with pdftotext, and the room between the cart buttons.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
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

const javaPath = findOnPath(['java']);
const pdftotextPath = findOnPath(['pdftotext']);
const skip = chromiumPath ? false : 'chromium is not installed (tools/install-deps.sh test installs it)';
const skipJava = skip || (javaPath ? false : 'java is not installed (tools/install-deps.sh test installs it)');
const skipPdf = skip || (pdftotextPath ? false : 'pdftotext is not installed (tools/install-deps.sh test installs it)');

const languages = ['en', 'de', 'he', 'ja'];
const axetags = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'];

let browser;
let shop;
const files = {};
const env = { ...process.env, TRADEWICK_CART_HOST: 'cart.test', TRADEWICK_CART_SCHEME: 'http' };

function tradewick(args) {
    return execFileSync(binary, args, { env, maxBuffer: 64 * 1024 * 1024 });
}

function catalogue(lines) {
    writeFileSync(join(shop, 'productfile.txt'), '0,0,Your cart is Empty,--\r\n' + lines.map((l) => l + '\r\n').join(''));
}

// Four items: one price, a group whose codes cost differently, a group at one price, a Hebrew description.
const four = ['A100,A100,Coffee mug,$7.50', 'T200,S,Cotton shirt,10.95', 'T200,M,Cotton shirt,12.95',
    'T200,L,Cotton shirt,12.95', 'S1,A,Sock,3', 'S1,B,Sock,3', 'K1,K-1,\u05e1\u05e4\u05dc \u05ea\u05d4,24'];
const fourGroups = ['Coffee mug', 'Cotton shirt', 'Sock', '\u05e1\u05e4\u05dc \u05ea\u05d4'];
const fifty = [];
for (let i = 1; i <= 50; i++) {
    if (i % 5 === 0)
        fifty.push(`G${i},S,Group ${i},${i}.00`, `G${i},M,Group ${i},${i}.50`);
    else
        fifty.push(`P${i},P${i},Product ${i},${i}.25`);
}
const fiftyGroups = [...new Set(fifty.map((l) => l.split(',')[2]))];

before(async () => {
    if (skip)
        return;
    shop = mkdtempSync(join(tmpdir(), 'tradewick-languages-'));
    writeFileSync(join(shop, 'profile.dbo'), 'AUTH42\r\n');
    writeFileSync(join(shop, 'javaTW.js'), readFileSync(join(sourceDir, 'share', 'javaTW.js'), 'utf8'));
    catalogue(four);
    for (const lang of languages) {
        files[lang] = join(shop, `four-${lang}.html`);
        tradewick(['page', '--dir', shop, '--style', 'modern', '--lang', lang, '--title', 'Ann', '--currency', 'EUR',
            '-o', files[lang], ...fourGroups]);
    }
    // The three snippets one after another in a bare host page: a title, a heading, a main, no style of its own.
    const snippet = (args) => tradewick([...args, '--dir', shop, '--style', 'modern', '--lang', 'en']).toString('utf8');
    files.host = join(shop, 'host.html');
    writeFileSync(files.host, '<!DOCTYPE html>\r\n<html lang="en">\r\n<head>\r\n<meta charset="utf-8">\r\n' +
        '<meta name="viewport" content="width=device-width, initial-scale=1">\r\n<title>Host</title>\r\n</head>\r\n' +
        '<body>\r\n<main>\r\n<h1>Host</h1>\r\n' + snippet(['button', 'Cotton shirt']) + '\r\n' + snippet(['viewcart']) +
        '\r\n' + snippet(['emptycart']) + '\r\n</main>\r\n</body>\r\n</html>\r\n');
    catalogue(fifty);
    files.fifty = join(shop, 'fifty.html');
    tradewick(['page', '--dir', shop, '--style', 'modern', '--currency', 'USD', '-o', files.fifty, ...fiftyGroups]);
    browser = await launchchromium();
});

after(async () => {
    await browser?.close();
    if (shop)
        rmSync(shop, { recursive: true, force: true });
});

async function open(name, options = {}) {
    const context = await browser.newContext(options);
    const page = await context.newPage();
    await page.goto(pathToFileURL(files[name]).href);
    return { page, context };
}

async function axe(page) {
    await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
    const result = await page.evaluate((values) => window.axe.run(document, { runOnly: { type: 'tag', values } }),
        axetags);
    assert.ok(result.passes.length > 10, 'the rules ran');
    return result;
}

test('the W3C Nu checker finds no error in any language, nor in the bare host page', { skip: skipJava,
    timeout: 240000 }, () => {
    const jar = join(dirname(require.resolve('vnu-jar')), 'build', 'dist', 'vnu.jar');
    const paths = [...languages, 'host'].map((n) => files[n]);
    const run = spawnSync(javaPath, ['-Xss4m', '-jar', jar, '--format', 'json', '--errors-only', ...paths],
        { encoding: 'utf8', maxBuffer: 256 * 1024 * 1024 });
    const messages = JSON.parse(run.stderr || run.stdout).messages;
    console.log(`vnu: ${messages.length} errors on ${paths.length} files (${[...languages, 'host'].join(', ')})`);
    assert.deepEqual(messages.map((m) => `${m.url}:${m.lastLine}: ${m.message}`), []);
});

test('html-validate finds no error in any language, nor in the bare host page', { skip }, async () => {
    const { HtmlValidate } = await import('html-validate');
    const validator = new HtmlValidate(htmlvalidateconfig);
    const found = [];
    for (const name of [...languages, 'host']) {
        const report = await validator.validateFile(files[name]);
        for (const result of report.results)
            for (const m of result.messages)
                if (m.severity === 2 && m.ruleId !== 'script-type') // the shipped library's own script tag
                    found.push(`${name}:${m.line}: ${m.ruleId} ${m.message}`);
    }
    console.log(`html-validate: ${found.length} errors on ${languages.length + 1} files`);
    assert.deepEqual(found, []);
});

test('axe-core finds no violation in any language, nor in the dark scheme in en and he', { skip, timeout: 240000 },
    async () => {
        const runs = [...languages.map((lang) => [lang, 'light']), ['en', 'dark'], ['he', 'dark']];
        for (const [lang, colorScheme] of runs) {
            const { page, context } = await open(lang, { colorScheme });
            const result = await axe(page);
            console.log(`axe-core on ${lang} (${colorScheme}): ${result.violations.length} violations, ` +
                `${result.passes.length} rules passed`);
            assert.deepEqual(result.violations.map((v) => `${lang} ${colorScheme}: ${v.id} on ${v.nodes.length}`), []);
            await context.close();
        }
    });

test('the page follows a dark screen and runs right to left in Hebrew', { skip }, async () => {
    const colours = {};
    for (const colorScheme of ['light', 'dark']) {
        const { page, context } = await open('he', { colorScheme });
        colours[colorScheme] = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
        const layout = await page.evaluate(() => {
            const range = document.createRange();
            range.selectNodeContents(document.querySelector('h1'));
            const h1 = range.getBoundingClientRect();
            return { dir: getComputedStyle(document.body).direction, right: window.innerWidth - h1.right, h1: h1.left };
        });
        assert.equal(layout.dir, 'rtl');
        assert.ok(layout.right < layout.h1, 'the heading stands on the right');
        await context.close();
    }
    assert.notEqual(colours.light, colours.dark);
});

test('the snippets in a bare host page: no violation, 44 px controls, 16 px text, no sideways scroll at 320 px ' +
    'with 32 px text', { skip }, async () => {
    const { page, context } = await open('host');
    const result = await axe(page);
    console.log(`axe-core on the bare host page: ${result.violations.length} violations`);
    assert.deepEqual(result.violations.map((v) => `${v.id} on ${v.nodes.length}`), []);
    const sizes = await page.evaluate(() => [...document.querySelectorAll('main input:not([type=hidden]),main select,' +
        'main button')].map((c) => {
        const r = c.getBoundingClientRect();
        return { name: c.name || c.textContent, width: r.width, height: r.height, font: getComputedStyle(c).fontSize };
    }));
    assert.equal(sizes.length, 5);
    for (const s of sizes) {
        assert.ok(s.width >= 44 && s.height >= 44, `${s.name}: ${s.width} x ${s.height}`);
        assert.equal(s.font, '16px', s.name);
    }
    await context.close();

    const narrow = await browser.newContext({ viewport: { width: 320, height: 640 } });
    const small = await narrow.newPage();
    const cdp = await narrow.newCDPSession(small);
    await cdp.send('Page.enable');
    await cdp.send('Page.setFontSizes', { fontSizes: { standard: 32 } });
    await small.goto(pathToFileURL(files.host).href);
    const found = await small.evaluate(() => ({ width: document.documentElement.scrollWidth,
        font: getComputedStyle(document.querySelector('main button')).fontSize }));
    assert.equal(found.font, '32px', 'the standard font size took');
    assert.ok(found.width <= 320, `${found.width} px wide`);
    await narrow.close();
});

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

test('at 390x844 no horizontal scroll in he and ja', { skip }, async () => {
    for (const lang of ['he', 'ja']) {
        const { page, context } = await open(lang, phone);
        const width = await page.evaluate(() => document.documentElement.scrollWidth);
        assert.ok(width <= 390, `${lang}: ${width} px wide`);
        await context.close();
    }
});

test('Empty My Cart stands at least 24 px from View Shopping Cart and looks secondary, at 390 and 1280 px', { skip },
    async () => {
        for (const width of [390, 1280]) {
            const { page, context } = await open('en', { viewport: { width, height: 844 } });
            const found = await page.evaluate(() => {
                const [view, empty] = [...document.querySelectorAll('.cart button')];
                const a = view.getBoundingClientRect();
                const b = empty.getBoundingClientRect();
                const apart = Math.max(b.left - a.right, a.left - b.right, b.top - a.bottom, a.top - b.bottom);
                const look = (e) => { const s = getComputedStyle(e); return [s.backgroundColor, s.borderStyle]; };
                return { apart, view: look(view), empty: look(empty) };
            });
            assert.ok(found.apart >= 24, `${width} px: ${found.apart} px apart`);
            assert.notEqual(found.view[1], found.empty[1], 'a border of another kind, not colour alone');
            assert.notEqual(found.view[0], found.empty[0]);
            await context.close();
        }
    });

test('the quantity box says what it takes', { skip }, async () => {
    const { page, context } = await open('de');
    const box = page.getByLabel('Menge').first();
    assert.equal(await box.getAttribute('title'), '1\u2013999');
    assert.match(await box.locator('xpath=..').innerText(), /1\u2013999/);
    await context.close();
});

test('printed: each card whole on one page with its description and price, no button', { skip: skipPdf,
    timeout: 120000 }, async () => {
    const { page, context } = await open('fifty');
    const pdf = join(shop, 'fifty.pdf');
    await page.pdf({ path: pdf, format: 'A4' });
    await context.close();
    const pages = execFileSync(pdftotextPath, ['-layout', pdf, '-'], { encoding: 'utf8' }).split('\f')
        .filter((p) => p.trim());
    console.log(`printed: ${fiftyGroups.length} cards on ${pages.length} PDF pages`);
    assert.ok(pages.length > 1, 'the catalogue spans pages');
    const on = (re) => pages.findIndex((p) => re.test(p));
    for (let i = 1; i <= 50; i++) {
        const name = i % 5 === 0 ? `Group ${i}` : `Product ${i}`;
        const described = on(new RegExp(`${name}(?!\\d)`));
        assert.ok(described >= 0, `${name} printed`);
        // The price, or for a group each code with its price.
        const prices = i % 5 === 0 ? [`S: ${i}.00 USD`, `M: ${i}.50 USD`] : [`${i}.25 USD`];
        for (const price of prices)
            assert.ok(new RegExp(`(?<![\\d.])${price.replace('.', '\\.')}`).test(pages[described]),
                `${name}: ${price} on its card's page`);
    }
    const printed = pages.join('\n');
    for (const word of ['Add Item To Cart', 'View Shopping Cart', 'Empty My Cart', 'Quantity', 'Price code'])
        assert.ok(!printed.includes(word), `no "${word}" on paper`);
});
