#include "vornsimulatorcommschannel.h"

#include "interfaces/idebugger.h"
#include "virtualdevicewidget.h"
#include "vornkit/apps/machine/virtualmachine.h"
#include "vornkit/core/tempdir.h"
#include "vornkit/logging.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

namespace {

constexpr char discardLine = 0x03;

/// The pieces in which an answer arrives. A command that is not answered has none.
using Answer = QStringList;

QString systemLanguage()
{
    const QLocale locale = QLocale::system();
    return locale.language() == QLocale::C ? "en" : locale.name().left(2);
}

QString settingLine(const ParameterRecord &record)
{
    const bool isInteger = record.type == ParameterRecord::Integer;
    QStringList words{isInteger ? "INT" : "FLOAT", QString::fromLatin1(record.name())};
    for (const double number : {record.value, record.minimum, record.maximum, record.defaultValue})
        words.append(isInteger ? QString::number(int(number)) : QString::number(number));
    return words.join(' ') + "\r\n";
}

} // namespace

struct VornSimulatorCommsChannel::Private {
    void take(const QByteArray &bytes);
    Answer dispatch(const QStringList &words) const;

    Answer handleSettingsCommand(const QStringList &words) const;
    Answer handleSetDisplayProfileCommand(const QStringList &words) const;
    Answer handleGetLightLevelCommand(const QStringList &words) const;
    Answer handleSetCommand(const QStringList &words) const;
    Answer handleInfoCommand(const QStringList &words) const;
    Answer handleTimeCommand(const QStringList &words) const;
    Answer handleReceiveFilesCommand(const QStringList &words) const;
    Answer handleUnknownCommand(const QStringList &words) const;

    std::optional<QByteArray> settingsMap() const;
    bool setParameter(const QByteArray &name, const QString &text) const;

    VirtualMachine *machine = nullptr;
    const QVariantMap *settings = nullptr;
    QString programFile;
    QByteArray line;
    /// The pieces that are not announced yet. A client that writes when it hears of one gets its answer behind them.
    QStringList replies;
};

void VornSimulatorCommsChannel::Private::take(const QByteArray &bytes)
{
    for (const char byte : bytes) {
        if (byte == discardLine)
            line.clear();
        else if (byte == '\r')
            replies += dispatch(QString::fromUtf8(std::exchange(line, {})).split(' '));
        else if (byte != '\n')
            line += byte;
    }
}

Answer VornSimulatorCommsChannel::Private::dispatch(const QStringList &words) const
{
    enum Match { WholeWord, Prefix };
    static const struct {
        QString name;
        Match match;
        Answer (Private::*handle)(const QStringList &) const;
    } commands[] = {
        {"SETTINGS", WholeWord, &Private::handleSettingsCommand},
        {"SETDISPLAYPROFILE", WholeWord, &Private::handleSetDisplayProfileCommand},
        {"GETLIGHTLEVEL", WholeWord, &Private::handleGetLightLevelCommand},
        {"SET", Prefix, &Private::handleSetCommand},
        {"INFO", Prefix, &Private::handleInfoCommand},
        {"TIME", Prefix, &Private::handleTimeCommand},
        {"RECEIVEFILES", Prefix, &Private::handleReceiveFilesCommand},
    };
    for (const auto &[name, match, handle] : commands) {
        if (match == Prefix ? words[0].startsWith(name) : words[0] == name)
            return (this->*handle)(words);
    }
    return handleUnknownCommand(words);
}

Answer VornSimulatorCommsChannel::Private::handleSettingsCommand(const QStringList &) const
{
    Answer answer{"200 SETTINGS OK\r\n"};
    if (machine) {
        if (const auto map = settingsMap())
            answer.append("SETTINGSMAP " + map->toBase64() + "\r\n");
        for (const ParameterRecord &record : machine->parameters())
            answer.append(settingLine(record));
    }
    return answer << ".\r\n";
}

Answer VornSimulatorCommsChannel::Private::handleSetDisplayProfileCommand(const QStringList &words) const
{
    if (!machine || words.size() < 2)
        return {};
    DisplayProfile points;
    for (const QString &word : words.mid(2)) {
        if (const QStringList pair = word.split(','); pair.size() == 2)
            points.append({pair[0].toDouble(), pair[1].toDouble()});
    }
    machine->setDisplayProfile(words[1].toInt(), points);
    return {};
}

