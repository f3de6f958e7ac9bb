// The media transport of the C++ media client: joins one LiveKit room and speaks a JSON line protocol.
// Requests arrive one JSON object a line on standard input ({"id": n, "command": ..., ...}); replies
// ({"id": n, ...} or {"id": n, "error": message, "kind": ...}) and events ({"event": ...}) go out one a line
// on standard output. The process ends when its input closes.
import { createRequire } from 'node:module';
import path from 'node:path';
import { createInterface } from 'node:readline';

const require = createRequire(import.meta.url);

// The SDK logs through pino to standard output, which is the protocol's channel: move its log to
// standard error before anything is logged.
function moveSdkLogToStandardError() {
  try {
    const sdkFolder = path.dirname(require.resolve('@livekit/rtc-node'));
    const { log } = require(path.join(sdkFolder, 'log.cjs'));
    try {
      const pino = require('pino');
      log[pino.symbols.streamSym] = pino.destination({ dest: 2, sync: true });
      log.level = process.env.HL_MEDIA_HELPER_LOG || 'warn';
    } catch {
      log.level = 'silent';
    }
  } catch (error) {
    process.stderr.write(`media helper: cannot move the SDK's log: ${error}\n`);
  }
}
moveSdkLogToStandardError();

const rtc = await import('@livekit/rtc-node');
const {
  AudioFrame,
  AudioSource,
  AudioStream,
  LocalAudioTrack,
  ParticipantKind,
  Room,
  RoomEvent,
  RpcError,
  TrackKind,
  TrackPublishOptions,
  TrackSource,
} = rtc;

const RECEIVED_RATE = 16000;
const TRANSCRIPTION_TOPIC = 'lk.transcription';

let room = null;
let audioSource = null;
let audioTrack = null;
let microphoneOn = true;
let roomOptions = {};
const rpcMethods = new Set();
const rpcCalls = new Map();
let nextCall = 0;
let closing = false;

function send(message) {
  try {
    process.stdout.write(`${JSON.stringify(message)}\n`);
  } catch (error) {
    process.stderr.write(`media helper: cannot write: ${error}\n`);
  }
}

class ProtocolError extends Error {
  constructor(message, kind = 'other') {
    super(message);
    this.kind = kind;
  }
}

function messageOf(error) {
  if (error instanceof Error) return error.message || String(error);
  return String(error);
}

function kindName(kind) {
  if (kind === ParticipantKind.AGENT) return 'agent';
  if (kind === ParticipantKind.SIP) return 'sip';
  return 'other';
}

function publicationJson(publication) {
  const out = {
    sid: publication.sid ?? '',
    kind: publication.kind === TrackKind.KIND_AUDIO ? 'audio' : 'video',
    subscribed: Boolean(publication.subscribed ?? publication.track),
    muted: Boolean(publication.muted),
  };
  if (publication.width && publication.height) {
    out.width = publication.width;
    out.height = publication.height;
  }
  return out;
}

function participantJson(participant) {
  const tracks = [];
  for (const publication of participant.trackPublications?.values() ?? []) {
    tracks.push(publicationJson(publication));
  }
  return {
    identity: participant.identity,
    kind: kindName(participant.kind),
    attributes: { ...(participant.attributes ?? {}) },
    tracks,
  };
}

function requireRoom() {
  if (!room || !room.isConnected || !room.localParticipant) {
    throw new ProtocolError('not connected to the call’s room');
  }
  return room;
}

function textField(request, key, required = true) {
  const value = request[key];
  if (value === undefined || value === null) {
    if (required) throw new ProtocolError(`${key} is missing`);
    return '';
  }
  if (typeof value !== 'string') throw new ProtocolError(`${key} must be a text`);
  return value;
}

// Remote microphones reach the C++ side as 16 kHz mono pieces.
async function relayAudio(track, participant) {
  const stream = new AudioStream(track, { sampleRate: RECEIVED_RATE, numChannels: 1, frameSizeMs: 20 });
  try {
    for await (const frame of stream) {
      const bytes = Buffer.from(frame.data.buffer, frame.data.byteOffset, frame.data.byteLength);
      send({ event: 'audio', from: participant.identity, pcm: bytes.toString('base64'), rate: frame.sampleRate });
    }
  } catch (error) {
    process.stderr.write(`media helper: audio of ${participant.identity} ended: ${messageOf(error)}\n`);
  }
}

