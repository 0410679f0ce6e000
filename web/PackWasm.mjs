// Splits the student's core for its page: the core's script without the
// WebAssembly it holds as base64, and that WebAssembly deflated (zlib), in
// base64, as a script of its own, which the page inflates with the browser's
// DecompressionStream and gives the core as its wasmBinary. Served with gzip,
// the bare module's base64 costs about a seventh more than the module; the
// deflated one's hardly more than the deflated bytes. The core's file itself
// stays whole, for node.
// Usage: node PackWasm.mjs CORE.js PAGE_CORE.js WASM.js
import fs from 'node:fs';
import zlib from 'node:zlib';

const [core, pageCore, wasm] = process.argv.slice(2);
const script = fs.readFileSync(core, 'latin1');
const prefix = '"data:application/octet-stream;base64,';
const held = [...script.matchAll(/"data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)"/g)];
if (held.length !== 1) {
  console.error(`${core}: ${held.length} WebAssembly modules held as base64, not one`);
  process.exit(1);
}
const [whole, base64] = held[0];
const binary = Buffer.from(base64, 'base64');
if (binary.subarray(0, 4).toString('latin1') !== '\0asm') {
  console.error(`${core}: what it holds as base64 is no WebAssembly`);
  process.exit(1);
}
fs.writeFileSync(pageCore, script.replace(whole, `${prefix}"`), 'latin1');
fs.writeFileSync(wasm, `globalThis.questCoreWasm = "${zlib.deflateSync(binary, {level: 9}).toString('base64')}";\n`);
