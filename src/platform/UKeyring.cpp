#include "UKeyring.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <functional>

namespace {
const QString Service = QStringLiteral("Orlum");

QString Name(std::string_view name) { return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())); }

// Starts the job and waits for it in a local loop. `done` runs inside the job's answer. A job that has
// not answered in time is left to finish on its own (it deletes itself then); its late answer
// reaches nobody, since the connection ends with the loop.
TKeyringStatus Run(QKeychain::Job* job, int timeoutMs, const std::function<void(QKeychain::Job&)>& done = nullptr) {
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* j) {
        finished = true;
        error = j->error();
        if (done && error == QKeychain::NoError) done(*j);
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) return TKeyringStatus::Unavailable;
    switch (error) {
        case QKeychain::NoError: return TKeyringStatus::Ok;
        case QKeychain::EntryNotFound: return TKeyringStatus::NotFound;
        default: return TKeyringStatus::Unavailable;
    }
}
}  // namespace

TKeyringStatus TSystemKeyring::Read(std::string_view name, std::string& secret) {
    auto* job = new QKeychain::ReadPasswordJob(Service);
    job->setKey(Name(name));
    return Run(job, FTimeoutMs, [&secret](QKeychain::Job& j) {
        QByteArray data = static_cast<QKeychain::ReadPasswordJob&>(j).binaryData();
        secret.assign(data.constData(), static_cast<size_t>(data.size()));
        data.fill('\0');
    });
}

TKeyringStatus TSystemKeyring::Write(std::string_view name, std::string_view secret) {
    auto* job = new QKeychain::WritePasswordJob(Service);
    job->setKey(Name(name));
    QByteArray data(secret.data(), static_cast<qsizetype>(secret.size()));
    job->setBinaryData(data);
    data.fill('\0');
    return Run(job, FTimeoutMs);
}

TKeyringStatus TSystemKeyring::Remove(std::string_view name) {
    auto* job = new QKeychain::DeletePasswordJob(Service);
    job->setKey(Name(name));
    return Run(job, FTimeoutMs);
}
