// The phone page's files as the host serves them under its Content-Security-Policy: no inline
// script or style, nothing fetched from another origin, every file referred to present, and every
// element and word the script looks up there.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, readdirSync, existsSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { join } from "node:path";
import { say, wordKeys } from "../../web/phone/words.js";

const folder = fileURLToPath(new URL("../../web/phone/", import.meta.url));
const html = readFileSync(join(folder, "index.html"), "utf8");
const scripts = readdirSync(folder).filter((f) => f.endsWith(".js"));
const source = (name) => readFileSync(join(folder, name), "utf8");
const ids = new Set([...html.matchAll(/\sid="([^"]+)"/g)].map((m) => m[1]));

test("the page has nothing the policy blocks: no inline script, style or handler", () => {
  const tags = [...html.matchAll(/<script\b([^>]*)>([\s\S]*?)<\/script>/g)];
  assert.ok(tags.length > 0);
  for (const [, attrs, body] of tags) {
    assert.match(attrs, /\ssrc="[^"]+"/, "a script comes from a file");
    assert.equal(body.trim(), "", "a script tag holds no code");
  }
  assert.doesNotMatch(html, /<style\b/i);
  assert.doesNotMatch(html, /\sstyle\s*=/i);
  assert.doesNotMatch(html, /\son[a-z]+\s*=/i);
  for (const name of scripts) {
    const js = source(name);
    assert.doesNotMatch(js, /\binnerHTML\b|\bouterHTML\b|insertAdjacentHTML|document\.write|\beval\s*\(|new Function\b/, name);
    assert.doesNotMatch(js, /setAttribute\(\s*"style"/, name);
  }
});

test("every file the page refers to is its own and present", () => {
  const refs = [...html.matchAll(/\s(?:src|href)="([^"]+)"/g)].map((m) => m[1]);
  for (const name of scripts) {
    for (const m of source(name).matchAll(/^import[^"]*"([^"]+)"/gm)) refs.push(m[1].replace(/^\.\//, ""));
  }
  assert.ok(refs.includes("icon.svg") && refs.includes("style.css") && refs.includes("app.js"));
  for (const ref of refs) {
    assert.doesNotMatch(ref, /^[a-z]+:|^\/\//i, `${ref} is relative to the page`);
    assert.ok(existsSync(join(folder, ref)), `${ref} exists`);
  }
  assert.match(html, /<link rel="icon" href="icon\.svg"/);
  assert.match(html, /<html lang="ru">/);
  assert.equal(html.match(/<main\b/g).length, 1);
});

test("every element the script looks up is on the page, the test hooks among them", () => {
  const built = new Set(Array.from({ length: 8 }, (_, i) => `firm-${i + 1}`));
  const app = source("app.js");
  const looked = [...app.matchAll(/\$\("([^"]+)"\)/g)].map((m) => m[1]);
  assert.ok(looked.length > 20);
  for (const id of looked) assert.ok(ids.has(id) || built.has(id), `#${id}`);
  for (const hook of ["question", "amount", "sell", "buy", "done", "free-none", "status", "refusal", "final"]) {
    assert.ok(ids.has(hook), `#${hook}`);
  }
  assert.match(app, /b\.id = `firm-\$\{f\}`/);
  // Every field has its label.
  for (const m of html.matchAll(/<input\b[^>]*\sid="([^"]+)"/g)) assert.match(html, new RegExp(`<label for="${m[1]}"`), m[1]);
});

test("every word the page shows exists in Russian and in English", () => {
  assert.deepEqual(wordKeys("en").sort(), wordKeys("ru").sort());
  const used = [...html.matchAll(/data-words="([^"]+)"/g)].map((m) => m[1]);
  for (const name of scripts) {
    for (const m of source(name).matchAll(/say\(lang, "([A-Za-z]+)"/g)) used.push(m[1]);
  }
  assert.ok(used.length > 30);
  for (const key of used) {
    assert.ok(wordKeys("ru").includes(key), key);
    assert.notEqual(say("ru", key), "", key);
    assert.notEqual(say("en", key), "", key);
  }
});
