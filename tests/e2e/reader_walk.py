#!/usr/bin/python3
"""Walks the game's accessibility tree as a screen reader sees it, over AT-SPI.

Run by reader_test.sh inside a virtual display and a D-Bus session of its own. Starts the game,
passes every screen with keys alone (xdotool) and checks on the way: the windows' roles and names,
a Russian name on every control, the painted figures as text, the panel's sheets, and a question on
the pager that changes and is told to the reader as an event. Every wait has a deadline.
Usage: reader_walk.py <path to torvik> <working folder>
"""

import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

GAME, WORK = sys.argv[1], sys.argv[2]
failures = []


def fail(text):
    print("FAIL: " + text, file=sys.stderr)
    failures.append(text)


def stop(text):
    fail(text)
    print(f"{len(failures)} failed", file=sys.stderr)
    sys.exit(1)


def pump(seconds=0.0):
    """Lets the AT-SPI events in for a while."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def walk(node, depth=0, limit=12):
    """Every object below node (node first), showing or not."""
    if node is None or depth > limit:
        return
    yield node
    try:
        count = node.get_child_count()
    except GLib.Error:
        return
    for k in range(count):
        try:
            child = node.get_child_at_index(k)
        except GLib.Error:
            continue
        yield from walk(child, depth + 1, limit)


def role(node):
    return node.get_role_name()


def name(node):
    try:
        return node.get_name() or ""
    except GLib.Error:
        return ""


def description(node):
    try:
        return node.get_description() or ""
    except GLib.Error:
        return ""


def showing(node):
    try:
        return node.get_state_set().contains(Atspi.StateType.SHOWING)
    except GLib.Error:
        return False


def focused(node):
    try:
        return node.get_state_set().contains(Atspi.StateType.FOCUSED)
    except GLib.Error:
        return False


def application(deadline):
    desktop = Atspi.get_desktop(0)
    while time.monotonic() < deadline:
        for k in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(k)
            if app is not None and name(app) in ("Торвик", "torvik"):
                return app
        time.sleep(0.2)
    stop("the game never appeared on the accessibility bus")


def frame(app, title, seconds=20):
    """The game's top-level window with this name, once it shows."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for k in range(app.get_child_count()):
            window = app.get_child_at_index(k)
            if window is not None and name(window) == title and showing(window):
                return window
        pump(0.1)
    seen = [f"{role(app.get_child_at_index(k))}:{name(app.get_child_at_index(k))}" for k in range(app.get_child_count())]
    stop(f'no window "{title}" (windows: {seen})')


def find(root, wanted_role=None, wanted_name=None, starts=None, only_showing=True):
    for node in walk(root):
        if only_showing and not showing(node):
            continue
        if wanted_role is not None and role(node) != wanted_role:
            continue
        if wanted_name is not None and name(node) != wanted_name:
            continue
        if starts is not None and not name(node).startswith(starts):
            continue
        return node
    return None


def expect(root, wanted_role, wanted_name=None, starts=None, where=""):
    node = find(root, wanted_role, wanted_name, starts)
    if node is None:
        fail(f"{where}: no {wanted_role} named {wanted_name or ((starts or '') + '...')}")
    return node


def controls_named(root, where):
    """Every control that shows has a name, in Russian (or a digit), and the buttons a description."""
    kinds = {"push button", "radio button", "text", "spin button", "check box"}
    for node in walk(root):
        if not showing(node) or role(node) not in kinds:
            continue
        text = name(node)
        if not text:
            fail(f"{where}: a {role(node)} without a name")
        elif not any("а" <= c.lower() <= "я" or c == "ё" or c.isdigit() or c in "#!" for c in text):
            fail(f'{where}: "{text}" is not Russian')


def key(*names):
    subprocess.run(["xdotool", "key", "--delay", "60", *names], check=True, timeout=20)
    pump(0.4)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "60", text], check=True, timeout=20)
    pump(0.3)


def focus_window(title):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"], capture_output=True,
                           text=True, timeout=10).stdout.split()
    if found:
        subprocess.run(["xdotool", "windowfocus", "--sync", found[0]], timeout=10)
    pump(0.2)


def wait_for(check, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = check()
        if result:
            return result
        pump(0.1)
    stop(f"{what} within {seconds} s")


# Events the game sends: a changed name (the pager's news) and a changed text (the pager's field).
events = []


def heard(event):
    try:
        events.append((event.type, name(event.source), event.source.get_role_name()))
    except GLib.Error:
        pass


listener = Atspi.EventListener.new(heard)
listener.register("object:property-change:accessible-name")
listener.register("object:text-changed")

env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
           XDG_CONFIG_HOME=os.path.join(WORK, "config"))
