// The editor's questions to the user: message boxes, and the system's file dialogs with the editor's
// filters and the file system's spelling of paths.
#include "UEditorFileDialogs.h"

#include "UEditorControls.h"
#include "UGlobals.h"
#include "UText.h"

#include <QFile>
#include <QFileDialog>
#include <QMainWindow>
#include <QStringList>

namespace {

// "Description (*.a, *.b)|*.a; *.b|..." as a Qt filter: "Description (*.a *.b);;...".
QString QtFilter(const std::string& filter) {
    // Splitting at the bars gives descriptions at even places and their patterns at odd ones. "PNG
    // (*.png)|*.png|All file types|*.*" makes four parts and comes out as "PNG (*.png);;All file
    // types (*)".
    const QStringList parts = QString::fromLatin1(filter).split(QLatin1Char('|'));
    QStringList out;
    // A last description with no patterns after it is dropped, so an empty filter, which splits
    // into one empty part, gives an empty result.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const int open = description.lastIndexOf(QLatin1Char('('));
        if (open > 0) description = description.left(open).trimmed();
        QStringList patterns;
        for (QString p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            p = p.trimmed();
            // As a wildcard "*.*" takes only names with a dot in them, while "*" also takes names
            // without an extension.
            patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
        }
        out << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

}  // namespace

// The two conversions belong together: paths go to Qt through one and come back through the other,
// so names keep the file system's encoding and are not read as game text.
QString PathText(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

TMsgResult TEditorControls::Ask(const std::string& caption, const std::string& text, TMsgButtons buttons, TMsgIcon icon) {
    return ShowMessageBox(caption, text, buttons, icon);
}

std::vector<std::string> TEditorControls::OpenFiles(const std::string& title, const std::string& filter,
                                                    const std::string& start) {
    std::vector<std::string> files;
    // A cancelled dialog returns an empty list, so the caller gets an empty vector.
    for (const QString& f : QFileDialog::getOpenFileNames(FWindow, FromGameText(title), PathText(start), QtFilter(filter)))
        files.push_back(PathBytes(f));
    return files;
}

std::string TEditorControls::SaveFile(const std::string& title, const std::string& filter, const std::string& start) {
    const QString f = QFileDialog::getSaveFileName(FWindow, FromGameText(title), PathText(start), QtFilter(filter));
    return f.isEmpty() ? std::string() : PathBytes(f);
}