Answer VornSimulatorCommsChannel::Private::handleGetLightLevelCommand(const QStringList &) const
{
    const VirtualDeviceWidget *controls = findVirtualControls();
    return {QString("200 GETLIGHTLEVEL OK\r\n%1\r\n.\r\n").arg(controls ? controls->lightLevel() : 0)};
}

Answer VornSimulatorCommsChannel::Private::handleSetCommand(const QStringList &words) const
{
    const bool accepted = machine && words.size() == 3 && setParameter(words[1].toLatin1(), words[2]);
    return {accepted ? "200 SET OK\r\n.\r\n" : "400 SET FAILED\r\n.\r\n"};
}

Answer VornSimulatorCommsChannel::Private::handleInfoCommand(const QStringList &) const
{
    return {"200 INFO OK\r\n",           "Platform=vornsim\r\n",
            "BootVersion=1.00.0000\r\n", "DeviceId=000000000000000000000000\r\n",
            "App=vornsim\r\n",           "AppVersion=1.00.0000\r\n.\r\n"};
}

Answer VornSimulatorCommsChannel::Private::handleTimeCommand(const QStringList &words) const
{
    if (words.size() == 1)
        return {"200 TIME OK " + QDateTime::currentDateTimeUtc().toString("dd/MM/yyyy hh:mm:ss") + "\r\n.\r\n"};
    if (words.size() != 6 && words.size() != 7)
        return {};
    // The simulator's clock is set with the virtual controls only.
    for (const QString &word : words.mid(1))
        qCDebug(vornkitLog) << word.toInt();
    return {"200 TIME OK\r\n.\r\n"};
}

Answer VornSimulatorCommsChannel::Private::handleReceiveFilesCommand(const QStringList &) const
{
    qCDebug(vornkitLog) << "VornSimulatorCommsChannel::handleReceiveFilesCommand";
    return {"201 RECEIVEFILES OK Waiting for files.\r\n.\r\n"};
}

Answer VornSimulatorCommsChannel::Private::handleUnknownCommand(const QStringList &words) const
{
    const QString command = words.join(' ');
    qCDebug(vornkitLog) << "Simulator got unknown command:" << command;
    return {QString("600 %1 Command Unknown\r\n.\r\n").arg(command)};
}

/// The bytes of the file that the project has written for this run and the system's language.
std::optional<QByteArray> VornSimulatorCommsChannel::Private::settingsMap() const
{
    if (programFile.isEmpty())
        return std::nullopt;
    const auto *folder = static_cast<TempDir *>(settings->value(RunSetting::tempDir).value<void *>());
    if (!folder)
        return std::nullopt;
    QFile file(folder->path() + '/' + QFileInfo(programFile).completeBaseName() + '.' + systemLanguage());
    return file.open(QIODevice::ReadOnly) ? std::optional(file.readAll()) : std::nullopt;
}

bool VornSimulatorCommsChannel::Private::setParameter(const QByteArray &name, const QString &text) const
{
    bool isNumber = false;
    if (machine->parameterType(name) == ParameterRecord::Integer) {
        const int value = text.toInt(&isNumber);
        return isNumber && machine->setIntParameter(name, value);
    }
    const double value = text.toDouble(&isNumber);
    return isNumber && machine->setFloatParameter(name, float(value));
}

VornSimulatorCommsChannel::VornSimulatorCommsChannel(const QString &name, QObject *parent)
    : VornCommsChannel(name, parent)
    , d(std::make_unique<Private>())
{}

VornSimulatorCommsChannel::~VornSimulatorCommsChannel() = default;

int VornSimulatorCommsChannel::write(const QByteArray &data)
{
    QMetaObject::invokeMethod(this, [this, data] {
        d->take(data);
        while (!d->replies.isEmpty())
            receive(d->replies.takeFirst().toLatin1());
    });
    return 0;
}

void VornSimulatorCommsChannel::open()
{
    if (addConnectionEntry())
        showIdle(released);
}

void VornSimulatorCommsChannel::close()
{
    removeConnectionEntry();
    // The channel is about to be destroyed, and a transfer's thread must let go of it first.
    emit closed();
}

void VornSimulatorCommsChannel::setSettings(const QVariantMap &settings)
{
    d->settings = &settings;
    d->programFile = settings[RunSetting::fileName].toString();
}

void VornSimulatorCommsChannel::setVirtualMachine(VirtualMachine *machine)
{
    d->machine = machine;
}
