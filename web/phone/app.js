// The phone's seat at a hosted game: joins the host's WebSocket with the code and seat from the
// address (?code=CODE&seat=N, N the player's number from 1, as the room window's QR code and the
// form write it), keeps the seat's token in localStorage, answers each question with exactly one line and
// shows the table.
//
// Hooks for tests driven through WebDriver: #question (the question, empty when nothing is
// asked), #firm-1..#firm-8 (choose a firm to trade; while the free move is asked the same
// buttons send "free N" at once), #amount, #sell, #buy, #done, #free-none, #status, #refusal,
// body[data-ask] ("sell", "buy", "free" or empty), body[data-asks] (the questions received since
// the page was opened, so that a test tells a new question from the same one), body[data-state] ("connecting", "playing",
// "ended", "refused") and #final rows with data-seat and data-result.

import { isCode, isToken, joinLine, parseHostLine, readAddress, HELLO_LINE, VERSION, FIRMS } from "./protocol.js";
import {
  emptyTable, applyMessage, answered, answerFor, ruleBroken, readCount, limitsFor, standings, finalRows, moverTurn,
  reconnectDelay, price, mySeat,
} from "./table.js";
import {
  pickLanguage, say, displayNames, rollText, rollOfText, moveLine, problemText, joinRefusalText,
} from "./words.js";

const lang = pickLanguage(navigator.language);
// Money and counts grouped by thousands as the language writes them, with no break inside.
const grouped = new Intl.NumberFormat(lang === "ru" ? "ru-RU" : "en-US", { maximumFractionDigits: 0 });
const num = (n) => grouped.format(n).replace(/\s/g, "\u00a0");
const $ = (id) => document.getElementById(id);

// Where the page stands, besides the table itself.
const seat = {
  code: "",
  index: -1,
  socket: null,
  welcomed: false,
  greeted: false,
  attempt: 0,
  timer: 0,
  stopped: false,     // refused, quit or over: no coming back by itself
  refusedText: "",
  wrongCode: false,
  joinTimer: 0,
};
// A connection not welcomed by then is given up and made again. The host may hold a join back
// for up to 16 s after wrong codes from the same address (a shared Wi-Fi), so this waits longer.
const JOIN_WAIT_MS = 20000;
let table = emptyTable();
let chosenFirm = 0;
let soldInPass = false;  // a sale went through in this trading pass: "Ещё продашь?"
let passKey = "";
let clearAmount = false; // the trade sent was taken: the next question starts with an empty field
let lastAnswer = null;  // {asked, action, firm, count, soldBefore} of the last answer sent
let turnNoted = "";      // the move whose turn was signalled (vibration), once a move
let askCount = 0;

function tokenKey() {
  return `torvik:${location.host}:${seat.code}:${seat.index}`;
}
function loadToken() {
  try {
    const t = localStorage.getItem(tokenKey());
    return isToken(t) ? t : "";
  } catch {
    return "";
  }
}
function storeToken(token) {
  try {
    localStorage.setItem(tokenKey(), token);
  } catch {
    // Private browsing: the seat is kept for as long as the page stays open.
  }
}
function dropToken() {
  try {
    localStorage.removeItem(tokenKey());
  } catch {
    // nothing stored
  }
}

// The pass and whether it has sold, kept for the tab so that a reload asks "Ещё продашь?" as before.
function loadPass() {
  try {
    const v = JSON.parse(sessionStorage.getItem("torvik:pass") || "null");
    if (v && v.where === tokenKey() && typeof v.key === "string") {
      passKey = v.key;
      soldInPass = v.sold === true;
    }
  } catch {
    // nothing kept
  }
}
function savePass() {
  try {
    sessionStorage.setItem("torvik:pass", JSON.stringify({ where: tokenKey(), key: passKey, sold: soldInPass }));
  } catch {
    // the question reads "Продаёшь?" after a reload
  }
}

function setText(id, text) {
  const el = $(id);
  if (el.textContent !== text) el.textContent = text;
}

// ---- the connection ----

