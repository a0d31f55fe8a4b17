#!/usr/bin/env python3
"""Checks the designer data in assets/: the bot name list, the paint colour table and the
achievement definitions. The build runs it before embedding the assets.

Usage: scripts/check-assets.py [ASSETS_DIR]   (default: the assets/ folder next to scripts/)
Prints every problem found and exits with status 1 when there is any, 0 otherwise.
"""
import json
import math
import os
import sys
from collections import Counter

NAME_COUNT = 1260
NAME_MAX_LEN = 22
DUPLICATED_NAMES = 20
NAME_SAMPLES = {15: "Spellbinder", 16: "Goblin", 17: "Kelpie", 19: "Oracle", 35: "Tank",
                1248: "qwertyui"}
COLOR_COUNT = 45
COLOR_KEYS = {"name", "r", "g", "b", "a"}
ACHIEVEMENT_COUNT = 16
ACHIEVEMENT_KEYS = {"name", "targets", "rewards"}
TIER_COUNT = 5
RANK_ACHIEVEMENT = 5  # a place counted from 0: lower is harder
INT32 = (-2**31, 2**31 - 1)


def check_names(path):
    errors = []
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        return [f"{path}: cannot read ({e.strerror})"]
    if b"\r" in data:
        errors.append(f"{path}: has CR characters; lines must end with LF only")
    if not data.endswith(b"\n"):
        errors.append(f"{path}: does not end with a newline")
    lines = data.split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    if len(lines) != NAME_COUNT:
        errors.append(f"{path}: has {len(lines)} lines, expected {NAME_COUNT}")

    names = []
    for i, raw in enumerate(lines):
        where = f"{path}: line {i + 1} (index {i})"
        raw = raw.rstrip(b"\r")
        bad = sorted({b for b in raw if not 0x20 <= b <= 0x7E})
        if bad:
            errors.append(f"{where}: characters outside printable ASCII: "
                          + ", ".join(f"0x{b:02x}" for b in bad))
        name = raw.decode("ascii", errors="replace")
        names.append(name)
        if not name:
            errors.append(f"{where}: blank line")
            continue
        if len(name) > NAME_MAX_LEN:
            errors.append(f"{where}: {name!r} is {len(name)} characters, at most "
                          f"{NAME_MAX_LEN} allowed")
        if name != name.strip(" "):
            errors.append(f"{where}: {name!r} has leading or trailing spaces")

    for index, expected in sorted(NAME_SAMPLES.items()):
        actual = names[index] if index < len(names) else None
        if actual != expected:
            errors.append(f"{path}: index {index} must be {expected!r}, found {actual!r}")

    counts = Counter(n for n in names if n)
    twice = sorted(n for n, c in counts.items() if c == 2)
    more = sorted(f"{n!r} x{c}" for n, c in counts.items() if c > 2)
    if more:
        errors.append(f"{path}: names occurring more than twice: " + ", ".join(more))
    if len(twice) != DUPLICATED_NAMES:
        errors.append(f"{path}: {len(twice)} names occur twice, expected exactly "
                      f"{DUPLICATED_NAMES}: " + ", ".join(repr(n) for n in twice))
    return errors


def is_channel(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool) and math.isfinite(v)


def no_duplicate_keys(pairs):
    keys = [k for k, _ in pairs]
    twice = sorted({k for k in keys if keys.count(k) > 1})
    if twice:
        raise ValueError("member given twice: " + ", ".join(twice))
    return dict(pairs)


def load_json_array(path):
    """The file's top-level array and no errors, or None and the errors."""
    try:
        with open(path, "rb") as f:
            value = json.loads(f.read().decode("utf-8"), object_pairs_hook=no_duplicate_keys)
    except OSError as e:
        return None, [f"{path}: cannot read ({e.strerror})"]
    except (UnicodeDecodeError, ValueError) as e:
        return None, [f"{path}: not valid JSON ({e})"]
    if not isinstance(value, list):
        return None, [f"{path}: top level must be a JSON array"]
    return value, []


