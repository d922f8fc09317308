#pragma once

// An abstract machine for compiled Pawn programs. It trusts no program: whatever one does, it stays inside its own
// memory and can be broken off. A machine is used by one thread at a time.

#include "amximage.h"
#include "amxmemory.h"
#include "types.h"

#include <limits>
#include <map>
#include <optional>
#include <stop_token>
#include <vector>

struct AMX;

/// The argument cells of a call to a native. Arrays and references are data addresses.
class AmxArguments
{
public:
    explicit AmxArguments(std::span<const std::byte> cells)
        : m_cells(cells)
    {}

    int count() const { return int(m_cells.size() / cellSize); }

    /// Raises AmxError::Native for an argument that the program has not passed.
    cell operator[](int index) const
    {
        if (index >= count())
            amx_Raise(AmxError::Native);
        cell value;
        std::memcpy(&value, &m_cells[index * cellSize], cellSize);
        return value;
    }

    float real(int index) const { return amx_AsFloat((*this)[index]); }

private:
    std::span<const std::byte> m_cells;
};

using AmxNativeFunction = cell (*)(AMX &amx, AmxArguments arguments);

struct AmxNative {
    std::string_view name;
    AmxNativeFunction function = nullptr;
};

/// One loaded program.
struct AMX {
    AmxImage image;
    AmxMemory memory;
    /// By the program's own numbers; null where none is registered.
    std::vector<AmxNativeFunction> natives;
    std::map<int, void *> userData;

    // Data addresses. A native finds them as they are at its call.
    cell frame = 0;
    cell stack = 0;
    cell heap = 0;
    /// For the next amx_Exec().
    int pushedArguments = 0;

    // The two ways to make a call end with AmxError::BrokenOff. Set them after amx_Init().
    std::stop_token stopToken;
    /// Calls and returns count too. Between two jumps, no instruction runs twice.
    std::uint64_t jumpsPerCall = std::numeric_limits<std::uint64_t>::max();
};

/// For the interpreter, and for natives that can take long.
inline void amx_CheckForStop(const AMX &amx)
{
    if (amx.stopToken.stop_requested())
        amx_Raise(AmxError::BrokenOff);
}

/// The index under which amx_Exec() runs main.
inline constexpr int amxMainIndex = -1;

struct AmxResult {
    AmxError error = AmxError::None;
    /// What the function returned, or the value of its exit or sleep statement; 0 after a fault.
    cell value = 0;
};

/// Makes a fresh machine for the program whose first `length` bytes are at the start of the buffer. The program runs
/// in place, and must fit with its heap and stack. On failure the machine is empty.
AmxError amx_Init(AMX &amx, std::span<std::byte> buffer, std::size_t length);

/// Binds those of the program's natives that the table names. To call one that stays unbound is AmxError::NotFound.
void amx_Register(AMX &amx, std::span<const AmxNative> natives);
void amx_CoreInit(AMX &amx);
void amx_FloatInit(AMX &amx);
void amx_StringInit(AMX &amx);

void amx_SetUserData(AMX &amx, int tag, void *data);
/// Null for an unknown tag.
void *amx_GetUserData(const AMX &amx, int tag);

std::optional<int> amx_FindPublic(const AMX &amx, std::string_view name);

/// The argument pushed last is the function's first. When there is no room, all that were pushed are dropped.
AmxError amx_Push(AMX &amx, cell value);
/// Pushes an unpacked copy, which stays on the heap at `address` until amx_Release().
AmxError amx_PushString(AMX &amx, std::string_view text, cell &address);
void amx_Release(AMX &amx, cell address);

/// Runs main or a public function with the pushed arguments. However that ends, the program can be called again.
AmxResult amx_Exec(AMX &amx, int index);

/// For natives: the start of the packed or unpacked string at that address.
std::string amx_GetString(const AMX &amx, cell address, std::size_t maximumLength = std::string::npos);
