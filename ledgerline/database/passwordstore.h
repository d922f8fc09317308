#pragma once

#include <QString>

#include <memory>

/// The database server's password, kept in the operating system's credential store. While that cannot be reached,
/// the password lasts as long as this object. Lives on the GUI thread, and waits for the store in an event loop.
class PasswordStore
{
public:
    PasswordStore();
    ~PasswordStore();

    /// True while the application's settings hold a password from an earlier installation.
    static bool hasLegacyPassword();

    /// Moves a password from an earlier installation into the credential store.
    QString password();
    /// An empty password removes the entry.
    void setPassword(const QString &password);
    /// The credential store did not serve the latest request.
    bool isUnreachable() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
