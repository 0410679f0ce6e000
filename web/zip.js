// The teacher's page's one ZIP reader, for handed-in sheets and earlier
// folders (teacher.js) and workbooks (workbook.js). What a student hands in
// is hostile: only the archive's end and directory are read whole; an entry
// is read when its turn comes, inflated never past the size it declares and
// taken only with that size and CRC-32, as quest-cli's library takes it. A
// fault is thrown as a ZipFault of a kind, which each caller words (the
// kinds are the teacher's words' names).
"use strict";
(() => {
  const fflate = globalThis.fflate;

  class ZipFault extends Error {
    constructor(kind, detail = "") {
      super(detail);
      this.kind = kind;
    }
  }

  const u16 = (bytes, at) => bytes[at] | (bytes[at + 1] << 8);
  const u32 = (bytes, at) => u16(bytes, at) + u16(bytes, at + 2) * 0x10000;
  const u64 = (bytes, at) => u32(bytes, at) + u32(bytes, at + 4) * 0x100000000;

  const crcTable = Array.from({ length: 256 }, (_, n) => {
    for (let bit = 0; bit < 8; bit++) n = n & 1 ? 0xEDB88320 ^ (n >>> 1) : n >>> 1;
    return n >>> 0;
  });

  function crc32(bytes) {
    let crc = 0xFFFFFFFF;
    for (const byte of bytes) crc = crcTable[(crc ^ byte) & 0xFF] ^ (crc >>> 8);
    return (crc ^ 0xFFFFFFFF) >>> 0;
  }

  // Entry names: UTF-8 when the entry says so (flag bit 11) or carries an
  // Info-ZIP Unicode path of its own name; else what Windows' own ZIP tool
  // writes in Russian, CP866 — unless the bytes are well-formed UTF-8, as the
  // Mac's tool writes without the flag (CP866 Cyrillic practically never is).
  const strictUtf8 = new TextDecoder("utf-8", { fatal: true });
  const utf8 = new TextDecoder("utf-8");
  const cp866 = new TextDecoder("ibm866");

  function entryName(raw, flags, unicodePath) {
    if (unicodePath) return utf8.decode(unicodePath);
    if (flags & 0x800) return utf8.decode(raw);
    try {
      return strictUtf8.decode(raw);
    } catch {
      return cp866.decode(raw);
    }
  }

  // Each reading yields [start, length] of the bytes it needs next and is
  // given them: from memory for a workbook (the core waits for it), from a
  // File a piece at a time for handed-in ZIPs. Here the entries in the
  // directory's order, path and where and how its bytes lie; more than
  // mostEntries refused before the directory is read.
  function* entriesOf(size, mostEntries) {
    const tailStart = Math.max(0, size - 65557);
    const tail = yield [tailStart, size - tailStart];
    let end = tail.length - 22;
    while (end >= 0 && u32(tail, end) !== 0x06054B50) end--;
    if (end < 0) throw new ZipFault("noEnd");
    let count = u16(tail, end + 10);
    let length = u32(tail, end + 12);
    let offset = u32(tail, end + 16);
    if (u16(tail, end + 4) !== 0 || u16(tail, end + 6) !== 0) throw new ZipFault("split");
    if (count === 0xFFFF || length === 0xFFFFFFFF || offset === 0xFFFFFFFF) {
      const locator = end - 20;
      if (locator < 0 || u32(tail, locator) !== 0x07064B50) throw new ZipFault("damaged");
      const record = yield [u64(tail, locator + 8), 56];
      if (record.length < 56 || u32(record, 0) !== 0x06064B50) throw new ZipFault("damaged");
      count = u64(record, 32);
      length = u64(record, 40);
      offset = u64(record, 48);
    }
    if (count > mostEntries) throw new ZipFault("tooMany");
    if (offset + length > size) throw new ZipFault("outside");
    // 20000 entries with long names: a ZIP of sheets or a workbook has far less.
    if (length > 64 << 20) throw new ZipFault("directory");
    const directory = yield [offset, length];
    const entries = [];
    for (let at = 0; entries.length < count;) {
      if (at + 46 > directory.length || u32(directory, at) !== 0x02014B50) throw new ZipFault("damaged");
      const nameLength = u16(directory, at + 28);
      const extraEnd = at + 46 + nameLength + u16(directory, at + 30);
      const raw = directory.subarray(at + 46, at + 46 + nameLength);
      const entry = {
        flags: u16(directory, at + 8), method: u16(directory, at + 10), crc: u32(directory, at + 16),
        packedSize: u32(directory, at + 20), size: u32(directory, at + 24), offset: u32(directory, at + 42),
      };
      let unicodePath = null;
      for (let field = at + 46 + nameLength; field + 4 <= extraEnd; field += 4 + u16(directory, field + 2)) {
        const id = u16(directory, field);
        const data = directory.subarray(field + 4, Math.min(extraEnd, field + 4 + u16(directory, field + 2)));
        if (id === 0x0001) {
          // ZIP64: the 64-bit values of exactly the fields that say 0xFFFFFFFF, in this order.
          let next = 0;
          for (const key of ["size", "packedSize", "offset"]) {
            if (entry[key] === 0xFFFFFFFF && next + 8 <= data.length) entry[key] = u64(data, (next += 8) - 8);
          }
        } else if (id === 0x7075 && data.length >= 5 && data[0] === 1 && u32(data, 1) === crc32(raw)) {
          unicodePath = data.subarray(5);
        }
      }
      entry.path = entryName(raw, entry.flags, unicodePath);
      entries.push(entry);
      at = extraEnd + u16(directory, at + 32);
    }
    return entries;
  }

  // Inflated a little at a time: a stream that lies about its size stops at
  // the first piece past it, having taken no more than that; a stream cut
  // short throws at its last piece.
  function inflated(packed, entry) {
    const pieces = [];
    let total = 0;
    try {
      const inflater = new fflate.Inflate((piece) => {
        total += piece.length;
        if (total > entry.size) throw new ZipFault("lies");
        pieces.push(piece);
      });
      for (let at = 0; at < packed.length; at += 4096) {
        inflater.push(packed.subarray(at, at + 4096), at + 4096 >= packed.length);
      }
    } catch (error) {
      throw error instanceof ZipFault ? error : new ZipFault("damaged", error?.message);
    }
    const bytes = new Uint8Array(total);
    pieces.reduce((at, piece) => (bytes.set(piece, at), at + piece.length), 0);
    return bytes;
  }

  // An entry's bytes, checked against what the directory declares.
  function* bytesOf(entry) {
    if (entry.flags & 1) throw new ZipFault("encrypted");
    if (entry.method !== 0 && entry.method !== 8) throw new ZipFault("method", String(entry.method));
    const local = yield [entry.offset, 30];
    if (local.length < 30 || u32(local, 0) !== 0x04034B50) throw new ZipFault("damaged");
    const packed = yield [entry.offset + 30 + u16(local, 26) + u16(local, 28), entry.packedSize];
    if (packed.length !== entry.packedSize) throw new ZipFault("cut");
    const bytes = entry.method === 8 ? inflated(packed, entry) : packed;
    if (bytes.length !== entry.size) throw new ZipFault("short", String(bytes.length));
    if (crc32(bytes) !== entry.crc) throw new ZipFault("crc");
    return bytes;
  }

  function run(reading, bytes) {
    let step = reading.next();
    while (!step.done) step = reading.next(bytes.subarray(step.value[0], step.value[0] + step.value[1]));
    return step.value;
  }

  // A File's pieces: a failure to read one is thrown as the browser's.
  async function runIn(reading, blob) {
    let step = reading.next();
    while (!step.done) {
      const [start, length] = step.value;
      step = reading.next(new Uint8Array(await blob.slice(start, start + length).arrayBuffer()));
    }
    return step.value;
  }

  globalThis.questZip = {
    ZipFault,
    entries: (bytes, mostEntries) => run(entriesOf(bytes.length, mostEntries), bytes),
    read: (bytes, entry) => run(bytesOf(entry), bytes),
    entriesIn: (blob, mostEntries) => runIn(entriesOf(blob.size, mostEntries), blob),
    readIn: (blob, entry) => runIn(bytesOf(entry), blob),
  };
})();
