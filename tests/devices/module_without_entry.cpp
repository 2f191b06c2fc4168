// A loadable library that is not the device module: it has no entry.
extern "C" int taximeter_something_else() { return 1; }
