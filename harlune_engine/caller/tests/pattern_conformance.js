// Runs every caller pattern over the shared corpus in a real ECMAScript engine and prints each match's
// start, end and group positions (UTF-16 units), searched as a global search that steps over a
// surrogate pair after an empty match (as the C++ side does).
'use strict';
const fs = require('fs');
const input = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const texts = input.corpus.map((units) => String.fromCharCode(...units));
const out = [];
for (const p of input.patterns) {
  let re;
  try {
    re = new RegExp(p.source, p.flags + 'gd');
  } catch (e) {
    out.push({ name: p.name, error: String(e) });
    continue;
  }
  const results = [];
  for (const text of texts) {
    const found = [];
    re.lastIndex = 0;
    for (;;) {
      const m = re.exec(text);
      if (!m) break;
      found.push(m.indices.map((span) => (span ? [span[0], span[1]] : null)));
      if (m[0].length === 0) {
        const at = re.lastIndex;
        const pair = at + 1 < text.length && /[\uD800-\uDBFF]/.test(text[at]) && /[\uDC00-\uDFFF]/.test(text[at + 1]);
        re.lastIndex = at + (pair ? 2 : 1);
        if (re.lastIndex > text.length) break;
      }
    }
    results.push(found);
  }
  out.push({ name: p.name, results });
}
process.stdout.write(JSON.stringify(out));
