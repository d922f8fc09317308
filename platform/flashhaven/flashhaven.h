#pragma once

/// The firmware upgrade library. Devices take their firmware over their ordinary link, so it has nothing to prepare.
class Flashhaven
{
public:
    void test() {}
};
