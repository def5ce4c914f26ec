// The window's words for every error its box shows.
#pragma once

#include <exception>
#include <string>

// The message for an error: a file that could not be saved says so with
// its name and why; any other error is its own text.
std::string ErrorMessage(const std::exception& error);
