// The editor windows' texts: built-in English in each window, replaced by the chosen language's value
// of the window's keys (a form key alone for the caption, the form key and a control key for a control).
// An empty or missing value leaves the text as it is. Also how every editor tool window is shown.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>

class QGroupBox;
class QWidget;

// The text of "MainWindow" + suffix ("-Hint3", "-Error6" ...) in the chosen language, else the fallback.
std::string MainWindowText(const char* suffix, const char* fallback);

// The caption from the form key, each control's text (a button's or label's text; an action's or other
// widget's tool tip when it has no text) and each group's title (trimmed, one blank on each side).
void TranslateWindow(QWidget* window, const char* formKey,
                     std::initializer_list<std::pair<QWidget*, const char*>> controls,
                     std::initializer_list<std::pair<QGroupBox*, const char*>> groups = {});

// Shows an editor tool window: in full screen centred on the game view and above it, else where it
// was, as a normal window; with the arrow cursor.
void ShowToolWindow(QWidget* window);
