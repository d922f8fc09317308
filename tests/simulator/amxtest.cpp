/*
 * Runs Pawn programs on the abstract machine and compares the outcome with what is expected. Some
 * programs are compiled files from the conformance folder, some are put together cell by cell with
 * ProgramBuilder, and some are good files with cells or fields overwritten. Machine loads such a
 * file into a buffer of its own, registers the natives and collects the output of report(), and
 * runMain() gives either the load error or the result of main. The rows with the suffix _data feed
 * the test function of the same name. The last test damages programs at random and checks that
 * heap and stack are back in place after the calls.
 */
#include "platform/amx/amx.h"
#include "programbuilder.h"
#include "tests/support/testmain.h"

#include <random>
#include <thread>

Q_DECLARE_METATYPE(Code)
Q_DECLARE_METATYPE(AmxError)

namespace {

constexpr cell lowest = std::numeric_limits<cell>::min();
constexpr cell highest = std::numeric_limits<cell>::max();

/// A program with the standard natives and report(), which adds a line to the transcript.
struct Machine {
    // The natives are registered even if loading failed. The load error is kept for runMain(), so
    // a test gets it in the same way as an error from running.
    explicit Machine(const QByteArray &file)
    {
        // No larger than the program asks for, so that the sanitizer sees any step outside.
        constexpr ucell largest = 160 * 1024;
        // Offset 24 of the header holds the stack top, which is also the size of memory the
        // program needs. The padding to 28 bytes lets this read work on an empty or cut file,
        // where the missing bytes count as 0.
        const ucell stackTop = qFromLittleEndian<ucell>(file.leftJustified(28, '\0').constData() + 24);
        // At least 60 bytes, so that a whole header fits even if the file has less. A program that
        // asks for more than the largest size gets a buffer smaller than its stack top, which the
        // row "too much stack" relies on.
        buffer.resize(std::clamp(stackTop, 60u, largest));
        std::memcpy(buffer.data(), file.constData(), std::min<std::size_t>(file.size(), buffer.size()));

        // The file's size is passed beside the buffer, because the buffer is larger than the file
        // and cannot show that the file was cut short.
        loadError = amx_Init(amx, buffer, file.size());
        amx_CoreInit(amx);
        amx_FloatInit(amx);
        amx_StringInit(amx);
        amx_Register(amx, std::array{AmxNative{"report", report}});
        // report() finds its Machine through this pointer, so a Machine has to stay where it was
        // constructed for as long as its program runs.
        amx_SetUserData(amx, 0, this);
    }

    static cell report(AMX &amx, AmxArguments args)
    {
        static_cast<Machine *>(amx_GetUserData(amx, 0))->transcript += QByteArray::number(args[0]) + '\n';
        return 0;
    }

    // A program that failed to load is not executed; its load error becomes the result.
    AmxResult runMain() { return loadError == AmxError::None ? amx_Exec(amx, amxMainIndex) : AmxResult{loadError}; }
    QByteArray stringAt(cell address) const { return QByteArray::fromStdString(amx_GetString(amx, address)); }

    std::vector<std::byte> buffer;
    AMX amx;
    AmxError loadError;
    QByteArray transcript;
};

QFileInfoList conformancePrograms()
{
    // Just the folder of this path is used, so no program named "any" has to exist.
    return QFileInfo(programPath("conformance/any")).dir().entryInfoList({"*.amx"});
}

// One cell with the opcode in the lower half and the operand in the upper: packed(139, 2) is
// 0x0002008B. The shift pushes the sign bits of a negative operand out at the top, so they do not
// disturb the opcode.
Word packed(ucell opcode, std::int16_t operand)
{
    return cell(ucell(operand) << 16 | opcode);
}

} // namespace

class AmxTest : public QObject
{
    Q_OBJECT

private slots:
    void compiledProgramGivesItsResult_data();
    void compiledProgramGivesItsResult();
    void refusesBadFile_data();
    void refusesBadFile();
    void runsRareInstructions_data();
    void runsRareInstructions();
    void faultEndsTheCall_data();
    void faultEndsTheCall();
    void nativeRefusesBadArguments_data();
    void nativeRefusesBadArguments();
    void formats_data();
    void formats();
    void movesAndEncodesBytes();
    void keepsGlobalsAndRestoresTheStackBetweenCalls();
    void endlessLoopIsBrokenOff();
    void damagedProgramsStayInside();
};

