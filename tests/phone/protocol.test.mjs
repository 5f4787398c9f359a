// The phone page's reading of the host's lines: each line of the protocol read into its fields,
// and every line that is not exactly the protocol read as nothing.
import { test } from "node:test";
import assert from "node:assert/strict";
import {
  parseHostLine, number, splitLine, isCode, isToken, joinLine, freeLine, tradeLine, utf8Length, readAddress, LIMITS_LINE,
} from "../../web/phone/protocol.js";

const zeros = "0 0 0 0 0 0 0 0";
const seatBlock = (k, money, shares = zeros) => `seat ${k} money ${money} shares ${shares} low ${zeros} high ${zeros}`;
const position = (head, roll = "none", seats = [seatBlock(0, 1000), seatBlock(1, 5, "1 2 3 4 5 6 7 8")]) =>
  `position ${head} levels 10 11 12 13 14 15 16 33 chosen 3 roll ${roll} ${seats.join(" ")}`;

test("lines of the protocol are read into their fields", () => {
  const cases = [
    ["torvik 1", { type: "hello", version: 1 }],
    ["torvik 2", { type: "hello", version: 2 }],
    ["welcome 3 0123456789abcdef0123456789abcdef", { type: "welcome", seat: 3, token: "0123456789abcdef0123456789abcdef" }],
    ["game 4 3 10 2000", { type: "game", players: 4, seat: 3, turns: 10, ms: 2000 }],
    [LIMITS_LINE, { type: "limits" }],
    ["player 0 person Ира Петрова", { type: "player", seat: 0, kind: "person", name: "Ира Петрова" }],
    ["player 7 strong Компьютер+", { type: "player", seat: 7, kind: "strong", name: "Компьютер+" }],
    ["player 1 person  two  spaces ", { type: "player", seat: 1, kind: "person", name: " two  spaces " }],
    ["event 2 turn 17", { type: "event", seat: 2, what: "turn", move: 17 }],
    ["event 1 sell 3 10 120", { type: "event", seat: 1, what: "sell", firm: 3, count: 10, price: 120 }],
    ["event 1 buy 8 900000 330", { type: "event", seat: 1, what: "buy", firm: 8, count: 900000, price: 330 }],
    ["event 0 roll 4 2 up 3 down", { type: "event", seat: 0, what: "roll",
      roll: { firm: 4, step: 2, down: false, freeStep: 3, freeDown: true } }],
    ["event 5 free 2", { type: "event", seat: 5, what: "free", firm: 2 }],
    ["event 5 free none", { type: "event", seat: 5, what: "free", firm: 0 }],
    ["ask sell", { type: "ask", question: "sell" }],
    ["ask buy", { type: "ask", question: "buy" }],
    ["ask free", { type: "ask", question: "free" }],
    ["refused cash not enough cash", { type: "refused", word: "cash", text: "not enough cash" }],
    ["refused join wrong code", { type: "refusedJoin", text: "wrong code" }],
    ["end 10 2147483647 0 winner 1", { type: "end", results: [10, 2147483647, 0], winner: 1 }],
    ["end 1 2 3 4 5 6 7 8 winner 7", { type: "end", results: [1, 2, 3, 4, 5, 6, 7, 8], winner: 7 }],
    ["fault the player is away", { type: "fault", text: "the player is away" }],
    ["quit", { type: "quit" }],
  ];
  for (const [line, expected] of cases) assert.deepEqual(parseHostLine(line), expected, line);
});

test("a position is read whole: counters, levels, roll and every seat", () => {
  const p = parseHostLine(position("7 50 1 free", "4 2 up 3 down"));
  assert.equal(p.type, "position");
  assert.deepEqual([p.move, p.limit, p.mover, p.phase, p.chosen], [7, 50, 1, "free", 3]);
  assert.deepEqual(p.levels, [10, 11, 12, 13, 14, 15, 16, 33]);
  assert.deepEqual(p.roll, { firm: 4, step: 2, down: false, freeStep: 3, freeDown: true });
  assert.equal(p.seats.length, 2);
  assert.equal(p.seats[0].money, 1000);
  assert.deepEqual(p.seats[1].shares, [1, 2, 3, 4, 5, 6, 7, 8]);
  assert.equal(parseHostLine(position("1 1 0 before")).roll, null);
});

