#!/usr/bin/python3
"""Writes what an application puts on the accessibility bus for its menus, as compact JSON: the menu bar
of each of its windows as a flat list of elements in tree order, each with its depth below the bar, role,
name, key binding, child count, any object attribute naming a shortcut and the names of the children that
are no menu items (separators are left out) (where a toolkit puts the text it draws beside an item's title), and the element that
has the keyboard focus (its role and states). The fixtures of the menu-reading tests are made with it.

Usage: record.py PID [--out FILE] [--source TEXT] [--then COMMAND] [--menus NAMES] [--depth N] [--wait SECONDS]

--then COMMAND  also record the tree after the shell command ran (keys a person presses to open a menu and
                close it again, say `xdotool key alt+f; sleep 1; xdotool key Escape`): a toolkit that
                builds a menu's items only when it first opens shows the difference ("before" and
                "after" in the file).
--source TEXT   the line the file starts with, saying where the tree came from (application, version,
                date, this tool).
--menus NAMES   keeps only these top menus (comma-separated) of each menu bar, for a small fixture; the
                bar's child count stays as read.
--wait SECONDS  waits for the application to come onto the bus with a menu bar.
Needs the accessibility bus up with IsEnabled set, and gir1.2-atspi-2.0."""
import argparse
import json
import subprocess
import sys
import time

import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

warnings.filterwarnings("ignore", category=DeprecationWarning)

MENU_ROLES = {"menu bar", "menu", "menu item", "check menu item", "radio menu item", "tearoff menu item",
              "popup menu", "separator"}
CONTAINERS = {"filler", "panel", "root pane", "layered pane", "split pane", "tool bar", "section", "grouping",
              "unknown", "frame", "window", "dialog"}


def role_of(element):
    try:
        return element.get_role_name()
    except Exception:  # an element gone while it was read
        return "?"


def name_of(element):
    try:
        return element.get_name() or ""
    except Exception:
        return ""


def children_of(element):
    try:
        count = element.get_child_count()
    except Exception:
        return []
    found = []
    for index in range(count):
        try:
            child = element.get_child_at_index(index)
        except Exception:
            child = None
        if child is not None:
            found.append(child)
    return found


def key_binding(element):
    try:
        action = element.get_action_iface() if hasattr(element, "get_action_iface") else None
        if action is None:
            return None
        return action.get_key_binding(0) or None
    except Exception:
        return None


def nodes(element, depth, limit, into):
    """The element and its menu descendants, down to `limit` levels, appended to `into` in tree order."""
    role = role_of(element)
    kids = children_of(element)
    if role == "separator":
        return into
    entry = {"depth": depth, "role": role, "name": name_of(element)}
    binding = key_binding(element)
    if binding:
        entry["keyBinding"] = binding
    try:
        attributes = element.get_attributes() or {}
    except Exception:
        attributes = {}
    for wanted in ("keyshortcuts", "accelerator", "shortcut"):
        if wanted in attributes:
            entry.setdefault("attributes", {})[wanted] = attributes[wanted]
    if kids:
        entry["childCount"] = len(kids)
    menus = []
    others = []
    for kid in kids:
        kid_role = role_of(kid)
        if kid_role in MENU_ROLES:
            menus.append(kid)
        else:
            others.append({"role": kid_role, "name": name_of(kid)})
    if others:
        entry["otherChildren"] = others
    into.append(entry)
    if depth < limit:
        for kid in menus:
            nodes(kid, depth + 1, limit, into)
    return into


def menu_bars(window, limit=300):
    pending = [(window, 0)]
    seen = 0
    while pending and seen < limit:
        element, depth = pending.pop(0)
        seen += 1
        for kid in children_of(element):
            role = role_of(kid)
            if role == "menu bar":
                yield kid
            elif role in CONTAINERS and depth < 6:
                pending.append((kid, depth + 1))


def application(pid):
    desktop = Atspi.get_desktop(0)
    for app in children_of(desktop):
        try:
            if app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def focused(app, limit=3000):
    pending = list(children_of(app))
    seen = 0
    while pending and seen < limit:
        element = pending.pop(0)
        seen += 1
        try:
            states = element.get_state_set()
        except Exception:
            continue
        if states.contains(Atspi.StateType.FOCUSED):
            names = [state.value_nick for state in states.get_states()]
            return {"role": role_of(element), "states": sorted(names)}
        if not states.contains(Atspi.StateType.SHOWING):
            continue
        # A document that manages its descendants shows its focused paragraph among its children.
        if states.contains(Atspi.StateType.MANAGES_DESCENDANTS):
            if states.contains(Atspi.StateType.EDITABLE):
                pending.extend(children_of(element)[:200])
            continue
        pending.extend(children_of(element))
    return None


def kept(bar, menus):
    """The bar's elements under the named top menus only."""
    if not menus:
        return bar
    result, keep = [bar[0]], False
    for entry in bar[1:]:
        if entry["depth"] == 1:
            keep = entry["name"] in menus
        if keep:
            result.append(entry)
    return result


def record(pid, depth, menus=()):
    app = application(pid)
    if app is None:
        return None
    windows = []
    for window in children_of(app):
        bars = [kept(nodes(bar, 0, depth, []), menus) for bar in menu_bars(window)]
        windows.append({"role": role_of(window), "name": name_of(window), "menuBars": bars})
    return {"application": name_of(app), "windows": windows, "focus": focused(app)}


def dumped(value, indent=""):
    """JSON with one element of a menu bar a line, the rest laid out."""
    if isinstance(value, dict):
        inner = indent + " "
        parts = [f"{inner}{json.dumps(k)}: {dumped(v, inner)}" for k, v in value.items()]
        return "{\n" + ",\n".join(parts) + "\n" + indent + "}"
    if isinstance(value, list) and value and isinstance(value[0], dict) and "depth" in value[0]:
        inner = indent + " "
        return "[\n" + ",\n".join(inner + json.dumps(v, ensure_ascii=False) for v in value) + "\n" + indent + "]"
    if isinstance(value, list) and value and isinstance(value[0], (dict, list)):
        inner = indent + " "
        return "[\n" + ",\n".join(inner + dumped(v, inner) for v in value) + "\n" + indent + "]"
    return json.dumps(value, ensure_ascii=False)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("pid", type=int)
    parser.add_argument("--out")
    parser.add_argument("--source", default="")
    parser.add_argument("--then")
    parser.add_argument("--depth", type=int, default=4)
    parser.add_argument("--wait", type=float, default=0)
    parser.add_argument("--menus", default="")
    args = parser.parse_args()
    menus = [name for name in args.menus.split(",") if name]
    end = time.monotonic() + args.wait
    tree = record(args.pid, args.depth, menus)
    while (tree is None or not any(w["menuBars"] for w in tree["windows"])) and time.monotonic() < end:
        time.sleep(0.5)
        tree = record(args.pid, args.depth, menus)
    if tree is None:
        print(f"process {args.pid} is not on the accessibility bus", file=sys.stderr)
        return 1
    result = {"source": args.source}
    if args.then:
        result["before"] = tree
        subprocess.run(["bash", "-c", args.then], check=False)
        time.sleep(1.0)
        result["after"] = record(args.pid, args.depth, menus)
    else:
        result["tree"] = tree
    text = dumped(result)
    if args.out:
        with open(args.out, "w", encoding="utf-8") as out:
            out.write(text + "\n")
    else:
        print(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
