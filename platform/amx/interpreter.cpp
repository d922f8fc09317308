/*
 * Runs a public function or main of a loaded program until it halts or an error is raised.
 * amx_Interpret() makes one Interpreter per call; run() sets up the call, and step() decodes
 * instructions, packed or not, into a shared execute(). The registers live in the object, while
 * the program's data, heap and stack are reached through the checked AmxMemory. Stack and heap
 * pointers change through helpers that keep them in order, and jumps pass through jump(), which
 * also limits the running time.
 */
#include "interpreter.h"

#include "opcodes.h"

#include <algorithm>
#include <utility>

namespace {

// Cells wrap round on overflow, so 0x7FFFFFFF + 1 is 0x80000000. Signed overflow is undefined in
// C++, which is why this and the next two functions calculate unsigned.
constexpr cell add(cell a, cell b)
{
    return cell(ucell(a) + ucell(b));
}

constexpr cell subtract(cell a, cell b)
{
    return cell(ucell(a) - ucell(b));
}

constexpr cell multiply(cell a, cell b)
{
    return cell(ucell(a) * ucell(b));
}

// Shifting a cell by 32 or more, or by a negative count, is undefined in C++. The mask turns 33
// into 1 and -1 into 31.
constexpr cell shiftCount(cell count)
{
    return count & 31;
}

/// The registers that LCTRL reads and SCTRL writes.
enum class Control : cell { Code, Data, Heap, StackTop, Stack, Frame, Instruction };

/// The registers for the length of one call. Throughout it, heap start <= heap <= stack <= stack top holds, and the
/// instruction pointer is a multiple of the cell size.
class Interpreter
{
public:
    explicit Interpreter(AMX &amx)
        : m_amx(amx)
        , m_code(amx.image.code())
        , m_memory(amx.memory)
        , m_stack(amx.stack)
        , m_heap(amx.heap)
        , m_jumpsLeft(amx.jumpsPerCall)
    {}

    AmxResult run(cell entry);

private:
    bool step();
    template <typename Operand>
    bool execute(Opcode opcode, Operand operand);

    cell codeAt(std::size_t address) const
    {
        // Testing the first byte is enough, because callers pass multiples of the cell size and
        // the code is a whole number of cells long.
        if (address >= m_code.size())
            amx_Raise(AmxError::MemoryAccess);
        cell value;
        std::memcpy(&value, &m_code[address], cellSize);
        return value;
    }

    // Moves on before it reads. Operands must therefore be fetched in the order in which they lie
    // in the code.
    cell fetch() { return codeAt(std::exchange(m_next, m_next + cellSize)); }
    /// The code address that the operand gives as a distance from the instruction, which is never a packed one.
    cell target()
    {
        // Must be taken before the fetch moves m_next. For an opcode at 100 m_next is 104, so an
        // operand of 24 leads to 124.
        const cell instruction = cell(m_next) - cellSize;
        return add(instruction, fetch());
    }

    cell load(cell address) const { return m_memory.load(address); }
    void store(cell address, cell value) const { m_memory.store(address, value); }
    void increase(cell address, cell amount) const { store(address, add(load(address), amount)); }
    // The stack grows down, so locals have negative offsets, and arguments have positive ones from
    // 12 on.
    cell local(cell offset) const { return add(m_frame, offset); }

    void push(cell value)
    {
        // Tested before anything changes, so that the stack never grows into the heap.
        if (m_stack - cellSize < m_heap)
            amx_Raise(AmxError::StackCollision);
        m_stack -= cellSize;
        store(m_stack, value);
    }

    cell pop()
    {
        // The end of the memory is the stack top, where the stack is empty.
        if (m_stack + cellSize > m_memory.size())
            amx_Raise(AmxError::StackUnderflow);
        return load(std::exchange(m_stack, m_stack + cellSize));
    }

    template <typename ValueOf>
    void pushEach(cell count, ValueOf valueOf)
    {
        // The count comes from the program. One that is too large ends in an error from fetch() or
        // push().
        if (count < 0)
            amx_Raise(AmxError::InvalidInstruction);
        // The last operand ends up at the lowest address, on top of the stack.
        for (cell index = 0; index < count; ++index)
            push(valueOf(fetch()));
    }

