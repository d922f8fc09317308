// Exports a version and a factory that yields null; macros change the version or drop the factory.
extern "C" [[gnu::visibility("default")]] const char *PXLibVersion()
{
#ifdef WrongVersion
    return "2.0.0";
#else
    return "1.0.0";
#endif
}

#ifndef NoExport
extern "C" [[gnu::visibility("default")]] void *PXCreateInstance()
{
    return nullptr;
}
#endif
