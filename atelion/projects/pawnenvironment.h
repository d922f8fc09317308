#pragma once

#include "interfaces/host/ipawnenvironment.h"

#include <memory>

class BuildOutput;

/// Runs the user's own Pawn compiler and shows its messages in the build output. Without a compiler, a program that
/// is known to come from the present sources counts as built. Lives on the GUI thread.
class PawnEnvironment : public QObject, public IPawnEnvironment
{
    Q_OBJECT
    Q_INTERFACES(IPawnEnvironment)

public:
    /// The setting that names the compiler. While it is empty, "pawncc" is looked for on the PATH.
    static constexpr char compilerKey[] = "Pawn/compiler";

    PawnEnvironment(const QString &includeFolder, BuildOutput *output);
    ~PawnEnvironment() override;

    /// The program that a value of the setting stands for; empty when there is none.
    static QString findCompiler(const QString &setting);

    QObject *object() override { return this; }
    /// The output file is replaced only by a complete program.
    int compile(const QString &outputFile, const QStringList &sources) override;

    /// Makes a compilation under way fail.
    void cancel();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
