#!/usr/bin/env python3
"""Turns what dbus-monitor printed while it eavesdropped on ibus's bus into a trace the tests replay: one
message a line, its fields apart by tabs (kind, sender, destination, path, interface, member, serial,
reply serial, keyval, keycode, state, a reply's boolean, text, visible, new owner), as the program reads
them. Only the messages the program reads are kept.
Usage: trace_from_monitor.py < monitor.log > trace.tsv"""
import re
import sys

kept = {"ProcessKeyEvent", "FocusIn", "FocusOut", "Destroy", "CreateInputContext", "CommitText",
        "UpdatePreeditText", "UpdatePreeditTextWithMode", "ShowPreeditText", "HidePreeditText",
        "GlobalEngineChanged", "NameOwnerChanged"}
messages, current = [], None
for line in sys.stdin:
    header = re.match(r"^(method call|method return|signal|error) ", line)
    if header:
        kind = {"method call": "call", "method return": "reply", "signal": "signal", "error": "error"}[header.group(1)]
        field = lambda name: (re.search(name + r"=([^ ;\n]+)", line) or [None, ""])[1]
        current = {"kind": kind, "sender": field("sender"), "destination": field("destination"),
                   "path": field("path"), "interface": field("interface"), "member": field("member"),
                   "serial": field(" serial"), "reply": field("reply_serial"), "values": []}
        if current["destination"] == "(null":
            current["destination"] = ""
        messages.append(current)
        continue
    value = re.match(r"^\s*(uint32|int32|boolean|string|object path) (.*)$", line)
    if value and current is not None:
        kind, text = value.groups()
        current["values"].append((kind, text.strip('"') if kind in ("string", "object path") else text))

pending = {}
for m in messages:
    if m["kind"] == "call" and m["member"] in ("ProcessKeyEvent",):
        pending[(m["sender"], m["serial"])] = True
for m in messages:
    member, values = m["member"], m["values"]
    if m["kind"] in ("reply", "error"):
        if (m["destination"], m["reply"]) not in pending:
            continue
    elif member not in kept:
        continue
    keyval = keycode = state = truth = text = visible = owner = ""
    numbers = [v for k, v in values if k == "uint32"]
    strings = [v for k, v in values if k in ("string", "object path") and v not in ("IBusText", "IBusAttrList", "IBusAttribute")]
    booleans = [v for k, v in values if k == "boolean"]
    if member == "ProcessKeyEvent":
        keyval, keycode, state = numbers[:3]
    elif m["kind"] == "reply":
        truth = booleans[0] if booleans else ""
    elif member in ("CommitText", "UpdatePreeditText", "UpdatePreeditTextWithMode", "CreateInputContext",
                    "GlobalEngineChanged"):
        text = strings[0] if strings else ""
        visible = booleans[0] if booleans else ""
    elif member == "NameOwnerChanged":
        text, owner = strings[0], strings[2] if len(strings) > 2 else ""
    print("\t".join([m["kind"], m["sender"], m["destination"], m["path"], m["interface"], member, m["serial"],
                     m["reply"], keyval, keycode, state, truth, text, visible, owner]))
