// The user's settings store: one INI file, $XDG_CONFIG_HOME/Orlum/Orlum.ini, with a group per program
// ("Client", "Varnok") and one for the service's addresses ("Service"). It takes the place of the
// registry values the game keeps per user. The folder is kept 0700 and the file 0600, because it may
// hold sealed passwords.
#pragma once
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>

class QSettings;

class TSettingsStore {
public:
    // Opens the group of the settings file (the folder is created when missing).
    explicit TSettingsStore(const QString& group);
    ~TSettingsStore();
    TSettingsStore(const TSettingsStore&) = delete;
    TSettingsStore& operator=(const TSettingsStore&) = delete;

    // False once the file could not be read or written: the caller then has no store.
    bool Available() const;
    const QString& Group() const { return FGroup; }

    // The value, or nothing when the name is not stored (or the store is unavailable).
    std::optional<QString> Read(const QString& name) const;
    void Write(const QString& name, const QString& value);
    void Remove(const QString& name);
    // The names of the group's values.
    QStringList Names() const;
    // Writes the changes to disk and keeps the file private. False on any error.
    bool Flush();

    // Where the file lies for the current environment.
    static std::string FilePath();

private:
    QString FGroup;
    std::unique_ptr<QSettings> FSettings;
    bool FFailed = false;
};