void AmxTest::compiledProgramGivesItsResult_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("expected");
    const QFileInfoList programs = conformancePrograms();
    // Without this, a folder that is not found would leave the test with no rows instead of a
    // failure.
    QVERIFY(!programs.isEmpty());
    for (const QFileInfo &program : programs) {
        // Builds of one source with different options share one expected transcript:
        // core-natives-O2 and core-natives-debug would both be compared with
        // core-natives.expected.
        const QString source = program.baseName().remove(QRegularExpression("-(O\\d|debug|nochecks)$"));
        QTest::newRow(qPrintable(program.baseName()))
            << program.filePath() << readFile(program.dir().filePath(source + ".expected"));
    }
}

void AmxTest::compiledProgramGivesItsResult()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, expected);
    Machine machine(readFile(path));
    const AmxResult result = machine.runMain();
    // The expected file ends with a line for the outcome, such as "exit 0 5" for no error and the
    // value 5, so a wrong error or return value fails as a wrong transcript does.
    QCOMPARE(machine.transcript + QString("exit %1 %2\n").arg(cell(result.error)).arg(result.value).toLatin1(),
             expected);
}

void AmxTest::refusesBadFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<AmxError>("error");
    const QByteArray good = readFile(programPath("conformance/core-natives-O2"));
    // Gives a copy of the good file with the bytes at the offset overwritten. The type of the
    // value decides how many bytes change, hence the casts in the rows; the length of the file
    // stays the same.
    const auto with = [&good]<typename Field>(int offset, Field value) {
        return QByteArray(good).replace(offset, sizeof value, reinterpret_cast<const char *>(&value), sizeof value);
    };
    // Serves as an offset that lies beyond all code and data of the file.
    const cell stackTop = qFromLittleEndian<cell>(good.constData() + 24);

    QTest::newRow("empty") << QByteArray() << AmxError::Format;
    QTest::newRow("half a header") << good.left(59) << AmxError::Format;
    QTest::newRow("last byte missing") << good.chopped(1) << AmxError::Format;
    QTest::newRow("64-bit cells") << with(4, quint16(0xF1E1)) << AmxError::Format;
    // The versions are single bytes at 6 and 7. ProgramBuilder writes 11 into both, so 10 is one
    // below and 12 in the next row one above.
    QTest::newRow("older file") << with(6, quint8(10)) << AmxError::Version;
    QTest::newRow("newer machine") << with(7, quint8(12)) << AmxError::Version;
    QTest::newRow("encrypted") << with(8, quint16(0x10)) << AmxError::Format;
    QTest::newRow("code beyond the data") << with(12, stackTop) << AmxError::Format;
    // The stack top is now above the largest buffer that Machine makes, whatever it was before.
    QTest::newRow("too much stack") << with(24, stackTop + 160 * 1024) << AmxError::OutOfMemory;
    // Offset 28 is the code address of main. Instructions begin at multiples of the cell size, and
    // 10 is not one.
    QTest::newRow("main between two cells") << with(28, 10) << AmxError::Format;
    // The header takes 60 bytes and the first record follows it: the code address of a public at
    // 60 and the offset of its name at 64.
    QTest::newRow("public outside the code") << with(60, stackTop) << AmxError::Format;
    QTest::newRow("name outside its table") << with(64, 0) << AmxError::Format;
    QTest::newRow("no main") << with(28, -1) << AmxError::EntryPoint;
}

void AmxTest::refusesBadFile()
{
    QFETCH(QByteArray, file);
    // The error may come from loading or from running; runMain() reports both.
    QTEST(Machine(file).runMain().error, "error");
}