function transcribedIdentity(trackSid, sender) {
  if (trackSid && room) {
    for (const participant of [room.localParticipant, ...room.remoteParticipants.values()]) {
      if (participant?.trackPublications?.has(trackSid)) return participant;
    }
  }
  return room?.remoteParticipants.get(sender) ?? (room?.localParticipant?.identity === sender ? room.localParticipant : null);
}

// A transcription segment arrives as a text stream; each piece gives the whole text so far.
async function relayTranscription(reader, senderIdentity) {
  try {
    const attributes = reader.info.attributes ?? {};
    const segmentId = attributes['lk.segment_id'] || reader.info.streamId;
    const speaker = transcribedIdentity(attributes['lk.transcribed_track_id'], senderIdentity);
    const identity = speaker?.identity ?? senderIdentity;
    const kind = speaker ? kindName(speaker.kind) : 'other';
    const message = (text, final) => ({
      event: 'transcriptionReceived',
      segmentId,
      speaker: kind === 'agent' ? 'agent' : 'person',
      participant: identity,
      text,
      final,
    });
    let text = '';
    for await (const piece of reader) {
      text += piece;
      send(message(text, false));
    }
    send(message(text, attributes['lk.transcription_final'] === 'true'));
  } catch (error) {
    process.stderr.write(`media helper: transcription stream failed: ${messageOf(error)}\n`);
  }
}

function registerWithRoom(method) {
  room.localParticipant.registerRpcMethod(method, (data) => {
    const call = ++nextCall;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(
        () => {
          rpcCalls.delete(call);
          reject(new RpcError(RpcError.ErrorCode.RESPONSE_TIMEOUT, 'Response timeout'));
        },
        Math.max(Number(data.responseTimeout) || 10000, 1000),
      );
      rpcCalls.set(call, { resolve, reject, timer });
      send({ event: 'rpcRequest', call, caller: data.callerIdentity, method: data.method, payload: data.payload });
    });
  });
}

function watch(joined) {
  const remote = (participant) => participant && participant !== joined.localParticipant;
  joined.on(RoomEvent.ParticipantConnected, (participant) =>
    send({ event: 'participantConnected', participant: participantJson(participant) }),
  );
  joined.on(RoomEvent.ParticipantDisconnected, (participant) =>
    send({ event: 'participantDisconnected', participant: participantJson(participant) }),
  );
  joined.on(RoomEvent.ParticipantAttributesChanged, (_changed, participant) => {
    if (remote(participant)) send({ event: 'attributesChanged', participant: participantJson(participant) });
  });
  joined.on(RoomEvent.DataReceived, (payload, participant, _kind, topic) =>
    send({
      event: 'dataReceived',
      payload: Buffer.from(payload).toString('base64'),
      topic: topic ?? '',
      from: participant ? participantJson(participant) : null,
    }),
  );
  for (const [name, sdkEvent] of [
    ['trackMuted', RoomEvent.TrackMuted],
    ['trackUnmuted', RoomEvent.TrackUnmuted],
  ]) {
    joined.on(sdkEvent, (publication, participant) => {
      if (remote(participant))
        send({ event: name, participant: participantJson(participant), track: publicationJson(publication) });
    });
  }
  joined.on(RoomEvent.TrackSubscribed, (track, publication, participant) => {
    send({ event: 'trackSubscribed', participant: participantJson(participant), track: publicationJson(publication) });
    if (track.kind === TrackKind.KIND_AUDIO) relayAudio(track, participant);
  });
  joined.on(RoomEvent.TrackUnsubscribed, (_track, publication, participant) =>
    send({ event: 'trackUnsubscribed', participant: participantJson(participant), track: publicationJson(publication) }),
  );
  joined.on(RoomEvent.ActiveSpeakersChanged, (speakers) =>
    send({ event: 'activeSpeakers', speakers: speakers.map((speaker) => speaker.identity) }),
  );
  joined.on(RoomEvent.Disconnected, (reason) => {
    if (room === joined) {
      room = null;
      audioSource = null;
      audioTrack = null;
    }
    send({ event: 'disconnected', reason: String(reason ?? '') });
  });
  joined.registerTextStreamHandler(TRANSCRIPTION_TOPIC, (reader, info) => relayTranscription(reader, info.identity));
}

