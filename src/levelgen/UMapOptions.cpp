/*
 * Builds the generator's window and runs one generation from its three text fields. The browse
 * buttons only change the text of a field, so typed and chosen paths take the same way through
 * Button1Click. That handler calls GenerateWorld and waits for it; a failure leaves the window
 * open for another try, while a success shows any report and then ends the program through Finish.
 */
#include "UMapOptions.h"

#include "UGenerateWorld.h"
#include "UText.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// An empty folder stays empty: a slash added to it would name the root of the file system.
QString WithSlash(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith('/')) folder += '/';
    return folder;
}

// Gives the path in the file system's own encoding, which Button1Click undoes with decodeName when
// it shows a reason.
std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

TMapOptions::TMapOptions(QWidget* parent) : QWidget(parent) {
    setWindowTitle(LevelGenCaption);
    auto* group = new QGroupBox(" Filenames ", this);
    auto* grid = new QGridLayout(group);
    // The fields are created before the buttons, so without the setTabOrder chain below Tab would
    // visit all three fields first.
    Edit1 = new QLineEdit(group);
    Edit2 = new QLineEdit(group);
    Edit3 = new QLineEdit(group);
    Button2 = new QPushButton("Browse", group);
    Button3 = new QPushButton("Browse", group);
    grid->addWidget(new QLabel("Map image:", group), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(Button2, 0, 2);
    grid->addWidget(new QLabel("Output folder:", group), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(Button3, 1, 2);
    grid->addWidget(new QLabel("Filenames start with:", group), 2, 0);
    grid->addWidget(Edit3, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    Button1 = new QPushButton("&Generate World", this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(Button1, 0, Qt::AlignRight);
    // Row by row, each field before its "Browse".
    setTabOrder(Edit1, Button2);
    setTabOrder(Button2, Edit2);
    setTabOrder(Edit2, Button3);
    setTabOrder(Button3, Edit3);
    setTabOrder(Edit3, Button1);
    resize(520, sizeHint().height());
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    // Comes last because it writes into the fields created above.
    FormCreate();
}

void TMapOptions::FormCreate() {
    const QString base = WithSlash(QDir::currentPath());
    Edit1->setText(base + "levelgen.png");
    Edit2->setText(base + "levels/");
    Edit3->setText("myworld_");
}

void TMapOptions::Button2Click() {
    const QString file = QFileDialog::getOpenFileName(this, "Load Map Image", Edit1->text(),
                                                      "Image (*.png *.mng *.gif);;All files (*)");
    // A cancelled dialog returns an empty string, and the field then keeps its text.
    if (!file.isEmpty()) Edit1->setText(file);
}

void TMapOptions::Button3Click() {
    const QString folder = QFileDialog::getExistingDirectory(this, "Output folder", Edit2->text());
    if (!folder.isEmpty()) Edit2->setText(WithSlash(folder));
}

void TMapOptions::Button1Click() {
    // An empty folder is the current one, named in full so the user sees where the world went.
    QString folder = Edit2->text();
    // Must come before WithSlash, which leaves an empty folder empty.
    if (folder.isEmpty()) folder = QDir::currentPath();
    folder = WithSlash(folder);
    Edit2->setText(folder);
    const TGenerateResult result =
        GenerateWorld(PathBytes(Edit1->text()), PathBytes(folder), Edit3->text().toStdString());
    // Shows the prefix as it was used, "MyWorld_" as "myworld_" for example. A failed run that
    // returns no prefix leaves the typed text alone.
    if (!result.Prefix.empty() || result.Ok) Edit3->setText(QString::fromStdString(result.Prefix));
    if (!result.Ok) {
        // The reason names files: their names are the file system's bytes.
        ShowMessage(true, QFile::decodeName(QByteArray::fromStdString(result.Reason)));
        return;
    }
    if (!result.Report.empty()) {
        QString text = "The world was written. Some of the existing levels had to be changed to be saved:\n";
        for (const std::string& line : result.Report) text += "\n" + FromGameText(line);
        ShowMessage(false, text);
    }
    // Reached only after the report's message box has been closed, so the program does not end
    // before the user has read it.
    Finish();
}

void TMapOptions::ShowMessage(bool failure, const QString& text) {
    if (failure) QMessageBox::warning(this, "Warning", text);
    else QMessageBox::information(this, LevelGenCaption, text);
}

void TMapOptions::Finish() {
    close();
    QApplication::quit();
}
