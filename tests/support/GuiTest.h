#pragma once

#include <QString>

#include <functional>

// Helpers for GUI tests.
namespace GuiTest {

// The private configuration folder the test main set up.
QString configHome();

// Runs action once the next modal dialog, menu or message box is up (polls
// every 20 ms, gives up after timeoutMs). Arm it before the event that opens it.
void whenModalShown(std::function<void()> action, int timeoutMs = 5000);

}
