#!/usr/bin/env python3
"""Presses a button of a window of a process as an assistive program does, through the accessibility bus:
the way a session test reaches a button whose place on the screen it does not know.
Usage: press_button.py PID WINDOW LABEL   (WINDOW: the window's name; exit 0 once pressed, 1 when there is
no such button). A button that opens a modal dialog answers only once the dialog has closed: run it in
the background and wait for the dialog instead."""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
gi.require_version("GLib", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

pid, window, label = int(sys.argv[1]), sys.argv[2], sys.argv[3]
BUTTONS = {Atspi.Role.PUSH_BUTTON, Atspi.Role.TOGGLE_BUTTON}


def button(root):
    queue = [root]
    while queue:
        element = queue.pop(0)
        if element is None:
            continue
        # An element that goes away during the walk answers errors.
        try:
            if element.get_role() in BUTTONS and element.get_name() == label:
                return element
            queue.extend(element.get_child_at_index(i) for i in range(element.get_child_count()))
        except (GLib.Error, TypeError, AttributeError):
            continue
    return None


def press():
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        try:
            if app is None or app.get_process_id() != pid:
                continue
            for at in range(app.get_child_count()):
                frame = app.get_child_at_index(at)
                if frame is None or frame.get_name() != window:
                    continue
                found = button(frame)
                if found is not None:
                    try:
                        Atspi.Action.do_action(found, 0)
                    except GLib.Error:
                        pass  # the answer did not come in time: a modal dialog holds it
                    return True
        except (GLib.Error, TypeError, AttributeError):
            continue
    return False


# A window just shown tells the bus of its parts a moment later.
end = time.monotonic() + 10
while not press():
    if time.monotonic() > end:
        sys.exit(1)
    time.sleep(0.2)
