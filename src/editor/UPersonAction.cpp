/*
 * Edits the script of one NPC as plain text and checks its syntax on demand. LoadNPC takes hold of
 * an NPC and fills the box; from then on the script is written back both by the Test button and by
 * hiding the window, so there is no way to close without saving. Between the two, text passes
 * through a stored form and a display form, and the box is brought in line with the stored form
 * before an error is marked. FNPC ties these steps together: it is looked up in the current level
 * at each use and released when the window hides.
 */
#include "UPersonAction.h"

#include <QApplication>
#include <algorithm>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "UDialogRules.h"
#include "UConstArrays.h"
#include "UEditSigns.h"
#include "UEditorNPCAccess.h"
#include "UEditorTexts.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "ULevelEditor.h"
#include "UNPC.h"
#include "URichText.h"
#include "UShell.h"
#include "UText.h"

namespace {
// Line breaks are one character in the box.
constexpr int BoxLineBreakWidth = 1;
}

TPersonAction::TPersonAction(TLevelEditor& editor, TEditSigns& signs, QWidget* parent)
    : QDialog(parent), FEditor(editor), FSigns(signs) {
    setObjectName(QStringLiteral("NPCScript"));
    setWindowTitle(QStringLiteral("Set Npc's Action"));
    setSizeGripEnabled(true);
    auto* outer = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral(" Npc's Action "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* box = new QVBoxLayout(GroupBox1);
    Label1 = new QLabel(QStringLiteral("Specify the actions that should be invoked in special situations. On the right you "
                                       "see the available commands. Press the 'Test' button to check the syntax."),
                        GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    box->addWidget(Label1);
    Splitter1 = new QSplitter(Qt::Horizontal, GroupBox1);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    ScriptBox = new QPlainTextEdit(Splitter1);
    ScriptBox->setObjectName(QStringLiteral("ScriptBox"));
    ScriptBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setPixelSize(12);
    mono.setStyleHint(QFont::Monospace);
    ScriptBox->setFont(mono);
    // Replaces the built-in menu of the box with ShowContextMenu, whose labels go through
    // LanguageText.
    ScriptBox->setContextMenuPolicy(Qt::CustomContextMenu);
    CommandsBox = new QTextBrowser(Splitter1);
    CommandsBox->setObjectName(QStringLiteral("CommandsBox"));
    // Its paragraphs are prose: they break at the box's edge, so nothing is read by scrolling sideways.
    CommandsBox->setLineWrapMode(QTextEdit::WidgetWidth);
    // A click on a link must not replace the reference with another document.
    CommandsBox->setOpenLinks(false);
    // This order fixes the indexes used below: 0 is the script and 1 the reference.
    Splitter1->addWidget(ScriptBox);
    Splitter1->addWidget(CommandsBox);
    // The command reference keeps room for a readable line of its text; the script takes the rest.
    CommandsBox->setMinimumWidth(CommandReferenceWidth(CommandsBox));
    // The user can narrow the reference down to its minimum width but cannot drag it shut.
    Splitter1->setCollapsible(1, false);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setSizes({300, CommandReferenceWidth(CommandsBox)});
    box->addWidget(Splitter1, 1);
    outer->addWidget(GroupBox1, 1);
    auto* bottom = new QHBoxLayout();
    SignButton = new QPushButton(QStringLiteral("&Signs"), this);
    SignButton->setObjectName(QStringLiteral("SignButton"));
    SignButton->setToolTip(QStringLiteral("Edit Signs"));
    TestButton = new QPushButton(QStringLiteral("&Test"), this);
    TestButton->setObjectName(QStringLiteral("TestButton"));
    TestButton->setToolTip(QStringLiteral("Check Syntax"));
    ErrorLine = new QLineEdit(this);
    ErrorLine->setObjectName(QStringLiteral("ErrorLine"));
    ErrorLine->setReadOnly(true);
    CloseButton = new QPushButton(QStringLiteral("&Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    // Otherwise Enter in the error line would press one of these buttons.
    for (QPushButton* b : {SignButton, TestButton, CloseButton}) b->setAutoDefault(false);
    bottom->addWidget(SignButton);
    bottom->addWidget(TestButton);
    bottom->addWidget(ErrorLine, 1);
    bottom->addWidget(CloseButton);
    outer->addLayout(bottom);
    connect(SignButton, &QPushButton::clicked, this, [this] { FSigns.ShowSigns(); });
    connect(TestButton, &QPushButton::clicked, this, [this] { TestButtonClick(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { hide(); });
    connect(ScriptBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { ShowContextMenu(at); });
    // Both calls need the widgets made above: the first writes to ErrorLine, the second to the
    // document and font of CommandsBox.
    ShowError("");
    LoadReference();
    resize(std::max(517, sizeHint().width()), 368);
}

// Scales with the font of the given box. With an average character width of 7 pixels the result is
// 46 * 7 + 24 = 346.
int TPersonAction::CommandReferenceWidth(const QWidget* box) {
    return box->fontMetrics().averageCharWidth() * 46 + 24;
}

void TPersonAction::LoadReference() {
    const std::string file = ProgramFolder() + "commands.rtf";
    QFile f(QString::fromStdString(file));
    // The size is tested before reading, so an oversized file is never loaded into memory.
    // FReference stays false on this path.
    if (!f.open(QIODevice::ReadOnly) || f.size() > qint64(MaxRichTextSize)) {
        // The window works without the reference.
        qWarning("The script reference %s could not be read", file.c_str());
        return;
    }
    const QByteArray bytes = f.readAll();
    // The view points into "bytes" without copying, so the array must outlive the parsing.
    FillRichDocument(*CommandsBox->document(), ReadRichText(std::string_view(bytes.constData(), size_t(bytes.size()))),
                     CommandsBox->font());
    CommandsBox->moveCursor(QTextCursor::Start);
    FReference = true;
}

// Builds the menu anew for each request, so the enabled states match the selection, undo history
// and clipboard of that moment. The menu is a local object, which works because exec returns only
// after it has closed.
void TPersonAction::ShowContextMenu(const QPoint& at) {
    QMenu menu(this);
    const bool selected = ScriptBox->textCursor().hasSelection();
    // The key is completed to a name such as "NPCScript-Menu1", and the English text is passed
    // along with it.
    auto add = [&menu](const char* key, const char* text, bool enabled, auto action) {
        QAction* a = menu.addAction(FromGameText(LanguageText(std::string("NPCScript-") + key, text)));
        a->setEnabled(enabled);
        QObject::connect(a, &QAction::triggered, action);
    };
    add("Menu1", "&Undo", ScriptBox->document()->isUndoAvailable(), [this] { ScriptBox->undo(); });
    add("Menu2", "&Cut", selected, [this] { ScriptBox->cut(); });
    add("Menu3", "C&opy", selected, [this] { ScriptBox->copy(); });
    add("Menu4", "&Paste", ScriptBox->canPaste(), [this] { ScriptBox->paste(); });
    // textCursor returns a copy, but removing text through it changes the document itself.
    add("Menu5", "&Delete", selected, [this] { ScriptBox->textCursor().removeSelectedText(); });
    add("Menu6", "&Select All", true, [this] { ScriptBox->selectAll(); });
    menu.exec(ScriptBox->mapToGlobal(at));
}

// An empty message means no error and shows as "Error: (none)" in the untranslated program.
void TPersonAction::ShowError(const std::string& message) {
    const std::string none = LanguageText("NPCScript-Error1", "(none)");
    ErrorLine->setText(FromGameText(LanguageText("NPCScript-Error0", "Error:") + " " + (message.empty() ? none : message)));
}

// The result is null when the level no longer yields the held NPC, so callers must test it before
// use.
TLevelNPC* TPersonAction::Current() const {
    return FNPC.In(FEditor.Level);
}

// Fills the box but does not show the window. An index that yields no NPC leaves the old text in
// place.
void TPersonAction::LoadNPC(int index) {
    const TLevelNPC* npc = FNPC.HoldAt(FEditor.Level, index);
    if (!npc) return;
    // One character per byte; "§" shows as a line break.
    ScriptBox->setPlainText(FromGameText(StoredToLFText(npc->Record().Script)));
    ScriptBox->moveCursor(QTextCursor::Start);
    // setPlainText has also cleared the undo history, so Undo cannot bring back the script of the
    // NPC shown before.
    ScriptBox->document()->setModified(false);
    ShowError("");
}

// Saves the script first and then checks it, so a script with errors is stored as well.
void TPersonAction::TestButtonClick() {
    TLevelNPC* npc = Current();
    if (!npc) return;
    const std::string stored = TextToStored(ToGameText(ScriptBox->toPlainText()));
    // Only a real difference is written, so testing an untouched script does not count as an edit.
    if (stored != npc->Record().Script) {
        EditorNPCs().SetScript(*npc, stored);
        FEditor.DialogEdited();
    }
    // Must come before the error is marked: the error range is worked out from the stored text,
    // and the box has to show that same text for the positions to fit.
    ShowStoredScript(stored);
    // A scratch NPC in check mode: compiled once, nothing runs.
    TEditorNPC scratch;
    scratch.Script = stored;
    scratch.CheckScript();
    // CheckScript returns nothing here; its outcome is read from the shared ScriptError values,
    // which the next check may replace.
    if (!ScriptErrorRecorded()) {
        ShowError("");
        return;
    }
    ShowError(ScriptErrorText);
    int start = 0, count = 0;
    // Translates the error's place in the stored script into a start and a length in the box.
    MapErrorRange(stored, ScriptErrorPos, ScriptErrorLen, BoxLineBreakWidth, start, count);
    QTextCursor cursor(ScriptBox->document());
    const int length = int(ScriptBox->toPlainText().size());
    // QTextCursor refuses positions past the end, so both ends are limited to the text length. For
    // start 12, count 5 and a text of 14 characters, the selection runs from 12 to 14.
    cursor.setPosition(std::min(start, length));
    cursor.setPosition(std::min(start + count, length), QTextCursor::KeepAnchor);
    ScriptBox->setTextCursor(cursor);
    ScriptBox->setFocus();
}

void TPersonAction::ShowStoredScript(const std::string& stored) {
    const QString shown = FromGameText(StoredToLFText(stored));
    // The box keeps its selection and its undo steps unless storing changed the text (blanks at line
    // ends go); then the change is one step that Undo takes back.
    if (shown == ScriptBox->toPlainText()) return;
    QTextCursor cursor = ScriptBox->textCursor();
    const int anchor = cursor.anchor(), position = cursor.position();
    // The edit block joins the removal and the insertion into one undo step. Calling setPlainText
    // here would wipe the history instead.
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(shown);
    cursor.endEditBlock();
    const int length = int(shown.size());
    // The anchor goes first and the position follows with KeepAnchor, which preserves the
    // direction of the selection. With anchor 10, position 4 and only 8 characters left, the
    // anchor becomes 8 and the position stays 4.
    cursor.setPosition(std::min(anchor, length));
    cursor.setPosition(std::min(position, length), QTextCursor::KeepAnchor);
    ScriptBox->setTextCursor(cursor);
}

void TPersonAction::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // If the NPC has left the level, the text in the box is dropped.
    if (TLevelNPC* npc = Current()) {
        const std::string stored = TextToStored(ToGameText(ScriptBox->toPlainText()));
        if (stored != npc->Record().Script) {
            EditorNPCs().SetScript(*npc, stored);
            FEditor.DialogEdited();
        }
        // Runs after the script is stored, so the new script is in place, and also when nothing
        // was changed. It needs FNPC to find the index, so the release has to wait until
        // afterwards.
        FEditor.RunPlayerEnters(FNPC.IndexIn(FEditor.Level));
    }
    FNPC.Release();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void TPersonAction::Translate() {
    TranslateWindow(this, "NPCScript",
                    {{Label1, "-Label1"}, {SignButton, "-SignButton"}, {TestButton, "-TestButton"}, {CloseButton, "-CloseButton"}},
                    {{GroupBox1, "-Groupbox1"}});
    // Tool tips are not part of the table above and are set one by one.
    SignButton->setToolTip(FromGameText(LanguageText("NPCScript-Hint0", "Edit Signs")));
    TestButton->setToolTip(FromGameText(LanguageText("NPCScript-Hint1", "Check Syntax")));
    // The messages of the syntax test.
    for (size_t i = 0; i < ScriptErrorTexts.size(); ++i)
        ScriptErrorTexts[i] = LanguageText("NPCScript-Debug" + std::to_string(i), ScriptErrorMessages[i]);
    // The error line holds translated words, so it is written again in the new language; an error
    // shown before is cleared.
    ShowError("");
}
