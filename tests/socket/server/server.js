// The Socket.IO v4 server of the rank socket client's tests. It listens on 127.0.0.1 and reports
// what arrives as JSON lines on stdout; the test steers it with JSON lines on stdin.
//
//   node server.js PORT [PING_INTERVAL_MS PING_TIMEOUT_MS [KEY_PEM CERT_PEM]]
// PORT 0: the system picks one. With a key and a certificate it speaks TLS ("wss").
//
// Reports: {"type":"listening","port":N}, {"type":"connection","id":..,"query":{..}},
//   {"type":"event","event":..,"args":[..],"ack":bool}, {"type":"ack","args":[..]},
//   {"type":"disconnect","reason":..}.
// Commands: {"cmd":"emit","event":..,"args":[..]}, {"cmd":"emitWithAck","event":..,"args":[..]},
//   {"cmd":"raw","frame":".."} (a WebSocket text frame as it is), {"cmd":"rawBinary"},
//   {"cmd":"disconnect"} (the server ends the session), {"cmd":"exit"}.
// An event that asks for acknowledgement is answered with {"ok":true,"event":..,"args":[..]}.
"use strict";

const fs = require("fs");
const http = require("http");
const https = require("https");
const readline = require("readline");
const { Server } = require("socket.io");

const port = Number(process.argv[2] || 0);
const pingInterval = Number(process.argv[3] || 25000);
const pingTimeout = Number(process.argv[4] || 20000);

function report(obj) {
  process.stdout.write(JSON.stringify(obj) + "\n");
}

const tls = process.argv[5] && process.argv[6];
const httpServer = tls
  ? https.createServer({ key: fs.readFileSync(process.argv[5]), cert: fs.readFileSync(process.argv[6]) })
  : http.createServer();
const io = new Server(httpServer, { transports: ["websocket"], pingInterval, pingTimeout });

io.on("connection", (socket) => {
  report({ type: "connection", id: socket.id, query: socket.handshake.query });
  socket.onAny((event, ...args) => {
    const ack = typeof args[args.length - 1] === "function" ? args.pop() : null;
    report({ type: "event", event, args, ack: ack !== null });
    if (ack) ack({ ok: true, event, args });
  });
  socket.on("disconnect", (reason) => report({ type: "disconnect", reason }));
});

function sockets() {
  return [...io.of("/").sockets.values()];
}

// The test's end closes stdin: the server goes with it.
const commands = readline.createInterface({ input: process.stdin });
commands.on("close", () => process.exit(0));
commands.on("line", async (line) => {
  let c;
  try {
    c = JSON.parse(line);
  } catch (e) {
    report({ type: "error", message: "bad command" });
    return;
  }
  switch (c.cmd) {
    case "emit":
      io.emit(c.event, ...(c.args || []));
      break;
    case "emitWithAck":
      for (const s of sockets()) {
        const reply = await s.timeout(5000).emitWithAck(c.event, ...(c.args || [])).catch(() => null);
        report({ type: "ack", args: reply === null ? null : [reply] });
      }
      break;
    case "raw":
      for (const s of sockets()) s.conn.transport.socket.send(c.frame);
      break;
    case "rawBinary":
      for (const s of sockets()) s.conn.transport.socket.send(Buffer.from([0, 1, 2, 255]));
      break;
    case "disconnect":
      for (const s of sockets()) s.disconnect(true);
      break;
    case "exit":
      process.exit(0);
  }
  report({ type: "done", cmd: c.cmd });
});

httpServer.listen(port, "127.0.0.1", () => report({ type: "listening", port: httpServer.address().port }));
