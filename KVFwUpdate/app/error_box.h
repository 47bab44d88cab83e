#pragma once
// How the application shows a failure it cannot go on from: "Error: " and the exception's text.

#include <exception>

void ShowErrorBox(const std::exception& error);