function connect() {
  clearTimeout(seat.timer);
  seat.timer = 0;
  if (seat.socket || seat.stopped) return;
  seat.welcomed = false;
  seat.greeted = false;
  table = { ...table, asked: "" };
  const scheme = location.protocol === "https:" ? "wss://" : "ws://";
  let socket;
  try {
    socket = new WebSocket(scheme + location.host + "/");
  } catch {
    later();
    return;
  }
  seat.socket = socket;
  clearTimeout(seat.joinTimer);
  seat.joinTimer = setTimeout(() => {
    if (socket !== seat.socket || seat.welcomed) return;
    hangUp();
    later();
    render();
  }, JOIN_WAIT_MS);
  socket.addEventListener("open", () => {
    if (socket === seat.socket) socket.send(joinLine(seat.code, seat.index, loadToken()));
  });
  socket.addEventListener("message", (event) => {
    if (socket === seat.socket && typeof event.data === "string") receive(event.data);
  });
  socket.addEventListener("close", () => {
    if (socket !== seat.socket) return;
    seat.socket = null;
    table = { ...table, asked: "" };
    if (!seat.stopped) later();
    render();
  });
  render();
}

function later() {
  clearTimeout(seat.timer);
  seat.timer = setTimeout(connect, reconnectDelay(seat.attempt));
  seat.attempt += 1;
}

function hangUp() {
  const socket = seat.socket;
  seat.socket = null;
  if (socket) socket.close();
}

function send(line) {
  if (seat.socket && seat.socket.readyState === WebSocket.OPEN) seat.socket.send(line);
}

function receive(line) {
  const m = parseHostLine(line);
  if (!m) return;  // not the protocol: shown nowhere
  if (!seat.welcomed) {
    if (m.type === "welcome" && m.seat === seat.index) {
      seat.welcomed = true;
      seat.attempt = 0;
      storeToken(m.token);
    } else if (m.type === "refusedJoin") {
      refusedJoin(m.text);
    }
    render();
    return;
  }
  if (!seat.greeted) {
    if (m.type !== "hello") return;
    if (m.version !== VERSION) {
      seat.stopped = true;
      seat.refusedText = say(lang, "otherVersion");
      hangUp();
    } else {
      seat.greeted = true;
      send(HELLO_LINE);
    }
    render();
    return;
  }
  const before = table;
  table = applyMessage(table, m);
  if (m.type === "game" && table !== before) seat.stopped = false;
  if (m.type === "end" || m.type === "quit") seat.stopped = true;
  if (m.type === "position") notePosition(m);
  if (m.type === "refused") {
    clearAmount = false;
    if (lastAnswer) {
      soldInPass = lastAnswer.soldBefore;
      savePass();
    }
    table = { ...table, refusal: { word: m.word, text: refusalText(m) } };
  }
  if (m.type === "ask") askCount += 1;
  if (m.type === "ask" && clearAmount) {
    $("amount").value = "";
    clearAmount = false;
  }
  render();
}

function notePosition(p) {
  const key = `${p.move}:${p.phase}`;
  if (key !== passKey) {
    // A new pass or another player's turn: the last sale no longer counts for "Ещё продашь?".
    const newMove = !passKey.startsWith(`${p.move}:`);
    passKey = key;
    soldInPass = false;
    savePass();
    if (newMove) {
      chosenFirm = 0;
      $("amount").value = "";
    }
  }
}

function refusedJoin(text) {
  seat.stopped = true;
  if (text === "wrong seat token") dropToken();
  seat.refusedText = say(lang, "refusedJoin", joinRefusalText(lang, text, seat.index));
  seat.wrongCode = text === "wrong code";
  hangUp();
}

// ---- answering ----

// The host's refusal in the player's words, with the figures the page can see in the table (the
// position that follows a refusal is the one the refused decision was made at).
function refusalText(m) {
  let figures = { word: m.word };
  if (lastAnswer) {
    const broken = ruleBroken(table, lastAnswer.action, lastAnswer.firm, readCount(lastAnswer.count));
    if (broken && broken.problem === m.word) figures = broken;
  }
  return problemText(lang, figures, m.text);
}

function answer(action, firm) {
  const result = answerFor(table, action, firm, $("amount").value);
  if (result.problem === "notasked") return;
  if (result.problem) {
    table = { ...table, refusal: { word: result.problem, text: problemText(lang, result) } };
    render();
    return;
  }
  send(result.line);
  lastAnswer = { asked: table.asked, action, firm, count: $("amount").value, soldBefore: soldInPass };
  if (action === "sell") {
    soldInPass = true;
    savePass();
  }
  clearAmount = action === "sell" || action === "buy";
  table = answered(table);
  render();
}

