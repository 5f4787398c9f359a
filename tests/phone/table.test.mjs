// The phone page's table: what it keeps from the host's lines, the figures it shows (worth,
// places, the final order) and the answers it lets through or stops with the game's reason.
import { test } from "node:test";
import assert from "node:assert/strict";
import { parseHostLine } from "../../web/phone/protocol.js";
import {
  emptyTable, applyMessage, answered, answerFor, ruleBroken, worth, places, standings, finalRows, moverTurn, reconnectDelay,
  readCount, limitsFor, LOG_LENGTH,
} from "../../web/phone/table.js";

const zeros = "0 0 0 0 0 0 0 0";
const seatBlock = (k, money, shares = zeros) => `seat ${k} money ${money} shares ${shares} low ${zeros} high ${zeros}`;

// A table after the host's lines, each read as the page reads it.
function after(lines, start = emptyTable()) {
  return lines.reduce((t, line) => {
    const m = parseHostLine(line);
    assert.ok(m, `the fixture's line is the protocol: ${line}`);
    return applyMessage(t, m);
  }, start);
}

// Seat 1 of 3 is the phone's; firm 3 is at level 10 (price 100), firm 8 at 33 (price 330).
const opening = [
  "game 3 1 10 2000",
  "player 0 person Ира",
  "player 1 person -",
  "player 2 computer Компьютер",
  `position 4 30 1 before levels 5 5 10 5 5 5 5 33 chosen 0 roll none ${seatBlock(0, 100)} ` +
    `${seatBlock(1, 5000, "0 0 3 0 0 0 0 899990")} ${seatBlock(2, 2147483000, "0 0 10 0 0 0 0 0")}`,
];

test("worth is cash plus every share at its price, exact at the largest table", () => {
  const levels = [1, 2, 3, 4, 5, 6, 7, 33];
  assert.equal(worth({ money: 100, shares: [1, 0, 0, 0, 0, 0, 0, 2] }, levels), 100 + 10 + 2 * 330);
  const full = { money: 2147483647, shares: Array(8).fill(900000) };
  const top = Array(8).fill(33);
  assert.equal(worth(full, top), 2147483647 + 8 * 900000 * 330);
  assert.ok(Number.isSafeInteger(worth(full, top)));
});

test("places share a rank on a tie and skip the next; the final table reads from the first place", () => {
  assert.deepEqual(places([5, 9, 5, 1]), [2, 1, 2, 4]);
  assert.deepEqual(places([7, 7, 7]), [1, 1, 1]);
  const rows = finalRows({ results: [300, 500, 500, 100], winner: 1 });
  assert.deepEqual(rows.map((r) => [r.seat, r.place, r.result, r.winner]), [
    [1, 1, 500, true], [2, 1, 500, false], [0, 3, 300, false], [3, 4, 100, false],
  ]);
  assert.deepEqual(finalRows(null), []);
});

test("the table takes the game, the names and the latest position", () => {
  const t = after(opening);
  assert.deepEqual(t.game, { players: 3, seat: 1, turns: 10, ms: 2000 });
  assert.equal(t.players[2].name, "Компьютер");
  assert.equal(t.position.mover, 1);
  assert.equal(t.asked, "");
  const s = standings(t.position);
  assert.deepEqual(s.map((r) => [r.seat, r.worth, r.place]),
    [[0, 100, 3], [1, 5000 + 300 + 899990 * 330, 2], [2, 2147483000 + 1000, 1]]);
  assert.equal(moverTurn(4, 3), 2);
  assert.equal(moverTurn(3, 3), 1);
});

test("a question is asked by the ask after a position and ends with the answer", () => {
  let t = after([...opening, "ask sell"]);
  assert.equal(t.asked, "sell");
  t = answered(t);
  assert.equal(t.asked, "");
  // A refusal is kept while the same position and question come again.
  t = after(["refused cash not enough cash", opening[4], "ask buy"], t);
  assert.equal(t.asked, "buy");
  assert.deepEqual(t.refusal, { word: "cash", text: "not enough cash" });
  // Another player's position drops the question and the old refusal.
  t = after([opening[4].replace("position 4 30 1", "position 5 30 2")], t);
  assert.equal(t.asked, "");
  assert.equal(t.refusal, null);
});

