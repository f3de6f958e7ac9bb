// Reads style sheets with css-tree, a parser of its own, and reports what each one declares: its parse
// errors, its @font-face rules and their sources, and every selector that is not scoped under the prefix
// given for that sheet.
//   node check_sheets.mjs <sheets.json>   where the file holds [{"name", "prefix", "css"}]
//   prints [{"name", "errors": [...], "fonts": [{"family", "src"}], "unscoped": [...]}]
import { readFile } from 'node:fs/promises';
import * as csstree from 'css-tree';

const sheets = JSON.parse(await readFile(process.argv[2], 'utf8'));
const report = [];
for (const sheet of sheets) {
    const errors = [];
    const ast = csstree.parse(sheet.css, {
        positions: true,
        onParseError: (error) => errors.push(`${error.message} at ${error.offset}`),
    });
    // css-tree forgives a block left open at the end of the text; a browser would drop what follows.
    let depth = 0;
    for (const c of sheet.css.replace(/"[^"]*"/g, '""')) {
        depth += c === '{' ? 1 : c === '}' ? -1 : 0;
        if (depth < 0) break;
    }
    if (depth !== 0) errors.push('unbalanced braces');
    const fonts = [];
    const unscoped = [];
    csstree.walk(ast, {
        visit: 'Atrule',
        enter(node) {
            if (node.name !== 'font-face' || !node.block) return;
            const font = { family: '', src: '' };
            for (const declaration of node.block.children) {
                if (declaration.type !== 'Declaration') continue;
                const value = csstree.generate(declaration.value);
                if (declaration.property === 'font-family') font.family = value.replace(/^"|"$/g, '');
                if (declaration.property === 'src') font.src = value;
            }
            fonts.push(font);
        },
    });
    csstree.walk(ast, {
        visit: 'Rule',
        enter(node) {
            if (node.prelude.type !== 'SelectorList') {
                errors.push(`unreadable selector ${csstree.generate(node.prelude)}`);
                return;
            }
            for (const selector of node.prelude.children) {
                const text = csstree.generate(selector);
                // Keyframe steps ("from", "50%") are not selectors of the page.
                if (this.atrule && this.atrule.name === 'keyframes') continue;
                const scoped = text === sheet.prefix || text.startsWith(`${sheet.prefix} `) ||
                    text.startsWith(`${sheet.prefix}>`) || text.startsWith(`${sheet.prefix}.`) ||
                    text.startsWith(`${sheet.prefix}:`) || text.startsWith(`${sheet.prefix}[`);
                if (!scoped) unscoped.push(text);
            }
        },
    });
    report.push({ name: sheet.name, errors, fonts, unscoped });
}
process.stdout.write(JSON.stringify(report));
