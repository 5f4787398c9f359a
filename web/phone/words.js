// The page's words in Russian and English: the game's own words where it has them (the keypad's
// questions, the move log, the refusals), so that a player reads the same thing on the phone as
// on the host's screen. Pure: the language is chosen from a navigator language tag.

export function pickLanguage(tag) {
  return typeof tag === "string" && /^ru(\b|[-_])/i.test(tag) ? "ru" : "en";
}

const TEXTS = {
  ru: {
    title: "Торвик",
    yourTurnTitle: "Ваш ход! — Торвик",
    connecting: "Подключение…",
    seated: "Место за столом ваше. Ждём, когда хозяин начнёт игру…",
    playing: "На связи с хозяином игры",
    reconnecting: "Связь с хозяином игры прервалась: подключаемся снова…",
    ended: "Игра окончена",
    quit: "Хозяин закончил игру.",
    refusedJoin: "Не удалось присоединиться к игре: %1",
    notSeated: "Не за столом",
    otherVersion: "Хозяин говорит на другой версии протокола.",
    tryAgain: "Войти снова",
    joinHeading: "Войти в игру",
    codeLabel: "Код игры",
    codeHint: "8 букв и цифр, как его показывает хозяин",
    seatLabel: "Номер игрока",
    seatHint: "Ваше место за столом хозяина, от 1 до 8",
    join: "Присоединиться",
    badCode: "Код игры - 8 букв и цифр, как его показывает хозяин",
    badSeat: "Номер игрока - от 1 до 8",
    waitHeading: "Ход",
    qSell: "Продаёшь?",
    qSellMore: "Ещё продашь?",
    qBuy: "Покупаешь?",
    qBuyMore: "Ещё купишь?",
    qFree: "Чей курс изменить?",
    sellHelp: "Выберите фирму и число акций: продать или купить. «Готово» заканчивает торги.",
    buyHelp: "Выберите фирму и число акций. «Готово» заканчивает торги.",
    freeHelp: "Выберите фирму: её цена изменится на %1.",
    firmsLabel: "Фирма",
    firm: "Фирма %1",
    priceWord: "цена",
    amountLabel: "Сколько акций?",
    fewer: "Меньше на одну",
    more: "Больше на одну",
    sell: "Продать",
    buy: "Купить",
    done: "Готово",
    freeNone: "Нет выбора",
    freeNoneTo: "Без выбора ход получит фирма %1, выбранная последней.",
    freeNoneNothing: "Без выбора курс не изменится: фирму ещё никто не выбирал.",
    holding: "Ваши акции фирмы %1: %2 · цена %3 · можно купить до %4",
    yourTurn: "Ваш ход, %1!",
    moving: "Ходит: %1 — %2-й ход из %3",
    moveOf: "Ход %1 из %2",
    roll: "Бросок: фирма %1, %2%3; свободный ход: %4%5",
    noRoll: "Броска нет",
    rollOf: "Бросок (%1): фирма %2, %3%4; свободный ход: %5%6",
    chosenMark: "выбрана последней",
    chosenNote: "◆ — фирма, выбранная последней для свободного хода",
    pricesHeading: "Курсы акций",
    price: "Цена",
    yourShares: "Ваши акции",
    playersHeading: "Игроки",
    player: "Игрок",
    cash: "Деньги",
    total: "Всего",
    sharesHeading: "Акции игроков",
    sharesScroll: "Таблица акций игроков по фирмам, прокручивается вбок",
    movesHeading: "Последние ходы",
    noMoves: "Ходов ещё не было",
    finalHeading: "Итоги игры",
    place: "Место",
    result: "Итог",
    winner: "Победитель: %1",
    gameOver: "Игра окончена. Победитель: %1",
    you: "вы",
    movingMark: "ходит",
    fault: "Хозяин больше не спрашивает это место: за него играет Компьютер (%1).",
    computer: "Компьютер",
    strong: "Компьютер+",
    playerN: "Игрок %1",
    sold: "продал %1",
    bought: "купил %1",
    trade: "%1 ф.%2 по %3",
    rollPart: "бросок: фирма %1: %2",
    freePart: "выбор: фирма %1: %2",
    noPick: "выбора нет",
    nofirm: "Выберите фирму, от 1 до 8",
    nocount: "Наберите число акций (0 - ничего)",
    toolarge: "Слишком большое число: наберите заново",
    money: "Денег стало бы больше 2147483647: продайте меньше",
    cap: "Больше 900000 акций одной фирмы нельзя: у вас %1",
    cashShort: "Не хватает денег: нужно %1, у вас %2, можно купить до %3",
    order: "В этих торгах уже была покупка: продать можно в следующих",
    wrongCode: "код игры не тот.",
    otherVersionJoin: "у хозяина другая версия игры.",
    noNetworkSeat: "игрок %1 у хозяина не играет по сети.",
    seatTaken: "это место уже занято.",
    seatWaits: "это место ждёт своего игрока.",
    wrongToken: "место отдано компьютеру или занято другим игроком.",
    hostRefused: "хозяин игры отказал: %1",
  },
  en: {
    title: "Torvik",
    yourTurnTitle: "Your turn! — Torvik",
    connecting: "Connecting…",
    seated: "The seat is yours. Waiting for the host to start the game…",
    playing: "Connected to the host",
    reconnecting: "The connection to the host dropped: reconnecting…",
    ended: "Game over",
    quit: "The host has ended the game.",
    refusedJoin: "Could not join the game: %1",
    notSeated: "Not seated",
    otherVersion: "The host speaks another version of the protocol.",
    tryAgain: "Try again",
    joinHeading: "Join the game",
    codeLabel: "Join code",
    codeHint: "8 letters and digits, as the host shows it",
    seatLabel: "Player number",
    seatHint: "Your seat at the host's table, 1 to 8",
    join: "Join",
    badCode: "The join code is 8 letters and digits, as the host shows it",
    badSeat: "The player number is 1 to 8",
    waitHeading: "Turn",
    qSell: "Sell?",
    qSellMore: "Sell more?",
    qBuy: "Buy?",
    qBuyMore: "Buy more?",
    qFree: "Which price to move?",
    sellHelp: "Choose a firm and a number of shares: sell or buy. “Done” ends the trading.",
    buyHelp: "Choose a firm and a number of shares. “Done” ends the trading.",
    freeHelp: "Choose a firm: its price changes by %1.",
    firmsLabel: "Firm",
    firm: "Firm %1",
    priceWord: "price",
    amountLabel: "How many shares?",
    fewer: "One fewer",
    more: "One more",
    sell: "Sell",
    buy: "Buy",
    done: "Done",
    freeNone: "No pick",
    freeNoneTo: "Without a pick the move goes to firm %1, the one chosen last.",
    freeNoneNothing: "Without a pick no price moves: no firm has been chosen yet.",
    holding: "Your shares of firm %1: %2 · price %3 · you can buy up to %4",
    yourTurn: "Your turn, %1!",
    moving: "Moving: %1 — turn %2 of %3",
    moveOf: "Move %1 of %2",
    roll: "Roll: firm %1, %2%3; your pick: %4%5",
    noRoll: "No roll yet",
    rollOf: "Roll (%1): firm %2, %3%4; free move: %5%6",
    chosenMark: "chosen last",
    chosenNote: "◆ — the firm chosen last for a free move",
    pricesHeading: "Share prices",
    price: "Price",
    yourShares: "Your shares",
    playersHeading: "Players",
    player: "Player",
    cash: "Cash",
    total: "Total",
    sharesHeading: "Players' shares",
    sharesScroll: "Players' shares by firm, scrolls sideways",
    movesHeading: "Recent moves",
    noMoves: "No moves yet",
    finalHeading: "Final results",
    place: "Place",
    result: "Score",
    winner: "Winner: %1",
    gameOver: "Game over. Winner: %1",
    you: "you",
    movingMark: "moving",
    fault: "The host no longer asks this seat: Computer plays it (%1).",
    computer: "Computer",
    strong: "Computer+",
    playerN: "Player %1",
    sold: "sold %1",
    bought: "bought %1",
    trade: "%1 of firm %2 at %3",
    rollPart: "roll: firm %1: %2",
    freePart: "pick: firm %1: %2",
    noPick: "no pick",
    nofirm: "Choose a firm, 1 to 8",
    nocount: "Type the number of shares (0 for none)",
    toolarge: "Number too large: type it again",
    money: "You would have more than 2147483647 in cash: sell fewer",
    cap: "No more than 900000 shares of one firm: you hold %1",
    cashShort: "Not enough money: you need %1 and have %2; you can buy up to %3",
    order: "This trading has bought already: selling waits for the next",
    wrongCode: "the game code is not the right one.",
    otherVersionJoin: "the host has another version of the game.",
    noNetworkSeat: "player %1 at the host does not play over the network.",
    seatTaken: "that seat is already taken.",
    seatWaits: "that seat waits for its own player.",
    wrongToken: "the seat was given to the computer or taken by another player.",
    hostRefused: "the host refused: %1",
  },
};