test("lines that do not fit the game leave the table as it was", () => {
  const t = after(opening);
  const misfits = [
    "player 3 person Чужой",
    "event 3 turn 5",
    `position 4 30 0 before levels ${zeros.replace(/0/g, "5")} chosen 0 roll none ${seatBlock(0, 1)} ${seatBlock(1, 1)}`,
    "end 1 2 winner 0",
  ];
  for (const line of misfits) assert.equal(applyMessage(t, parseHostLine(line)), t, line);
  // Before a game nothing is asked.
  assert.equal(applyMessage(emptyTable(), parseHostLine("ask sell")).asked, "");
});

test("a comeback to the same game keeps the moves; another game starts afresh", () => {
  let t = after([...opening, "event 2 turn 3", "event 2 buy 3 10 100"]);
  assert.equal(t.moves.length, 1);
  t = after(["game 3 1 10 2000"], t);
  assert.equal(t.moves.length, 1);
  assert.ok(t.position);
  // The same move told again is not listed twice.
  t = after(["event 2 turn 3", "event 2 buy 3 10 100"], t);
  assert.deepEqual(t.moves, [{ move: 3, seat: 2, parts: [{ kind: "trades", sold: false, items: [{ count: 10, firm: 3, price: 100 }] }] }]);
  t = after(["game 4 1 10 2000"], t);
  assert.equal(t.moves.length, 0);
  assert.equal(t.position, null);
  // After the end the same game line is a new game.
  t = after([...opening, "end 1 2 3 winner 2", "game 3 1 10 2000"]);
  assert.equal(t.end, null);
});

test("events make the recent moves as the game's log tells them", () => {
  const t = after([
    ...opening,
    "event 2 turn 3", "event 2 sell 3 5 120", "event 2 sell 4 2 80", "event 2 roll 4 3 down 5 up",
    "event 2 free 2", "event 2 buy 1 2 100",
    "event 0 turn 4", "event 0 roll 1 1 up 1 down", "event 0 free none",
  ]);
  assert.deepEqual(t.moves, [
    { move: 3, seat: 2, parts: [
      { kind: "trades", sold: true, items: [{ count: 5, firm: 3, price: 120 }, { count: 2, firm: 4, price: 80 }] },
      { kind: "roll", firm: 4, step: 3, down: true, freeStep: 5, freeDown: false },
      { kind: "free", firm: 2, step: 5, down: false },
      { kind: "trades", sold: false, items: [{ count: 2, firm: 1, price: 100 }] },
    ] },
    { move: 4, seat: 0, parts: [
      { kind: "roll", firm: 1, step: 1, down: false, freeStep: 1, freeDown: true },
      { kind: "free", firm: 0, step: 1, down: true },
    ] },
  ]);
  assert.deepEqual(t.lastRoll, { seat: 0, roll: { firm: 1, step: 1, down: false, freeStep: 1, freeDown: true } });
  // The list keeps the latest moves only.
  const many = after(Array.from({ length: LOG_LENGTH + 3 }, (_, i) => `event ${i % 3} turn ${i + 1}`), after(opening));
  assert.equal(many.moves.length, LOG_LENGTH);
  assert.equal(many.moves[LOG_LENGTH - 1].move, LOG_LENGTH + 3);
});

test("an older table is not changed by the lines after it", () => {
  const t1 = after([...opening, "event 2 turn 3", "event 2 sell 3 5 120"]);
  const snapshot = JSON.stringify(t1);
  after(["event 2 sell 4 2 80", "event 2 roll 4 3 down 5 up", "ask sell"], t1);
  assert.equal(JSON.stringify(t1), snapshot);
});

test("a typed count is digits only; leading zeros read as on the keypad", () => {
  const cases = [["0", 0], ["007", 7], [" 12 ", 12], ["2147483647", 2147483647], ["00000000000000000001", 1],
    ["2147483648", Infinity], ["99999999999", Infinity], ["", null], ["-1", null], ["1.5", null], ["1e3", null],
    ["abc", null], ["000000000000000000001", null]];
  for (const [text, expected] of cases) assert.equal(readCount(text), expected, text);
});

