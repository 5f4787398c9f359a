// The table as the phone's seat knows it, built only from the host's lines: the game, the players,
// the latest position, the question asked, the recent moves and the end. Pure functions over plain
// objects, so that everything the page shows can be tested without a browser.

import { FIRMS, PRICE_STEP, SHARE_CAP, MONEY_MAX } from "./protocol.js";

// Moves kept for the list of recent moves: what a phone shows without scrolling far.
export const LOG_LENGTH = 8;

export function emptyTable() {
  return {
    game: null,       // {players, seat, turns, ms}
    players: [],      // by seat: {kind, name}
    position: null,   // the latest position line
    asked: "",        // "sell", "buy", "free" or "" while nothing is asked
    refusal: null,    // {word, text} of the last decision refused
    moves: [],        // recent moves, oldest first: {move, seat, parts}
    lastRoll: null,   // {seat, roll}
    end: null,        // {results, winner}
    fault: "",        // the host's text when it stopped asking this seat
    quit: false,
  };
}

export function price(level) {
  return level * PRICE_STEP;
}

// Cash plus the shares at today's prices. Cash is at most 2^31 - 1 and the shares at most
// 8 × 900000 × 330, so the sum stays far below 2^53 and a Number holds it exactly.
export function worth(seat, levels) {
  let total = seat.money;
  for (let f = 0; f < FIRMS; ++f) total += seat.shares[f] * price(levels[f]);
  return total;
}

// Places of values, largest first; equal values share a place and the next place skips (1, 1, 3).
export function places(values) {
  return values.map((v) => 1 + values.filter((other) => other > v).length);
}

// Every seat's standing now, in seat order.
export function standings(position) {
  if (!position) return [];
  const worths = position.seats.map((s) => worth(s, position.levels));
  const placed = places(worths);
  return position.seats.map((s, seat) => ({ seat, money: s.money, worth: worths[seat], place: placed[seat] }));
}

// The final results from the first place down, seat order within a tie.
export function finalRows(end) {
  if (!end) return [];
  const placed = places(end.results);
  const rows = end.results.map((result, seat) => ({ seat, result, place: placed[seat], winner: seat === end.winner }));
  return rows.sort((a, b) => a.place - b.place || a.seat - b.seat);
}

// The mover's own turn (1..T) at move `move` of a game of `players`.
export function moverTurn(move, players) {
  return Math.floor((move - 1) / players) + 1;
}

// Waiting before the next attempt to reconnect: half a second, doubling, at most 8 s.
export function reconnectDelay(attempt) {
  return Math.min(500 * 2 ** Math.min(Math.max(attempt, 0), 5), 8000);
}

function sameGame(a, b) {
  return a && b && a.players === b.players && a.seat === b.seat && a.turns === b.turns && a.ms === b.ms;
}

function logPart(moves, seat, part) {
  let entry = moves[moves.length - 1];
  if (!entry || entry.seat !== seat) {
    entry = { move: null, seat, parts: [] };
    moves.push(entry);
  }
  entry.parts.push(part);
  return entry;
}

function trimmed(moves) {
  return moves.length > LOG_LENGTH ? moves.slice(moves.length - LOG_LENGTH) : moves;
}

function withEvent(t, e) {
  // Entries are copied before they change: an older table keeps what it showed.
  const moves = t.moves.map((m) => ({ ...m, parts: m.parts.slice() }));
  const next = { ...t };
  if (e.what === "turn") {
    // A move told again (after a comeback) replaces the one the page has.
    const again = moves.findIndex((m) => m.move === e.move && m.seat === e.seat);
    if (again >= 0) moves.splice(again);
    moves.push({ move: e.move, seat: e.seat, parts: [] });
  } else if (e.what === "sell" || e.what === "buy") {
    const sold = e.what === "sell";
    const last = moves[moves.length - 1];
    const lastPart = last && last.seat === e.seat ? last.parts[last.parts.length - 1] : null;
    const item = { count: e.count, firm: e.firm, price: e.price };
    if (lastPart && lastPart.kind === "trades" && lastPart.sold === sold) {
      last.parts[last.parts.length - 1] = { ...lastPart, items: [...lastPart.items, item] };
    } else {
      logPart(moves, e.seat, { kind: "trades", sold, items: [item] });
    }
  } else if (e.what === "roll") {
    logPart(moves, e.seat, { kind: "roll", ...e.roll });
    next.lastRoll = { seat: e.seat, roll: e.roll };
  } else if (e.what === "free") {
    const last = moves[moves.length - 1];
    const roll = last && last.seat === e.seat ? last.parts.find((p) => p.kind === "roll") : null;
    logPart(moves, e.seat, {
      kind: "free",
      firm: e.firm,
      step: roll ? roll.freeStep : 0,
      down: roll ? roll.freeDown : false,
    });
  }
  next.moves = trimmed(moves);
  return next;
}