async function connect(request) {
  if (room) throw new ProtocolError('already connected to a room', 'connect');
  const url = textField(request, 'url');
  const token = textField(request, 'token');
  roomOptions = request.options && typeof request.options === 'object' ? request.options : {};
  const joining = new Room();
  try {
    watch(joining);
    await joining.connect(url, token, {
      autoSubscribe: true,
      dynacast: Boolean(roomOptions.dynacast),
      adaptiveStream: Boolean(roomOptions.adaptiveStream),
    });
  } catch (error) {
    joining.removeAllListeners();
    joining.disconnect().catch(() => {});
    throw new ProtocolError(messageOf(error), 'connect');
  }
  room = joining;
  for (const method of rpcMethods) registerWithRoom(method);
  const participants = [...joining.remoteParticipants.values()].map(participantJson);
  return { identity: joining.localParticipant?.identity ?? '', participants };
}

async function leave() {
  const leaving = room;
  room = null;
  audioSource = null;
  audioTrack = null;
  for (const { reject, timer } of rpcCalls.values()) {
    clearTimeout(timer);
    reject(new RpcError(RpcError.ErrorCode.RECIPIENT_DISCONNECTED, 'Recipient disconnected'));
  }
  rpcCalls.clear();
  if (leaving) await leaving.disconnect();
  return {};
}

async function publishAudioTrack(rate) {
  const source = new AudioSource(rate, 1);
  const track = LocalAudioTrack.createAudioTrack('agent-voice', source);
  const options = new TrackPublishOptions({
    source: TrackSource.SOURCE_MICROPHONE,
    dtx: roomOptions.audioDtx !== false,
    red: roomOptions.audioRed !== false,
  });
  try {
    await requireRoom().localParticipant.publishTrack(track, options);
  } catch (error) {
    throw new ProtocolError(messageOf(error), 'publish');
  }
  audioSource = source;
  audioTrack = track;
}

async function writeAudio(request) {
  requireRoom();
  const rate = Number(request.rate);
  if (!Number.isInteger(rate) || rate < 8000 || rate > 48000) throw new ProtocolError('rate must be 8000 to 48000');
  const bytes = Buffer.from(textField(request, 'pcm'), 'base64');
  if (bytes.length % 2 !== 0) throw new ProtocolError('pcm must hold whole 16-bit samples');
  if (!audioSource) await publishAudioTrack(rate);
  if (audioSource.sampleRate !== rate)
    throw new ProtocolError(`audio at ${rate} Hz after ${audioSource.sampleRate} Hz`, 'publish');
  const samples = new Int16Array(bytes.length / 2);
  if (microphoneOn) {
    for (let i = 0; i < samples.length; ++i) samples[i] = bytes.readInt16LE(i * 2);
  }
  if (samples.length > 0) await audioSource.captureFrame(new AudioFrame(samples, rate, 1, samples.length));
  return { queuedMs: Math.round(audioSource?.queuedDuration ?? 0) };
}

function stringMap(value) {
  if (!value || typeof value !== 'object' || Array.isArray(value)) throw new ProtocolError('attributes must be an object');
  const out = {};
  for (const [key, text] of Object.entries(value)) {
    if (typeof text !== 'string') throw new ProtocolError(`attribute ${key} must be a text`);
    out[key] = text;
  }
  return out;
}

function trackOf(identity) {
  const participant =
    room?.localParticipant?.identity === identity ? room.localParticipant : room?.remoteParticipants.get(identity);
  for (const publication of participant?.trackPublications?.values() ?? []) {
    if (publication.kind === TrackKind.KIND_AUDIO) return publication.sid ?? '';
  }
  return '';
}