def check_colors(path):
    colors, errors = load_json_array(path)
    if colors is None:
        return errors
    if len(colors) != COLOR_COUNT:
        errors.append(f"{path}: has {len(colors)} colours, expected {COLOR_COUNT}")
    seen = {}
    for i, c in enumerate(colors):
        where = f"{path}: colour {i}"
        if not isinstance(c, dict):
            errors.append(f"{where}: must be an object")
            continue
        if set(c) != COLOR_KEYS:
            errors.append(f"{where}: keys must be exactly {sorted(COLOR_KEYS)}, found "
                          f"{sorted(c)}")
        name = c.get("name")
        if not isinstance(name, str) or not name.strip():
            errors.append(f"{where}: name must be a non-empty string")
        elif name in seen:
            errors.append(f"{where}: name {name!r} already used by colour {seen[name]}")
        else:
            seen[name] = i
        for ch in "rgba":
            v = c.get(ch)
            if not is_channel(v):
                errors.append(f"{where}: channel {ch} must be a number, found {v!r}")
            elif not 0.0 <= v <= 1.0:
                errors.append(f"{where}: channel {ch} = {v} is outside 0..1")
            elif round(v, 3) != v:
                errors.append(f"{where}: channel {ch} = {v} has more than 3 decimals")
        if is_channel(c.get("a")) and c.get("a") != 1.0:
            errors.append(f"{where}: alpha must be 1.0 (paint is opaque), found {c['a']}")

    if colors and isinstance(colors[0], dict) and all(is_channel(colors[0].get(k)) for k in "rgb"):
        r, g, b = (colors[0][k] for k in "rgb")
        if not (r >= 0.75 and g <= 0.2 and b <= 0.2):
            errors.append(f"{path}: colour 0 is the first-launch paint and must be a bright "
                          f"red, found r={r} g={g} b={b}")
    return errors


def is_int32(v):
    return isinstance(v, int) and not isinstance(v, bool) and INT32[0] <= v <= INT32[1]


def check_achievements(path):
    entries, errors = load_json_array(path)
    if entries is None:
        return errors

    if len(entries) != ACHIEVEMENT_COUNT:
        errors.append(f"{path}: has {len(entries)} achievements, expected {ACHIEVEMENT_COUNT}")
    for i, a in enumerate(entries):
        where = f"{path}: achievement {i}"
        if not isinstance(a, dict):
            errors.append(f"{where}: must be an object")
            continue
        if set(a) != ACHIEVEMENT_KEYS:
            errors.append(f"{where}: keys must be exactly {sorted(ACHIEVEMENT_KEYS)}, found "
                          f"{sorted(a)}")
        name = a.get("name")
        if not isinstance(name, str) or not name.strip():
            errors.append(f"{where}: name must be a non-empty string")
        tiers = {}
        for field in ("targets", "rewards"):
            values = a.get(field)
            if (not isinstance(values, list) or len(values) != TIER_COUNT
                    or not all(is_int32(v) for v in values)):
                errors.append(f"{where}: {field} must be a list of {TIER_COUNT} 32-bit integers, "
                              f"found {values!r}")
            else:
                tiers[field] = values
        rewards = tiers.get("rewards")
        if rewards is not None:
            if any(v < 0 for v in rewards):
                errors.append(f"{where}: rewards must not be negative, found {rewards}")
            elif any(b < a for a, b in zip(rewards, rewards[1:])):
                errors.append(f"{where}: a later tier must not pay less, found {rewards}")
        targets = tiers.get("targets")
        if targets is not None:
            if i == RANK_ACHIEVEMENT:
                if any(v < 0 for v in targets) or any(b >= a for a, b in zip(targets, targets[1:])):
                    errors.append(f"{where}: rank targets must fall with every tier and stay at "
                                  f"0 or above, found {targets}")
            elif any(v <= 0 for v in targets) or any(b <= a for a, b in zip(targets, targets[1:])):
                errors.append(f"{where}: targets must be positive and rise with every tier, "
                              f"found {targets}")
    return errors


def main(argv):
    if len(argv) > 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = argv[1] if len(argv) == 2 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    root = os.path.normpath(root)
    errors = check_names(os.path.join(root, "bot_names.txt"))
    errors += check_colors(os.path.join(root, "colors.json"))
    errors += check_achievements(os.path.join(root, "achievements.json"))
    for e in errors:
        print(f"error: {e}", file=sys.stderr)
    if errors:
        print(f"check-assets: {len(errors)} problem(s) in {root}", file=sys.stderr)
        return 1
    print(f"check-assets: {root} OK ({NAME_COUNT} bot names, {COLOR_COUNT} colours, "
          f"{ACHIEVEMENT_COUNT} achievements)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
