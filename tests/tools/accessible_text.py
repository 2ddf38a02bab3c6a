#!/usr/bin/env python3
"""Whether a window of a process shows a text field whose text starts with PREFIX, as the accessibility bus
tells it: the judge of what a program's field holds that reads it as an assistive program does.
Usage: accessible_text.py PID WINDOW PREFIX   (WINDOW: the window's name; exit 0 when one does, 1 when not)"""
import sys

import gi

gi.require_version("Atspi", "2.0")
gi.require_version("GLib", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

pid, window, prefix = int(sys.argv[1]), sys.argv[2], sys.argv[3]
TEXT_ROLES = {Atspi.Role.ENTRY, Atspi.Role.TEXT, Atspi.Role.PASSWORD_TEXT}
# Long lists hold no field worth the walk (the Studio's library holds some seventy pictures).
SKIPPED = {Atspi.Role.LIST, Atspi.Role.LIST_BOX, Atspi.Role.TABLE, Atspi.Role.TREE, Atspi.Role.TREE_TABLE}


def found(root):
    """Breadth first: toolbars and their fields come before what they hold."""
    queue = [root]
    while queue:
        element = queue.pop(0)
        if element is None:
            continue
        # An element that goes away during the walk (the program redraws its widgets) answers errors.
        try:
            role = element.get_role()
            if role in TEXT_ROLES:
                # An accessible element with a text is a text itself.
                length = Atspi.Text.get_character_count(element)
                if Atspi.Text.get_text(element, 0, length).startswith(prefix):
                    return True
            if role not in SKIPPED:
                queue.extend(element.get_child_at_index(i) for i in range(element.get_child_count()))
        except (GLib.Error, TypeError, AttributeError):
            continue
    return False


desktop = Atspi.get_desktop(0)
for index in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(index)
    try:
        if app is None or app.get_process_id() != pid:
            continue
        for at in range(app.get_child_count()):
            frame = app.get_child_at_index(at)
            if frame is not None and frame.get_name() == window and found(frame):
                sys.exit(0)
    except (GLib.Error, TypeError, AttributeError):
        continue
sys.exit(1)
