/*
 * Looks up the editor windows' texts in the chosen language and brings tool windows to the front.
 * Each lookup passes a fallback, either the caller's English or what the widget shows at that
 * moment, so a window has to set its own texts before it is translated. Showing a window is
 * separate from translating it.
 */
#include "UEditorTexts.h"

#include "UDisplay.h"
#include "UGameView.h"
#include "UGlobals.h"
#include "UText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>

namespace {
// The key's language value when the chosen language gives one, else the text shown now.
QString Translated(const std::string& key, const QString& now) {
    return FromGameText(LanguageText(key, ToGameText(now)));
}
}  // namespace

std::string MainWindowText(const char* suffix, const char* fallback) {
    return LanguageText(std::string("MainWindow") + suffix, fallback);
}

void TranslateWindow(QWidget* window, const char* formKey,
                     std::initializer_list<std::pair<QWidget*, const char*>> controls,
                     std::initializer_list<std::pair<QGroupBox*, const char*>> groups) {
    const std::string form = formKey;
    window->setWindowTitle(Translated(form, window->windowTitle()));
    for (const auto& [control, key] : controls) {
        const std::string full = form + key;
        // A button without text, such as one with only an icon, fails this test and the label
        // test, so its tool tip is translated instead.
        if (auto* button = qobject_cast<QAbstractButton*>(control); button && !button->text().isEmpty())
            button->setText(Translated(full, button->text()));
        else if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(Translated(full, label->text()));
        else
            control->setToolTip(Translated(full, control->toolTip()));
    }
    // The blanks are trimmed before the lookup and added again afterwards, so repeated calls do
    // not pile them up.
    for (const auto& [group, key] : groups)
        group->setTitle(" " + Translated(form + key, group->title().trimmed()).trimmed() + " ");
}

void ShowToolWindow(QWidget* window) {
    const bool fullScreen = IsFullScreen;
    // Changing a window flag hides a visible window in Qt, so show() has to come after this.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, fullScreen);
    if (fullScreen) {
        if (QWidget* view = GameView()) {
            const QPoint origin = view->mapToGlobal(QPoint(0, 0));
            // Half the difference in size is the margin: a window 432 wide over a view 800 wide
            // starts 184 pixels from the view's left edge.
            window->move(origin.x() + (view->width() - window->width()) / 2,
                         origin.y() + (view->height() - window->height()) / 2);
        }
    }
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    window->show();
    window->raise();
    window->activateWindow();
}
