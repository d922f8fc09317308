// Calls every device native that the simulator implements, handles all four events and
// tells what happened on the UART, one line per uartTransmit.
#include <vorn>

new line[120];
new used;

put(character)
{
    if (used < sizeof line - 1)
        line[used++] = character;
}

putText(const text[])
{
    for (new i = 0; text[i] != 0; i++)
        put(text[i]);
}

putDigits(value)
{
    if (value >= 10)
        putDigits(value / 10);
    put('0' + value % 10);
}

number(value)
{
    put(' ');
    if (value < 0)
        put('-');
    putDigits(value < 0 ? -value : value);
}

send()
{
    line[used++] = '\n';
    uartTransmit(line, used);
    used = 0;
}

say(const word[], first, second)
{
    putText(word);
    number(first);
    number(second);
    send();
}

sayClock(const word[], bool:local)
{
    new t[7];
    if (local)
        getLocalTime(t[0], t[1], t[2], t[3], t[4], t[5], t[6]);
    else
        getTime(t[0], t[1], t[2], t[3], t[4], t[5], t[6]);
    putText(word);
    for (new i = 0; i < sizeof t; i++)
        number(t[i]);
    send();
}

main()
{
    setApplicationId("com.example.probe");
    new limit = registerIntParameter("limit", 10, 100, 50);
    say(''int'', limit, intParameter(''limit''));
    new Float:gain = registerFloatParameter(''gain'', 0.5, 4.0, 1.5);
    say(''float'', toFixed(8, gain), toFixed(8, floatParameter("gain")));
    say(''missing'', intParameter("absent"), toFixed(8, floatParameter("absent")));
    say(''round'', toFixed(10, roundTo(2.25, 1)), toFixed(10, roundTo(-2.25, 1)));

    new now = getTicks();
    say(''ticks'', ticksElapsed(now, 0), ticksElapsed(now, 3600000));
    sayClock(''time'', false);
    sayClock(''local'', true);
    say(''inputs'', getRotarySwitch(), toFixed(8, getLightLevel()));
    say(''stubs'', readInputs(), sendSMS("0123", "text", 1.5));

    setDisplayProfile(2, "0.2,0.5,0.8,1.0");
    setLed(1);
    setDigits(1, 88, LEVEL_IS_PROFILE, 2);
    setDigits(1, 42, LEVEL_IS_BRIGHTNESS, 255);
    setOutputs(DEVICE_IO, OUTPUT_1 | OUTPUT_3, LEVEL_IS_PROFILE, 2);
    setOutputs(DEVICE_IO, OUTPUT_2, LEVEL_IS_BRIGHTNESS, 51);
    setDigitsAndOutputs(1, 7, OUTPUT_4, LEVEL_IS_BRIGHTNESS, 255);
    clearOutputs(DEVICE_IO, OUTPUT_1);
    clearAllOutputs(2);
    clearDigits(2);
    clearDigitsAndOutputs(3);
    zigbeeTransmit([0x0013A200, 0x40A1B2C3, 0xFFFE0000], 1, 2, 3);

    setMeasurementUnits(UNITS_KMH);
    setDopplerEnabled(true);
    setDopplerNoTargetEnabled(false);
    setDopplerSignalThreshold(0.15);

    restartTimer(TIMER_COUNT, 1);       // no such timer
    restartTimer(0, 50);
    say(''ready'', timerRunning(5), timerRunning(TIMER_COUNT));
}

// Timer 0 hands over to timer 7, which stops itself.
@timerElapsed(timer)
{
    putText(''timer'');
    number(timer);
    number(timerRunning(0));
    number(timerRunning(7));
    send();
    stopTimer(timer);
    if (timer == 0)
        restartTimer(7, 50);
}

@dopplerDetection(Float:speed, second, Float:amplitude)
{
    putText(''doppler'');
    number(toFixed(4, speed));
    number(second);
    number(toFixed(8, amplitude));
    send();
}

@rotarySwitchChanged(position)
{
    say(''rotary'', position, getRotarySwitch());
    switch (position)
    {
        case 1: setDopplerEnabled(false);
        case 2: setDopplerEnabled(true);
        case 3: setDopplerNoTargetEnabled(true);
        case 4: setDopplerNoTargetEnabled(false);
        case 5: setDopplerSignalThreshold(0.75);
        case 6: setMeasurementUnits(UNITS_MPS);
        case 7: setMeasurementUnits(UNITS_MPH);
    }
}

@parameterChanged(const name[])
{
    putText(''parameter '');
    say(name, intParameter("limit"), toFixed(8, floatParameter("gain")));
}
