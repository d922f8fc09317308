// amx_vs_native: how many times longer the abstract machine takes for three small programs than C++ does for the same
// algorithms, as a geometric mean.

#include "platform/amx/amx.h"
#include "tests/support/testmain.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

using Reports = std::vector<cell>;

// Each round times both sides once, and each side keeps its fastest round.
constexpr int rounds = 7;

/// Keeps the compiler from working out a result in advance.
cell opaque(cell value)
{
    // A volatile read has to happen at run time, so a loop bound or argument passed through here
    // is unknown while compiling.
    volatile cell copy = value;
    return copy;
}

cell fib(cell n)
{
    return n < 2 ? n : fib(n - 1) + fib(n - 2);
}

Reports nativeFib()
{
    // The result is 2178309, reached through plain double recursion, so nearly all of the time
    // goes into calls.
    return {fib(opaque(32))};
}

Reports nativeFloat()
{
    float smoothed = 0;
    float sum = 0;
    for (cell i = 0, count = opaque(2'000'000); i < count; ++i) {
        // The input is a sawtooth from 0 to 1023. Results are later compared for exact equality,
        // so reordering these operations or widening them to double could change the last bits and
        // fail the run.
        smoothed += (float(i & 1023) - smoothed) * 0.125f;
        sum += smoothed / 1024.0f;
    }
    return {amx_FromFloat(smoothed), amx_FromFloat(sum)};
}

Reports nativeSieve()
{
    constexpr cell limit = 20'000;
    cell total = 0;
    cell largest = 0;
    for (cell pass = 0, passes = opaque(100); pass < passes; ++pass) {
        // Cleared anew for every pass, so each one repeats the full sieve: 2262 primes below
        // 20000, times 100 passes, makes a total of 226200.
        cell composite[limit] = {};
        for (cell n = 2; n < limit; ++n) {
            if (composite[n])
                continue;
            ++total;
            largest = n;
            for (cell multiple = n + n; multiple < limit; multiple += n)
                composite[multiple] = true;
        }
    }
    return {total, largest};
}

Reports interpret(const QByteArray &program)
{
    // Static because the native below is a lambda without captures, which can still reach it.
    static Reports reports;
    static constexpr AmxNative report[] = {
        {"report", [](AMX &, AmxArguments args) { return reports.emplace_back(args[0]); }}};

    // Zeros after the program's own bytes give the machine room to work in; the real length is
    // passed separately.
    QByteArray buffer = program.leftJustified(160 * 1024, '\0');
    AMX amx;
    amx_Init(amx, std::as_writable_bytes(std::span(buffer.data(), buffer.size())), program.size());
    amx_FloatInit(amx);
    amx_Register(amx, report);
    amx_Exec(amx, amxMainIndex);
    // Leaves the static list empty, so that the next run does not add to this one's reports.
    return std::exchange(reports, {});
}

/// In processor time, which other programs disturb less than the clock.
template <typename Run>
double timeOf(Run run)
{
    const std::clock_t start = std::clock();
    run();
    return double(std::clock() - start);
}

} // namespace

int main()
{
    const std::pair<const char *, Reports (*)()> cases[] = {
        {"fib", nativeFib}, {"float", nativeFloat}, {"sieve", nativeSieve}};

    double product = 1;
    for (const auto &[name, native] : cases) {
        const QByteArray program =
            readFile(sourcePath(QString("tests/simulator/programs/conformance/bench-%1-O2.amx").arg(name)));
        double bestMachine = HUGE_VAL;
        double bestNative = HUGE_VAL;
        for (int round = 0; round < rounds; ++round) {
            Reports interpreted;
            Reports expected;
            // The time includes padding, loading and registering, but not reading the file.
            bestMachine = std::min(bestMachine, timeOf([&] { interpreted = interpret(program); }));
            bestNative = std::min(bestNative, timeOf([&] { expected = native(); }));
            if (interpreted != expected) {
                std::fprintf(stderr, "%s: the machine's result is wrong\n", name);
                return 1;
            }
        }
        std::fprintf(stderr, "%s: %.1f\n", name, bestMachine / bestNative);
        product *= bestMachine / bestNative;
    }
    // Ratios of 10, 20 and 40 would give the cube root of 8000, which is 20.
    std::printf("amx_vs_native %.1f\n", std::pow(product, 1.0 / std::size(cases)));
}
