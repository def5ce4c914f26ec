// What a screen reader is told a control is.  Our controls are plain
// QWidgets that paint themselves, which Qt would describe as fillers; this
// gives each its true role (the form a frame, the panel a panel, the radio
// group a named grouping, the status bar a status bar).
#pragma once

#include <QAccessible>

class QWidget;

// Describes the widget to assistive tools with the given role.  Its name is
// its accessibleName, or a window's title.
void SetAccessibleRole(QWidget* widget, QAccessible::Role role);
