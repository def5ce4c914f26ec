// The renderer's words for every error: one line after "shadix-render: ".
#pragma once

#include <exception>
#include <string>

// The line that says what went wrong; call inside a catch block.
std::string ErrorLine(std::exception_ptr error);
