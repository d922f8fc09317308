#pragma once

#include <QString>

#include <optional>

/// Where the devices database lives, as kept in the application's settings. The password is the PasswordStore's.
struct ConnectionSettings {
    // The numbers are stored, and are the rows of the settings page's choices. A stored one may be neither.
    enum class Driver { Sqlite = 0, MySql = 1 };
    enum class Type { Local = 0, Server = 1 };

    static ConnectionSettings load();
    void save() const;

    bool needsPassword() const { return driver == Driver::MySql && type == Type::Server; }

    Driver driver = Driver::Sqlite;
    Type type = Type::Local;
    QString name;
    QString host;
    /// Empty until the settings have been saved.
    std::optional<int> port;
    QString user;
};
