// A WebSocket server for the RPC link's tests, driven line by line: the test writes one JSON command a line
// on standard input and reads one JSON report a line on standard output.
//
//   node rpc_peer.mjs [--echo] [PORT]
//
// Reports: {"listening":port}, {"open":n,"url":path-and-query}, {"frame":n,"text":...} for each text
// frame of connection n (1, 2, ... in the order they opened), {"ping":n}, {"closed":n,"code":c}.
// Commands: {"send":n,"text":...}, {"sendBinary":n,"text":...}, {"sendLarge":n,"bytes":count} (a text
// frame of that many bytes), {"close":n}, {"terminate":n} (ends the TCP connection without a close),
// {"pong":false|true} (whether pings are answered), {"refuse":count} (the next count upgrades are answered
// 401), {"quit":true}.
// With --echo every request {"id","m","a","n"} is answered at once with {"id","r":{"m","a","n"}}.
import { WebSocketServer } from 'ws';
import readline from 'node:readline';

const args = process.argv.slice(2);
const echo = args.includes('--echo');
const port = Number(args.filter((a) => !a.startsWith('--'))[0] ?? 0);

let answerPings = true;
let refusals = 0;
const sockets = new Map();

function report(value) {
    process.stdout.write(JSON.stringify(value) + '\n');
}

const server = new WebSocketServer({
    host: '127.0.0.1',
    port,
    autoPong: false,
    maxPayload: 64 * 1024 * 1024,
    verifyClient: (info, done) => {
        if (refusals > 0) {
            refusals -= 1;
            done(false, 401, 'Unauthorized');
            return;
        }
        done(true);
    },
});

server.on('listening', () => report({ listening: server.address().port }));

server.on('connection', (socket, request) => {
    const n = sockets.size + 1;
    sockets.set(n, socket);
    if (!echo)
        report({ open: n, url: request.url });
    socket.on('message', (data, isBinary) => {
        if (echo) {
            if (isBinary)
                return;
            const request = JSON.parse(data.toString('utf8'));
            socket.send(JSON.stringify({ id: request.id, r: { m: request.m, a: request.a, n: request.n ?? null } }));
            return;
        }
        report(isBinary ? { binary: n } : { frame: n, text: data.toString('utf8') });
    });
    socket.on('ping', (data) => {
        if (!echo)
            report({ ping: n });
        if (answerPings)
            socket.pong(data);
    });
    socket.on('close', (code) => {
        if (!echo)
            report({ closed: n, code });
    });
    socket.on('error', () => {});
});

const lines = readline.createInterface({ input: process.stdin });
lines.on('line', (line) => {
    if (!line.trim())
        return;
    const command = JSON.parse(line);
    const socket = sockets.get(command.send ?? command.sendBinary ?? command.sendLarge ?? command.close ??
                               command.terminate);
    if (command.send !== undefined) {
        socket.send(command.text);
    } else if (command.sendBinary !== undefined) {
        socket.send(Buffer.from(command.text, 'utf8'), { binary: true });
    } else if (command.sendLarge !== undefined) {
        const head = '{"id":1,"r":"';
        const body = 'x'.repeat(command.bytes - head.length - 2);
        socket.send(head + body + '"}');
    } else if (command.close !== undefined) {
        socket.close(1000);
    } else if (command.terminate !== undefined) {
        socket.terminate();
    } else if (command.pong !== undefined) {
        answerPings = command.pong;
    } else if (command.refuse !== undefined) {
        refusals = command.refuse;
    } else if (command.quit) {
        process.exit(0);
    }
    report({ done: line });
});
lines.on('close', () => process.exit(0));
