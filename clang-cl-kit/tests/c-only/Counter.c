/* A DLL in C: counts the calls made to it. */
static int calls;

__declspec(dllexport) int countCall(void) { return ++calls; }
