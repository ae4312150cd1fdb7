// What the browser tests share: the programs found on PATH and Debian's chromium started headless for a test.
import { accessSync, constants } from 'node:fs';
import { delimiter, join } from 'node:path';

// The first of the named programs on PATH, or null.
export function findOnPath(names) {
    for (const dir of (process.env.PATH || '').split(delimiter)) {
        for (const name of names) {
            try {
                accessSync(join(dir, name), constants.X_OK);
                return join(dir, name);
            } catch {
                // not here
            }
        }
    }
    return null;
}

export const chromiumPath = findOnPath(['chromium', 'chromium-browser']);

// Chromium headless, without the background connections this machine's closed network refuses, and without its
// sandbox only when the tests run as root (chromium will not start as root with it).
export async function launchchromium(extra = []) {
    const { chromium } = await import('playwright-core');
    const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync', ...extra];
    if (process.getuid?.() === 0)
        args.push('--no-sandbox');
    return chromium.launch({ executablePath: chromiumPath, args });
}

// html-validate's recommended rules, with the one exception the modern snippets need: their own small style in
// `style` attributes, sizes and spacing only (no colour, so that the host page's colours still apply), and the
// wrapping of long words that keeps a narrow screen from scrolling sideways.
export const htmlvalidateconfig = {
    extends: ['html-validate:recommended'],
    rules: {
        'no-inline-style': ['error', {
            allowedProperties: ['font-size', 'line-height', 'margin-block', 'margin-inline-end', 'padding',
                'padding-inline', 'inline-size', 'min-inline-size', 'max-inline-size', 'min-block-size', 'box-sizing',
                'overflow-wrap'],
        }],
    },
};