// The globals are 10, 20 and 30 at the addresses 0, 4 and 8, and main starts at code address 8.
// The result is what the primary register holds at the closing HALT.
void AmxTest::runsRareInstructions_data()
{
    using enum Opcode;
    QTest::addColumn<Code>("code");
    QTest::addColumn<cell>("result");
    QTest::newRow("increment wraps") << Code{Nop, ConstPri, highest, IncPri} << lowest;
    // 10 and 4 become 9 and 3, and 9 * 3 = 27.
    QTest::newRow("decrements") << Code{ConstPri, 10, ConstAlt, 4, DecPri, DecAlt, Smul} << 27;
    // The index 1 is shifted left by 3, which gives address 8 and the value 30. With the packed
    // shift of 2 in the next row it is address 4 and the value 20.
    QTest::newRow("scaled index") << Code{ConstPri, 1, ZeroAlt, LidxB, 3} << 30;
    QTest::newRow("scaled index, packed") << Code{ConstPri, 1, ZeroAlt, packed(139, 2)} << 20;
    // The inverse form divides the primary register by the alternate one and rounds down: -7 / 2
    // is -4, not -3.
    QTest::newRow("inverse division") << Code{ConstPri, -7, ConstAlt, 2, SdivInv} << -4;
    // 7 / -2 rounds down to -4, and 7 - (-4 * -2) = -1. The remainder is left in the alternate
    // register, so Xchg brings it to where the result is read.
    QTest::newRow("its remainder") << Code{ConstPri, 7, ConstAlt, -2, SdivInv, Xchg} << -1;
    // The true quotient is one more than a cell can hold, and the same division in C++ is
    // undefined and can end the whole process. The machine has to give the lowest cell instead.
    QTest::newRow("overflowing division") << Code{ConstPri, -1, ConstAlt, lowest, Sdiv} << lowest;
    // 33 has 1 in its lower five bits, so 3 is shifted once and becomes 6.
    QTest::newRow("shift by five bits of the count") << Code{ConstAlt, 3, packed(159, 33), Xchg} << 6;
    QTest::newRow("push several locals") << Code{packed(154, 2), 0, 8, PopPri, PopAlt, SubInv} << 20;
    // Eight bytes are filled, so the first two globals become 7 and the third stays 30: 7 + 30 =
    // 37. One cell too many would give 14.
    QTest::newRow("fill stops in time") << Code{ConstPri, 7, ZeroAlt, packed(172, 8), Load2, 4, 8, Add} << 37;
    // The low half of -2 is written to the bytes 3 and 4, across two cells, and read back without
    // its sign.
    QTest::newRow("two bytes, unaligned") << Code{ConstPri, -2, ConstAlt, 3, StrbI, 2, Xchg, LodbI, 2} << 0xFFFE;
    // Lctrl is at 8 and its operand at 12, so the next instruction is at 16.
    QTest::newRow("address of the next instruction") << Code{Lctrl, 6} << 16;
    // ZeroPri is at 24 and the closing HALT at 28. The jump passes over ZeroPri, otherwise the
    // result would be 0.
    QTest::newRow("computed jump") << Code{ConstPri, 28, Sctrl, 6, ZeroPri} << 28;
}

void AmxTest::runsRareInstructions()
{
    QFETCH(Code, code);
    ProgramBuilder program;
    program.addCells({10, 20, 30});
    const AmxResult result = Machine(program.add(code).build()).runMain();
    QCOMPARE(result.error, AmxError::None);
    QTEST(result.value, "result");
}

void AmxTest::faultEndsTheCall_data()
{
    using enum Opcode;
    using enum AmxError;
    QTest::addColumn<Code>("code");
    QTest::addColumn<AmxError>("error");
    // With no globals the memory is 1024 bytes. A cell at 1021 would need byte 1024, the first one
    // outside.
    QTest::newRow("cell across the end") << Code{LoadPri, ProgramBuilder::room - 3} << MemoryAccess;
    QTest::newRow("cell before the start") << Code{Stor, -1} << MemoryAccess;
    QTest::newRow("negative block") << Code{Movs, -4} << MemoryAccess;
    // 8 plus the highest cell overflows, so a check that adds first and compares afterwards could
    // take the end for a low address.
    QTest::newRow("block that wraps") << Code{ConstAlt, 8, Fill, highest} << MemoryAccess;
    // Jumps count from their own instruction. This one is at 8, so -12 leads to -4, and 2 in the
    // next row leads to 10.
    QTest::newRow("jump out of the code") << Code{Jump, -12} << MemoryAccess;
    QTest::newRow("jump between cells") << Code{Jump, 2} << MemoryAccess;
    // Ret takes the pushed 4000 for the address to return to, which is far outside this short
    // program.
    QTest::newRow("forged return address") << Code{PushC, 4000, Proc, Ret} << MemoryAccess;
    // Three operands are announced, but just the two cells of the closing HALT 0 follow.
    QTest::newRow("operands past the end") << Code{PushmC, 3} << MemoryAccess;
    // The switch at 8 finds its table at 16. The table announces two records of two cells each
    // after its default, and the closing HALT 0 leaves room for one.
    QTest::newRow("case table past the end") << Code{Switch, 8, Casetbl, 2, 12} << MemoryAccess;
    QTest::newRow("no case table") << Code{Switch, 8, Nop} << InvalidInstruction;
    QTest::newRow("overlay instruction") << Code{77, 0} << InvalidInstruction;
    QTest::newRow("unknown instruction") << Code{175} << InvalidInstruction;
    QTest::newRow("operand on a plain instruction") << Code{packed(9, 1), 0} << InvalidInstruction;
    QTest::newRow("three bytes") << Code{LodbI, 3} << InvalidInstruction;
    QTest::newRow("heap into the stack") << Code{Heap, highest} << StackCollision;
    QTest::newRow("stack above its top") << Code{Stack, highest} << StackUnderflow;
    QTest::newRow("one pop too many") << Code{PopPri, PopPri, PopPri} << StackUnderflow;
    QTest::newRow("heap below its start") << Code{Heap, -4} << HeapUnderflow;
    QTest::newRow("native by a fixed number") << Code{Sysreq, -1} << NotFound;
    // No native is called by name here, so the table is empty and 0 is already past its end.
    QTest::newRow("native one past the table") << Code{Sysreq, 0} << NotFound;
}