// ---- showing ----

function names() {
  const players = [];
  const count = table.game ? table.game.players : 0;
  for (let k = 0; k < count; ++k) players.push(table.players[k] || null);
  return displayNames(lang, players);
}

function state() {
  if (seat.refusedText) return "refused";
  if (table.end || table.quit) return "ended";
  if (seat.socket && seat.welcomed && seat.greeted) return "playing";
  return "connecting";
}

function statusText(st) {
  if (st === "refused") return say(lang, "notSeated");
  if (table.quit && !table.end) return say(lang, "quit");
  if (st === "ended") return say(lang, "ended");
  if (st === "playing") return table.game ? say(lang, "playing") : say(lang, "seated");
  return seat.attempt > 0 || table.game ? say(lang, "reconnecting") : say(lang, "connecting");
}

function questionText() {
  if (table.asked === "sell") return say(lang, soldInPass ? "qSellMore" : "qSell");
  if (table.asked === "buy") return say(lang, "qBuyMore");
  if (table.asked === "free") return say(lang, "qFree");
  return "";
}

function cell(tag, text, cls, scope) {
  const el = document.createElement(tag);
  el.textContent = text;
  if (cls) el.className = cls;
  if (scope) el.scope = scope;
  return el;
}

function fillBody(tableId, rows) {
  const body = $(tableId).tBodies[0];
  body.replaceChildren(...rows);
}

function renderDialogue(st, list) {
  const asked = table.asked;
  const myTurn = table.game && table.position && table.position.mover === table.game.seat && st === "playing";
  document.body.dataset.ask = asked;
  document.body.dataset.asks = String(askCount);
  setText("turn-heading", say(lang, "waitHeading"));
  if (table.position && table.game) {
    const p = table.position;
    const who = list[p.mover] || "";
    setText("turn-line", say(lang, "moving", who, moverTurn(p.move, table.game.players), table.game.turns) +
      " · " + say(lang, "moveOf", p.move, p.limit));
  } else {
    setText("turn-line", "");
  }
  setText("question", questionText());
  const turnRoll = table.position ? table.position.roll : null;
  const freeStep = turnRoll ? (turnRoll.freeDown ? "-" : "+") + turnRoll.freeStep * 10 : "";
  setText("question-help", asked === "sell" ? say(lang, "sellHelp") : asked === "buy" ? say(lang, "buyHelp")
    : asked === "free" && turnRoll ? say(lang, "freeHelp", freeStep) : "");
  // The roll of this turn as the game's screen shows it; before it, the last roll and whose it was.
  const last = table.lastRoll;
  setText("roll", turnRoll ? rollText(lang, turnRoll)
    : last ? rollOfText(lang, list[last.seat] || "", last.roll) : table.position ? rollText(lang, null) : "");

  $("dialogue").hidden = asked === "";
  $("trade-controls").hidden = asked === "free";
  $("trade-actions").hidden = asked === "free";
  $("free-controls").hidden = asked !== "free";
  $("sell").disabled = asked !== "sell";
  $("buy").disabled = asked !== "sell" && asked !== "buy";
  $("done").disabled = asked !== "sell" && asked !== "buy";
  $("free-none").disabled = asked !== "free";

  const levels = table.position ? table.position.levels : null;
  for (let f = 1; f <= FIRMS; ++f) {
    const b = $(`firm-${f}`);
    b.disabled = asked === "";
    b.setAttribute("aria-pressed", String(asked !== "free" && chosenFirm === f));
    b.querySelector(".fprice-value").textContent = levels ? String(price(levels[f - 1])) : "";
  }
  const limits = limitsFor(table, chosenFirm);
  setText("holding", limits ? say(lang, "holding", chosenFirm, limits.held, limits.price, limits.canBuy) : "");
  const chosen = table.position ? table.position.chosen : 0;
  setText("free-note", chosen > 0 ? say(lang, "freeNoneTo", chosen) : say(lang, "freeNoneNothing"));
  const refusal = table.refusal;
  setText("refusal", refusal ? refusal.text : "");

  const banner = $("banner");
  if (myTurn && !table.end) {
    banner.hidden = false;
    setText("banner", say(lang, "yourTurn", list[table.game.seat] || ""));
    const key = `${table.position.move}`;
    if (turnNoted !== key) {
      turnNoted = key;
      if (typeof navigator.vibrate === "function") navigator.vibrate(200);
    }
  } else {
    banner.hidden = true;
  }
  document.title = myTurn && !table.end ? say(lang, "yourTurnTitle") : say(lang, "title");
}

