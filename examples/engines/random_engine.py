#!/usr/bin/env python3
"""A minimal engine for Торвик's seat protocol (docs/seat-protocol.md): it makes random decisions
that keep every rule, so the host never has to refuse one. Run it at a table with

    selfplay --seats CX --engine X="python3 examples/engines/random_engine.py" --games 10 --seed 1

It reads one line at a time from standard input and answers each "ask" with one line."""

import random
import sys

MONEY_MAX = 2147483647
SHARE_CAP = 900000
PRICE_STEP = 10
FIRMS = 8


def parse_position(words):
    """The fields of a position line that a decision needs."""
    table = {"move": int(words[1]), "mover": int(words[3]), "phase": words[4]}
    i = words.index("levels")
    table["levels"] = [int(w) for w in words[i + 1:i + 1 + FIRMS]]
    seats = []
    i = words.index("seat")
    while i < len(words):
        # seat K money M shares S1..S8 low L1..L8 high H1..H8
        money = int(words[i + 3])
        shares = [int(w) for w in words[i + 5:i + 5 + FIRMS]]
        seats.append({"money": money, "shares": shares})
        i += 4 + 3 * (FIRMS + 1)
    table["seats"] = seats
    return table


def decide(table, question, rng, made):
    if question == "free":
        return "free %d" % rng.randint(1, FIRMS) if rng.random() < 0.9 else "free none"
    me = table["seats"][table["mover"]]
    # A few trades a pass, then done.
    if made >= 6 or rng.random() < 0.3:
        return "done"
    firm = rng.randint(1, FIRMS)
    price = PRICE_STEP * table["levels"][firm - 1]
    held = me["shares"][firm - 1]
    if question == "sell" and held > 0 and rng.random() < 0.5:
        most = min(held, (MONEY_MAX - me["money"]) // price)
        if most > 0:
            return "sell %d %d" % (firm, rng.randint(1, most))
    most = min(me["money"] // price, SHARE_CAP - held)
    if most > 0:
        return "buy %d %d" % (firm, rng.randint(1, most))
    return "done"


def main():
    rng = random.Random(int(sys.argv[1]) if len(sys.argv) > 1 else None)
    table = None
    made, pass_key = 0, None
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        verb = words[0]
        if verb == "torvik":
            print("torvik 1", flush=True)
        elif verb == "position":
            table = parse_position(words)
            key = (table["move"], table["phase"])
            if key != pass_key:
                pass_key, made = key, 0
        elif verb == "ask":
            answer = decide(table, words[1], rng, made)
            made += 1
            print(answer, flush=True)
        elif verb == "refused":
            print("random_engine: refused: " + line.strip(), file=sys.stderr)
        elif verb == "quit":
            return


if __name__ == "__main__":
    main()