// The table after one message from the host (as parseHostLine gives it). A message that does
// not fit the game it belongs to (a seat outside the table, a position of another size) leaves
// the table as it was.
export function applyMessage(t, m) {
  if (!m) return t;
  const players = t.game ? t.game.players : 0;
  switch (m.type) {
    case "game": {
      const game = { players: m.players, seat: m.seat, turns: m.turns, ms: m.ms };
      // A comeback to the same game keeps what the page has seen; another game starts afresh.
      if (sameGame(t.game, game) && !t.end && !t.quit) return { ...t, asked: "", fault: "" };
      return { ...emptyTable(), game };
    }
    case "player": {
      if (m.seat >= players) return t;
      const list = t.players.slice();
      list[m.seat] = { kind: m.kind, name: m.name };
      return { ...t, players: list };
    }
    case "position": {
      if (m.seats.length !== players) return t;
      const next = { ...t, position: m, asked: "" };
      if (m.roll) next.lastRoll = { seat: m.mover, roll: m.roll };
      if (m.mover !== t.game.seat) next.refusal = null;
      return next;
    }
    case "event":
      return m.seat < players ? withEvent(t, m) : t;
    case "ask":
      return players > 0 && !t.end ? { ...t, asked: m.question } : t;
    case "refused":
      return { ...t, asked: "", refusal: { word: m.word, text: m.text } };
    case "end":
      return m.results.length === players ? { ...t, asked: "", end: { results: m.results, winner: m.winner } } : t;
    case "fault":
      return { ...t, asked: "", fault: m.text };
    case "quit":
      return { ...t, asked: "", quit: true };
    default:
      return t;
  }
}

// The table once the page has answered the question: nothing is asked until the host asks again.
export function answered(t) {
  return { ...t, asked: "", refusal: null };
}

// The seat's own row of the latest position, or null.
export function mySeat(t) {
  return t.game && t.position ? t.position.seats[t.game.seat] : null;
}

// A typed count of shares: digits only, leading zeros allowed as on the game's keypad; null for
// anything else, Infinity for a number past 2147483647.
export function readCount(text) {
  const s = String(text).trim();
  if (!/^[0-9]{1,20}$/.test(s)) return null;
  const digits = s.replace(/^0+(?=.)/, "");
  if (digits.length > 10) return Infinity;
  const v = Number(digits);
  return v > MONEY_MAX ? Infinity : v;
}

// The line that answers the question with the player's choice, or why none can be written:
// {line} or {problem}. Only what is no answer at all stops here (nothing asked, no firm, no number);
// the game's rules are the host's to apply, and its refusal comes back to the same question.
// `action` is "sell", "buy", "done" or "free"; `firm` is 1..8 (0 with "free" for no pick).
export function answerFor(t, action, firm, countText) {
  const asked = t.asked;
  if (action === "done") return asked === "sell" || asked === "buy" ? { line: "done" } : { problem: "notasked" };
  if (action === "free") {
    if (asked !== "free") return { problem: "notasked" };
    if (!Number.isInteger(firm) || firm < 0 || firm > FIRMS) return { problem: "nofirm" };
    return { line: firm === 0 ? "free none" : `free ${firm}` };
  }
  if (action !== "sell" && action !== "buy") return { problem: "notasked" };
  if (asked !== "sell" && asked !== "buy") return { problem: "notasked" };
  // The page offers no sale once the pass has bought.
  if (action === "sell" && asked === "buy") return { problem: "order" };
  if (!Number.isInteger(firm) || firm < 1 || firm > FIRMS) return { problem: "nofirm" };
  const count = readCount(countText);
  if (count === null) return { problem: "nocount" };
  if (count === Infinity) return { problem: "toolarge" };
  return { line: `${action} ${firm} ${count}` };
}

// The rule of the keypad a trade breaks at this table, with the figures the player is told
// (the shares held, the cash short), or null. The host judges; this only words its refusal.
export function ruleBroken(t, action, firm, count) {
  const me = mySeat(t);
  if (!me || !Number.isInteger(firm) || firm < 1 || firm > FIRMS || !Number.isSafeInteger(count)) return null;
  const p = price(t.position.levels[firm - 1]);
  const held = me.shares[firm - 1];
  if (action === "sell") {
    if (count > held) return { problem: "shares", firm, held };
    if (me.money + count * p > MONEY_MAX) return { problem: "money" };
  } else if (action === "buy") {
    if (held + count > SHARE_CAP) return { problem: "cap", held };
    if (count * p > me.money) return { problem: "cash", need: count * p, have: me.money, upTo: Math.floor(me.money / p) };
  }
  return null;
}

// What the amount field may reach for a firm: the shares held (to sell) and the most that can be
// bought with the cash and under the cap.
export function limitsFor(t, firm) {
  const me = mySeat(t);
  if (!me || firm < 1 || firm > FIRMS) return null;
  const p = price(t.position.levels[firm - 1]);
  const held = me.shares[firm - 1];
  return { held, price: p, canBuy: Math.max(0, Math.min(Math.floor(me.money / p), SHARE_CAP - held)) };
}