test("an answer is written when it is one; the page stops only what is no answer at all", () => {
  const asked = (q) => after([...opening, `ask ${q}`]);
  const sell = asked("sell");
  const buy = asked("buy");
  const free = asked("free");
  const cases = [
    [sell, "sell", 3, "3", { line: "sell 3 3" }],
    [sell, "sell", 3, "0", { line: "sell 3 0" }],
    [sell, "sell", 3, "4", { line: "sell 3 4" }],  // more than held: the host refuses it
    [sell, "buy", 3, "51", { line: "buy 3 51" }],  // more than the cash: the host refuses it
    [sell, "buy", 8, "0010", { line: "buy 8 10" }],
    [sell, "buy", 3, "2147483647", { line: "buy 3 2147483647" }],
    [sell, "buy", 0, "1", { problem: "nofirm" }],
    [sell, "buy", 9, "1", { problem: "nofirm" }],
    [sell, "buy", 3, "", { problem: "nocount" }],
    [sell, "buy", 3, "-2", { problem: "nocount" }],
    [sell, "buy", 3, "2147483648", { problem: "toolarge" }],
    [sell, "done", 0, "", { line: "done" }],
    [sell, "free", 2, "", { problem: "notasked" }],
    [buy, "sell", 3, "1", { problem: "order" }],
    [buy, "buy", 3, "1", { line: "buy 3 1" }],
    [buy, "done", 0, "", { line: "done" }],
    [free, "free", 2, "", { line: "free 2" }],
    [free, "free", 0, "", { line: "free none" }],
    [free, "free", 9, "", { problem: "nofirm" }],
    [free, "done", 0, "", { problem: "notasked" }],
    [free, "buy", 1, "1", { problem: "notasked" }],
    [after(opening), "done", 0, "", { problem: "notasked" }],
    [answered(sell), "sell", 3, "1", { problem: "notasked" }],
  ];
  for (const [t, action, firm, count, expected] of cases) {
    assert.deepEqual(answerFor(t, action, firm, count), expected, `${t.asked} ${action} ${firm} ${count}`);
  }
});

test("the rule a trade breaks is found with the figures the player is told", () => {
  const t = after(opening);
  const cases = [
    ["sell", 3, 3, null],
    ["sell", 3, 4, { problem: "shares", firm: 3, held: 3 }],
    ["sell", 1, 1, { problem: "shares", firm: 1, held: 0 }],
    ["buy", 3, 50, null],
    ["buy", 3, 51, { problem: "cash", need: 5100, have: 5000, upTo: 50 }],
    ["buy", 8, 10, null],
    ["buy", 8, 11, { problem: "cap", held: 899990 }],
    ["buy", 9, 1, null],
    ["done", 0, 0, null],
  ];
  for (const [action, firm, count, expected] of cases) {
    assert.deepEqual(ruleBroken(t, action, firm, count), expected, `${action} ${firm} ${count}`);
  }
  // Seat 2's sale that would pass the cash limit, as the host would see it.
  const rich = after(["game 3 2 10 2000", opening[4].replace("position 4 30 1", "position 4 30 2")]);
  assert.deepEqual(ruleBroken(rich, "sell", 3, 7), { problem: "money" });
  assert.equal(ruleBroken(rich, "sell", 3, 6), null);
  assert.equal(ruleBroken(emptyTable(), "sell", 3, 1), null);
});

test("the amount's limits for a firm: held, price and what the cash and the cap allow", () => {
  const t = after(opening);
  assert.deepEqual(limitsFor(t, 3), { held: 3, price: 100, canBuy: 50 });
  assert.deepEqual(limitsFor(t, 8), { held: 899990, price: 330, canBuy: 10 });
  assert.equal(limitsFor(t, 0), null);
  assert.equal(limitsFor(emptyTable(), 3), null);
});

test("reconnecting waits half a second, doubling up to 8 s", () => {
  const expected = [500, 1000, 2000, 4000, 8000, 8000, 8000];
  expected.forEach((ms, attempt) => assert.equal(reconnectDelay(attempt), ms, `attempt ${attempt}`));
  assert.equal(reconnectDelay(1000), 8000);
  assert.equal(reconnectDelay(-1), 500);
});