// The keys of the page's words, the same in every language.
export function wordKeys(lang) {
  return Object.keys(TEXTS[lang] || {});
}

// The text for `key` with %1, %2, ... filled in.
export function say(lang, key, ...args) {
  const table = TEXTS[lang] || TEXTS.en;
  const text = key in table ? table[key] : TEXTS.en[key];
  if (text === undefined) return "";
  return text.replace(/%(\d)/g, (whole, d) => (args[d - 1] === undefined ? whole : String(args[d - 1])));
}

// "акция", "акции" or "акций" as the Russian agrees the word with the count.
export function sharesWordRu(n) {
  const tens = n % 100;
  const ones = n % 10;
  if (tens >= 11 && tens <= 14) return "акций";
  if (ones === 1) return "акция";
  if (ones >= 2 && ones <= 4) return "акции";
  return "акций";
}

export function shortOfShares(lang, held, firm) {
  if (lang === "ru") return `У вас только ${held} ${sharesWordRu(held)} фирмы ${firm}`;
  return `You have only ${held} share${held === 1 ? "" : "s"} of firm ${firm}`;
}

// A player's name as the game shows it: a person without a name is "Игрок" and the seat's
// number; computers are told apart by a number in seat order when there are more than one.
export function displayNames(lang, players) {
  const isComputer = (p) => p && p.name.startsWith("Компьютер");
  const computers = players.filter(isComputer).length;
  let counted = 0;
  return players.map((p, seat) => {
    if (!p || p.name === "-" || p.name === "") return say(lang, "playerN", seat + 1);
    if (!isComputer(p)) return p.name;
    ++counted;
    let name = p.name;
    if (lang !== "ru") {
      if (name.startsWith("Компьютер+")) name = say(lang, "strong") + name.slice("Компьютер+".length);
      else name = say(lang, "computer") + name.slice("Компьютер".length);
    }
    return computers > 1 ? `${name} ${counted}` : name;
  });
}

