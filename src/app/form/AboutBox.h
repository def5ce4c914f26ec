// The About box: what the program is, its version and its licence.
#pragma once

#include <functional>
#include <string>

class QWidget;

// The box's text: the program, its version, the copyright and the licence.
std::string AboutText();

// Shows the text in the desktop's About box.  Tests put their own here.
extern std::function<void(QWidget* parent, const std::string& text)> ShowAbout;
