/*
 * Puts a program file together from cells. The add functions collect globals, instructions and
 * native names, and build() lays them out behind a header: native records, names, code, data. Each
 * address depends on the size of what stands before it, so build() works from front to back.
 */
#include "programbuilder.h"

#include "tests/support/testmain.h"

namespace {

QByteArray bytesOf(const Code &cells)
{
    return {reinterpret_cast<const char *>(cells.data()), int(cells.size() * cellSize)};
}

} // namespace

cell ProgramBuilder::addCells(const Code &cells)
{
    const cell address = cell(m_data.size()) * cellSize;
    m_data.insert(m_data.end(), cells.begin(), cells.end());
    return address;
}

cell ProgramBuilder::addString(const QByteArray &text)
{
    Code cells;
    // One character to a cell, and a zero cell at the end. Going through uchar keeps characters
    // above 127 from turning negative.
    for (const uchar character : text + '\0')
        cells.push_back(cell(character));
    return addCells(cells);
}

ProgramBuilder &ProgramBuilder::add(const Code &code)
{
    m_main.insert(m_main.end(), code.begin(), code.end());
    return *this;
}

ProgramBuilder &ProgramBuilder::call(const QByteArray &native, const Code &arguments)
{
    // The last argument is pushed first, so that the first one ends on top.
    for (auto argument = arguments.rbegin(); argument != arguments.rend(); ++argument)
        add({Opcode::PushC, *argument});
    m_natives.append(native);
    return add({Opcode::SysreqN, m_natives.size() - 1, cell(arguments.size()) * cellSize});
}

ProgramBuilder &ProgramBuilder::loop()
{
    // Measured before the jump is added: after five cells the jump is at 28, and -20 leads back to
    // 8.
    return add({Opcode::Jump, -cell(m_main.size()) * cellSize});
}

QByteArray ProgramBuilder::build() const
{
    constexpr cell tables = 60;
    const cell nameTable = tables + m_natives.size() * 2 * cellSize;
    QByteArray names("\x1F\0", 2);
    Code records;
    for (const QByteArray &name : m_natives) {
        records.insert(records.end(), {0, nameTable + names.size()});
        names += name + '\0';
    }

    const QByteArray halt = bytesOf({Opcode::Halt, 0});
    const QByteArray code = halt + bytesOf(m_main) + halt;
    const cell codeStart = nameTable + names.size();
    const cell dataStart = codeStart + code.size();
    const cell end = dataStart + cell(m_data.size()) * cellSize;
    constexpr cell magicAndVersions = 0x0B0BF1E0;
    constexpr cell flagsAndRecordSize = 0x00080000;
    // Two equal offsets in a row make an empty table, so natives are the one kind of record here.
    const Code header{end,       magicAndVersions, flagsAndRecordSize, codeStart, dataStart,
                      end,       end + room,       halt.size(),        tables,    tables,
                      nameTable, nameTable,        nameTable,          nameTable, nameTable};
    return bytesOf(header) + bytesOf(records) + names + code + bytesOf(m_data);
}

QString programPath(const QString &name)
{
    return sourcePath("tests/simulator/programs/" + name + ".amx");
}
