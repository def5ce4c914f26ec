#!/usr/bin/python3
"""Reads the window's accessible tree over AT-SPI, as a screen reader does,
prints it and checks what a screen reader needs to announce each control.

    read-accessible-tree.py APPLICATION-NAME
"""
import sys
import time

import pyatspi


def find_application(name, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    return None


def relations(node):
    out = []
    for relation in node.getRelationSet():
        kind = relation.getRelationType()
        for i in range(relation.getNTargets()):
            out.append((kind, relation.getTarget(i).name))
    return out


def walk(node, depth, lines, nodes):
    if node is None:
        return
    if node.getRoleName() == "list item":
        return
    nodes.append(node)
    extra = "".join("  %s %r" % (getattr(k, "value_nick", k), t) for k, t in relations(node))
    description = " (%s)" % node.description if node.description else ""
    lines.append("%s%s %r%s%s" % ("  " * depth, node.getRoleName(), node.name, description, extra))
    for child in node:
        walk(child, depth + 1, lines, nodes)


def main():
    app = find_application(sys.argv[1])
    if app is None:
        print("FAIL: no application %r on the accessibility bus" % sys.argv[1])
        return 1
    # The tree fills in once the window is shown.
    end = time.time() + 30
    while True:
        lines, nodes = [], []
        walk(app, 0, lines, nodes)
        if any(n.getRoleName() == "status bar" for n in nodes) or time.time() > end:
            break
        time.sleep(0.2)
    print("\n".join(lines))

    failures = []

    def one(role, name=None, labelled_by=None):
        found = [n for n in nodes if n.getRoleName() == role and (name is None or n.name == name) and
                 (labelled_by is None or (pyatspi.RELATION_LABELLED_BY, labelled_by) in relations(n))]
        if len(found) != 1:
            failures.append("%d %s named %r labelled by %r, not 1" % (len(found), role, name, labelled_by))
            return None
        return found[0]

    frame = one("frame", "Shadix")
    if frame is not None and frame.parent.getRoleName() != "application":
        failures.append("the frame is not the top level")
    one("panel", "Shadrix Type")
    for label in ("Start colour", "End colour"):
        box = one("combo box", labelled_by=label)
        if box is not None and box.description != box.name:
            failures.append("%s: description %r, not its colour %r" % (label, box.description, box.name))
    for label in ("Radiation Radius", "Radiation1 Deg"):
        one("text", label, labelled_by=label)
    one("status bar")
    for node in nodes:
        if node.getRoleName() in ("push button", "check box", "radio button", "text") and not node.name:
            failures.append("a %s without a name" % node.getRoleName())
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


sys.exit(main())