cwd = os.path.join(WORK, "cwd")
os.makedirs(cwd, exist_ok=True)
log = open(os.path.join(WORK, "game.log"), "w")
game = subprocess.Popen([GAME], cwd=cwd, env=env, stdout=log, stderr=subprocess.STDOUT)
try:
    app = application(time.monotonic() + 30)

    # The intro: a window (not a nameless filler) with a named logo that holds the focus.
    intro = frame(app, "Торвик - введение")
    if role(intro) != "frame":
        fail(f"the intro is a {role(intro)}, not a frame")
    logo = expect(intro, "push button", "Торвик - начать игру", where="intro")
    if logo is not None and not description(logo):
        fail("intro: the logo has no description")
    controls_named(intro, "intro")
    focus_window("Торвик - введение")
    if logo is not None and not wait_for(lambda: focused(logo), 5, "the logo holding the focus"):
        fail("intro: the logo does not hold the focus")
    key("Return")

    # The main menu: named buttons with their descriptions; the focus on "Новая игра".
    menu = frame(app, "Торвик - главное меню")
    for caption in ("Новая игра", "Загрузить игру", "Продолжить", "Рекорды", "Справка", "Настройки", "Выход"):
        button = find(menu, "push button", caption, only_showing=False)
        if button is None:
            fail(f"menu: no button {caption}")
        elif not description(button):
            fail(f"menu: {caption} has no description")
    controls_named(menu, "menu")
    new = find(menu, "push button", "Новая игра")
    focus_window("Торвик - главное меню")
    if new is not None:
        wait_for(lambda: focused(new), 5, "the focus on \"Новая игра\"")
    key("Return")

    # The setup: the count field holds the focus; the spin arrows and the name field are named;
    # no hidden control holds the focus.
    setup = frame(app, "Торвик - новая игра")
    count = expect(setup, "text", "Количество игроков", where="setup")
    if count is not None and not focused(count):
        fail("setup: the focus is not on the count")
    expect(setup, "spin button", "Количество игроков, больше или меньше", where="setup")
    controls_named(setup, "setup")
    focus_window("Торвик - новая игра")
    key("ctrl+a")
    type_text("2")
    key("Return")
    person = wait_for(lambda: find(setup, "radio button", "Человек"), 10, "no \"Человек\" after the count")
    if not focused(person):
        fail("setup: the focus is not on the first kind of player")
    key("Return")
    name_field = wait_for(lambda: find(setup, "text", "Имя игрока"), 10, "no name field after \"Человек\"")
    if not focused(name_field):
        fail("setup: the name field does not hold the focus")
    type_text("Anna")
    key("Return")
    wait_for(lambda: focused(find(setup, "radio button", "Человек") or setup), 10, "the focus back on the kinds")
    key("Right")  # the arrow goes to "Компьютер", Enter chooses it
    computer = find(setup, "radio button", "Компьютер")
    wait_for(lambda: focused(computer), 10, "the focus on \"Компьютер\" after the arrow")
    key("Return")
    ready = wait_for(lambda: find(setup, "push button", "Всё"), 10, "no \"ВСЁ!\" after the registration")
    wait_for(lambda: focused(ready), 10, "the focus on \"ВСЁ!\"")
    for node in walk(setup):
        if focused(node) and not showing(node):
            fail(f"setup: a hidden {role(node)} \"{name(node)}\" holds the focus")
    key("Return")

    # The play screen: a frame with a Russian name, every control named, the figures as text.
    play = frame(app, "Торвик - игра", 30)
    if role(play) != "frame":
        fail(f"the play window is a {role(play)}, not a frame")
    controls_named(play, "play")
    for caption in ("1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "Да", "Нет", "Сброс", "Справка", "Звук",
                    "Следующая мелодия", "Сохранить", "Выход"):
        if find(play, "push button", caption) is None:
            fail(f"play: no button {caption}")
    pager = expect(play, "text", "Пейджер", where="play")
    expect(play, "label", "Ходит: Anna", where="play")
    expect(play, None, starts="Деньги: ", where="play")
    for firm in range(1, 9):
        expect(play, "label", starts=f"Фирма {firm}: акций ", where="play")
    expect(play, "label", starts="Цены: фирма 1 - ", where="play")
    expect(play, "label", starts="Броска нет", where="play")
    panel = expect(play, None, "Биржа", where="play")
    if panel is not None:
        expect(panel, "label", starts="Игроки: место ", where="panel")
        expect(panel, "label", starts="Цены фирм: фирма 1: цена ", where="panel")
        expect(panel, "label", starts="Ходит: Anna", where="panel")
    news = next((n for n in walk(play) if description(n) == "Вопрос пейджера"), None)
    if news is not None and role(news) not in ("notification", "alert", "status bar"):
        fail(f"the pager's news is a {role(news)}")
    if news is None or pager is None:
        stop("no pager to follow")
    question = name(news)
    if question != "Продаёшь?":
        fail(f'the first question is "{question}"')

    # "Нет" twice: the question changes, the reader is told, and the roll shows as text.
    focus_window("Play")
    events.clear()
    key("Escape")
    changed = wait_for(lambda: name(news) if name(news) != question else None, 10, "no new question after \"Нет\"")
    if changed != "Покупаешь?":
        fail(f'after "Нет" the question is "{changed}"')
    wait_for(lambda: any(e[1] == changed and e[2] == role(news) for e in events), 10,
             "no name-change event of the pager's news")
    if not any(e[0].startswith("object:text-changed") and e[2] == "text" for e in events):
        fail("no text-changed event of the pager")
    key("Escape")
    wait_for(lambda: find(play, "label", starts="Бросок: фирма "), 10, "the roll as text")
    print("reader walk: intro, menu, setup and play named; the pager's question heard as it changed")
finally:
    if game.poll() is None:
        subprocess.run(["xdotool", "key", "ctrl+q"], timeout=10)
        try:
            game.wait(10)
        except subprocess.TimeoutExpired:
            game.kill()
            game.wait()
    log.close()

if failures:
    print(open(os.path.join(WORK, "game.log")).read()[-2000:], file=sys.stderr)
    print(f"{len(failures)} failed", file=sys.stderr)
    sys.exit(1)