    void jumpIf(bool condition)
    {
        // Fetched even when the condition fails, since the operand must be skipped to reach the
        // next instruction.
        const cell address = target();
        if (condition)
            jump(address);
    }

    void jump(cell address);
    void jumpToCase(cell table);
    void call(cell address);
    void leaveFunction();
    void callNative(cell number);
    void moveStack(std::int64_t address);
    void moveHeap(std::int64_t address);
    void swapWithStack(cell &value);
    void divide(cell dividend, cell divisor);
    cell loadBytes(cell address, cell width) const;
    void storeBytes(cell address, cell width, cell value) const;
    void fill(cell address, cell length, cell value) const;
    cell control(Control which) const;
    void setControl(Control which, cell value);

    AMX &m_amx;
    const std::span<const std::byte> m_code;
    const AmxMemory m_memory;

    // Also receives the result of a native, and is what run() returns.
    cell m_pri = 0;
    cell m_alt = 0;
    cell m_frame = 0;
    // This and m_heap are working copies. callNative() writes them to the AMX but does not read
    // them back, so what a native stores there has no effect on this call.
    cell m_stack;
    cell m_heap;
    // The address of the next cell to fetch. While an instruction executes, it already lies behind
    // the opcode.
    std::size_t m_next = 0;

    // Counted down before the test in jump(). Starting from 1, the first jump raises the error;
    // starting from 0, the count wraps round and sets no practical limit.
    std::uint64_t m_jumpsLeft;
    AmxError m_haltCode = AmxError::None;
};

// Expects the arguments on the stack already and adds their size in bytes, as a calling function
// in the program would.
AmxResult Interpreter::run(cell entry)
{
    // The function returns to code address 0, where every program has a HALT.
    push(m_amx.pushedArguments * cellSize);
    // m_next is still 0, and call() pushes it as the return address.
    call(entry);

    while (step()) {
    }

    using enum AmxError;
    // Other halt codes are errors, for which the register holds no result. Errors found by the
    // interpreter itself go through amx_Raise() and do not get here.
    return {m_haltCode, m_haltCode == None || m_haltCode == Exit || m_haltCode == Sleep ? m_pri : 0};
}

/// False at a HALT.
bool Interpreter::step()
{
    cell word = fetch();
    // Every statement starts with one, and this test costs much less than a pass through the switch.
    if (Opcode(word) == Opcode::Break)
        word = fetch();
    // The comparison is unsigned because a packed instruction with a negative operand is a
    // negative word.
    if (ucell(word) < firstPackedOpcode) [[likely]]
        return execute(Opcode(word), [this] { return fetch(); });

    // The low half is the opcode. If it is below the first packed one, the difference wraps round
    // to a huge index and fails the next test.
    const ucell index = std::uint16_t(word) - firstPackedOpcode;
    if (index >= std::size(twinsOfPackedOpcodes))
        amx_Raise(AmxError::InvalidInstruction);
    // The high half is the operand. The shift keeps its sign, so 0xFFFC there gives -4.
    return execute(twinsOfPackedOpcodes[index], [word] { return word >> 16; });
}

/// operand() gives the instruction's first operand, wherever that lies. Further ones are fetched.
template <typename Operand>
bool Interpreter::execute(Opcode opcode, Operand operand)
{
    using enum Opcode;
    // clang-format off
    switch (opcode) {
    case Nop:
    // step() skips a single BREAK, so a second one in a row arrives here.
    case Break:      break;
    case Halt:       m_haltCode = AmxError(operand()); return false;

    // Loading
    case LoadPri:    m_pri = load(operand()); break;
    case LoadAlt:    m_alt = load(operand()); break;
    case LoadSPri:   m_pri = load(local(operand())); break;
    case LoadSAlt:   m_alt = load(local(operand())); break;
    case Load2:      m_pri = load(operand()); m_alt = load(fetch()); break;
    case Load2S:     m_pri = load(local(operand())); m_alt = load(local(fetch())); break;
    // The local holds an address, as for an argument passed by reference, hence the two loads.
    case LrefSPri:   m_pri = load(load(local(operand()))); break;
    case LrefSAlt:   m_alt = load(load(local(operand()))); break;
    case LoadI:      m_pri = load(m_pri); break;
    case LodbI:      m_pri = loadBytes(m_pri, operand()); break;
    case ConstPri:   m_pri = operand(); break;
    case ConstAlt:   m_alt = operand(); break;
    case ZeroPri:    m_pri = 0; break;
    case ZeroAlt:    m_alt = 0; break;
    case Xchg:       std::swap(m_pri, m_alt); break;
    case Lctrl:      m_pri = control(Control(operand())); break;

    // Addresses and arrays
    case AddrPri:    m_pri = local(operand()); break;
    case AddrAlt:    m_alt = local(operand()); break;
    // With 200 in ALT, index 3 gives 200 + 3 * 4 = 212. The sum may wrap round; the address is
    // checked when it is used.
    case Idxaddr:    m_pri = add(m_alt, multiply(m_pri, cellSize)); break;
    case IdxaddrB:   m_pri = add(m_alt, m_pri << shiftCount(operand())); break;
    case Lidx:       m_pri = load(add(m_alt, multiply(m_pri, cellSize))); break;
    case LidxB:      m_pri = load(add(m_alt, m_pri << shiftCount(operand()))); break;
    // The first character of a packed cell lies in its highest byte, which is the last one on a
    // little-endian host. For width 1 the address is XORed with 3, so 100 becomes 103 and 103
    // becomes 100.
    case AlignPri:   if (const cell width = operand(); width == 1 || width == 2) m_pri ^= cellSize - width; break;
    // The operand is the last valid index, not the size, and the index stays in PRI.
    case Bounds:     if (const cell last = operand(); m_pri < 0 || m_pri > last) amx_Raise(AmxError::ArrayIndex); break;

    // Storing
    case Stor:       store(operand(), m_pri); break;
    case StorS:      store(local(operand()), m_pri); break;
    case SrefS:      store(load(local(operand())), m_pri); break;
    case StorI:      store(m_alt, m_pri); break;
    case StrbI:      storeBytes(m_alt, operand(), m_pri); break;
    case Zero:       store(operand(), 0); break;
    case ZeroS:      store(local(operand()), 0); break;
    // The address gets its own statement because C++ does not fix the order in which arguments are
    // evaluated, and the value lies behind the address.
    case Const:      { const cell address = operand(); store(address, fetch()); break; }
    case ConstS:     { const cell address = local(operand()); store(address, fetch()); break; }
    case Sctrl:      setControl(Control(operand()), m_pri); break;

    // Blocks
    case Movs:       m_memory.copy(m_alt, m_pri, operand()); break;
    case Fill:       fill(m_alt, operand(), m_pri); break;
    case Cmps: {
        const cell length = operand();
        // Gives 0 for equal blocks and 1 for different ones, without telling which is greater.
        m_pri = !std::ranges::equal(m_memory.bytes(m_pri, length), m_memory.bytes(m_alt, length));
        break;
    }

    // Stack and heap. Natives get data addresses, so the PUSHR forms have nothing to relocate.
    case PushPri:
    case PushrPri:   push(m_pri); break;
    case PushAlt:    push(m_alt); break;
    case PushC:
    case PushrC:     push(operand()); break;
    case Push:       push(load(operand())); break;
    case PushS:
    case PushrS:     push(load(local(operand()))); break;
    case PushAdr:
    case PushrAdr:   push(local(operand())); break;
    case PushmC:
    case PushrmC:    pushEach(operand(), [](cell value) { return value; }); break;
    case Pushm:      pushEach(operand(), [this](cell address) { return load(address); }); break;
    case PushmS:
    case PushrmS:    pushEach(operand(), [this](cell offset) { return load(local(offset)); }); break;
    case PushmAdr:
    case PushrmAdr:  pushEach(operand(), [this](cell offset) { return local(offset); }); break;
    case PopPri:     m_pri = pop(); break;
    case PopAlt:     m_alt = pop(); break;
    // Reads without popping; offset 0 is the top of the stack.
    case Pick:       m_pri = load(add(m_stack, operand())); break;
    case SwapPri:    swapWithStack(m_pri); break;
    case SwapAlt:    swapWithStack(m_alt); break;
    // ALT gets the new stack pointer. The sum is 64 bits wide, so a huge operand reaches the range
    // checks without wrapping round.
    case Stack:      moveStack(std::int64_t(m_stack) + operand()); m_alt = m_stack; break;
    // Unlike STACK, this leaves the old pointer in ALT, which is the start of the block just
    // reserved.
    case Heap:       m_alt = m_heap; moveHeap(std::int64_t(m_heap) + operand()); break;

    // Calls
    case Call:       call(target()); break;
    // If the argument size lies at 1000, the return address is at 996 and the old frame at 992,
    // which becomes the new frame. The size is then at frame + 8 and the first argument at frame +
    // 12.
    case Proc:       push(m_frame); m_frame = m_stack; break;
    case Ret:        leaveFunction(); break;
    // Once the frame and return address are popped, the argument size is on top. RETN removes it
    // and the arguments, whereas RET leaves both to the caller.
    case Retn: {
        leaveFunction();
        const cell argumentBytes = pop();
        moveStack(std::int64_t(m_stack) + argumentBytes);
        break;
    }
    // The arguments and their size stay on the stack, and the program removes them itself.
    case Sysreq:     callNative(operand()); break;
    case SysreqN: {
        const cell number = operand();
        const cell argumentBytes = fetch();
        push(argumentBytes);
        callNative(number);
        // Removes the arguments and the size pushed above: for three arguments, 12 + 4 = 16 bytes.
        moveStack(std::int64_t(m_stack) + argumentBytes + cellSize);
        break;
    }

    // Jumps
    case Jump:       jump(target()); break;
    case Jzer:       jumpIf(m_pri == 0); break;
    case Jnz:        jumpIf(m_pri != 0); break;
    case Jeq:        jumpIf(m_pri == m_alt); break;
    case Jneq:       jumpIf(m_pri != m_alt); break;
    case Jsless:     jumpIf(m_pri < m_alt); break;
    case Jsleq:      jumpIf(m_pri <= m_alt); break;
    case Jsgrtr:     jumpIf(m_pri > m_alt); break;
    case Jsgeq:      jumpIf(m_pri >= m_alt); break;
    case Switch:     jumpToCase(target()); break;

    // Arithmetic
    case Add:        m_pri = add(m_pri, m_alt); break;
    case AddC:       m_pri = add(m_pri, operand()); break;
    // ALT is the left operand here and in SDIV; the Inv forms have PRI on the left. With ALT = 10
    // and PRI = 3 this gives 7, and SUB.inv gives -7.
    case Sub:        m_pri = subtract(m_alt, m_pri); break;
    case SubInv:     m_pri = subtract(m_pri, m_alt); break;
    case Smul:       m_pri = multiply(m_pri, m_alt); break;
    case SmulC:      m_pri = multiply(m_pri, operand()); break;
    case Sdiv:       divide(m_alt, m_pri); break;
    case SdivInv:    divide(m_pri, m_alt); break;
    case Neg:        m_pri = subtract(0, m_pri); break;
    case IncPri:     m_pri = add(m_pri, 1); break;
    case IncAlt:     m_alt = add(m_alt, 1); break;
    case Inc:        increase(operand(), 1); break;
    case IncS:       increase(local(operand()), 1); break;
    case IncI:       increase(m_pri, 1); break;
    case DecPri:     m_pri = add(m_pri, -1); break;
    case DecAlt:     m_alt = add(m_alt, -1); break;
    case Dec:        increase(operand(), -1); break;
    case DecS:       increase(local(operand()), -1); break;
    case DecI:       increase(m_pri, -1); break;

    // Bits
    case And:        m_pri &= m_alt; break;
    case Or:         m_pri |= m_alt; break;
    case Xor:        m_pri ^= m_alt; break;
    case Invert:     m_pri = ~m_pri; break;
    case Shl:        m_pri <<= shiftCount(m_alt); break;
    case ShlCPri:    m_pri <<= shiftCount(operand()); break;
    case ShlCAlt:    m_alt <<= shiftCount(operand()); break;
    // Fills with zeros, while SSHR below keeps the sign: shifting -8 by 1 gives 0x7FFFFFFC here
    // and -4 there.
    case Shr:        m_pri = cell(ucell(m_pri) >> shiftCount(m_alt)); break;
    case Sshr:       m_pri >>= shiftCount(m_alt); break;

    // Comparisons
    case Not:        m_pri = m_pri == 0; break;
    case Eq:         m_pri = m_pri == m_alt; break;
    case EqCPri:     m_pri = m_pri == operand(); break;
    case EqCAlt:     m_pri = m_alt == operand(); break;
    case Neq:        m_pri = m_pri != m_alt; break;
    case Sless:      m_pri = m_pri < m_alt; break;
    case Sleq:       m_pri = m_pri <= m_alt; break;
    case Sgrtr:      m_pri = m_pri > m_alt; break;
    case Sgeq:       m_pri = m_pri >= m_alt; break;

    // A case table also ends here when it is executed, as it is data for SWITCH.
    default:         amx_Raise(AmxError::InvalidInstruction);
    }
    // clang-format on
    return true;
}

/// Every loop comes through here, so this is where a program is broken off.
void Interpreter::jump(cell address)
{
    amx_CheckForStop(m_amx);
    if (--m_jumpsLeft == 0)
        amx_Raise(AmxError::BrokenOff);
    // An address beyond the code is caught by the next fetch.
    if (address % cellSize != 0)
        amx_Raise(AmxError::MemoryAccess);
    // A negative address becomes a huge one, which fetch() rejects too.
    m_next = ucell(address);
}

/// Behind its opcode a case table has pairs of a value and a distance from that pair. The first holds the number of
/// cases and leads to the default.
void Interpreter::jumpToCase(cell table)
{
    constexpr ucell pairSize = 2 * cellSize;
    if (table % cellSize != 0)
        amx_Raise(AmxError::MemoryAccess);
    if (Opcode(codeAt(ucell(table))) != Opcode::Casetbl)
        amx_Raise(AmxError::InvalidInstruction);

    const ucell first = table + cellSize;
    const ucell cases = codeAt(first);
    // The record with the default needs room as well: 24 bytes hold 3 pairs, so at most 2 cases.
    // The test also rejects a negative count and keeps the product below from overflowing.
    if (cases >= (m_code.size() - first) / pairSize)
        amx_Raise(AmxError::MemoryAccess);

    // Searches from the last case back to the first record, whose value is the count and must not
    // be compared. If a value occurs twice, the later pair wins.
    ucell pair = first + cases * pairSize;
    while (pair != first && codeAt(pair) != m_pri)
        pair -= pairSize;
    // A pair at 48 with the distance 60 leads to 108.
    jump(add(cell(pair), codeAt(pair + cellSize)));
}

void Interpreter::call(cell address)
{
    // Must come before the jump, which overwrites m_next. The caller's frame is saved later, by
    // PROC.
    push(cell(m_next));
    jump(address);
}

void Interpreter::leaveFunction()
{
    // Undoes PROC and then call(), in that order. It pops from the stack pointer and not from the
    // frame, so the program must have released its locals first.
    m_frame = pop();
    jump(pop());
}

void Interpreter::callNative(cell number)
{
    amx_CheckForStop(m_amx);
    // A negative number becomes a huge index, and a native without a function gives null as well;
    // both end as NotFound.
    const AmxNativeFunction native = ucell(number) < m_amx.natives.size() ? m_amx.natives[number] : nullptr;
    if (!native)
        amx_Raise(AmxError::NotFound);

    // The top of the stack holds the size of the arguments that lie behind it. It is rounded down
    // to whole cells, so 14 counts as 12, and a negative size fails the range check.
    const AmxArguments arguments(m_memory.bytes(m_stack + cellSize, load(m_stack) & -cellSize));
    // Must be stored before the call, since natives such as numargs and heapspace read these
    // three.
    m_amx.frame = m_frame;
    m_amx.stack = m_stack;
    m_amx.heap = m_heap;
    m_pri = native(m_amx, arguments);
}

void Interpreter::moveStack(std::int64_t address)
{
    if (address < m_heap)
        amx_Raise(AmxError::StackCollision);
    // The stack top itself is allowed and means an empty stack.
    if (address > m_memory.size())
        amx_Raise(AmxError::StackUnderflow);
    m_stack = cell(address);
}

void Interpreter::moveHeap(std::int64_t address)
{
    if (address > m_stack)
        amx_Raise(AmxError::StackCollision);
    // The heap may shrink to nothing but not into the globals.
    if (address < m_amx.image.heapStart())
        amx_Raise(AmxError::HeapUnderflow);
    m_heap = cell(address);
}

void Interpreter::swapWithStack(cell &value)
{
    // The old top is loaded before the register's value replaces it, and the depth stays the same.
    store(m_stack, std::exchange(value, load(m_stack)));
}

/// The quotient is rounded down, and the remainder has the sign of the divisor.
void Interpreter::divide(cell dividend, cell divisor)
{
    if (divisor == 0)
        amx_Raise(AmxError::DivisionByZero);
    // In 64 bits, where the smallest cell divided by -1 does not overflow.
    std::int64_t quotient = std::int64_t(dividend) / divisor;
    std::int64_t remainder = std::int64_t(dividend) % divisor;
    // C++ rounds towards zero, so a remainder with the wrong sign needs a correction: -7 / 2 gives
    // -3 and -1, which become -4 and 1.
    if (remainder != 0 && (remainder < 0) != (divisor < 0)) {
        --quotient;
        remainder += divisor;
    }
    // The smallest cell divided by -1 is 2147483648, which wraps round to the smallest cell again.
    m_pri = cell(quotient);
    m_alt = cell(remainder);
}

// Also keeps the copies in loadBytes() and storeBytes() from exceeding one cell.
cell checkedWidth(cell width)
{
    if (width != 1 && width != 2 && width != cellSize)
        amx_Raise(AmxError::InvalidInstruction);
    return width;
}

cell Interpreter::loadBytes(cell address, cell width) const
{
    const auto source = m_memory.bytes(address, checkedWidth(width));
    // Starts at zero because a narrow read leaves the other bytes alone. On a little-endian host
    // the byte 0xFF thus gives 255, not -1.
    cell value = 0;
    std::memcpy(&value, source.data(), source.size());
    return value;
}

void Interpreter::storeBytes(cell address, cell width, cell value) const
{
    const auto target = m_memory.bytes(address, checkedWidth(width));
    // On a little-endian host these are the low bytes of the value. The neighbouring bytes in
    // memory stay as they are.
    std::memcpy(target.data(), &value, target.size());
}

void Interpreter::fill(cell address, cell length, cell value) const
{
    // A length of 10 fills 8 bytes, that is two cells. The whole range is checked first, so an
    // error leaves memory unchanged.
    const auto target = m_memory.bytes(address, length & -cellSize);
    for (std::size_t offset = 0; offset < target.size(); offset += cellSize)
        std::memcpy(&target[offset], &value, cellSize);
}

cell Interpreter::control(Control which) const
{
    switch (which) {
    case Control::Code:
        return m_amx.image.codeOffset();
    case Control::Data:
        // The data follows the code directly: code at 100 with 400 bytes puts it at 500.
        return m_amx.image.codeOffset() + cell(m_code.size());
    case Control::Heap:
        return m_heap;
    case Control::StackTop:
        return m_memory.size();
    case Control::Stack:
        return m_stack;
    case Control::Frame:
        return m_frame;
    case Control::Instruction:
        return cell(m_next);
    }
    // Reached when the program's operand names no register.
    amx_Raise(AmxError::InvalidInstruction);
}

void Interpreter::setControl(Control which, cell value)
{
    switch (which) {
    case Control::Heap:
        // Heap and stack go through the same checks as the HEAP and STACK instructions.
        moveHeap(value);
        break;
    case Control::Stack:
        moveStack(value);
        break;
    case Control::Frame:
        // Taken as it is, because memory accesses relative to the frame are checked when they
        // happen.
        m_frame = value;
        break;
    case Control::Instruction:
        // Counts against the jump limit like any other jump.
        jump(value);
        break;
    default:
        // The code, data and stack top are fixed for the call and cannot be set.
        amx_Raise(AmxError::InvalidInstruction);
    }
}

} // namespace

// Only with everything inlined can the compiler keep the machine's registers in the processor's.
[[gnu::flatten]] AmxResult amx_Interpret(AMX &amx, cell entry)
{
    // The registers belong to this one object, so a native that starts another call does not
    // disturb those of the call it came from.
    return Interpreter(amx).run(entry);
}
