#pragma once

#include "platform/amx/opcodes.h"

#include <QByteArrayList>

#include <vector>

/// One cell of a hand-made program.
struct Word {
    Word(cell value)
        : value(value)
    {}
    Word(float value)
        : value(amx_FromFloat(value))
    {}
    Word(Opcode opcode)
        : value(cell(opcode))
    {}

    cell value;
};

using Code = std::vector<Word>;

/// Makes a program file from cells, for the cases that no compiled program has.
class ProgramBuilder
{
public:
    /// The bytes of heap and stack.
    static constexpr cell room = 1024;

    // These add to the globals, which start at address 0, and return the address of what they added.
    cell addCells(const Code &cells);
    cell addString(const QByteArray &text);

    // These add to main, which starts at code address 8 and ends with a HALT 0.
    ProgramBuilder &add(const Code &code);
    ProgramBuilder &call(const QByteArray &native, const Code &arguments);
    /// Jumps back to the start.
    ProgramBuilder &loop();

    QByteArray build() const;

private:
    Code m_data;
    Code m_main;
    QByteArrayList m_natives;
};

/// The path of a compiled program, such as "device/probe".
QString programPath(const QString &name);
