/*
 * Prepares a loaded program for calls, runs them and tidies up afterwards. The host loads a
 * program, binds natives, pushes arguments and calls amx_Exec(), which hands the entry address to
 * the interpreter. Arguments lie on the stack, which grows down from the end of memory, and pushed
 * strings on the heap, which grows up from the end of the program's data. Both draw on the gap
 * between them.
 */
#include "amx.h"

#include "interpreter.h"

#include <algorithm>

namespace {

using Table = AmxImage::Table;

// Empty for an index outside the table of publics, which amx_Exec() reports as
// AmxError::EntryPoint.
std::optional<cell> entryAddress(const AmxImage &image, int index)
{
    if (index == amxMainIndex)
        return image.mainAddress();
    if (index < 0 || index >= image.recordCount(Table::Publics))
        return std::nullopt;
    return image.record(Table::Publics, index).value;
}

void dropArguments(AMX &amx)
{
    // The stack is empty when it points at the end of memory.
    amx.stack = amx.memory.size();
    amx.pushedArguments = 0;
}

/// Gives up the call under preparation unless that many bytes are free.
bool ensureRoom(AMX &amx, std::size_t length)
{
    // With the heap at 400 and the stack at 4000, 3600 bytes are free, and a request for exactly
    // 3600 still fits.
    const bool fits = length <= std::size_t(amx.stack - amx.heap);
    if (!fits)
        dropArguments(amx);
    return fits;
}

} // namespace

AmxError amx_Init(AMX &amx, std::span<std::byte> buffer, std::size_t length)
{
    // Clears bindings, user data and the stop settings as well, so these have to be set again
    // after each load.
    amx = {};
    if (const AmxError error = amx.image.load(buffer, length); error != AmxError::None)
        return error;
    amx.memory = AmxMemory(amx.image.data());
    amx.natives.resize(amx.image.recordCount(Table::Natives));
    amx.stack = amx.memory.size();
    amx.heap = amx.image.heapStart();
    return AmxError::None;
}

void amx_Register(AMX &amx, std::span<const AmxNative> natives)
{
    for (int index = 0; index < std::ssize(amx.natives); ++index) {
        const auto match = std::ranges::find(natives, amx.image.record(Table::Natives, index).name, &AmxNative::name);
        // Natives that this table does not name keep their binding, so several tables can be
        // registered in turn; for a name in two of them the later wins.
        if (match != natives.end())
            amx.natives[index] = match->function;
    }
}

void amx_SetUserData(AMX &amx, int tag, void *data)
{
    // Replaces an earlier pointer under the same tag. The machine never deletes the data, which
    // must outlive its use by natives.
    amx.userData[tag] = data;
}

void *amx_GetUserData(const AMX &amx, int tag)
{
    const auto entry = amx.userData.find(tag);
    return entry == amx.userData.end() ? nullptr : entry->second;
}

std::optional<int> amx_FindPublic(const AMX &amx, std::string_view name)
{
    for (int index = 0; index < amx.image.recordCount(Table::Publics); ++index) {
        if (amx.image.record(Table::Publics, index).name == name)
            return index;
    }
    return std::nullopt;
}

AmxError amx_Push(AMX &amx, cell value)
{
    if (!ensureRoom(amx, cellSize))
        return AmxError::StackCollision;
    amx.stack -= cellSize;
    amx.memory.store(amx.stack, value);
    ++amx.pushedArguments;
    return AmxError::None;
}

AmxError amx_PushString(AMX &amx, std::string_view text, cell &address)
{
    address = amx.heap;
    const std::size_t cells = text.size() + 1;
    // Room is checked for the string and for the address pushed after it: "abc" needs four cells
    // on the heap and one on the stack. The final push therefore cannot fail once the heap has
    // moved.
    if (!ensureRoom(amx, (cells + 1) * cellSize))
        return AmxError::StackCollision;
    amx.memory.storeString(address, {amx_Widen(text), false}, cell(cells));
    amx.heap += cell(cells) * cellSize;
    return amx_Push(amx, address);
}

void amx_Release(AMX &amx, cell address)
{
    // Frees everything placed at or above the address, so releasing the first of several strings
    // releases the later ones too. The clamp keeps the heap from growing or from sinking into the
    // program's data.
    amx.heap = std::clamp(address, amx.image.heapStart(), amx.heap);
}

AmxResult amx_Exec(AMX &amx, int index)
{
    // Taken after the arguments were pushed, so restoring it drops what the run left on the heap
    // but keeps pushed strings until amx_Release().
    const cell heap = amx.heap;
    AmxResult result{AmxError::EntryPoint};
    if (const auto address = entryAddress(amx.image, index)) {
        try {
            result = amx_Interpret(amx, *address);
        } catch (AmxError error) {
            // A fault in the program or in a native arrives as a thrown AmxError and becomes a
            // result with value 0.
            result = {error};
        }
    }
    amx.heap = heap;
    dropArguments(amx);
    return result;
}

std::string amx_GetString(const AMX &amx, cell address, std::size_t maximumLength)
{
    // The limit counts characters after narrowing; the string is read in full first.
    return amx_Narrow(amx.memory.loadString(address).text).substr(0, maximumLength);
}
