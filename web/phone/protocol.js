// The seat protocol as the phone page reads and writes it: every line from the host is checked
// word by word against its one layout and every number against its range, as the game's own
// reader does; a line that is not exactly the protocol reads as null and is passed over.

export const FIRMS = 8;
export const MAX_LEVEL = 33;
export const PRICE_STEP = 10;
export const SHARE_CAP = 900000;
export const MONEY_MAX = 2147483647;
export const MAX_LINE_BYTES = 4096;
export const MIN_PLAYERS = 2;
export const MAX_PLAYERS = 8;
export const VERSION = 1;

// The one limits line a game of this version sends.
export const LIMITS_LINE =
  "limits firms 8 maxlevel 33 pricestep 10 sharecap 900000 moneymax 2147483647 line 4096 decisions 64";

const REFUSAL_WORDS = new Set(["asked", "firm", "shares", "money", "cap", "cash", "order", "many"]);
const KINDS = new Set(["person", "computer", "strong", "program"]);

// A join code: 8 of the letters and digits that cannot be mistaken for each other.
export function isCode(text) {
  return typeof text === "string" && /^[2-9A-HJKMNP-Z]{8}$/.test(text);
}

// A seat's token: 32 lowercase hexadecimal digits.
export function isToken(text) {
  return typeof text === "string" && /^[0-9a-f]{32}$/.test(text);
}

// The join code and the seat from the page's address, "?code=CODE&seat=N", N the player's number
// from 1 as the room window and its QR code write it: {code, index (the protocol's seat from 0;
// -1 when N is not 1..8), given (either was there at all)}. The code is taken in capitals, as a player may type it small.
export function readAddress(search) {
  const params = new URLSearchParams(search);
  const code = (params.get("code") || "").trim().toUpperCase();
  const seatWord = params.get("seat") || "";
  const index = /^[1-8]$/.test(seatWord) ? Number(seatWord) - 1 : -1;
  return { code, index, given: params.has("code") || params.has("seat") };
}

// Bytes of the text in UTF-8, for the 4096-byte bound on a line.
export function utf8Length(text) {
  let n = 0;
  for (let i = 0; i < text.length; ++i) {
    const c = text.charCodeAt(i);
    if (c < 0x80) n += 1;
    else if (c < 0x800) n += 2;
    else if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.length) {
      n += 4;
      ++i;
    } else n += 3;
  }
  return n;
}

// A canonical decimal (no sign, no leading zero, no exponent) within [lo, hi], else null.
// Every bound of the protocol is below 10^10, so a longer word is out of range before Number
// could round it.
export function number(word, lo, hi) {
  if (typeof word !== "string" || word.length === 0 || word.length > 10) return null;
  if (!/^(0|[1-9][0-9]*)$/.test(word)) return null;
  const v = Number(word);
  return v >= lo && v <= hi ? v : null;
}

// The words of a line: printable ASCII, one space between words, none at either end. With
// `tailFrom`, everything after that many words is one text (a name, a refusal's or a fault's
// text) that may hold spaces and any character but a control one.
export function splitLine(line, tailFrom = 0) {
  if (typeof line !== "string" || line.length === 0 || utf8Length(line) > MAX_LINE_BYTES) return null;
  const words = [];
  let start = 0;
  for (let i = 0; i <= line.length; ++i) {
    if (tailFrom > 0 && words.length === tailFrom) {
      const tail = line.slice(start);
      if (tail.length === 0 || /[\u0000-\u001f\u007f]/.test(tail)) return null;
      return { words, tail };
    }
    if (i === line.length || line[i] === " ") {
      if (i === start) return null;
      words.push(line.slice(start, i));
      start = i + 1;
      continue;
    }
    const c = line.charCodeAt(i);
    if (c < 0x21 || c > 0x7e) return null;
  }
  if (tailFrom > 0) return null;  // the text is missing
  return { words, tail: "" };
}

function direction(word) {
  return word === "up" ? false : word === "down" ? true : null;
}

// The five words of a roll from word i: firm, steps, direction, free steps, free direction.
function readRoll(w, i) {
  const firm = number(w[i], 1, FIRMS);
  const step = number(w[i + 1], 1, 5);
  const down = direction(w[i + 2]);
  const freeStep = number(w[i + 3], 1, 5);
  const freeDown = direction(w[i + 4]);
  if (firm === null || step === null || down === null || freeStep === null || freeDown === null) return null;
  return { firm, step, down, freeStep, freeDown };
}

function readFirms(w, i, hi) {
  const out = [];
  for (let f = 0; f < FIRMS; ++f) {
    const v = number(w[i + f], 0, hi);
    if (v === null) return null;
    out.push(v);
  }
  return out;
}