function renderTables(list) {
  const p = table.position;
  const me = mySeat(table);
  fillBody("prices", p ? p.levels.map((level, i) => {
    const tr = document.createElement("tr");
    const firm = cell("th", say(lang, "firm", i + 1), "", "row");
    if (p.chosen === i + 1) {
      const mark = cell("span", " ◆", "mark");
      mark.setAttribute("aria-hidden", "true");
      firm.append(mark, cell("span", ` (${say(lang, "chosenMark")})`, "sr"));
    }
    tr.append(firm, cell("td", num(price(level)), "num"), cell("td", me ? num(me.shares[i]) : "", "num"));
    return tr;
  }) : []);

  setText("chosen-note", p && p.chosen > 0 ? say(lang, "chosenNote") : "");

  const rows = standings(p);
  fillBody("players", rows.map((r) => {
    const tr = document.createElement("tr");
    tr.dataset.seat = String(r.seat);
    tr.dataset.money = String(r.money);
    tr.dataset.worth = String(r.worth);
    if (p.mover === r.seat) tr.classList.add("mover");
    if (table.game && r.seat === table.game.seat) tr.classList.add("me");
    const who = cell("th", list[r.seat] || "", "", "row");
    if (table.game && r.seat === table.game.seat) who.append(` (${say(lang, "you")})`);
    // The highlighted row says in words too whose turn it is.
    if (p.mover === r.seat) who.append(cell("span", ` (${say(lang, "movingMark")})`, "sr"));
    tr.append(cell("td", String(r.place)), who, cell("td", num(r.money), "num"),
      cell("td", num(r.worth), "num"));
    return tr;
  }));

  const head = $("shares").tHead.rows[0];
  if (head.cells.length !== FIRMS + 1) {
    head.replaceChildren(cell("th", say(lang, "player"), "", "col"),
      ...Array.from({ length: FIRMS }, (_, i) => cell("th", String(i + 1), "num", "col")));
    // The firm numbers read as firms to a screen reader.
    for (let i = 1; i <= FIRMS; ++i) head.cells[i].setAttribute("aria-label", say(lang, "firm", i));
  }
  fillBody("shares", p ? p.seats.map((s, k) => {
    const tr = document.createElement("tr");
    tr.append(cell("th", list[k] || "", "", "row"), ...s.shares.map((n) => cell("td", num(n), "num")));
    return tr;
  }) : []);

  const moves = table.moves.slice().reverse();
  $("moves").replaceChildren(...(moves.length ? moves.map((e) => cell("li", moveLine(lang, e, list)))
    : [cell("li", say(lang, "noMoves"), "none")]));

  const final = finalRows(table.end);
  $("final-section").hidden = final.length === 0;
  if (final.length) {
    const winner = list[table.end.winner] || "";
    setText("winner", say(lang, "winner", winner));
    fillBody("final", final.map((r) => {
      const tr = document.createElement("tr");
      tr.dataset.seat = String(r.seat);
      tr.dataset.result = String(r.result);
      tr.dataset.place = String(r.place);
      if (r.winner) tr.classList.add("winner");
      const name = list[r.seat] + (table.game && r.seat === table.game.seat ? ` (${say(lang, "you")})` : "");
      tr.append(cell("td", String(r.place)), cell("th", name, "", "row"), cell("td", num(r.result), "num"));
      return tr;
    }));
  }
}

function render() {
  const st = state();
  document.body.dataset.state = st;
  if (!seat.code) return;  // the form waits for the code and the seat
  setText("status", statusText(st) + (table.fault ? " " + say(lang, "fault", table.fault) : ""));
  $("game").hidden = !table.game;
  $("turn").hidden = Boolean(table.end);
  const list = names();
  $("join-refused").hidden = st !== "refused";
  setText("join-refused-text", st === "refused" ? seat.refusedText : "");
  renderDialogue(st, list);
  renderTables(list);
}

