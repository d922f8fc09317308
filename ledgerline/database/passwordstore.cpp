/*
 * Makes QtKeychain's asynchronous jobs synchronous: run() starts a job and turns a local event
 * loop until it finishes or time runs out. password() and setPassword() build on that. A password
 * that could not be stored stays in memory and answers later reads, and the copy in QSettings is
 * removed only after a successful write.
 */
#include "passwordstore.h"

#include "interfaces/componentid.h"
#include "ledgerline/logging.h"

#include <QEventLoop>
#include <QSettings>
#include <QTimer>

#include <qt5keychain/keychain.h>

#include <optional>

using namespace std::chrono_literals;

namespace {

constexpr char entryName[] = "password";
const QString legacyKey = componentSettingsKey(ComponentId::ledgerline, "password");

/// Long enough for the user to answer the store's request to unlock it.
constexpr auto answerTimeout = 60s;

struct Answer {
    // Starts as an error, so a wait that times out counts as not served.
    QKeychain::Error error = QKeychain::OtherError;
    QString password;

    // A missing entry is still an answer from a working store.
    bool served() const { return error == QKeychain::NoError || error == QKeychain::EntryNotFound; }
};

/// The job deletes itself when it ends, which may be after we have stopped waiting.
Answer run(QKeychain::Job *job)
{
    Answer answer;
    QEventLoop loop;
    // With the loop as context the connection ends together with it, so a job that finishes after
    // the timeout cannot write to locals that are gone.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        answer.error = job->error();
        if (const auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(job))
            answer.password = read->textData();
        if (!answer.served())
            qCDebug(ledgerlineLog) << "PasswordStore:" << job->errorString();
        loop.quit();
    });
    QTimer::singleShot(answerTimeout, &loop, &QEventLoop::quit);
    job->setKey(entryName);
    job->start();
    // Clicks and keys are held back, but timers and other events still run, so callers may be
    // re-entered.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return answer;
}

bool writeEntry(const QString &password)
{
    // Deleting an entry that does not exist counts as success.
    if (password.isEmpty())
        return run(new QKeychain::DeletePasswordJob(ComponentId::ledgerline)).served();
    auto *job = new QKeychain::WritePasswordJob(ComponentId::ledgerline);
    job->setTextData(password);
    return run(job).error == QKeychain::NoError;
}

} // namespace

struct PasswordStore::Private {
    /// The password that the credential store has not taken.
    std::optional<QString> unsaved;
    bool unreachable = false;
};

PasswordStore::PasswordStore()
    : d(std::make_unique<Private>())
{}

PasswordStore::~PasswordStore() = default;

bool PasswordStore::hasLegacyPassword()
{
    return QSettings().contains(legacyKey);
}

QString PasswordStore::password()
{
    if (d->unsaved)
        return *d->unsaved;

    const Answer entry = run(new QKeychain::ReadPasswordJob(ComponentId::ledgerline));
    d->unreachable = !entry.served();
    if (entry.error == QKeychain::NoError || !hasLegacyPassword())
        return entry.password;

    const QString legacy = QSettings().value(legacyKey).toString();
    // The old password is moved only when the store has answered that it holds none; after another
    // error it is just returned, and a later call tries again.
    if (entry.error == QKeychain::EntryNotFound)
        setPassword(legacy);
    return legacy;
}

void PasswordStore::setPassword(const QString &password)
{
    d->unreachable = !writeEntry(password);
    if (d->unreachable) {
        d->unsaved = password;
    } else {
        d->unsaved.reset();
        QSettings().remove(legacyKey);
    }
}

bool PasswordStore::isUnreachable() const
{
    return d->unreachable;
}