function readPosition(w) {
  let i = 1;
  const move = number(w[i++], 1, 255);
  const limit = number(w[i++], 1, 255);
  const mover = number(w[i++], 0, MAX_PLAYERS - 1);
  if (move === null || limit === null || mover === null || move > limit) return null;
  const phase = w[i++];
  if (phase !== "before" && phase !== "free" && phase !== "after") return null;
  if (w[i++] !== "levels") return null;
  const levels = [];
  for (let f = 0; f < FIRMS; ++f) {
    const v = number(w[i++], 1, MAX_LEVEL);
    if (v === null) return null;
    levels.push(v);
  }
  if (w[i++] !== "chosen") return null;
  const chosen = number(w[i++], 0, FIRMS);
  if (chosen === null || w[i++] !== "roll") return null;
  let roll = null;
  if (w[i] === "none") {
    ++i;
  } else {
    roll = readRoll(w, i);
    if (roll === null) return null;
    i += 5;
  }
  const seats = [];
  while (i < w.length) {
    if (w[i++] !== "seat" || number(w[i++], 0, MAX_PLAYERS - 1) !== seats.length) return null;
    if (w[i++] !== "money") return null;
    const money = number(w[i++], 0, MONEY_MAX);
    if (money === null || w[i++] !== "shares") return null;
    const shares = readFirms(w, i, SHARE_CAP);
    i += FIRMS;
    if (shares === null || w[i++] !== "low") return null;
    const low = readFirms(w, i, 65535);
    i += FIRMS;
    if (low === null || w[i++] !== "high") return null;
    const high = readFirms(w, i, 65535);
    i += FIRMS;
    if (high === null) return null;
    seats.push({ money, shares, low, high });
  }
  if (seats.length < MIN_PLAYERS || mover >= seats.length) return null;
  return { type: "position", move, limit, mover, phase, levels, chosen, roll, seats };
}

function readEvent(w) {
  const seat = number(w[1], 0, MAX_PLAYERS - 1);
  if (seat === null) return null;
  const what = w[2];
  const n = w.length;
  if (what === "turn" && n === 4) {
    const move = number(w[3], 1, 255);
    return move === null ? null : { type: "event", seat, what, move };
  }
  if ((what === "sell" || what === "buy") && n === 6) {
    const firm = number(w[3], 1, FIRMS);
    const count = number(w[4], 1, SHARE_CAP);
    const price = number(w[5], PRICE_STEP, PRICE_STEP * MAX_LEVEL);
    if (firm === null || count === null || price === null) return null;
    return { type: "event", seat, what, firm, count, price };
  }
  if (what === "roll" && n === 8) {
    const roll = readRoll(w, 3);
    return roll === null ? null : { type: "event", seat, what, roll };
  }
  if (what === "free" && n === 4) {
    const firm = w[3] === "none" ? 0 : number(w[3], 1, FIRMS);
    return firm === null ? null : { type: "event", seat, what, firm };
  }
  return null;
}

// One message from the host, as an object with its `type`, or null for anything else.
export function parseHostLine(line) {
  if (typeof line !== "string") return null;
  const space = line.indexOf(" ");
  const verb = space < 0 ? line : line.slice(0, space);
  const tailFrom = verb === "player" ? 3 : verb === "refused" ? 2 : verb === "fault" ? 1 : 0;
  const split = splitLine(line, tailFrom);
  if (split === null) return null;
  const { words: w, tail } = split;
  const n = w.length;
  switch (verb) {
    case "torvik": {
      const version = n === 2 ? number(w[1], 1, 999) : null;
      return version === null ? null : { type: "hello", version };
    }
    case "welcome": {
      const seat = n === 3 ? number(w[1], 0, MAX_PLAYERS - 1) : null;
      return seat === null || !isToken(w[2]) ? null : { type: "welcome", seat, token: w[2] };
    }
    case "game": {
      if (n !== 5) return null;
      const players = number(w[1], MIN_PLAYERS, MAX_PLAYERS);
      if (players === null) return null;
      const seat = number(w[2], 0, players - 1);
      const turns = number(w[3], 1, 31);
      const ms = number(w[4], 1, 3600000);
      if (seat === null || turns === null || ms === null) return null;
      return { type: "game", players, seat, turns, ms };
    }
    case "limits":
      return line === LIMITS_LINE ? { type: "limits" } : null;
    case "player": {
      const seat = number(w[1], 0, MAX_PLAYERS - 1);
      if (seat === null || !KINDS.has(w[2]) || utf8Length(tail) > 64) return null;
      return { type: "player", seat, kind: w[2], name: tail };
    }
    case "event":
      return n >= 3 ? readEvent(w) : null;
    case "position":
      return readPosition(w);
    case "ask":
      return n === 2 && (w[1] === "sell" || w[1] === "buy" || w[1] === "free") ? { type: "ask", question: w[1] } : null;
    case "refused":
      if (w[1] === "join") return { type: "refusedJoin", text: tail };
      return REFUSAL_WORDS.has(w[1]) ? { type: "refused", word: w[1], text: tail } : null;
    case "end": {
      // "end", a result a seat, "winner" and its seat.
      if (n < 3 + MIN_PLAYERS || n > 3 + MAX_PLAYERS || w[n - 2] !== "winner") return null;
      const results = [];
      for (let i = 1; i < n - 2; ++i) {
        const r = number(w[i], 0, MONEY_MAX);
        if (r === null) return null;
        results.push(r);
      }
      const winner = number(w[n - 1], 0, results.length - 1);
      return winner === null ? null : { type: "end", results, winner };
    }
    case "fault":
      return { type: "fault", text: tail };
    case "quit":
      return n === 1 ? { type: "quit" } : null;
    default:
      return null;
  }
}

// The lines the page writes.
export function joinLine(code, seat, token) {
  return `join ${VERSION} ${code} ${seat}` + (isToken(token) ? ` ${token}` : "");
}
export const HELLO_LINE = `torvik ${VERSION}`;
export function tradeLine(side, firm, count) {
  return `${side} ${firm} ${count}`;
}
export const DONE_LINE = "done";
export function freeLine(firm) {
  return firm === 0 ? "free none" : `free ${firm}`;
}