void AmxTest::faultEndsTheCall()
{
    QFETCH(Code, code);
    QTEST(Machine(ProgramBuilder().add(code).build()).runMain().error, "error");
}

void AmxTest::nativeRefusesBadArguments_data()
{
    QTest::addColumn<QByteArray>("native");
    QTest::addColumn<Code>("arguments");
    QTest::addColumn<AmxError>("error");
    const auto row = [](const char *what, const QByteArray &native, const Code &arguments, AmxError error) {
        QTest::newRow(what) << native << arguments << error;
    };
    const cell text = 0;
    // The test puts "ab%d" with its zero into five cells at address 0, and heap and stack follow.
    // The memory is thus 20 + 1024 bytes and its last cell is at 1040.
    const cell lastCell = 5 * cellSize + ProgramBuilder::room - cellSize;
    row("too few", "min", {1}, AmxError::Native);
    row("placeholder without a value", "strformat", {64, 8, 0, text}, AmxError::Native);
    row("string without an end", "strlen", {lastCell + 1}, AmxError::MemoryAccess);
    row("target too near the end", "strcopy", {lastCell, text, 100}, AmxError::MemoryAccess);
    row("source longer than the memory", "memcpy", {0, 0, 0, 1 << 30, highest}, AmxError::MemoryAccess);
    row("argument of no function", "getarg", {1 << 20, 0}, AmxError::MemoryAccess);
    row("not registered", "print", {text}, AmxError::NotFound);
}

void AmxTest::nativeRefusesBadArguments()
{
    QFETCH(QByteArray, native);
    QFETCH(Code, arguments);
    ProgramBuilder program;
    program.addString("ab%d");
    QTEST(Machine(program.call(native, arguments).build()).runMain().error, "error");
}

// The name of each row is also the format string that the program gets.
void AmxTest::formats_data()
{
    QTest::addColumn<cell>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("%05d") << -42 << "-0042";
    QTest::newRow("%-+4d|") << 7 << "+7  |";
    QTest::newRow("%x") << -2 << "FFFFFFFE";
    QTest::newRow("%b%%") << 5 << "101%";
    QTest::newRow("%f") << amx_FromFloat(-1.5f) << "-1.50000";
    QTest::newRow("%6.2r") << amx_FromFloat(2.125f + 0.01f) << "  2.13";
    // The width is larger than an integer holds. The target has 16 cells, one of them for the
    // zero, so 15 blanks fit and the digit is cut off.
    QTest::newRow("%99999999999d") << 1 << QString(15, ' ');
}

void AmxTest::formats()
{
    QFETCH(cell, value);
    ProgramBuilder program;
    const cell target = program.addCells(Code(16, 0));
    // The value is passed by its address, as Pawn passes variable arguments. The braces evaluate
    // from left to right, so the format is added to the globals before the value.
    program.call("strformat", {target, 16, 0, program.addString(QTest::currentDataTag()), program.addCells({value})});
    Machine machine(program.build());
    QCOMPARE(machine.runMain().error, AmxError::None);
    QTEST(QString(machine.stringAt(target)), "text");
}