test("anything that is not exactly the protocol reads as nothing", () => {
  const broken = [
    "", " ", "torvik", "torvik 01", "torvik 1 ", " torvik 1", "torvik  1", "torvik +1", "torvik 1e0", "TORVIK 1",
    "torvik\t1", "welcome 3 0123456789ABCDEF0123456789ABCDEF", "welcome 8 0123456789abcdef0123456789abcdef",
    "welcome 3 0123456789abcdef", "game 1 0 10 2000", "game 9 0 10 2000", "game 4 4 10 2000", "game 4 0 32 2000",
    "game 4 0 10 0", "game 4 0 10", "limits firms 8", LIMITS_LINE + " ", "player 8 person Ира", "player 0 robot Ира",
    "player 0 person", "player 0 person ", "player 0 person a\u0007b", "player 0 person " + "я".repeat(33),
    "event 8 turn 1", "event 0 turn 0", "event 0 turn 256", "event 0 sell 0 1 10", "event 0 sell 9 1 10",
    "event 0 sell 1 0 10", "event 0 sell 1 1 9", "event 0 buy 1 1 340", "event 0 roll 4 6 up 3 down",
    "event 0 roll 4 2 sideways 3 down", "event 0 roll 0 2 up 3 down", "event 0 free 9", "event 0 free nothing",
    "event 0 jump 1", "ask", "ask sell now", "ask trade", "refused nonsense because", "refused cash", "refused cash ",
    "end 10 winner 0", "end 10 20 winner 2", "end 10 -20 winner 1", "end 10 2147483648 winner 0",
    "end 1 2 3 4 5 6 7 8 9 winner 0", "end 10 20 winner", "end 10 20 victor 1", "fault", "fault ", "quit now",
    "position", position("0 50 1 before"), position("51 50 1 before"), position("7 50 2 before"),
    position("7 50 1 during"), position("7 50 1 before", "4 2 up 3"),
    position("7 50 0 before", "none", [seatBlock(0, 1000)]),
    position("7 50 0 before", "none", [seatBlock(0, 1000), seatBlock(2, 5)]),
    position("7 50 0 before", "none", [seatBlock(0, 2147483648), seatBlock(1, 5)]),
    position("7 50 0 before", "none", [seatBlock(0, 1000, "0 0 0 0 0 0 0 900001"), seatBlock(1, 5)]),
    position("7 50 0 before", "none", [seatBlock(0, 1000, "0 0 0 0 0 0 0"), seatBlock(1, 5)]),
    position("7 50 0 before").replace("levels 10", "levels 34"),
    position("7 50 0 before").replace("levels 10", "levels 0"),
    position("7 50 0 before").replace("chosen 3", "chosen 9"),
    position("7 50 0 before") + " ",
    "join 1 ABCDEFGH 0", "hello", "x".repeat(5000), "player 0 person " + "я".repeat(2100),
  ];
  for (const line of broken) assert.equal(parseHostLine(line), null, JSON.stringify(line.slice(0, 80)));
  assert.equal(parseHostLine(undefined), null);
});

test("numbers are canonical decimals within their range", () => {
  const cases = [
    ["0", 0, 9, 0], ["7", 0, 9, 7], ["2147483647", 0, 2147483647, 2147483647], ["2147483648", 0, 2147483647, null],
    ["07", 0, 9, null], ["-1", -5, 9, null], ["+1", 0, 9, null], ["1.0", 0, 9, null], ["1e1", 0, 99, null],
    ["0x1", 0, 99, null], ["", 0, 9, null], ["10", 0, 9, null], ["1", 2, 9, null], ["99999999999", 0, 1e12, null],
    ["١", 0, 9, null],
  ];
  for (const [word, lo, hi, expected] of cases) assert.equal(number(word, lo, hi), expected, word);
});

test("words are split at single spaces and a text runs to the end of the line", () => {
  assert.deepEqual(splitLine("a b c"), { words: ["a", "b", "c"], tail: "" });
  assert.deepEqual(splitLine("refused cash not enough  cash", 2), { words: ["refused", "cash"], tail: "not enough  cash" });
  assert.equal(splitLine("a  b"), null);
  assert.equal(splitLine("a b", 2), null);
  assert.equal(splitLine("é b"), null);
  assert.equal(utf8Length("aя€😀"), 1 + 2 + 3 + 4);
});

test("join codes, tokens and the lines the page writes", () => {
  for (const code of ["ABCDEFGH", "23456789", "XYZ23456"]) assert.ok(isCode(code), code);
  for (const code of ["ABCDEFG", "ABCDEFGHJ", "abcdefgh", "ABCDEFG0", "ABCDEFG1", "ABCDEFGI", "ABCDEFGL", "ABCDEFGO", null]) {
    assert.ok(!isCode(code), String(code));
  }
  const token = "0123456789abcdef0123456789abcdef";
  assert.ok(isToken(token));
  assert.ok(!isToken(token.toUpperCase()));
  assert.equal(joinLine("ABCDEFGH", 2, ""), "join 1 ABCDEFGH 2");
  assert.equal(joinLine("ABCDEFGH", 2, token), `join 1 ABCDEFGH 2 ${token}`);
  assert.equal(joinLine("ABCDEFGH", 0, "not a token"), "join 1 ABCDEFGH 0");
  assert.equal(tradeLine("sell", 3, 10), "sell 3 10");
  assert.equal(freeLine(0), "free none");
  assert.equal(freeLine(5), "free 5");
});

test("the page's address gives the code and the protocol's seat from 0", () => {
  const cases = [
    ["?code=ABCDEFGH&seat=1", { code: "ABCDEFGH", index: 0, given: true }],
    ["?code=ABCDEFGH&seat=8", { code: "ABCDEFGH", index: 7, given: true }],
    ["?seat=3&code=abcdefgh", { code: "ABCDEFGH", index: 2, given: true }],
    ["?code=ABCDEFGH&seat=0", { code: "ABCDEFGH", index: -1, given: true }],
    ["?code=ABCDEFGH&seat=9", { code: "ABCDEFGH", index: -1, given: true }],
    ["?code=ABCDEFGH&seat=-1", { code: "ABCDEFGH", index: -1, given: true }],
    ["?code=ABCDEFGH&seat=01", { code: "ABCDEFGH", index: -1, given: true }],
    ["?code=ABCDEFGH&seat=%201", { code: "ABCDEFGH", index: -1, given: true }],
    ["?code=ABCDEFGH", { code: "ABCDEFGH", index: -1, given: true }],
    ["", { code: "", index: -1, given: false }],
    ["?x=1", { code: "", index: -1, given: false }],
  ];
  for (const [search, expected] of cases) assert.deepEqual(readAddress(search), expected, search);
});