const commands = {
  connect,
  disconnect: leave,
  async setMicrophoneEnabled(request) {
    requireRoom();
    microphoneOn = Boolean(request.on);
    return {};
  },
  async setAttributes(request) {
    await requireRoom().localParticipant.setAttributes(stringMap(request.attributes));
    return {};
  },
  async sendData(request) {
    const payload = Buffer.from(textField(request, 'payload', false), 'base64');
    await requireRoom().localParticipant.publishData(payload, {
      reliable: request.reliable !== false,
      topic: textField(request, 'topic', false) || undefined,
    });
    return {};
  },
  async performRpc(request) {
    const joined = requireRoom();
    try {
      const answer = await joined.localParticipant.performRpc({
        destinationIdentity: textField(request, 'destination'),
        method: textField(request, 'method'),
        payload: textField(request, 'payload', false),
        responseTimeout: Math.max(Number(request.timeoutMs) || 10000, 1),
      });
      return { answer };
    } catch (error) {
      const timedOut =
        error?.code === RpcError.ErrorCode.RESPONSE_TIMEOUT || error?.code === RpcError.ErrorCode.CONNECTION_TIMEOUT;
      throw new ProtocolError(messageOf(error), timedOut ? 'timeout' : 'other');
    }
  },
  async registerRpcMethod(request) {
    const method = textField(request, 'method');
    rpcMethods.add(method);
    if (room?.localParticipant) registerWithRoom(method);
    return {};
  },
  async rpcAnswer(request) {
    const pending = rpcCalls.get(Number(request.call));
    if (!pending) return { stale: true };
    rpcCalls.delete(Number(request.call));
    clearTimeout(pending.timer);
    if (typeof request.error === 'string')
      pending.reject(new RpcError(RpcError.ErrorCode.APPLICATION_ERROR, request.error));
    else pending.resolve(typeof request.answer === 'string' ? request.answer : '');
    return {};
  },
  async publishTranscription(request) {
    const joined = requireRoom();
    const identity = textField(request, 'participant', false) || joined.localParticipant.identity;
    const attributes = {
      'lk.segment_id': textField(request, 'segmentId'),
      'lk.transcription_final': request.final ? 'true' : 'false',
    };
    const track = identity === joined.localParticipant.identity ? (audioTrack?.sid ?? '') : trackOf(identity);
    if (track) attributes['lk.transcribed_track_id'] = track;
    await joined.localParticipant.sendText(textField(request, 'text', false), {
      topic: TRANSCRIPTION_TOPIC,
      attributes,
    });
    return {};
  },
  async audio(request) {
    return writeAudio(request);
  },
  async clearAudio() {
    audioSource?.clearQueue();
    return { queuedMs: 0 };
  },
};

async function handle(line) {
  if (!line.trim()) return;
  let request;
  try {
    request = JSON.parse(line);
  } catch {
    send({ id: null, error: 'the line is not JSON', kind: 'other' });
    return;
  }
  const id = request && typeof request === 'object' ? (request.id ?? null) : null;
  const command = id !== null && Object.hasOwn(commands, request.command) ? commands[request.command] : undefined;
  if (!command) {
    send({ id, error: `unknown command ${JSON.stringify(request?.command ?? null)}`, kind: 'other' });
    return;
  }
  try {
    const reply = await command(request);
    send({ id, ...reply });
  } catch (error) {
    send({ id, error: messageOf(error), kind: error instanceof ProtocolError ? error.kind : 'other' });
  }
}

async function shutDown() {
  if (closing) return;
  closing = true;
  const stop = setTimeout(() => process.exit(0), 3000);
  try {
    await leave();
    await rtc.dispose();
  } catch (error) {
    process.stderr.write(`media helper: leaving failed: ${messageOf(error)}\n`);
  }
  clearTimeout(stop);
  process.exit(0);
}

// Audio requests keep their order (one capture at a time); everything else runs as it arrives, so a long
// RPC does not hold up the rest.
let audioChain = Promise.resolve();
const lines = createInterface({ input: process.stdin, crlfDelay: Infinity });
lines.on('line', (line) => {
  if (/"command"\s*:\s*"(audio|clearAudio)"/.test(line)) {
    audioChain = audioChain.then(() => handle(line));
  } else {
    handle(line);
  }
});
lines.on('close', shutDown);
process.on('SIGTERM', shutDown);
process.on('unhandledRejection', (error) =>
  process.stderr.write(`media helper: unhandled failure: ${messageOf(error)}\n`),
);
process.stdout.on('error', () => shutDown());
