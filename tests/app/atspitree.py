#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Quenbry Developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads the running program's window over AT-SPI as a screen reader does, then adds a video with
# the Add file button's press action alone (the open dialog answered with typed keys), and prints
# what it found as JSON: every accessible of the window with its role, name, actions and value,
# and the names of the list's items after the add.
#   atspitree.py PID VIDEO
import json
import subprocess
import sys
import time

import pyatspi

PID = int(sys.argv[1])
VIDEO = sys.argv[2]
DEADLINE = time.monotonic() + 60


def wait_for(what, find):
    while time.monotonic() < DEADLINE:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    sys.exit(f"timed out waiting for {what}")


def program_window():
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == PID and app.childCount > 0:
                return app[0]
        except Exception:
            continue
    return None


def describe(accessible):
    actions = []
    try:
        action = accessible.queryAction()
        actions = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        pass
    value = None
    try:
        value = accessible.queryValue().currentValue
    except NotImplementedError:
        pass
    return {"role": accessible.getRoleName(), "name": accessible.name,
            "description": accessible.description, "actions": actions, "value": value}


def walk(accessible, found, depth=0):
    if accessible is None or depth > 8:
        return
    found.append(describe(accessible))
    for child in accessible:
        walk(child, found, depth + 1)


def find(accessible, role, name, depth=0):
    if accessible is None or depth > 8:
        return None
    if accessible.getRoleName() == role and accessible.name == name:
        return accessible
    for child in accessible:
        hit = find(child, role, name, depth + 1)
        if hit is not None:
            return hit
    return None


window = wait_for("the program's window on the AT-SPI bus", program_window)
tree = []
walk(window, tree)

add = find(window, "push button", "Add file")
if add is None:
    sys.exit("no push button named Add file")
action = add.queryAction()
names = [action.getName(i).lower() for i in range(action.nActions)]
action.doAction(names.index("press"))


def open_dialog():
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Open"],
                            capture_output=True, text=True)
    ids = result.stdout.split()
    return ids[-1] if ids else None


dialog = wait_for("the open dialog", open_dialog)
time.sleep(0.5)  # the dialog takes the focus once it is mapped
subprocess.run(["xdotool", "windowfocus", "--sync", dialog, "type", "--delay", "5", VIDEO],
               check=True)
subprocess.run(["xdotool", "key", "Return"], check=True)

videos = find(window, "list", "Videos")
if videos is None:
    sys.exit("no list named Videos")
wait_for("the video in the list", lambda: True if videos.childCount > 0 else None)
items = [describe(videos[i]) for i in range(videos.childCount)]
print(json.dumps({"tree": tree, "items": items}))
