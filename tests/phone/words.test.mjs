// The phone page's words: the language chosen from the browser, the game's own phrasing of the
// moves and refusals in both languages, and the players' names as the game shows them.
import { test } from "node:test";
import assert from "node:assert/strict";
import {
  pickLanguage, say, sharesWordRu, shortOfShares, displayNames, rollText, moveLine, problemText, joinRefusalText,
} from "../../web/phone/words.js";

test("Russian for a Russian browser, English for any other", () => {
  const cases = [["ru", "ru"], ["ru-RU", "ru"], ["RU-ru", "ru"], ["ru_UA", "ru"], ["en-US", "en"], ["de", "en"],
    ["uk-UA", "en"], ["rus", "en"], ["", "en"], [undefined, "en"]];
  for (const [tag, expected] of cases) assert.equal(pickLanguage(tag), expected, String(tag));
});

test("every text exists in both languages and fills its figures", () => {
  assert.equal(say("ru", "yourTurn", "Ира"), "Ваш ход, Ира!");
  assert.equal(say("en", "cashShort", 5100, 5000, 50), "Not enough money: you need 5100 and have 5000; you can buy up to 50");
  assert.equal(say("ru", "moving", "Ира", 2, 10), "Ходит: Ира — 2-й ход из 10");
  assert.equal(say("en", "no such key"), "");
});

test("the Russian word for shares agrees with the count", () => {
  const cases = [[0, "акций"], [1, "акция"], [2, "акции"], [4, "акции"], [5, "акций"], [11, "акций"], [12, "акций"],
    [14, "акций"], [21, "акция"], [22, "акции"], [111, "акций"], [101, "акция"], [900000, "акций"]];
  for (const [n, word] of cases) assert.equal(sharesWordRu(n), word, String(n));
  assert.equal(shortOfShares("ru", 3, 5), "У вас только 3 акции фирмы 5");
  assert.equal(shortOfShares("en", 1, 5), "You have only 1 share of firm 5");
  assert.equal(shortOfShares("en", 0, 2), "You have only 0 shares of firm 2");
});

test("names: a person without one is numbered, computers are told apart in seat order", () => {
  const players = [
    { kind: "person", name: "Ира" }, { kind: "computer", name: "Компьютер" }, { kind: "person", name: "-" },
    { kind: "strong", name: "Компьютер+" }, null,
  ];
  assert.deepEqual(displayNames("ru", players), ["Ира", "Компьютер 1", "Игрок 3", "Компьютер+ 2", "Игрок 5"]);
  assert.deepEqual(displayNames("en", players), ["Ира", "Computer 1", "Player 3", "Computer+ 2", "Player 5"]);
  assert.deepEqual(displayNames("en", [{ kind: "computer", name: "Компьютер" }, { kind: "person", name: "Ann" }]),
    ["Computer", "Ann"]);
});

test("a move reads as the game's move log writes it", () => {
  const entry = { move: 12, seat: 1, parts: [
    { kind: "trades", sold: true, items: [{ count: 5, firm: 3, price: 120 }, { count: 2, firm: 4, price: 80 }] },
    { kind: "roll", firm: 4, step: 3, down: true, freeStep: 5, freeDown: false },
    { kind: "free", firm: 2, step: 5, down: false },
    { kind: "trades", sold: false, items: [{ count: 2, firm: 1, price: 100 }] },
  ] };
  const names = ["Ира", "Олег"];
  assert.equal(moveLine("ru", entry, names),
    "12. Олег: продал 5 ф.3 по 120, 2 ф.4 по 80; бросок: фирма 4: -30; выбор: фирма 2: +50; купил 2 ф.1 по 100");
  assert.equal(moveLine("en", entry, names),
    "12. Олег: sold 5 of firm 3 at 120, 2 of firm 4 at 80; roll: firm 4: -30; pick: firm 2: +50; bought 2 of firm 1 at 100");
  assert.equal(moveLine("ru", { move: 3, seat: 0, parts: [{ kind: "free", firm: 0, step: 1, down: true }] }, names),
    "3. Ира: выбора нет");
  assert.equal(moveLine("ru", { move: 4, seat: 0, parts: [] }, names), "4. Ира: -");
  assert.equal(moveLine("en", { move: null, seat: 5, parts: [] }, names), "Player 6: -");
});

test("the roll as the game's screen tells it", () => {
  const roll = { firm: 4, step: 2, down: false, freeStep: 3, freeDown: true };
  assert.equal(rollText("ru", roll), "Бросок: фирма 4, +20; свободный ход: -30");
  assert.equal(rollText("en", roll), "Roll: firm 4, +20; your pick: -30");
  assert.equal(rollText("ru", null), "Броска нет");
});

test("refusals in the player's words, the host's text where the page has none", () => {
  const cases = [
    ["ru", { problem: "shares", firm: 3, held: 2 }, "", "У вас только 2 акции фирмы 3"],
    ["ru", { problem: "cash", need: 5100, have: 5000, upTo: 50 }, "", "Не хватает денег: нужно 5100, у вас 5000, можно купить до 50"],
    ["en", { problem: "cap", held: 899990 }, "", "No more than 900000 shares of one firm: you hold 899990"],
    ["ru", { word: "money" }, "cash would pass 2147483647", "Денег стало бы больше 2147483647: продайте меньше"],
    ["ru", { word: "firm" }, "firms are 1 to 8", "Выберите фирму, от 1 до 8"],
    ["en", { word: "shares" }, "not that many shares of firm 3", "not that many shares of firm 3"],
    ["en", { word: "asked" }, "a trade or done is asked, not a free move", "a trade or done is asked, not a free move"],
    ["ru", { problem: "nocount" }, "", "Наберите число акций (0 - ничего)"],
    ["en", { problem: "toolarge" }, "", "Number too large: type it again"],
  ];
  for (const [lang, p, host, expected] of cases) assert.equal(problemText(lang, p, host), expected, JSON.stringify(p));
});

test("the host's refusals of a join in the player's words", () => {
  const cases = [
    ["ru", "wrong code", "код игры не тот."],
    ["en", "the seat waits for its player", "that seat waits for its own player."],
    ["ru", "no such seat for a network player", "игрок 3 у хозяина не играет по сети."],
    ["ru", "protocol version 1 is spoken here", "у хозяина другая версия игры."],
    ["en", "wrong seat token", "the seat was given to the computer or taken by another player."],
    ["en", "too many joins", "the host refused: too many joins"],
  ];
  for (const [lang, text, expected] of cases) assert.equal(joinRefusalText(lang, text, 2), expected, text);
});
