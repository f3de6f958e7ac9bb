// Colour arithmetic by an independent library (culori) over random colours, for the C++ colour functions to
// agree with: node colour_reference.mjs <count> <seed> prints one JSON array.
import { converter, formatHex, interpolate, wcagContrast, wcagLuminance } from 'culori';

const count = Number(process.argv[2] ?? 2000);
let state = Number(process.argv[3] ?? 1) >>> 0;

// mulberry32: a small seeded generator, so a failure can be replayed.
function random() {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}

const byte = () => Math.floor(random() * 256);
const hex = (r, g, b) => '#' + [r, g, b].map((v) => v.toString(16).padStart(2, '0')).join('').toUpperCase();

// Mostly any colour; some greys and some with channels around the dark end of the luminance curve.
function randomColour() {
    const kind = random();
    if (kind < 0.1) {
        const v = byte();
        return hex(v, v, v);
    }
    if (kind < 0.2) {
        const low = () => Math.floor(random() * 16);
        return hex(low(), low(), byte());
    }
    return hex(byte(), byte(), byte());
}

const toHsl = converter('hsl');
const rows = [];
for (let i = 0; i < count; i++) {
    const a = randomColour();
    const b = randomColour();
    const fraction = random();
    const hsl = toHsl(a);
    const hue = hsl.h === undefined ? 0 : hsl.h / 360;
    const [h, s, l] = [random(), random(), random()];
    rows.push({
        a,
        b,
        luminance: wcagLuminance(a),
        contrast: wcagContrast(a, b),
        hsl: [hue, hsl.s, hsl.l],
        back: formatHex({ mode: 'hsl', h: hsl.h, s: hsl.s, l: hsl.l }),
        fraction,
        mix: formatHex(interpolate([a, b], 'rgb')(fraction)),
        free: [h, s, l],
        freeHex: formatHex({ mode: 'hsl', h: h * 360, s, l }),
    });
}
process.stdout.write(JSON.stringify(rows));