void AmxTest::movesAndEncodesBytes()
{
    ProgramBuilder program;
    const cell bytes = program.addCells({0x00746143}); // "Cat" and a zero
    const cell line = program.addCells(Code(8, 0));
    // All bits set, so that bytes which no call has written show up as FF.
    const cell decoded = program.addCells({-1, -1});
    program.call("uuencode", {line, bytes, 4, 8})
        .call("uudecode", {decoded, line, 2})
        .call("memcpy", {decoded, bytes, 5, 2, 2})
        .call("memcpy", {decoded, bytes, 7, 2, 2});

    Machine machine(program.build());
    const AmxResult result = machine.runMain();
    QCOMPARE(result.error, AmxError::None);
    // The last memcpy would write the bytes 7 and 8 of an array of 8 bytes. It copies nothing and
    // returns 0.
    QCOMPARE(result.value, 0);
    // "$" is the length, 32 + 4. The four bytes are filled up to two groups of three, which take
    // eight characters.
    QCOMPARE(machine.stringAt(line), "$0V%T````\n");
    QCOMPARE(machine.amx.memory.load(decoded), 0x00746143);
    // "Ca" was copied to the bytes 5 and 6. The bytes 4 and 7 are still FF, so neither the decoder
    // nor the refused copy went too far.
    QCOMPARE(machine.amx.memory.load(decoded + cellSize), cell(0xFF6143FF));
}

void AmxTest::keepsGlobalsAndRestoresTheStackBetweenCalls()
{
    Machine machine(readFile(programPath("conformance/core-natives-O2")));
    AMX &amx = machine.amx;
    const int increment = amx_FindPublic(amx, "@zulu").value();
    // Main ends by going to sleep, and the public function has to be callable all the same.
    QCOMPARE(machine.runMain().error, AmxError::Sleep);

    cell address = 0;
    QCOMPARE(amx_PushString(amx, std::string(1 << 20, 'x'), address), AmxError::StackCollision);
    // More often than heap and stack could bear if anything stayed behind.
    for (cell counter = 5; counter < 5000; ++counter) {
        QCOMPARE(amx_PushString(amx, "text", address), AmxError::None);
        // The function returns a global that it counts up, so every call must find the value that
        // the call before left.
        QCOMPARE(amx_Exec(amx, increment).value, counter);
        amx_Release(amx, address);
    }
    QCOMPARE(amx_Exec(amx, 2).error, AmxError::EntryPoint);
}

void AmxTest::endlessLoopIsBrokenOff()
{
    Machine machine(ProgramBuilder().loop().build());
    std::stop_source stop;
    machine.amx.stopToken = stop.get_token();
    // Declared after the stop source, so that the thread is joined before the source it refers to
    // is destroyed.
    const std::jthread stopper([&stop] {
        QThread::msleep(20);
        stop.request_stop();
    });
    QCOMPARE(machine.runMain().error, AmxError::BrokenOff);
}

// Mostly for the sanitizers, which watch the buffer's bounds.
void AmxTest::damagedProgramsStayInside()
{
    // The seed is fixed, so a failure can be repeated with the same damage.
    std::mt19937 random(11);
    const auto hostileCell = [&random] {
        // A cell of any value, a small one in the range of the opcodes, a small step backwards,
        // and the two ends of the range, where sums overflow.
        const std::array<cell, 5> choices{cell(random()), cell(random() % 176), -cell(random() % 64), lowest, highest};
        return choices[random() % choices.size()];
    };

    QSet<cell> outcomes;
    for (const QFileInfo &program : conformancePrograms()) {
        const QByteArray original = readFile(program.filePath());
        for (int round = 0; round < 200; ++round) {
            QByteArray file = original;
            for (auto hits = 1 + random() % 4; hits > 0; --hits)
                qToLittleEndian(hostileCell(), file.data() + random() % (file.size() / cellSize) * cellSize);

            Machine machine(file);
            // No stop token is set here, so this limit is what ends the endless loops that the
            // damage makes.
            machine.amx.jumpsPerCall = 3'000;
            const cell heap = machine.amx.heap;
            outcomes.insert(cell(machine.runMain().error));
            // A device application's events come in through its public functions, with arguments.
            const int publics =
                machine.loadError == AmxError::None ? machine.amx.image.recordCount(AmxImage::Table::Publics) : 0;
            for (int index = 0; index < publics; ++index) {
                amx_Push(machine.amx, hostileCell());
                outcomes.insert(cell(amx_Exec(machine.amx, index).error));
            }
            // Calls that end in a fault must give back heap and stack too, otherwise the next
            // event would start with less room.
            QCOMPARE(machine.amx.heap, heap);
            QCOMPARE(machine.amx.stack, machine.amx.memory.size());
        }
    }
    // The damage reached every kind of check.
    using enum AmxError;
    for (const AmxError error : {Format, MemoryAccess, InvalidInstruction, StackUnderflow, HeapUnderflow, BrokenOff})
        QVERIFY2(outcomes.contains(cell(error)), amx_ErrorText(error).data());
}

WORKBENCH_TEST_MAIN(AmxTest)
#include "amxtest.moc"
