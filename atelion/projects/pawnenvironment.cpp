/*
 * Compiles Pawn sources by running an external compiler as a child process. compile() frames the
 * work with messages in the output, while build() picks the compiler, lets it write into a
 * temporary folder and copies the program over the target only after an exit with 0. Where no
 * compiler is found and none is named in the settings, the kept program is accepted if its record
 * matches. runCompiler() waits in a nested event loop, so the GUI goes on handling events
 * meanwhile, and cancel() works by quitting that loop.
 */
#include "pawnenvironment.h"

#include "buildoutput.h"
#include "buildrecord.h"
#include "platform/files/replacefile.h"

#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

constexpr int success = 0;
constexpr int failure = 1;

} // namespace

struct PawnEnvironment::Private {
    bool build(const QString &program, const QStringList &sources);
    bool acceptKeptProgram(const QString &program, const BuildRecord &record) const;
    QString joinedSource(const QStringList &sources, const QTemporaryDir &scratch) const;
    bool runCompiler(const QString &compiler, const QStringList &arguments, const QString &folder);

    /// Says why, and gives false.
    bool fail(const QString &reason) const
    {
        output->addLine(reason);
        return false;
    }

    QString includeFolder;
    BuildOutput *output = nullptr;
    // Runs only while runCompiler() waits, which is how cancel() can tell that a compilation is
    // under way.
    QEventLoop waiting;
};

bool PawnEnvironment::Private::build(const QString &program, const QStringList &sources)
{
    // The name comes from a project file, and must not make the build write over some other file.
    if (QFileInfo(program).suffix().compare("amx", Qt::CaseInsensitive) != 0)
        return fail(tr("The name of the project's executable must end in \".amx\"."));

    const BuildRecord record(program, sources);
    const QString setting = QSettings().value(compilerKey).toString();
    const QString compiler = findCompiler(setting);
    // A compiler that was named but cannot be run is an error. Only an empty setting may fall
    // through to the kept program, so a mistyped path does not go unnoticed.
    if (compiler.isEmpty() && !setting.isEmpty())
        return fail(tr("The Pawn compiler named under Tools > Settings, %1, cannot be run.").arg(setting));
    if (compiler.isEmpty())
        return acceptKeptProgram(program, record);

    // Deleted with its contents when build() returns, so the compiled program has to be read
    // before that.
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(scratch.errorString());
    const QString source = joinedSource(sources, scratch);
    QFile compiled(scratch.filePath("program.amx"));
    const QStringList arguments = {source, "-p", "-i" + includeFolder, "-v0", "-o" + compiled.fileName(), "-O2", "-d1"};
    // Nothing is reported here: joinedSource() and runCompiler() give their own reasons, and after
    // an exit code other than 0 whatever the compiler printed is already in the output.
    if (source.isEmpty() || !runCompiler(compiler, arguments, QFileInfo(program).absolutePath()))
        return false;

    if (!compiled.open(QIODevice::ReadOnly))
        return fail(tr("The compiler wrote no program."));
    // The target is first touched here, so a failed or stopped compilation leaves the former
    // program as it was.
    if (!replaceFile(program, compiled.readAll()))
        return fail(tr("%1 could not be written.").arg(program));
    // The new program is already in place, so a failure to record the checksums is mentioned but
    // the build still counts as successful.
    if (!record.write())
        output->addLine(tr("The checksums of the sources could not be recorded."));
    return true;
}

bool PawnEnvironment::Private::acceptKeptProgram(const QString &program, const BuildRecord &record) const
{
    const QString name = QFileInfo(program).fileName();
    if (!record.matchesKept()) {
        return fail(tr("No Pawn compiler was found, and %1 is not known to come from the present sources. Build "
                       "pawncc from the sources of the Pawn 4 toolkit, then put it on the PATH or name it under "
                       "Tools > Settings > Pawn Compiler.")
                        .arg(name));
    }
    output->addLine(tr("No Pawn compiler was found. %1 is used as it is: its recorded checksums show that it comes "
                       "from the present sources.")
                        .arg(name));
    return true;
}

/// The compiler crashes when it is given several sources, so it gets one that includes them. Empty on failure.
QString PawnEnvironment::Private::joinedSource(const QStringList &sources, const QTemporaryDir &scratch) const
{
    // A single source is passed on directly. Two sources give a file of two #include lines in the
    // scratch folder, and its path is returned instead.
    if (sources.size() == 1)
        return QFileInfo(sources.first()).absoluteFilePath();

    // A quotation mark would end the name in the #include line early, and a line break would split
    // the directive.
    static const QRegularExpression endsTheName(R"(["\p{Cc}])");
    QByteArray lines;
    for (const QString &source : sources) {
        if (source.contains(endsTheName)) {
            fail(tr("The compiler cannot take a path with a quotation mark or a control character: %1").arg(source));
            return {};
        }
        // Absolute, because the joined file lies in the scratch folder and not beside the sources.
        lines += "#include \"" + QFile::encodeName(QFileInfo(source).absoluteFilePath()) + "\"\n";
    }
    const QString joined = scratch.filePath("project-sources.p");
    if (replaceFile(joined, lines))
        return joined;
    fail(tr("%1 could not be written.").arg(joined));
    return {};
}

bool PawnEnvironment::Private::runCompiler(const QString &compiler, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    const auto showLine = [&] {
        const QString line = QString::fromLocal8Bit(process.readLine()).trimmed();
        if (!line.isEmpty())
            output->addLine(line);
    };
    connect(&process, &QProcess::readyRead, &process, [&] {
        // Takes whole lines only. A last line without a line break stays in the buffer for the
        // showLine() call after the wait.
        while (process.canReadLine())
            showLine();
    });
    connect(&process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &waiting, &QEventLoop::quit);

    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(folder);
    output->setFolder(folder);
    process.start(compiler, arguments);
    if (!process.waitForStarted())
        return fail(tr("%1 could not be started: %2").arg(compiler, process.errorString()));
    // Gives the compiler an end of input, so that it cannot wait for text that nobody will type.
    process.closeWriteChannel();

    // Stop ends this wait early, and so does the end of the application.
    waiting.exec();
    // A process that still runs shows that something other than its finished() signal ended the
    // wait.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        // Lets the killed process end before build() removes the scratch folder that it may be
        // writing to.
        process.waitForFinished();
        return fail(tr("The compiler was stopped."));
    }
    showLine();
    // Comes before the exit code is read, since that code means nothing after a crash.
    if (process.exitStatus() == QProcess::CrashExit)
        return fail(tr("The compiler crashed."));
    return process.exitCode() == success;
}

PawnEnvironment::PawnEnvironment(const QString &includeFolder, BuildOutput *output)
    : d(std::make_unique<Private>())
{
    d->includeFolder = includeFolder;
    d->output = output;
}

PawnEnvironment::~PawnEnvironment() = default;

QString PawnEnvironment::findCompiler(const QString &setting)
{
    return QStandardPaths::findExecutable(setting.isEmpty() ? "pawncc" : setting);
}

int PawnEnvironment::compile(const QString &outputFile, const QStringList &sources)
{
    d->output->addLine(tr("Building %1").arg(QDir::toNativeSeparators(outputFile)));
    const bool built = d->build(outputFile, sources);
    d->output->addLine(built ? tr("Build succeeded.") : tr("Build failed."));
    return built ? success : failure;
}

void PawnEnvironment::cancel()
{
    if (d->waiting.isRunning())
        d->waiting.quit();
}
