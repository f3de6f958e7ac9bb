// Paints QR card documents on a 2-D canvas and turns them into print files: the tent sheet, PDFs for a
// print shop and for a home printer, a PNG picture, and a read-back with the browser's barcode reader.
// Documents come from the engine but may also come from older saves or other writers, so nothing in one
// may stop a card from painting: unreadable values fall back and each step is drawn on its own.
(function (global) {
    'use strict';

    const QRP = {};

    // The web-font service's stylesheet request; tests point it at a loopback stand-in.
    QRP.fontService = 'https://fonts.googleapis.com/css2';

    const FONT_WAIT_MS = 4000;
    // A picture that neither loads nor fails in this time is painted as its placeholder.
    const PICTURE_WAIT_MS = 15000;
    const PLACEHOLDER = '#D9D4CC';
    const PX300 = 300 / 25.4;
    // Browsers refuse canvases past these sides; a larger card is painted as far as they go.
    const MAX_CANVAS_SIDE = 16384;
    // Textures with more marks than this are drawn with a coarser unit, so a tiny scale cannot stall the page.
    const MAX_PATTERN_MARKS = 250000;
    // Sizes tried by the text fitting before it settles on the smallest one.
    const MAX_FIT_TRIES = 400;
    const RTL = /[\u0590-\u08FF\uFB1D-\uFDFF\uFE70-\uFEFF]/;

    // ----- reading documents -----

    function num(object, key, fallback = 0) {
        const value = object == null ? undefined : object[key];
        return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
    }
    function str(object, key) {
        const value = object == null ? undefined : object[key];
        return typeof value === 'string' ? value : '';
    }
    function isOn(object, key) {
        return object != null && object[key] === true;
    }
    function has(object, key) {
        return object != null && object[key] !== undefined && object[key] !== null;
    }
    function opsOf(doc) {
        const ops = doc != null && Array.isArray(doc.ops) ? doc.ops : [];
        return ops.filter((op) => op !== null && typeof op === 'object' && !Array.isArray(op));
    }

    // "#RRGGBBAA" as the canvas reads it; other texts as they are; anything else black.
    function colour(value) {
        if (typeof value !== 'string')
            return '#000';
        const m = /^#([0-9a-fA-F]{2})([0-9a-fA-F]{2})([0-9a-fA-F]{2})([0-9a-fA-F]{2})$/.exec(value);
        if (!m)
            return value;
        const [r, g, b, a] = m.slice(1).map((hex) => parseInt(hex, 16));
        return `rgba(${r}, ${g}, ${b}, ${(a / 255).toFixed(3)})`;
    }
    function isClear(value) {
        return typeof value === 'string' && /^#[0-9a-fA-F]{6}00$/.test(value);
    }

    // A fill of the box (x, y, w, h in pixels): a colour, or a linear gradient read with CSS angles.
    function fillStyleOf(ctx, fill, x, y, w, h) {
        if (fill === null || typeof fill !== 'object' || Array.isArray(fill))
            return colour(fill);
        const stops = Array.isArray(fill.stops) ? fill.stops : [];
        const a = (num(fill, 'angle', 90) * Math.PI) / 180;
        const cx = x + w / 2;
        const cy = y + h / 2;
        const dx = (Math.sin(a) * w) / 2;
        const dy = (-Math.cos(a) * h) / 2;
        const gradient = ctx.createLinearGradient(cx - dx, cy - dy, cx + dx, cy + dy);
        stops.forEach((stop, i) => {
            try {
                gradient.addColorStop(i / Math.max(1, stops.length - 1), colour(stop));
            } catch (error) {
                // An unreadable stop is left out; the others still make the gradient.
            }
        });
        return gradient;
    }

    // ----- paths -----

    function roundRectPath(ctx, x, y, w, h, r) {
        const radius = Math.max(0, Math.min(r, Math.min(Math.abs(w), Math.abs(h)) / 2));
        ctx.beginPath();
        ctx.moveTo(x + radius, y);
        ctx.lineTo(x + w - radius, y);
        ctx.arcTo(x + w, y, x + w, y + radius, radius);
        ctx.lineTo(x + w, y + h - radius);
        ctx.arcTo(x + w, y + h, x + w - radius, y + h, radius);
        ctx.lineTo(x + radius, y + h);
        ctx.arcTo(x, y + h, x, y + h - radius, radius);
        ctx.lineTo(x, y + radius);
        ctx.arcTo(x, y, x + radius, y, radius);
        ctx.closePath();
    }

    function shapePath(ctx, shape, x, y, w, h, r) {
        if (shape === 'circle') {
            ctx.beginPath();
            ctx.ellipse(x + w / 2, y + h / 2, Math.abs(w) / 2, Math.abs(h) / 2, 0, 0, 2 * Math.PI);
        } else if (shape === 'arch') {
            const half = Math.abs(w) / 2;
            ctx.beginPath();
            ctx.moveTo(x, y + h);
            ctx.lineTo(x, y + half);
            ctx.arc(x + half, y + half, half, Math.PI, 2 * Math.PI);
            ctx.lineTo(x + w, y + h);
            ctx.closePath();
        } else {
            roundRectPath(ctx, x, y, w, h, r);
        }
    }

    function rotateAbout(ctx, op, k) {
        const rot = num(op, 'rot');
        if (rot === 0)
            return;
        const cx = (num(op, 'x') + num(op, 'w') / 2) * k;
        const cy = (num(op, 'y') + num(op, 'h') / 2) * k;
        ctx.translate(cx, cy);
        ctx.rotate((rot * Math.PI) / 180);
        ctx.translate(-cx, -cy);
    }

    // ----- fonts -----

    const stylesheets = new Map(); // query -> promise of a settled load, while loading or loaded
    const fontsCanLoad = typeof document !== 'undefined' && document.fonts !== undefined;

    function fontHref(query) {
        const value = encodeURIComponent(query)
            .replace(/%2B/gi, '+')
            .replace(/%3A/gi, ':')
            .replace(/%40/gi, '@')
            .replace(/%3B/gi, ';')
            .replace(/%2C/gi, ',');
        const base = String(QRP.fontService);
        return `${base}${base.includes('?') ? '&' : '?'}family=${value}&display=block`;
    }

    function within(promise, ms) {
        return new Promise((resolve) => {
            const timer = setTimeout(resolve, ms);
            Promise.resolve(promise).then(
                () => {
                    clearTimeout(timer);
                    resolve();
                },
                () => {
                    clearTimeout(timer);
                    resolve();
                },
            );
        });
    }

    // One stylesheet per query and page; one that failed or never answered is asked for again next time.
    function loadStylesheet(query) {
        if (stylesheets.has(query))
            return stylesheets.get(query);
        const loading = new Promise((resolve) => {
            const link = document.createElement('link');
            link.rel = 'stylesheet';
            let timer = 0;
            const settle = (loaded) => {
                clearTimeout(timer);
                link.onload = link.onerror = null;
                if (!loaded) {
                    link.remove();
                    stylesheets.delete(query);
                }
                resolve();
            };
            link.onload = () => settle(true);
            link.onerror = () => settle(false);
            timer = setTimeout(() => settle(false), FONT_WAIT_MS);
            link.href = fontHref(query);
            document.head.appendChild(link);
        });
        stylesheets.set(query, loading);
        return loading;
    }

    function faceOf(op, size) {
        const family = str(op, 'font');
        if (!family)
            return '';
        const weight = Math.round(num(op, 'weight', op.t === 'runs' ? 700 : 400));
        return `${op.t === 'text' && isOn(op, 'italic') ? 'italic ' : ''}${weight} ${size} ${family}`;
    }

    function textsOf(op) {
        if (op.t === 'text')
            return [str(op, 'text')];
        if (op.t === 'runs' && Array.isArray(op.runs))
            return op.runs.map((run) => str(run, 'text'));
        return [];
    }

    async function loadFonts(doc, ops) {
        if (!fontsCanLoad)
            return;
        const queries = Array.isArray(doc.fonts) ? doc.fonts.filter((q) => typeof q === 'string' && q) : [];
        await Promise.all(queries.map(loadStylesheet));
        const rtlText = ops.flatMap(textsOf).find((text) => RTL.test(text));
        // Latin faces are split from the Arabic ones by character range, so the sample asks for both.
        const sample = rtlText === undefined ? 'Ab1' : `${rtlText}Ab1`;
        const faces = new Set();
        for (const op of ops) {
            if (op.t === 'text' || op.t === 'runs') {
                const face = faceOf(op, '20px');
                if (face)
                    faces.add(face);
            }
        }
        const loads = [...faces].map((face) => {
            try {
                return document.fonts.load(face, sample);
            } catch (error) {
                return Promise.resolve();
            }
        });
        await within(
            Promise.allSettled(loads).then(() => document.fonts.ready),
            FONT_WAIT_MS,
        );
    }

    // ----- pictures -----

    const pictures = new Map(); // src -> promise of a decoded picture, or null when it cannot be had

    // Fetched as an anonymous cross-origin image would be, then decoded whole: an <img> element shows a
    // truncated file as far as it goes, where a card must show the placeholder instead.
    function loadPicture(src) {
        if (pictures.has(src))
            return pictures.get(src);
        const loading = (async () => {
            const abort = new AbortController();
            const timer = setTimeout(() => abort.abort(), PICTURE_WAIT_MS);
            try {
                const response = await fetch(src, { mode: 'cors', credentials: 'same-origin', signal: abort.signal });
                if (!response.ok)
                    return null;
                const picture = await createImageBitmap(await response.blob());
                return picture.width > 0 && picture.height > 0 ? picture : null;
            } catch (error) {
                return null;
            } finally {
                clearTimeout(timer);
            }
        })();
        pictures.set(src, loading);
        return loading;
    }

    async function loadPictures(ops) {
        const sources = new Set();
        for (const op of ops)
            if (op.t === 'img' && str(op, 'src'))
                sources.add(str(op, 'src'));
        const found = new Map();
        await Promise.all(
            [...sources].map(async (src) => {
                found.set(src, await loadPicture(src));
            }),
        );
        return found;
    }

    // ----- the operations -----

    function drawRect(ctx, op, k) {
        rotateAbout(ctx, op, k);
        const x = num(op, 'x') * k;
        const y = num(op, 'y') * k;
        const w = num(op, 'w') * k;
        const h = num(op, 'h') * k;
        roundRectPath(ctx, x, y, w, h, num(op, 'r') * k);
        if (!isClear(op.fill)) {
            ctx.fillStyle = fillStyleOf(ctx, op.fill, x, y, w, h);
            ctx.fill();
        }
        strokeIfSet(ctx, op, k);
    }

    // Outlines the current path in the step's stroke colour, when it has one, at its width.
    function strokeIfSet(ctx, op, k) {
        if (!has(op, 'stroke'))
            return;
        ctx.strokeStyle = colour(op.stroke);
        ctx.lineWidth = num(op, 'sw') * k;
        if (ctx.lineWidth > 0)
            ctx.stroke();
    }

    function drawCircle(ctx, op, k) {
        ctx.beginPath();
        ctx.arc(num(op, 'cx') * k, num(op, 'cy') * k, Math.max(0, num(op, 'r') * k), 0, 2 * Math.PI);
        if (!isClear(op.fill)) {
            ctx.fillStyle = colour(op.fill);
            ctx.fill();
        }
        strokeIfSet(ctx, op, k);
    }

    function drawDocket(ctx, op, k) {
        const x = num(op, 'x') * k;
        const y = num(op, 'y') * k;
        const w = num(op, 'w') * k;
        const h = num(op, 'h') * k;
        const r = Math.max(0, Math.min(num(op, 'r') * k, Math.min(Math.abs(w), Math.abs(h)) / 2));
        const notched = has(op, 'notch');
        const notch = num(op, 'notch') * k;
        const nr = Math.max(0, num(op, 'nr') * k);
        ctx.beginPath();
        ctx.moveTo(x + r, y);
        ctx.lineTo(x + w - r, y);
        ctx.arcTo(x + w, y, x + w, y + r, r);
        if (notched) {
            ctx.lineTo(x + w, notch - nr);
            ctx.arc(x + w, notch, nr, -Math.PI / 2, Math.PI / 2, true);
        }
        ctx.lineTo(x + w, y + h - r);
        ctx.arcTo(x + w, y + h, x + w - r, y + h, r);
        ctx.lineTo(x + r, y + h);
        ctx.arcTo(x, y + h, x, y + h - r, r);
        if (notched) {
            ctx.lineTo(x, notch + nr);
            ctx.arc(x, notch, nr, Math.PI / 2, -Math.PI / 2, true);
        }
        ctx.lineTo(x, y + r);
        ctx.arcTo(x, y, x + r, y, r);
        ctx.closePath();
        ctx.fillStyle = fillStyleOf(ctx, op.fill, x, y, w, h);
        ctx.fill();
        strokeIfSet(ctx, op, k);
        if (notched && has(op, 'perf')) {
            ctx.beginPath();
            ctx.setLineDash([0.5 * nr, 0.45 * nr]);
            ctx.lineWidth = Math.max(1, 0.12 * nr);
            ctx.strokeStyle = colour(op.perf);
            ctx.moveTo(x + 1.6 * nr, notch);
            ctx.lineTo(x + w - 1.6 * nr, notch);
            ctx.stroke();
        }
    }

    function drawImage(ctx, op, k, found) {
        rotateAbout(ctx, op, k);
        const x = num(op, 'x') * k;
        const y = num(op, 'y') * k;
        const w = num(op, 'w') * k;
        const h = num(op, 'h') * k;
        const shape = str(op, 'clip') || 'rect';
        const r = num(op, 'r');
        if (has(op, 'frame')) {
            const fw = num(op, 'fw');
            const grow = fw * k;
            ctx.save();
            shapePath(ctx, shape, x - grow, y - grow, w + 2 * grow, h + 2 * grow, (r + fw) * k);
            ctx.fillStyle = colour(op.frame);
            ctx.shadowColor = 'rgba(0,0,0,.18)';
            ctx.shadowBlur = Math.max(0, 1.5 * fw * k);
            ctx.shadowOffsetY = 0.4 * fw * k;
            ctx.fill();
            ctx.restore();
        }
        shapePath(ctx, shape, x, y, w, h, r * k);
        ctx.clip();
        ctx.globalAlpha = has(op, 'opacity') ? num(op, 'opacity', 1) : 1;
        const picture = found.get(str(op, 'src')) || null;
        if (!picture) {
            ctx.fillStyle = PLACEHOLDER;
            ctx.fillRect(x, y, w, h);
            return;
        }
        const pw = picture.width;
        const ph = picture.height;
        const s = Math.max(w / pw, h / ph);
        if (!(s > 0) || !Number.isFinite(s))
            return;
        const sw = w / s;
        const sh = h / s;
        ctx.imageSmoothingEnabled = true;
        ctx.imageSmoothingQuality = 'high';
        ctx.drawImage(picture, (pw - sw) / 2, (ph - sh) / 2, sw, sh, x, y, w, h);
    }

    // The generator behind "grain": the same specks on every print.
    function seeded(seed) {
        let s = seed >>> 0 || 1;
        return () => {
            s = (s ^ (s << 13)) >>> 0;
            s = (s ^ (s >>> 17)) >>> 0;
            s = (s ^ (s << 5)) >>> 0;
            return (s % 100000) / 100000;
        };
    }

    function drawPattern(ctx, op, k) {
        const x0 = num(op, 'x') * k;
        const y0 = num(op, 'y') * k;
        const w = num(op, 'w') * k;
        const h = num(op, 'h') * k;
        const kind = str(op, 'kind');
        let s = num(op, 'scale') * k;
        if (!(w > 0 && h > 0 && s > 0))
            return;
        if (kind === 'stripes' || kind === 'hazard' || kind === 'gingham') {
            const marks = (w + 2 * h) / s;
            if (marks > MAX_PATTERN_MARKS)
                s *= marks / MAX_PATTERN_MARKS;
        } else if (kind === 'halftone' || kind === 'dots') {
            const marks = (w / s + 2) * (h / s + 2);
            if (marks > MAX_PATTERN_MARKS)
                s *= Math.sqrt(marks / MAX_PATTERN_MARKS);
        }
        ctx.beginPath();
        ctx.rect(x0, y0, w, h);
        ctx.clip();
        const alpha = has(op, 'opacity') ? num(op, 'opacity', 1) : 1;
        ctx.globalAlpha = alpha;
        const ink = colour(op.colour);
        ctx.fillStyle = ink;
        const bands = (step, width) => {
            ctx.beginPath();
            for (let d = -h; d < w + h; d += step) {
                ctx.moveTo(x0 + d, y0 + h);
                ctx.lineTo(x0 + d + width, y0 + h);
                ctx.lineTo(x0 + d + width + h, y0);
                ctx.lineTo(x0 + d + h, y0);
                ctx.closePath();
            }
            ctx.fill();
        };
        if (kind === 'stripes') {
            bands(2.4 * s, 0.9 * s);
        } else if (kind === 'hazard') {
            bands(2 * s, s);
        } else if (kind === 'gingham') {
            ctx.fillStyle = '#FFFFFF';
            ctx.fillRect(x0, y0, w, h);
            ctx.fillStyle = ink;
            ctx.globalAlpha = alpha * 0.5;
            // Two separate fills, so where the bars cross the colour lies twice.
            ctx.beginPath();
            for (let x = x0; x < x0 + w; x += 2 * s)
                ctx.rect(x, y0, s, h);
            ctx.fill();
            ctx.beginPath();
            for (let y = y0; y < y0 + h; y += 2 * s)
                ctx.rect(x0, y, w, s);
            ctx.fill();
        } else if (kind === 'halftone') {
            ctx.beginPath();
            let row = 0;
            for (let y = y0; y <= y0 + h + s; y += s, row++) {
                for (let x = x0 + (row % 2 ? s / 2 : 0); x <= x0 + w + s; x += s) {
                    const t = 1 - (((x - x0) / w) * 0.5 + ((y - y0) / h) * 0.5);
                    const r = 0.48 * s * Math.max(0.12, t);
                    ctx.moveTo(x + r, y);
                    ctx.arc(x, y, r, 0, 2 * Math.PI);
                }
            }
            ctx.fill();
        } else if (kind === 'dots') {
            ctx.beginPath();
            let row = 0;
            const r = 0.09 * s;
            for (let y = y0 + s / 2; y < y0 + h; y += s, row++) {
                for (let x = x0 + s / 2 + (row % 2 ? s / 2 : 0); x < x0 + w; x += s) {
                    ctx.moveTo(x + r, y);
                    ctx.arc(x, y, r, 0, 2 * Math.PI);
                }
            }
            ctx.fill();
        } else if (kind === 'grain') {
            const n = Math.min(60000, Math.round((w * h) / (30 * s * s)));
            const side = Math.max(1, 0.5 * s);
            const next = seeded(7);
            for (let i = 0; i < n; i++) {
                const x = x0 + next() * w;
                const y = y0 + next() * h;
                ctx.fillRect(x, y, side, side);
            }
        }
    }

    // Module edges are rounded in device pixels, so a card painted with a fractional bleed shift still
    // has no grey seams between rows.
    function drawQr(ctx, op, k) {
        const t = ctx.getTransform();
        const upright = t.a === 1 && t.b === 0 && t.c === 0 && t.d === 1;
        const ex = upright ? t.e : 0;
        const ey = upright ? t.f : 0;
        const x = num(op, 'x') * k;
        const y = num(op, 'y') * k;
        const size = Math.max(0, num(op, 'size') * k);
        const n = Math.max(0, Math.floor(num(op, 'n')));
        const quiet = Math.max(0, num(op, 'quiet'));
        ctx.fillStyle = colour(op.light);
        ctx.fillRect(Math.floor(ex + x) - ex, Math.floor(ey + y) - ey, Math.ceil(size) + 1, Math.ceil(size) + 1);
        if (n === 0)
            return;
        const bits = str(op, 'bits');
        const m = size / (n + 2 * quiet);
        const left = (i) => Math.round(ex + x + (quiet + i) * m) - ex;
        const top = (j) => Math.round(ey + y + (quiet + j) * m) - ey;
        ctx.fillStyle = colour(op.dark);
        const rows = Math.min(n, Math.ceil(bits.length / n));
        for (let j = 0; j < rows; j++) {
            const row = bits.slice(j * n, j * n + n);
            for (let c = 0; c < row.length; ) {
                if (row[c] !== '1') {
                    c++;
                    continue;
                }
                let e = c;
                while (e < row.length && row[e] === '1')
                    e++;
                ctx.fillRect(left(c), top(j), left(e) - left(c), top(j + 1) - top(j));
                c = e;
            }
        }
    }

    function fontOf(op, sizePx) {
        return `${isOn(op, 'italic') ? 'italic ' : ''}${Math.round(num(op, 'weight', 400))} ${sizePx}px ${str(op, 'font') || 'sans-serif'}`;
    }

    function setFont(ctx, op, size, k) {
        ctx.font = fontOf(op, size * k);
        if ('letterSpacing' in ctx)
            ctx.letterSpacing = `${num(op, 'tracking') * size * k}px`;
    }

    function wrapWords(ctx, words, W) {
        const lines = [];
        let line = '';
        for (const word of words) {
            if (line === '') {
                line = word;
                continue;
            }
            const longer = `${line} ${word}`;
            if (ctx.measureText(longer).width <= W) {
                line = longer;
            } else {
                lines.push(line);
                line = word;
            }
        }
        if (line !== '')
            lines.push(line);
        return lines;
    }

    function fitText(ctx, op, k) {
        const words = str(op, 'text').split(/\s+/).filter((word) => word !== '');
        const W = num(op, 'w') * k;
        const h = num(op, 'h');
        const lead = num(op, 'leading', 1.08);
        const most = Math.max(1, Math.floor(num(op, 'lines', 1)));
        const min = num(op, 'min');
        const widths = (lines) => lines.every((line) => ctx.measureText(line).width <= W + 0.5);
        let size = num(op, 'max');
        for (let tries = 0; tries < MAX_FIT_TRIES; tries++) {
            // Checking the smallest line count that holds the wrap answers for every count up to "lines".
            if (size * lead <= h + 0.000001) {
                setFont(ctx, op, size, k);
                const lines = wrapWords(ctx, words, W);
                if (lines.length <= most && Math.max(1, lines.length) * size * lead <= h + 0.000001 && widths(lines))
                    return { size, lines };
            }
            if (!(size > min))
                break;
            size = Math.max(min, size * 0.94);
        }
        size = Math.min(min, h / lead);
        if (!Number.isFinite(size) || size < 0)
            size = 0;
        setFont(ctx, op, size, k);
        let lines = wrapWords(ctx, words, W);
        let room = Math.floor(h / (size * lead));
        room = Number.isFinite(room) ? Math.max(1, Math.min(most, room)) : 1;
        if (lines.length > room)
            lines = [...lines.slice(0, room - 1), lines.slice(room - 1).join(' ')];
        const limit = W / 0.8;
        const last = lines.length - 1;
        if (last >= 0 && ctx.measureText(lines[last]).width > limit) {
            let chars = Array.from(lines[last]);
            while (chars.length > 1 && ctx.measureText(`${chars.join('')}…`).width > limit) {
                chars.pop();
                while (chars.length > 1 && /\s/.test(chars[chars.length - 1]))
                    chars.pop();
            }
            lines[last] = `${chars.join('').trimEnd()}…`;
        }
        return { size, lines };
    }

    function drawText(ctx, op, k) {
        const fitted = fitText(ctx, op, k);
        if (fitted.lines.length === 0)
            return;
        rotateAbout(ctx, op, k);
        const { size, lines } = fitted;
        const x = num(op, 'x');
        const y = num(op, 'y');
        const w = num(op, 'w');
        const h = num(op, 'h');
        const lead = num(op, 'leading', 1.08);
        const block = lines.length * size * lead;
        const valign = str(op, 'valign');
        const top = valign === 'top' ? y : valign === 'bottom' ? y + h - block : y + (h - block) / 2;
        const align = str(op, 'align');
        setFont(ctx, op, size, k);
        ctx.fillStyle = colour(op.colour);
        ctx.textBaseline = 'middle';
        ctx.direction = isOn(op, 'rtl') ? 'rtl' : 'ltr';
        ctx.textAlign = align === 'left' ? 'left' : align === 'right' ? 'right' : 'center';
        const at = align === 'left' ? x : align === 'right' ? x + w : x + w / 2;
        lines.forEach((line, i) => {
            const baseline = top + (i + 0.5) * size * lead + 0.04 * size;
            ctx.fillText(line, at * k, baseline * k, Math.max(0, w * k));
        });
    }

    function drawRuns(ctx, op, k) {
        const runs = Array.isArray(op.runs) ? op.runs.filter((run) => run !== null && typeof run === 'object') : [];
        if (runs.length === 0)
            return;
        const size = num(op, 'size');
        ctx.font = `${Math.round(num(op, 'weight', 700))} ${size * k}px ${str(op, 'font') || 'sans-serif'}`;
        const widths = runs.map((run) => ctx.measureText(str(run, 'text')).width);
        const total = widths.reduce((sum, width) => sum + width, 0);
        const W = num(op, 'w') * k;
        const q = total > 0 ? Math.min(1, W / total) : 1;
        const x = num(op, 'x') * k;
        const align = str(op, 'align');
        let at = align === 'left' ? x : align === 'right' ? x + W - total * q : x + (W - total * q) / 2;
        const middle = (num(op, 'y') + num(op, 'h') / 2) * k;
        ctx.textBaseline = 'middle';
        ctx.textAlign = 'left';
        runs.forEach((run, i) => {
            const width = widths[i] * q;
            ctx.fillStyle = colour(run.colour);
            if (width > 0)
                ctx.fillText(str(run, 'text'), at, middle, width);
            at += width;
        });
    }

    function drawOp(ctx, op, k, found) {
        switch (op.t) {
            case 'rect':
                return drawRect(ctx, op, k);
            case 'docket':
                return drawDocket(ctx, op, k);
            case 'circle':
                return drawCircle(ctx, op, k);
            case 'img':
                return drawImage(ctx, op, k, found);
            case 'pattern':
                return drawPattern(ctx, op, k);
            case 'text':
                return drawText(ctx, op, k);
            case 'runs':
                return drawRuns(ctx, op, k);
            case 'qr':
                return drawQr(ctx, op, k);
            default:
                return undefined;
        }
    }

    // ----- painting -----

    QRP.qrPaint = async function qrPaint(doc, ctx, k, bleed) {
        const card = doc !== null && typeof doc === 'object' ? doc : {};
        const ops = opsOf(card);
        try {
            await loadFonts(card, ops);
        } catch (error) {
            // Cards paint in the fallback fonts.
        }
        const found = await loadPictures(ops);
        const b = bleed ? num(card, 'bleed') : 0;
        ctx.save();
        // A colour the canvas cannot read leaves the style as it was: black, whatever the caller drew before.
        ctx.fillStyle = '#000';
        ctx.strokeStyle = '#000';
        if (bleed) {
            ctx.translate(b * k, b * k);
        } else {
            ctx.beginPath();
            ctx.rect(0, 0, num(card, 'w') * k, num(card, 'h') * k);
            ctx.clip();
        }
        for (const op of ops) {
            ctx.save();
            if (op.t === 'clip') {
                ctx.restore();
                ctx.beginPath();
                ctx.arc(num(op, 'cx') * k, num(op, 'cy') * k, Math.max(0, num(op, 'r') * k), 0, 2 * Math.PI);
                ctx.clip();
                continue;
            }
            if (op.t !== 'pattern' && op.t !== 'img' && has(op, 'opacity'))
                ctx.globalAlpha = num(op, 'opacity', 1);
            try {
                drawOp(ctx, op, k, found);
            } catch (error) {
                // A step the canvas refuses draws nothing; the rest of the card still paints.
            }
            ctx.restore();
        }
        ctx.restore();
    };

    function canvasSide(value) {
        return Number.isFinite(value) ? Math.min(MAX_CANVAS_SIDE, Math.max(1, Math.round(value))) : 1;
    }

    function blankCanvas(width, height) {
        const canvas = document.createElement('canvas');
        canvas.width = width;
        canvas.height = height;
        const ctx = canvas.getContext('2d');
        ctx.fillStyle = '#FFFFFF';
        ctx.fillRect(0, 0, width, height);
        return canvas;
    }

    QRP.qrCanvasOf = async function qrCanvasOf(doc, k, bleed) {
        const b = bleed ? num(doc, 'bleed') : 0;
        const canvas = blankCanvas(
            canvasSide((num(doc, 'w') + 2 * b) * k),
            canvasSide((num(doc, 'h') + 2 * b) * k),
        );
        await QRP.qrPaint(doc, canvas.getContext('2d'), k, bleed);
        return canvas;
    };

    // The folded tent's sheet: the card twice, the upper copy upside down, both card tops on the fold.
    QRP.qrSheetOf = async function qrSheetOf(doc, k, bleed) {
        const face = await QRP.qrCanvasOf(doc, k, bleed);
        const b = bleed ? num(doc, 'bleed') : 0;
        const h = num(doc, 'h');
        const width = face.width;
        const sheet = blankCanvas(width, canvasSide((2 * h + 2 * b) * k));
        const half = Math.round((h + b) * k);
        const from = Math.round(b * k);
        const ctx = sheet.getContext('2d');
        if (half > 0) {
            ctx.drawImage(face, 0, from, width, half, 0, half, width, half);
            ctx.save();
            ctx.translate(width, half);
            ctx.rotate(Math.PI);
            ctx.drawImage(face, 0, from, width, half, 0, 0, width, half);
            ctx.restore();
        }
        return sheet;
    };

    // ----- files -----

    function blobOf(canvas, type, quality) {
        return new Promise((resolve, reject) => {
            canvas.toBlob(
                (blob) => (blob ? resolve(blob) : reject(new Error(`the picture could not be encoded as ${type}`))),
                type,
                quality,
            );
        });
    }

    async function jpegOf(canvas) {
        return {
            jpg: new Uint8Array(await (await blobOf(canvas, 'image/jpeg', 0.93)).arrayBuffer()),
            px: canvas.width,
            py: canvas.height,
        };
    }

    function pt(mm) {
        return (Math.round(((mm * 72) / 25.4) * 100) / 100).toFixed(2);
    }

    QRP.qrPdf = function qrPdf(pages) {
        const list = Array.isArray(pages) ? pages : [];
        const encoder = new TextEncoder();
        const chunks = [];
        let length = 0;
        const offsets = [];
        const put = (part) => {
            const bytes = typeof part === 'string' ? encoder.encode(part) : part;
            chunks.push(bytes);
            length += bytes.length;
        };
        const object = (number, ...parts) => {
            offsets[number] = length;
            put(`${number} 0 obj\n`);
            parts.forEach(put);
            put('\nendobj\n');
        };
        put('%PDF-1.4\n%\u00E2\u00E3\u00CF\u00D3\n');

        // Object numbers: each page, then its images, then its content stream.
        let next = 3;
        const numbered = list.filter((page) => page !== null && typeof page === 'object').map((page) => {
            const images = Array.isArray(page.images) ? page.images.filter((image) => image !== null && typeof image === 'object') : [];
            const pageNumber = next;
            const imageNumbers = images.map((_, i) => pageNumber + 1 + i);
            const contentNumber = pageNumber + 1 + images.length;
            next = contentNumber + 1;
            return { page, images, pageNumber, imageNumbers, contentNumber };
        });
        object(1, '<< /Type /Catalog /Pages 2 0 R >>');
        object(2, `<< /Type /Pages /Kids [${numbered.map((p) => `${p.pageNumber} 0 R`).join(' ')}] /Count ${numbered.length} >>`);
        for (const { page, images, pageNumber, imageNumbers, contentNumber } of numbered) {
            const W = num(page, 'w');
            const H = num(page, 'h');
            const box = (name, value) =>
                Array.isArray(value) && value.length === 4 ? ` /${name} [${value.map((v) => pt(Number(v) || 0)).join(' ')}]` : '';
            const xobjects = imageNumbers.map((n, i) => `/Im${i} ${n} 0 R`).join(' ');
            object(
                pageNumber,
                `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ${pt(W)} ${pt(H)}]${box('TrimBox', page.trim)}${box('BleedBox', page.bleed)}` +
                    ` /Resources << /XObject << ${xobjects} >> >> /Contents ${contentNumber} 0 R >>`,
            );
            images.forEach((image, i) => {
                const jpg = image.jpg instanceof Uint8Array ? image.jpg : new Uint8Array(image.jpg || []);
                object(
                    imageNumbers[i],
                    `<< /Type /XObject /Subtype /Image /Width ${Math.round(num(image, 'px'))} /Height ${Math.round(num(image, 'py'))}` +
                        ` /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length ${jpg.length} >>\nstream\n`,
                    jpg,
                    '\nendstream',
                );
            });
            const commands = [];
            images.forEach((image, i) => {
                const bottom = H - (num(image, 'y') + num(image, 'h'));
                commands.push('q', `${pt(num(image, 'w'))} 0 0 ${pt(num(image, 'h'))} ${pt(num(image, 'x'))} ${pt(bottom)} cm`, `/Im${i} Do`, 'Q');
            });
            for (const line of Array.isArray(page.lines) ? page.lines.filter(Array.isArray) : []) {
                const [x1, y1, x2, y2, width, grey, dash] = [0, 1, 2, 3, 4, 5, 6].map((i) => (Number.isFinite(line[i]) ? line[i] : 0));
                commands.push(
                    dash > 0 ? `[${pt(dash)} ${pt(dash)}] 0 d` : '[] 0 d',
                    `${pt(width)} w`,
                    `${grey} G`,
                    `${pt(x1)} ${pt(H - y1)} m`,
                    `${pt(x2)} ${pt(H - y2)} l`,
                    'S',
                );
            }
            const content = encoder.encode(commands.map((command) => `${command}\n`).join(''));
            object(contentNumber, `<< /Length ${content.length} >>\nstream\n`, content, '\nendstream');
        }
        const count = next;
        const xref = length;
        let table = `xref\n0 ${count}\n0000000000 65535 f \n`;
        for (let i = 1; i < count; i++)
            table += `${String(offsets[i]).padStart(10, '0')} 00000 n \n`;
        put(table);
        put(`trailer\n<< /Size ${count} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`);
        return new Blob(chunks, { type: 'application/pdf' });
    };

    function line(x1, y1, x2, y2, width, grey, dash) {
        return [x1, y1, x2, y2, width, grey, dash];
    }

    QRP.qrPrintShopPdf = async function qrPrintShopPdf(docs, onProgress) {
        const list = Array.isArray(docs) ? docs : [];
        const pages = [];
        for (let i = 0; i < list.length; i++) {
            const doc = list[i];
            const tent = has(doc, 'sheet');
            const canvas = tent ? await QRP.qrSheetOf(doc, PX300, true) : await QRP.qrCanvasOf(doc, PX300, true);
            const tw = num(doc, 'w');
            const h = num(doc, 'h');
            const th = tent ? 2 * h : h;
            const b = num(doc, 'bleed');
            const slug = 10;
            const W = tw + 2 * (b + slug);
            const H = th + 2 * (b + slug);
            const x0 = slug + b;
            const y0 = slug + b;
            const out = b + 1.5;
            const lines = [];
            for (const [cx, sx] of [[x0, -1], [x0 + tw, 1]]) {
                for (const [cy, sy] of [[y0, -1], [y0 + th, 1]]) {
                    lines.push(line(cx + sx * out, cy, cx + sx * (out + 6), cy, 0.25, 0, 0));
                    lines.push(line(cx, cy + sy * out, cx, cy + sy * (out + 6), 0.25, 0, 0));
                }
            }
            if (tent) {
                const fold = y0 + h;
                lines.push(line(x0 - out - 6, fold, x0 - out, fold, 0.25, 0, 1));
                lines.push(line(x0 + tw + out, fold, x0 + tw + out + 6, fold, 0.25, 0, 1));
            }
            pages.push({
                w: W,
                h: H,
                images: [{ ...(await jpegOf(canvas)), x: slug, y: slug, w: tw + 2 * b, h: th + 2 * b }],
                lines,
                trim: [x0, H - (y0 + th), x0 + tw, H - y0],
                bleed: [slug, H - (slug + th + 2 * b), slug + tw + 2 * b, H - slug],
            });
            if (typeof onProgress === 'function')
                onProgress(i + 1, list.length);
        }
        return QRP.qrPdf(pages);
    };

    function gridOf(W, H, iw, ih) {
        const count = (room, item) => {
            const n = Math.floor((room - 2 * 8 + 6) / (item + 6));
            return Number.isFinite(n) ? Math.max(1, n) : 1;
        };
        return { W, H, columns: count(W, iw), rows: count(H, ih) };
    }

    QRP.qrHomePdf = async function qrHomePdf(docs, onProgress) {
        const list = Array.isArray(docs) ? docs : [];
        if (list.length === 0)
            return QRP.qrPdf([]);
        const first = list[0];
        const tent = has(first, 'sheet');
        const iw = num(first, 'w');
        const ih = tent ? 2 * num(first, 'h') : num(first, 'h');
        const portrait = gridOf(210, 297, iw, ih);
        const landscape = gridOf(297, 210, iw, ih);
        const grid = landscape.columns * landscape.rows > portrait.columns * portrait.rows ? landscape : portrait;
        const perPage = grid.columns * grid.rows;
        const left = (grid.W - (grid.columns * iw + (grid.columns - 1) * 6)) / 2;
        const top = (grid.H - (grid.rows * ih + (grid.rows - 1) * 6)) / 2;
        const pages = [];
        for (let i = 0; i < list.length; i++) {
            const doc = list[i];
            if (i % perPage === 0)
                pages.push({ w: grid.W, h: grid.H, images: [], lines: [] });
            const page = pages[pages.length - 1];
            const slot = i % perPage;
            const x = left + (slot % grid.columns) * (iw + 6);
            const y = top + Math.floor(slot / grid.columns) * (ih + 6);
            const canvas = has(doc, 'sheet') ? await QRP.qrSheetOf(doc, PX300, false) : await QRP.qrCanvasOf(doc, PX300, false);
            page.images.push({ ...(await jpegOf(canvas)), x, y, w: iw, h: ih });
            const guide = (x1, y1, x2, y2, dash = 0) => page.lines.push(line(x1, y1, x2, y2, 0.2, 0.55, dash));
            for (const cx of [x, x + iw]) {
                const out = cx === x ? -1 : 1;
                for (const cy of [y, y + ih]) {
                    const up = cy === y ? -1 : 1;
                    guide(cx + out * 1, cy, cx + out * 3, cy);
                    guide(cx, cy + up * 1, cx, cy + up * 3);
                }
            }
            if (tent) {
                const fold = y + ih / 2;
                guide(x - 3, fold, x - 1, fold, 0.8);
                guide(x + iw + 1, fold, x + iw + 3, fold, 0.8);
            }
            if (typeof onProgress === 'function')
                onProgress(i + 1, list.length);
        }
        return QRP.qrPdf(pages);
    };

    QRP.qrPng = async function qrPng(doc) {
        const w = num(doc, 'w');
        const k = isOn(doc, 'social') && w > 0 ? 1080 / w : PX300;
        return blobOf(await QRP.qrCanvasOf(doc, k, false), 'image/png');
    };

    QRP.qrScans = async function qrScans(canvas, url) {
        if (typeof global.BarcodeDetector !== 'function')
            return null;
        try {
            const f = Math.min(1, 900 / canvas.width);
            let picture = canvas;
            if (f < 1) {
                picture = document.createElement('canvas');
                picture.width = Math.max(1, Math.round(canvas.width * f));
                picture.height = Math.max(1, Math.round(canvas.height * f));
                const ctx = picture.getContext('2d');
                ctx.imageSmoothingQuality = 'high';
                ctx.drawImage(canvas, 0, 0, picture.width, picture.height);
            }
            const detector = new global.BarcodeDetector({ formats: ['qr_code'] });
            const codes = await detector.detect(picture);
            return codes.some((code) => code.rawValue === url);
        } catch (error) {
            return null;
        }
    };

    global.QRP = QRP;
})(typeof window !== 'undefined' ? window : globalThis);