// ---- the page ----

function buildFirmButtons() {
  const grid = $("firm-grid");
  for (let f = 1; f <= FIRMS; ++f) {
    const b = document.createElement("button");
    b.type = "button";
    b.id = `firm-${f}`;
    b.className = "firm";
    b.setAttribute("aria-pressed", "false");
    const digit = cell("span", String(f), "fnum");
    digit.setAttribute("aria-hidden", "true");
    const name = cell("span", say(lang, "firm", f), "fname");
    const priceLine = document.createElement("span");
    priceLine.className = "fprice";
    priceLine.append(cell("span", say(lang, "priceWord") + " ", "sr"), cell("span", "", "fprice-value"));
    b.append(digit, name, priceLine);
    b.addEventListener("click", () => {
      if (table.asked === "free") {
        answer("free", f);
        return;
      }
      chosenFirm = f;
      if (table.refusal && (table.refusal.word === "nofirm" || table.refusal.word === "firm")) table = { ...table, refusal: null };
      render();
    });
    grid.append(b);
  }
}

function stepAmount(delta) {
  const field = $("amount");
  const now = /^[0-9]{1,10}$/.test(field.value) ? Number(field.value) : 0;
  field.value = String(Math.min(Math.max(now + delta, 0), 2147483647));
}

function fillWords() {
  document.documentElement.lang = lang;
  document.title = say(lang, "title");
  // Every element with data-words takes its text from the page's words.
  for (const el of document.querySelectorAll("[data-words]")) el.textContent = say(lang, el.dataset.words);
  $("fewer").setAttribute("aria-label", say(lang, "fewer"));
  $("more").setAttribute("aria-label", say(lang, "more"));
  $("shares-scroll").setAttribute("aria-label", say(lang, "sharesScroll"));
}

function showForm(address, problem) {
  $("join-form").hidden = false;
  document.body.dataset.state = "connecting";
  setText("status", "");
  $("join-code").value = address.code;
  if (address.index >= 0) $("join-seat").value = String(address.index + 1);
  setText("join-problem", problem);
  $("join-form").addEventListener("submit", (event) => {
    event.preventDefault();
    const code = $("join-code").value.trim().toUpperCase();
    const number = $("join-seat").value.trim();
    if (!isCode(code)) {
      setText("join-problem", say(lang, "badCode"));
      $("join-code").focus();
      return;
    }
    if (!/^[1-8]$/.test(number)) {
      setText("join-problem", say(lang, "badSeat"));
      $("join-seat").focus();
      return;
    }
    location.assign(`?code=${code}&seat=${Number(number)}`);
  });
}

function start() {
  fillWords();
  buildFirmButtons();
  // The code and seat from the address; a small form when they are missing or wrong.
  const address = readAddress(location.search);
  if (!isCode(address.code) || address.index < 0) {
    showForm(address, address.given ? say(lang, isCode(address.code) ? "badSeat" : "badCode") : "");
    return;
  }
  seat.code = address.code;
  seat.index = address.index;
  loadPass();
  $("sell").addEventListener("click", () => answer("sell", chosenFirm));
  $("buy").addEventListener("click", () => answer("buy", chosenFirm));
  $("done").addEventListener("click", () => answer("done", 0));
  $("free-none").addEventListener("click", () => answer("free", 0));
  $("fewer").addEventListener("click", () => stepAmount(-1));
  $("more").addEventListener("click", () => stepAmount(1));
  $("retry").addEventListener("click", () => {
    if (seat.wrongCode) {
      location.assign(location.pathname);
      return;
    }
    seat.stopped = false;
    seat.refusedText = "";
    seat.attempt = 0;
    connect();
  });
  // A phone that slept or a tab that was hidden comes back at once instead of after the delay.
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "visible" && !seat.socket && !seat.stopped) connect();
  });
  window.addEventListener("pageshow", (event) => {
    if (event.persisted && !seat.socket && !seat.stopped) connect();
  });
  connect();
}

start();