function signedPrice(down, steps) {
  return (down ? "-" : "+") + steps * 10;
}

// The roll as the game's screen tells it.
export function rollText(lang, roll) {
  if (!roll) return say(lang, "noRoll");
  return say(lang, "roll", roll.firm, roll.down ? "-" : "+", roll.step * 10, roll.freeDown ? "-" : "+", roll.freeStep * 10);
}

// Another player's roll, named: the free move is theirs.
export function rollOfText(lang, name, roll) {
  return say(lang, "rollOf", name, roll.firm, roll.down ? "-" : "+", roll.step * 10, roll.freeDown ? "-" : "+", roll.freeStep * 10);
}

// One move of the log as the game's move log writes it:
// "12. Ира: продал 5 ф.3 по 120; бросок: фирма 4: -30; выбор: фирма 2: +50".
export function moveLine(lang, entry, names) {
  const parts = entry.parts.map((p) => {
    if (p.kind === "trades") {
      const items = p.items.map((i) => say(lang, "trade", i.count, i.firm, i.price)).join(", ");
      return say(lang, p.sold ? "sold" : "bought", items);
    }
    if (p.kind === "roll") return say(lang, "rollPart", p.firm, signedPrice(p.down, p.step));
    if (p.firm === 0) return say(lang, "noPick");
    return say(lang, "freePart", p.firm, signedPrice(p.down, p.step));
  });
  const who = names[entry.seat] || say(lang, "playerN", entry.seat + 1);
  const head = (entry.move ? `${entry.move}. ` : "") + who + ":";
  return parts.length === 0 ? `${head} -` : `${head} ${parts.join("; ")}`;
}

// The text shown for a choice the page or the host refused; the host's own text for a rule the
// page has no words of its own for.
export function problemText(lang, p, hostText = "") {
  switch (p.problem || p.word) {
    case "nofirm":
    case "firm":
      return say(lang, "nofirm");
    case "nocount":
      return say(lang, "nocount");
    case "toolarge":
      return say(lang, "toolarge");
    case "shares":
      return p.held === undefined ? hostText : shortOfShares(lang, p.held, p.firm);
    case "money":
      return say(lang, "money");
    case "cap":
      return p.held === undefined ? hostText : say(lang, "cap", p.held);
    case "cash":
      return p.need === undefined ? hostText : say(lang, "cashShort", p.need, p.have, p.upTo);
    case "order":
      return say(lang, "order");
    default:
      return hostText;
  }
}

// The host's refusal of a join, in the player's words where the game knows the reason.
export function joinRefusalText(lang, text, seat) {
  if (text === "wrong code") return say(lang, "wrongCode");
  if (text.startsWith("protocol version")) return say(lang, "otherVersionJoin");
  if (text === "no such seat for a network player") return say(lang, "noNetworkSeat", seat + 1);
  if (text === "the seat is taken") return say(lang, "seatTaken");
  if (text === "the seat waits for its player") return say(lang, "seatWaits");
  if (text === "wrong seat token") return say(lang, "wrongToken");
  return say(lang, "hostRefused", text);
}
