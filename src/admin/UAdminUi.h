// Small pieces every Varnok window uses: game text to and from Qt, lines of server text added to a
// view as text (never as markup), message boxes and the opening of a web address.
#pragma once
#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "UShell.h"

class QPlainTextEdit;
class QTextEdit;
class QWidget;

namespace admin {

inline constexpr int MaxViewLines = 100;

QString Q(std::string_view text);
std::string G(const QString& text);

// A new line (a new block unless the view is empty): `bold` in red bold, then `plain` in plain black.
// The view follows the end.
void AppendNamedLine(QTextEdit* view, std::string_view bold, std::string_view plain);
// A read-only view that keeps at most MaxViewLines lines.
void MakeLineView(QTextEdit* view);

// The lines of an edit box (line breaks of any kind) and back.
std::vector<std::string> EditLines(const QPlainTextEdit* box);
void SetEditLines(QPlainTextEdit* box, const std::vector<std::string>& lines);

// A web address from a message: checked by the one address rule, shown exactly, confirmed, and only
// then handed to the desktop's browser. Anything but an http or https address opens nothing.
void OpenWebAddress(std::string_view address);

// Escape hides the widget (installed as its event filter where a window has no close button of its own).
void HideOnEscape(QWidget* window);

}  // namespace admin
