// A loopback stand-in of the web-font service: "/css2?family=…&display=…" answers @font-face rules for the
// card typefaces from the @fontsource packages, whose woff2 files it serves as "/files/<package>/<file>".
// Requests under "/hang/" are held open until the stub closes, for the painter's time-out. Every request is
// logged with its family values as sent (percent-decoded, "+" kept).
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const packages = path.join(here, 'node_modules', '@fontsource');

// (style, weight) pairs a family query asks for: "Inter:wght@400;700", "Cormorant+Garamond:ital,wght@0,600;1,600",
// "Fraunces:opsz,wght@9..144,600", or a bare family for the regular face.
function facesOf(spec) {
    const at = spec.indexOf('@');
    const colon = spec.indexOf(':');
    if (colon < 0 || at < 0)
        return [['normal', 400]];
    const axes = spec.slice(colon + 1, at).split(',');
    const faces = [];
    for (const tuple of spec.slice(at + 1).split(';')) {
        const values = tuple.split(',');
        const italic = axes.indexOf('ital') >= 0 && values[axes.indexOf('ital')] === '1';
        const weight = axes.indexOf('wght') >= 0 ? Number(values[axes.indexOf('wght')]) : 400;
        if (Number.isFinite(weight))
            faces.push([italic ? 'italic' : 'normal', weight]);
    }
    return faces;
}

async function cssOf(family, display) {
    const colon = family.indexOf(':');
    const name = (colon < 0 ? family : family.slice(0, colon)).replace(/\+/g, ' ');
    const id = name.toLowerCase().replace(/ /g, '-');
    if (!/^[a-z0-9-]+$/.test(id))
        return null;
    const rules = [];
    for (const [style, weight] of facesOf(colon < 0 ? '' : family)) {
        const file = path.join(packages, id, `${weight}${style === 'italic' ? '-italic' : ''}.css`);
        let css;
        try {
            css = await readFile(file, 'utf8');
        } catch {
            continue;
        }
        rules.push(
            css
                .replace(/url\(\.\/files\/([^)]+)\)/g, (_, name) => `url(/files/${id}/${name})`)
                .replace(/font-display: *swap/g, `font-display: ${display}`),
        );
    }
    return rules.length > 0 ? rules.join('\n') : null;
}

function familiesOf(query) {
    return query
        .split('&')
        .filter((part) => part.startsWith('family='))
        .map((part) => decodeURIComponent(part.slice('family='.length)));
}

export async function startFontStub() {
    const requests = [];
    const held = new Set();
    const server = createServer(async (request, response) => {
        const [pathname, query = ''] = request.url.split('?');
        const display = new URLSearchParams(query).get('display');
        requests.push({ path: pathname, family: familiesOf(query), display });
        response.setHeader('access-control-allow-origin', '*');
        if (pathname.startsWith('/hang/')) {
            held.add(response);
            return;
        }
        if (pathname === '/css2') {
            const parts = [];
            for (const family of familiesOf(query)) {
                const css = await cssOf(family, display || 'auto');
                if (css === null) {
                    response.writeHead(400, { 'content-type': 'text/plain' });
                    response.end(`unknown family ${family}\n`);
                    return;
                }
                parts.push(css);
            }
            response.writeHead(200, { 'content-type': 'text/css; charset=utf-8' });
            response.end(parts.join('\n'));
            return;
        }
        const file = /^\/files\/([a-z0-9-]+)\/([a-z0-9-]+\.woff2?)$/.exec(pathname);
        if (file) {
            try {
                const body = await readFile(path.join(packages, file[1], 'files', file[2]));
                response.writeHead(200, { 'content-type': file[2].endsWith('2') ? 'font/woff2' : 'font/woff' });
                response.end(body);
            } catch {
                response.writeHead(404).end();
            }
            return;
        }
        response.writeHead(404).end();
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const base = `http://127.0.0.1:${server.address().port}`;
    return {
        base,
        requests,
        close: () =>
            new Promise((resolve) => {
                for (const response of held)
                    response.destroy();
                server.closeAllConnections();
                server.close(resolve);
            }),
    };
}
