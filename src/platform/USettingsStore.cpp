#include "USettingsStore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString FolderPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Orlum");
}
}  // namespace

std::string TSettingsStore::FilePath() { return (FolderPath() + QStringLiteral("/Orlum.ini")).toStdString(); }

TSettingsStore::TSettingsStore(const QString& group) : FGroup(group) {
    // The same file as QSettings(IniFormat, UserScope, "Orlum", "Orlum"), named by its path so that the
    // location follows the environment of the moment (QSettings keeps the first one it saw).
    const QString folder = FolderPath();
    if (!QDir().mkpath(folder)) FFailed = true;
    ::chmod(folder.toLocal8Bit().constData(), 0700);
    // Created private before the first write: the writer keeps the permissions of the file it replaces.
    const int fd = ::open(FilePath().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    FSettings = std::make_unique<QSettings>(QString::fromStdString(FilePath()), QSettings::IniFormat);
    if (FSettings->status() != QSettings::NoError) FFailed = true;
    FSettings->beginGroup(FGroup);
}

TSettingsStore::~TSettingsStore() {
    if (FSettings) Flush();
}

bool TSettingsStore::Available() const { return !FFailed; }

std::optional<QString> TSettingsStore::Read(const QString& name) const {
    if (FFailed) return std::nullopt;
    const QVariant v = FSettings->value(name);
    if (!v.isValid()) return std::nullopt;
    return v.toString();
}

void TSettingsStore::Write(const QString& name, const QString& value) {
    if (!FFailed) FSettings->setValue(name, value);
}

void TSettingsStore::Remove(const QString& name) {
    if (!FFailed) FSettings->remove(name);
}

QStringList TSettingsStore::Names() const { return FFailed ? QStringList() : FSettings->childKeys(); }

bool TSettingsStore::Flush() {
    if (FFailed) return false;
    FSettings->sync();
    if (FSettings->status() != QSettings::NoError) {
        FFailed = true;
        return false;
    }
    ::chmod(FSettings->fileName().toLocal8Bit().constData(), 0600);
    return true;
}
