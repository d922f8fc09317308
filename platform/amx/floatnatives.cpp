/*
 * Offers a program arithmetic, comparison, rounding and trigonometry on floats. A cell carries the
 * bits of a float: args.real() reads it as one, and amx_FromFloat() makes the result a cell again.
 * Most functions beyond the four basic operations compute in double and narrow once at the end,
 * through rounded(). amx_FloatInit() registers the table.
 */
#include "amx.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace {

// Programs pass these as plain numbers, so the order is part of the interface. A number outside
// the list is taken as Nearest.
enum class Rounding : cell { Nearest, Down, Up, TowardZero };
// The order matters here too, and an unknown number means Radians.
enum class AngleUnit : cell { Radians, Degrees, Grades };

cell rounded(double value)
{
    return amx_FromFloat(float(value));
}

template <typename Operator>
cell arithmetic(AMX &, AmxArguments args)
{
    // Works in single precision. No operand is rejected, so a zero divisor does not raise an error
    // as a bad logarithm does.
    return amx_FromFloat(Operator()(args.real(0), args.real(1)));
}

cell floatcmp(AMX &, AmxArguments args)
{
    const float x = args.real(0);
    const float y = args.real(1);
    // Zeros of either sign are equal. A NaN is neither equal to nor greater than anything, so it
    // ends in -1.
    if (x == y)
        return 0;
    return x > y ? 1 : -1;
}

cell floatround(AMX &, AmxArguments args)
{
    const double x = args.real(0);
    switch (Rounding(args[1])) {
    case Rounding::Down:
        return amx_Truncate(std::floor(x));
    case Rounding::Up:
        return amx_Truncate(std::ceil(x));
    case Rounding::TowardZero:
        return amx_Truncate(x);
    default:
        // Halves go up: 2.5 gives 3 and -2.5 gives -2. The sum is taken in double, as in float the
        // value just below 0.5 would become 1.
        return amx_Truncate(std::floor(x + 0.5));
    }
}

cell floatsqroot(AMX &, AmxArguments args)
{
    if (args.real(0) < 0)
        amx_Raise(AmxError::Domain);
    return rounded(std::sqrt(args.real(0)));
}

cell floatlog(AMX &, AmxArguments args)
{
    const double x = args.real(0);
    const double base = args.real(1);
    if (x <= 0 || base <= 0)
        amx_Raise(AmxError::Domain);
    // With x = 8 and base 2 this gives 3.
    return rounded(std::log(x) / std::log(base));
}

/// The first argument, which is in the unit of the second.
double radians(AmxArguments args)
{
    const double angle = args.real(0);
    switch (AngleUnit(args[1])) {
    case AngleUnit::Degrees:
        return angle * std::numbers::pi / 180;
    case AngleUnit::Grades:
        // 200 grades make half a turn, as 180 degrees do.
        return angle * std::numbers::pi / 200;
    default:
        return angle;
    }
}

// floatfract measures from the next lower integer, so its result is not negative for a finite
// number: -1.25 gives -1.25 - (-2) = 0.75.
constexpr AmxNative floatNatives[] = {
    {"float", [](AMX &, AmxArguments args) { return rounded(args[0]); }},
    {"strfloat", [](AMX &amx, AmxArguments args) { return rounded(amx_LeadingNumber(amx_GetString(amx, args[0]))); }},
    {"floatadd", arithmetic<std::plus<float>>},
    {"floatsub", arithmetic<std::minus<float>>},
    {"floatmul", arithmetic<std::multiplies<float>>},
    {"floatdiv", arithmetic<std::divides<float>>},
    {"floatcmp", floatcmp},
    {"floatround", floatround},
    {"floatint", [](AMX &, AmxArguments args) { return amx_Truncate(args.real(0)); }},
    {"floatfract", [](AMX &, AmxArguments args) { return rounded(args.real(0) - std::floor(args.real(0))); }},
    {"floatabs", [](AMX &, AmxArguments args) { return rounded(std::abs(args.real(0))); }},
    {"floatsqroot", floatsqroot},
    {"floatpower", [](AMX &, AmxArguments args) { return rounded(std::pow(double(args.real(0)), args.real(1))); }},
    {"floatlog", floatlog},
    {"floatsin", [](AMX &, AmxArguments args) { return rounded(std::sin(radians(args))); }},
    {"floatcos", [](AMX &, AmxArguments args) { return rounded(std::cos(radians(args))); }},
    {"floattan", [](AMX &, AmxArguments args) { return rounded(std::tan(radians(args))); }},
};

} // namespace

void amx_FloatInit(AMX &amx)
{
    amx_Register(amx, floatNatives);
}
