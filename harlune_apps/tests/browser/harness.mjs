// What both browser tests share: one app server over a database of its own, the manager's API from node,
// a snapshot of everything the database holds, and headless Chromium.
import { execFile, spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { chromium } from 'playwright-core';

const run = promisify(execFile);

export const PIN = '4321';
const serverProgram = process.env.HL_APP_FIXTURE_SERVER;
const startLimitMs = 20_000;

// Starts the fixture server over the layout and records; `flags` are further options ("--paused").
// Resolves once it listens, with its origin and database; `stop()` ends it and removes its folder.
export async function startApp(layout, records = {}, flags = []) {
    if (!serverProgram) throw new Error('HL_APP_FIXTURE_SERVER names no program');
    const folder = await mkdtemp(path.join(os.tmpdir(), 'hl-browser-'));
    const layoutFile = path.join(folder, 'layout.json');
    const recordsFile = path.join(folder, 'records.json');
    await writeFile(layoutFile, JSON.stringify(layout));
    await writeFile(recordsFile, JSON.stringify(records));
    const child = spawn(
        serverProgram,
        ['--data', folder, '--layout', layoutFile, '--records', recordsFile, '--pin', PIN, ...flags],
        { stdio: ['pipe', 'pipe', 'pipe'] },
    );
    let errors = '';
    child.stderr.on('data', (chunk) => (errors += chunk));
    const exited = once(child, 'exit');
    // Each line the server prints goes to the oldest waiter: the ready line first, then link answers.
    const waiters = [];
    let out = '';
    child.stdout.on('data', (chunk) => {
        out += chunk;
        for (let end = out.indexOf('\n'); end >= 0; end = out.indexOf('\n')) {
            const line = out.slice(0, end);
            out = out.slice(end + 1);
            waiters.shift()?.(JSON.parse(line));
        }
    });
    const nextLine = () => new Promise((resolve) => waiters.push(resolve));
    const ready = await new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`no answer from the server: ${errors}`)), startLimitMs);
        nextLine().then((line) => {
            clearTimeout(timer);
            resolve(line);
        });
        exited.then(([code]) => {
            clearTimeout(timer);
            reject(new Error(`the server ended (${code}): ${errors}`));
        });
    });
    return {
        origin: `http://127.0.0.1:${ready.port}`,
        db: ready.db,
        app: ready.app,
        errors: () => errors,
        // A fresh one-time link to the manager page on `view`, as the engine's button makes one.
        async managerLink(view = '') {
            const answer = nextLine();
            child.stdin.write(view + '\n');
            return (await answer).link;
        },
        async stop() {
            if (child.exitCode === null) {
                child.stdin.end();
                child.kill('SIGTERM');
                await exited;
            }
            await rm(folder, { recursive: true, force: true });
        },
    };
}

// One JSON request from node as the manager page sends it; gives {status, body, cookies}.
export async function api(app, method, route, body, headers = { 'x-key': PIN }) {
    const response = await fetch(`${app.origin}/api/${route}`, {
        method,
        headers: { 'content-type': 'application/json', ...headers },
        body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await response.text();
    let json = null;
    try {
        json = JSON.parse(text);
    } catch {}
    return { status: response.status, body: json, text, cookies: response.headers.getSetCookie() };
}

// Every row of every table of the app's database, by table: equal snapshots mean nothing was written.
export async function dbSnapshot(db) {
    const sqlite = async (sql) => {
        const { stdout } = await run('sqlite3', ['-readonly', '-json', db, sql]);
        return stdout.trim() ? JSON.parse(stdout) : [];
    };
    const tables = await sqlite("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    const snapshot = {};
    for (const { name } of tables) snapshot[name] = await sqlite(`SELECT * FROM "${name.replaceAll('"', '""')}"`);
    return snapshot;
}

export function launchChromium() {
    return chromium.launch({
        executablePath: process.env.CHROMIUM_PATH || '/usr/bin/chromium',
        // Tests run as root here, where Chromium's sandbox cannot start.
        args: ['--no-sandbox', '--disable-gpu'],
    });
}
