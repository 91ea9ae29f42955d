// A WebSocket server that speaks just enough of the protocol to be a bad server (the "ws" package
// the Socket.IO server depends on). It reports connections as JSON lines on stdout.
//
//   node rogue.js MODE        MODE "silent": opens the session, then never pings.
//                             MODE "badopen": answers the upgrade with a handshake that is not JSON.
"use strict";

const { WebSocketServer } = require("ws");

const mode = process.argv[2];
const wss = new WebSocketServer({ host: "127.0.0.1", port: 0, path: "/socket.io/" });
let connections = 0;

wss.on("connection", (ws) => {
  connections += 1;
  process.stdout.write(JSON.stringify({ type: "connection", count: connections }) + "\n");
  if (mode === "badopen") {
    ws.send("0this is not a handshake");
    return;
  }
  ws.send(JSON.stringify({ sid: "rogue" + connections, upgrades: [], pingInterval: 100, pingTimeout: 100 })
    .replace(/^/, "0"));
  ws.on("message", (data) => {
    if (data.toString() === "40") ws.send('40{"sid":"nsp' + connections + '"}');
  });
});

wss.on("listening", () =>
  process.stdout.write(JSON.stringify({ type: "listening", port: wss.address().port }) + "\n"));
process.stdin.resume();
process.stdin.on("end", () => process.exit(0));
