// A paired device on the host's event socket, written with the ws package: prints every message it gets as
// one line, sends two frames that are not JSON objects after the hello, answers a ring with the action
// given and a consent request with yes, and closes once both are done.
//   node events_peer.js <events url> <ring action>
'use strict';
const WebSocket = require('ws');

const [url, action] = process.argv.slice(2);
const socket = new WebSocket(url);
let ringEnded = false;
let approved = false;

const print = (line) => process.stdout.write(line + '\n');

socket.on('unexpected-response', (request, response) => {
  print('refused ' + response.statusCode);
  process.exit(0);
});
socket.on('error', (error) => {
  print('error ' + error.message);
  process.exit(2);
});
socket.on('message', (data) => {
  const message = JSON.parse(data.toString());
  print(JSON.stringify(message));
  if (message.type === 'hello') {
    socket.send('not json');
    socket.send('[1,2]');
  } else if (message.type === 'ring') {
    socket.send(JSON.stringify({ type: 'answer', callId: message.callId, action }));
  } else if (message.type === 'ring_end') {
    ringEnded = true;
  } else if (message.type === 'approve') {
    socket.send(JSON.stringify({ id: message.id, ok: true }));
    approved = true;
  }
  if (ringEnded && approved) socket.close();
});
socket.on('close', () => process.exit(0));
// A host that never finishes must not leave the peer running.
setTimeout(() => {
  print('gave up');
  process.exit(3);
}, 60000);
